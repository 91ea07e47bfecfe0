// The hand-off on real sockets over loopback: who is let in, in which order, and
// what a stranger who is never let in can do. Other 127.0.0.x addresses stand for
// other machines.
#include "RawPeer.h"

#include "core/Rendezvous.h"
#include "core/Session.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TestKit;

namespace {

// A Server that asks about every peer; the session it hands over is kept, with
// what it tells.
struct Server
{
    quint16 port = freePort();
    Rendezvous rendezvous{port};
    QList<Rendezvous::Request> asked;
    QList<quint64> voided;
    QStringList declined;
    QStringList refused;
    QList<int> paused;
    std::unique_ptr<Session> session; // the latest handed over
    std::vector<std::unique_ptr<Session>> earlier;
    QStringList lines;
    QStringList full;

    explicit Server(Rendezvous::Admission admission = Rendezvous::Admission::Ask)
    {
        rendezvous.setAdmission(admission);
        rendezvous.setNickname([] { return QStringLiteral("Alice"); });
        QObject::connect(&rendezvous, &Rendezvous::admissionWanted,
                         [this](const Rendezvous::Request &request) { asked << request; });
        QObject::connect(&rendezvous, &Rendezvous::admissionVoid, [this](quint64 id) { voided << id; });
        QObject::connect(&rendezvous, &Rendezvous::declined,
                         [this](const QString &nick, const QString &address) { declined << nick + u'@' + address; });
        QObject::connect(&rendezvous, &Rendezvous::refusedAgain,
                         [this](const QString &nick, const QString &address) { refused << nick + u'@' + address; });
        QObject::connect(&rendezvous, &Rendezvous::questionsPaused, [this](int declines) { paused << declines; });
        QObject::connect(&rendezvous, &Rendezvous::refusedFull,
                         [this](const QString &nick, const QString &address) { full << nick + u'@' + address; });
        QObject::connect(&rendezvous, &Rendezvous::connected, [this] {
            if (session)
                earlier.push_back(std::move(session));
            session.reset(rendezvous.takeSession());
            QObject::connect(session.get(), &Session::notice,
                             [this](const QString &text) { lines << QStringLiteral("*** ") + text; });
            QObject::connect(session.get(), &Session::chatLine,
                             [this](const QString &nick, const QString &text) { lines << nick + u':' + text; });
        });
    }
    bool listen() { return rendezvous.listen().isEmpty(); }
    // The open question is about nickname.
    bool askedAbout(const QString &nickname, int timeoutMs = 5000)
    {
        return QTest::qWaitFor(
                [&] { return rendezvous.asking() != 0 && !asked.isEmpty() && asked.last().nickname == nickname; },
                timeoutMs);
    }
    void answer(bool yes) { rendezvous.admit(asked.last().id, yes); }
};

// A client that greets as nickname from address.
std::unique_ptr<RawPeer> greeter(quint16 port, const QString &nickname, const QString &from = QString())
{
    auto raw = std::make_unique<RawPeer>();
    if (!raw->connectTo(port, from))
        return nullptr;
    raw->send("Nick" + nickname.toLatin1());
    return raw;
}

// The far end went without a byte from us.
bool closedWithoutAByte(RawPeer &raw)
{
    return raw.waitForClose() && raw.received.isEmpty();
}

// A real peer comes in after whatever went before: asked, let in, greeted, and
// its chat line shown. kept, when given, keeps the connection.
bool realPeerGetsIn(Server &server, const QString &from = QString(), std::unique_ptr<RawPeer> *kept = nullptr)
{
    std::unique_ptr<RawPeer> own;
    std::unique_ptr<RawPeer> &bob = kept ? *kept : own;
    bob = greeter(server.port, QStringLiteral("Bob"), from);
    if (!bob || !server.askedAbout(QStringLiteral("Bob")))
        return false;
    server.answer(true);
    if (!bob->waitForBytes(9) || bob->take(9) != "NickAlice")
        return false;
    bob->send("Chathi");
    return QTest::qWaitFor([&] { return server.lines.contains(QStringLiteral("Bob:hi")); }, 5000);
}

// Bare connections from many loopback addresses (127.a.b.c, never 127.0.0.x) at
// perSecond, each closed by its own side once `kept` newer ones stand; on a thread
// of its own, so that its pace does not depend on the server's. It stops after
// maxCount connections, or when it goes.
class Flood
{
public:
    Flood(quint16 port, int perSecond, int maxCount)
        : m_thread([this, port, perSecond, maxCount] { run(port, perSecond, maxCount); })
    { }
    ~Flood()
    {
        m_stop = true;
        m_thread.join();
    }
    Flood(const Flood &) = delete;
    Flood &operator=(const Flood &) = delete;
    int made() const { return m_made; }

private:
    static constexpr size_t kKept = 256;
    void run(quint16 port, int perSecond, int maxCount)
    {
        std::deque<int> open;
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop && m_made < maxCount) {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const qint64 due =
                    std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * perSecond / 1000000;
            while (m_made < due && m_made < maxCount) {
                const int i = m_made++;
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (fd < 0)
                    continue;
                sockaddr_in from{};
                from.sin_family = AF_INET;
                from.sin_addr.s_addr = htonl((127u << 24) | ((10u + (i / 62500) % 200) << 16) | (((i / 250) % 250) << 8)
                                             | (1u + i % 250));
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(port);
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                // Under way (EINPROGRESS) is all it needs to be.
                if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0
                    || (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
                    ::close(fd);
                    continue;
                }
                open.push_back(fd);
                if (open.size() > kKept) {
                    ::close(open.front());
                    open.pop_front();
                }
            }
            // The pace of the flood, not a wait for the program.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int fd : open)
            ::close(fd);
    }
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_made{0};
    std::thread m_thread;
};

// A client that greets in the same instant it connects, as a real one does, from
// a thread of its own; the connection then belongs to the caller.
std::unique_ptr<QTcpSocket> greetAtOnce(quint16 port, const QByteArray &nickname)
{
    int fd = -1;
    std::atomic<bool> done{false};
    std::thread client([&] {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const QByteArray greeting = "Nick" + nickname;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0
            || ::send(fd, greeting.constData(), size_t(greeting.size()), MSG_NOSIGNAL) != greeting.size()) {
            ::close(fd);
            fd = -1;
        }
        done = true;
    });
    // The server accepts meanwhile.
    const bool connected = QTest::qWaitFor([&] { return done.load(); }, 60000);
    client.join();
    auto socket = std::make_unique<QTcpSocket>();
    if (!connected || fd < 0 || !socket->setSocketDescriptor(fd))
        return nullptr;
    return socket;
}

// Whether loopback is all this process's network has, as in a namespace of its
// own, where it may give loopback addresses without touching the machine's.
bool onlyLoopback()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    return std::all_of(interfaces.cbegin(), interfaces.cend(),
                       [](const QNetworkInterface &iface) { return iface.flags() & QNetworkInterface::IsLoopBack; });
}

// Gives loopback the addresses fd00::1 to fd00::count of one /64, or takes them.
bool strangerNetwork(int count, bool add)
{
    QByteArray commands;
    for (int i = 1; i <= count; ++i)
        commands += QByteArray(add ? "address add" : "address del") + " fd00::" + QByteArray::number(i, 16)
                + "/64 dev lo" + (add ? " nodad\n" : "\n");
    QProcess ip;
    ip.start(QStringLiteral("ip"), {QStringLiteral("-6"), QStringLiteral("-batch"), QStringLiteral("-")});
    if (!ip.waitForStarted())
        return false;
    ip.write(commands);
    ip.closeWriteChannel();
    return ip.waitForFinished() && ip.exitCode() == 0;
}

// The lowest descriptor number free now: a limit there leaves no room for one more.
rlim_t lowestFreeDescriptor()
{
    const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    ::close(fd);
    return rlim_t(fd);
}

} // namespace

class RendezvousTest : public QObject
{
    Q_OBJECT
private slots:
    void strangersAreNeverLetIn_data();
    void strangersAreNeverLetIn();
    void questionsComeOneAtATimeOldestFirst();
    void silentAndUnknownConnectionsDelayNobody_data();
    void silentAndUnknownConnectionsDelayNobody();
    void waitingIsBoundedPerAddressAndInAll();
    void anUnansweredQuestionIsDeclined();
    void aDeclinedAddressIsTurnedAwayAndToldOnce();
    void manyDeclinesPauseTheQuestions();
    void theGreetingAndWhatFollowsStayApart();
    void firstComeIsLetInWithoutAQuestion();
    void aGreetingIsNeverDisplacedBySilence();
    void oneNetworkCannotKeepAnotherOut();
    void networksAreIPv6PrefixesAndIPv4Addresses_data();
    void networksAreIPv6PrefixesAndIPv4Addresses();
    void acceptingSurvivesADescriptorShortage();
    void severalPeersComeInUpToTheBound();
    void greetedStrangersCannotKeepOutAPeerLetInBefore();
};

// A connection that sends anything but its greeting first is no peer: it goes
// without a byte, whether it stays or leaves, and raises no question.
void RendezvousTest::strangersAreNeverLetIn_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("leaves");
    const QList<QPair<const char *, QByteArray>> firsts = {
            {"an offer", "Nameevil.bin:5"},
            {"a chat line", "Chathello"},
            {"a chunk", "File" + QByteArray(2040, 'c')},
            {"an answer", "OKOK i want the file"},
            {"one unknown byte", QByteArray(1, '\x01')},
            {"nothing", QByteArray()},
    };
    for (const auto &[name, bytes] : firsts) {
        QTest::addRow("%s, stays", name) << bytes << false;
        QTest::addRow("%s, leaves", name) << bytes << true;
    }
}

void RendezvousTest::strangersAreNeverLetIn()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, leaves);
    Server server;
    server.rendezvous.setGreetingLimitMs(300);
    QVERIFY(server.listen());
    RawPeer eve;
    QVERIFY(eve.connectTo(server.port, QStringLiteral("127.0.0.66")));
    if (!first.isEmpty()) {
        eve.send(first);
        eve.send("NickEve"); // too late: the first message decided
    }
    if (leaves)
        eve.socket.disconnectFromHost();
    else
        QVERIFY(closedWithoutAByte(eve));
    QTRY_COMPARE(server.rendezvous.pendingCount(), 0);
    QVERIFY(server.asked.isEmpty());
    QVERIFY(realPeerGetsIn(server));
    QVERIFY(!server.lines.join(u'\n').contains(QLatin1String("Eve")));
}

// While one question is open, the next peer waits its turn, not closed; a decline
// asks about the next, oldest first.
void RendezvousTest::questionsComeOneAtATimeOldestFirst()
{
    Server server;
    QVERIFY(server.listen());
    std::unique_ptr<RawPeer> eve = greeter(server.port, QStringLiteral("Eve"), QStringLiteral("127.0.0.66"));
    QVERIFY(server.askedAbout(QStringLiteral("Eve")));
    std::unique_ptr<RawPeer> bob = greeter(server.port, QStringLiteral("Bob"));
    std::unique_ptr<RawPeer> carol = greeter(server.port, QStringLiteral("Carol"), QStringLiteral("127.0.0.3"));
    QTRY_COMPARE(server.rendezvous.greetedCount(), 3);
    QCOMPARE(server.asked.size(), 1);
    QCOMPARE(server.asked.first().address, QStringLiteral("127.0.0.66"));

    server.answer(false);
    QVERIFY(closedWithoutAByte(*eve));
    QVERIFY(server.askedAbout(QStringLiteral("Bob")));
    QCOMPARE(bob->socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(server.declined, QStringList{QStringLiteral("Eve@127.0.0.66")});
    server.answer(true);
    QVERIFY(bob->waitForBytes(9));
    QCOMPARE(bob->take(9), QByteArray("NickAlice"));
    // Once one is in, the listening ends and the others go without a byte.
    QVERIFY(closedWithoutAByte(*carol));
    QCOMPARE(server.asked.size(), 2);
}

// Connections that say nothing, or a byte the protocol does not know, keep no
// peer waiting: each is read on its own, so a peer's greeting is asked about at
// once, while they still wait out their time.
void RendezvousTest::silentAndUnknownConnectionsDelayNobody_data()
{
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("silent") << QByteArray();
    QTest::newRow("one unknown byte") << QByteArray("\x07");
}

void RendezvousTest::silentAndUnknownConnectionsDelayNobody()
{
    QFETCH(QByteArray, says);
    Server server;
    QVERIFY(server.listen());
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 0; i < 8; ++i) {
        strangers.push_back(std::make_unique<RawPeer>());
        QVERIFY(strangers.back()->connectTo(server.port, QStringLiteral("127.0.0.66")));
        strangers.back()->send(says);
    }
    std::unique_ptr<RawPeer> bob = greeter(server.port, QStringLiteral("Bob"));
    QVERIFY(server.askedAbout(QStringLiteral("Bob")));
    // The silent ones are still within their time: Bob did not wait for them.
    if (says.isEmpty())
        QCOMPARE(server.rendezvous.pendingCount(), 1 + int(strangers.size()));
    server.answer(true);
    QVERIFY(bob->waitForBytes(9));
    for (const auto &stranger : strangers)
        QVERIFY(closedWithoutAByte(*stranger));
}

// A bound in all, and a share for each address once the room is full: there a
// newer connection takes the place of the oldest that has not greeted, then of the
// newest of an address over its share, and one that finds only greeted ones within
// their share in its way is closed at once.
void RendezvousTest::waitingIsBoundedPerAddressAndInAll()
{
    Server server;
    QVERIFY(server.listen());
    // While there is room, those of one address that have not greeted yet wait:
    // each of a machine's senders connects a moment before it greets.
    RawPeer first;
    RawPeer second;
    RawPeer third;
    QVERIFY(first.connectTo(server.port, QStringLiteral("127.0.0.66")));
    QVERIFY(second.connectTo(server.port, QStringLiteral("127.0.0.66")));
    QVERIFY(third.connectTo(server.port, QStringLiteral("127.0.0.66")));
    QTRY_COMPARE(server.rendezvous.pendingCount(), 3);

    // Those that greeted keep their turn; while there is room, one address may
    // have more than its share wait (three senders of one machine at once).
    std::unique_ptr<RawPeer> ann = greeter(server.port, QStringLiteral("Ann"), QStringLiteral("127.0.0.5"));
    QVERIFY(server.askedAbout(QStringLiteral("Ann")));
    std::vector<std::unique_ptr<RawPeer>> eves;
    for (int i = 1; i <= 3; ++i) {
        eves.push_back(greeter(server.port, QStringLiteral("Eve%1").arg(i), QStringLiteral("127.0.0.6")));
        QTRY_COMPARE(server.rendezvous.greetedCount(), 1 + i);
    }
    QCOMPARE(server.rendezvous.pendingCount(), 7);

    // In all: silent ones from many addresses give way to the newest.
    std::vector<std::unique_ptr<RawPeer>> crowd;
    for (int i = 0; i < Rendezvous::kMaxPending; ++i) {
        crowd.push_back(std::make_unique<RawPeer>());
        QVERIFY(crowd.back()->connectTo(server.port, QStringLiteral("127.0.1.%1").arg(i + 1)));
    }
    QTRY_COMPARE(server.rendezvous.pendingCount(), Rendezvous::kMaxPending);
    QCOMPARE(server.rendezvous.greetedCount(), 4);
    QCOMPARE(ann->socket.state(), QAbstractSocket::ConnectedState);
    QVERIFY(closedWithoutAByte(first));

    // A room full of greetings: the newest of the address over its share gives way
    // to one within its share, and one more of that address is closed at once.
    for (int i = 4; server.rendezvous.greetedCount() < Rendezvous::kMaxPending; ++i) {
        eves.push_back(greeter(server.port, QStringLiteral("Eve%1").arg(i), QStringLiteral("127.0.0.6")));
        QVERIFY(QTest::qWaitFor([&] { return server.rendezvous.greetedCount() >= qMin(1 + i, 16); }, 5000));
    }
    std::unique_ptr<RawPeer> more = greeter(server.port, QStringLiteral("More"), QStringLiteral("127.0.0.6"));
    QVERIFY(closedWithoutAByte(*more));
    std::unique_ptr<RawPeer> bob = greeter(server.port, QStringLiteral("Bob"), QStringLiteral("127.0.0.7"));
    QVERIFY(closedWithoutAByte(*eves.back()));
    QCOMPARE(bob->socket.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(server.rendezvous.greetedCount(), Rendezvous::kMaxPending);
    QCOMPARE(eves.front()->socket.state(), QAbstractSocket::ConnectedState);
}

// The user has kAdmissionMs to answer; then the question is void and the peer
// declined, as by the user.
void RendezvousTest::anUnansweredQuestionIsDeclined()
{
    Server server;
    server.rendezvous.setQuestionLimitMs(200);
    QVERIFY(server.listen());
    std::unique_ptr<RawPeer> eve = greeter(server.port, QStringLiteral("Eve"), QStringLiteral("127.0.0.66"));
    QVERIFY(server.askedAbout(QStringLiteral("Eve")));
    QVERIFY(closedWithoutAByte(*eve));
    QCOMPARE(server.voided, QList<quint64>{server.asked.first().id});
    QCOMPARE(server.declined, QStringList{QStringLiteral("Eve@127.0.0.66")});
    // A late answer finds nothing.
    server.answer(true);
    QVERIFY(realPeerGetsIn(server));
}

void RendezvousTest::aDeclinedAddressIsTurnedAwayAndToldOnce()
{
    Server server;
    QVERIFY(server.listen());
    std::unique_ptr<RawPeer> eve = greeter(server.port, QStringLiteral("Eve"), QStringLiteral("127.0.0.66"));
    QVERIFY(server.askedAbout(QStringLiteral("Eve")));
    server.answer(false);
    QVERIFY(closedWithoutAByte(*eve));
    for (int again = 0; again < 3; ++again) {
        std::unique_ptr<RawPeer> back = greeter(server.port, QStringLiteral("Eve"), QStringLiteral("127.0.0.66"));
        QVERIFY(closedWithoutAByte(*back));
    }
    QCOMPARE(server.refused, QStringList{QStringLiteral("Eve@127.0.0.66")});
    QCOMPARE(server.asked.size(), 1);
    QVERIFY(realPeerGetsIn(server));
}

// After kStormDeclines declines within a minute no question is asked for a while,
// and the user is told once; an address let in before still is.
void RendezvousTest::manyDeclinesPauseTheQuestions()
{
    Server server;
    QVERIFY(server.listen());
    QVERIFY(realPeerGetsIn(server, QStringLiteral("127.0.0.5")));
    server.session.reset();
    QVERIFY(server.listen());
    for (int i = 1; i <= Rendezvous::kStormDeclines; ++i) {
        const QString nick = QStringLiteral("Eve%1").arg(i);
        std::unique_ptr<RawPeer> eve = greeter(server.port, nick, QStringLiteral("127.0.0.%1").arg(60 + i));
        QVERIFY(server.askedAbout(nick));
        server.answer(false);
        QVERIFY(closedWithoutAByte(*eve));
    }
    QCOMPARE(server.paused, QList<int>{Rendezvous::kStormDeclines});
    std::unique_ptr<RawPeer> fourth = greeter(server.port, QStringLiteral("Eve4"), QStringLiteral("127.0.0.64"));
    QVERIFY(closedWithoutAByte(*fourth));
    QCOMPARE(server.asked.size(), 1 + Rendezvous::kStormDeclines);
    QVERIFY(realPeerGetsIn(server, QStringLiteral("127.0.0.5")));
    QCOMPARE(server.paused.size(), 1);
}

// A peer greets, waits behind a question, and sends a chat line a moment after our
// greeting: two messages, as it sent them.
void RendezvousTest::theGreetingAndWhatFollowsStayApart()
{
    Server server;
    QVERIFY(server.listen());
    std::unique_ptr<RawPeer> eve = greeter(server.port, QStringLiteral("Eve"), QStringLiteral("127.0.0.66"));
    QVERIFY(server.askedAbout(QStringLiteral("Eve")));
    std::unique_ptr<RawPeer> bob = greeter(server.port, QStringLiteral("Bob"));
    QTRY_COMPARE(server.rendezvous.greetedCount(), 2);
    QTest::qWait(100); // Bob's greeting lies waiting a while
    server.answer(false);
    QVERIFY(server.askedAbout(QStringLiteral("Bob")));
    server.answer(true);
    QVERIFY(bob->waitForBytes(9));
    bob->send("Chathello");
    QTRY_COMPARE(server.lines,
                 (QStringList{QStringLiteral("*** Connected to Bob (127.0.0.1)."), QStringLiteral("Bob:hello")}));
}

// Without a question the first that greets is the peer; connections ahead of it
// that say nothing do not keep it waiting.
void RendezvousTest::firstComeIsLetInWithoutAQuestion()
{
    Server server(Rendezvous::Admission::First);
    QVERIFY(server.listen());
    RawPeer silent;
    QVERIFY(silent.connectTo(server.port, QStringLiteral("127.0.0.66")));
    std::unique_ptr<RawPeer> bob = greeter(server.port, QStringLiteral("Bob"));
    QVERIFY(bob->waitForBytes(9));
    QCOMPARE(bob->take(9), QByteArray("NickAlice"));
    QVERIFY(server.asked.isEmpty());
    QVERIFY(closedWithoutAByte(silent));
    bob->send("Chathi");
    QTRY_VERIFY(server.lines.contains(QStringLiteral("Bob:hi")));
}

// 5,000 silent connections a second from many addresses: a peer whose greeting
// has come is read before anything could take its place, and is asked.
void RendezvousTest::aGreetingIsNeverDisplacedBySilence()
{
    Server server;
    QVERIFY(server.listen());
    // At most ten seconds of it.
    Flood flood(server.port, 5000, 50000);
    QVERIFY(QTest::qWaitFor([&] { return flood.made() >= 2000 && server.rendezvous.pendingCount() > 8; }, 5000));
    std::unique_ptr<QTcpSocket> bob = greetAtOnce(server.port, "Bob");
    QVERIFY(bob);
    const bool asked = server.askedAbout(QStringLiteral("Bob"), Rendezvous::kGreetingLimitMs + 1000);
    QVERIFY2(asked, qPrintable(QStringLiteral("%1 connections made").arg(flood.made())));
    QCOMPARE(bob->state(), QAbstractSocket::ConnectedState);
}

// A stranger holds 16 greeted connections, each from a fresh address of one /64,
// and replaces each one that is closed; the user declines every stranger at
// once. A peer from another network is asked all the same, and in time.
void RendezvousTest::oneNetworkCannotKeepAnotherOut()
{
    constexpr int kAddresses = 64;
    if (!onlyLoopback() || !strangerNetwork(kAddresses, true))
        QSKIP("needs a network namespace of its own, to give loopback a /64 (unshare -n)");
    const auto cleanup = qScopeGuard([] { strangerNetwork(kAddresses, false); });
    Server server;
    QVERIFY(server.listen());
    QObject::connect(&server.rendezvous, &Rendezvous::admissionWanted, &server.rendezvous,
                     [&server](const Rendezvous::Request &request) {
                         if (request.nickname != QLatin1String("Alice"))
                             server.rendezvous.admit(request.id, false);
                     });
    int next = 0;
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    std::function<void(QTcpSocket *)> greetFromFreshAddress = [&](QTcpSocket *socket) {
        if (next >= 4 * kAddresses)
            return; // bounded
        const int address = 1 + next++ % kAddresses;
        socket->abort();
        socket->bind(QHostAddress(QStringLiteral("fd00::%1").arg(address, 0, 16)));
        socket->connectToHost(QHostAddress(QStringLiteral("fd00::1")), server.port);
        socket->write("NickEve");
    };
    for (int i = 0; i < 16; ++i) {
        strangers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *socket = strangers.back().get();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, &greetFromFreshAddress] {
            QMetaObject::invokeMethod(
                    socket, [socket, &greetFromFreshAddress] { greetFromFreshAddress(socket); }, Qt::QueuedConnection);
        });
        greetFromFreshAddress(socket);
    }
    QVERIFY(QTest::qWaitFor([&] { return server.declined.size() >= 1; }, 5000));
    std::unique_ptr<RawPeer> alice = greeter(server.port, QStringLiteral("Alice"));
    QVERIFY(alice);
    QVERIFY(server.askedAbout(QStringLiteral("Alice"), Rendezvous::kGreetingLimitMs + 1000));
    // One network declined once: no pause for everyone.
    QVERIFY(server.paused.isEmpty());
    QCOMPARE(server.declined.size(), 1);
}

void RendezvousTest::networksAreIPv6PrefixesAndIPv4Addresses_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");
    QTest::newRow("one /64") << "2001:db8:1:2::1"
                             << "2001:db8:1:2:ffff:ffff:ffff:fffe" << true;
    QTest::newRow("next /64") << "2001:db8:1:2::1"
                              << "2001:db8:1:3::1" << false;
    QTest::newRow("one LAN of IPv4") << "192.0.2.7"
                                     << "192.0.2.8" << false;
    QTest::newRow("IPv4, mapped or not") << "::ffff:192.0.2.7"
                                         << "192.0.2.7" << true;
}

void RendezvousTest::networksAreIPv6PrefixesAndIPv4Addresses()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QFETCH(bool, same);
    QCOMPARE(Rendezvous::networkOf(one) == Rendezvous::networkOf(other), same);
}

// The system has no descriptor left for a while: the user is told once, and once
// there are descriptors again a real peer gets in.
void RendezvousTest::acceptingSurvivesADescriptorShortage()
{
#ifdef __SANITIZE_ADDRESS__
    // They open a pipe to see whether memory can be read, and find none then.
    QSKIP("the sanitizers need descriptors of their own while there are none");
#endif
    Server server;
    QSignalSpy stalled(&server.rendezvous, &Rendezvous::acceptingStalled);
    QVERIFY(server.listen());
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    // The connections stand in the system's queue before any is accepted.
    std::vector<int> waiting;
    for (int i = 0; i < 12; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(server.port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0);
        waiting.push_back(fd);
    }
    rlimit lowered = saved;
    lowered.rlim_cur = lowestFreeDescriptor();
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &lowered) == 0);
    const bool told = QTest::qWaitFor([&] { return stalled.count() > 0; }, 5000);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
    QVERIFY(told);
    for (int fd : waiting)
        ::close(fd);
    QVERIFY(realPeerGetsIn(server));
    QCOMPARE(stalled.count(), 1);
}

// With room for several, listening goes on behind each peer let in; each newcomer
// is asked as the first was, one greeting while the room is full goes without a
// byte and without a question, and a peer that leaves frees its place.
void RendezvousTest::severalPeersComeInUpToTheBound()
{
    Server server;
    server.rendezvous.setMaxPeers(2);
    QVERIFY(server.listen());
    std::unique_ptr<RawPeer> bob, carol, erin;
    QVERIFY(realPeerGetsIn(server, QString(), &bob));
    QVERIFY(server.rendezvous.listening());
    QVERIFY(realPeerGetsIn(server, QStringLiteral("127.0.0.3"), &carol));
    QCOMPARE(server.rendezvous.peersIn(), 2);

    std::unique_ptr<RawPeer> dave = greeter(server.port, QStringLiteral("Dave"), QStringLiteral("127.0.0.4"));
    QVERIFY(closedWithoutAByte(*dave));
    QCOMPARE(server.full, QStringList{QStringLiteral("Dave@127.0.0.4")});
    QCOMPARE(server.asked.size(), 2);

    // A decline still holds for the next knock of that network.
    server.session->close();
    QTRY_COMPARE(server.rendezvous.peersIn(), 1);
    std::unique_ptr<RawPeer> eve = greeter(server.port, QStringLiteral("Eve"), QStringLiteral("127.0.0.66"));
    QVERIFY(server.askedAbout(QStringLiteral("Eve")));
    server.answer(false);
    QVERIFY(closedWithoutAByte(*eve));
    std::unique_ptr<RawPeer> eveAgain = greeter(server.port, QStringLiteral("Eve"), QStringLiteral("127.0.0.66"));
    QVERIFY(closedWithoutAByte(*eveAgain));
    QTRY_COMPARE(server.refused.size(), 1);

    QVERIFY(realPeerGetsIn(server, QStringLiteral("127.0.0.5"), &erin));
    QCOMPARE(server.rendezvous.peersIn(), 2);
}

// While peers are in, a stranger fills the waiting room with greetings from as many
// addresses, none of them answered. A peer let in before comes again: it takes a
// stranger's place instead of being closed, and once a few strangers are declined
// (which pauses the questions for the rest) it is asked.
void RendezvousTest::greetedStrangersCannotKeepOutAPeerLetInBefore()
{
    Server server;
    server.rendezvous.setMaxPeers(Rendezvous::kMaxPeers);
    QVERIFY(server.listen());
    std::unique_ptr<RawPeer> bob;
    QVERIFY(realPeerGetsIn(server, QStringLiteral("127.0.0.5"), &bob));
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 1; i <= Rendezvous::kMaxPending; ++i)
        strangers.push_back(greeter(server.port, QStringLiteral("Eve%1").arg(i), QStringLiteral("127.0.1.%1").arg(i)));
    QVERIFY(server.askedAbout(QStringLiteral("Eve1")));
    QTRY_COMPARE(server.rendezvous.greetedCount(), Rendezvous::kMaxPending);

    std::unique_ptr<RawPeer> again = greeter(server.port, QStringLiteral("Bob"), QStringLiteral("127.0.0.5"));
    QTRY_VERIFY(std::any_of(strangers.begin(), strangers.end(),
                            [](const auto &eve) { return eve->socket.state() != QAbstractSocket::ConnectedState; }));
    QTRY_COMPARE(server.rendezvous.greetedCount(), Rendezvous::kMaxPending);
    for (int i = 1; i <= Rendezvous::kStormDeclines; ++i) {
        QVERIFY(server.askedAbout(QStringLiteral("Eve%1").arg(i)));
        server.answer(false);
    }
    QVERIFY(server.askedAbout(QStringLiteral("Bob")));
    QCOMPARE(again->socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(server.rendezvous.peersIn(), 1);
}

QTEST_GUILESS_MAIN(RendezvousTest)
#include "tst_rendezvous.moc"
