// Both front ends against a peer written independently of them, in each role and
// each exchange. The peer finds the end of a message by the quiet after it and by
// nothing else, as a program that takes each arrival for one message does: every
// message it reads must be exactly one message, with nothing joined to it, and
// every message it sends must be taken as exactly that message.
#include "Files.h"
#include "ScriptedDialogs.h"
#include "TestKit.h"

#include "cli/Options.h"
#include "cli/TerminalPeer.h"
#include "core/Protocol.h"
#include "core/Session.h"
#include "desktop/ConnectWindow.h"
#include "desktop/PeerWindow.h"
#include "desktop/Program.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace TestKit;

namespace {

// Bytes whose full chunks each end in the end text, as a log may: still data.
QByteArray endingEachChunkInTheEndText(QByteArray bytes)
{
    // With chunks of 2040 bytes, 5000 bytes get the end text just before offsets 2040 and 4080,
    // and the last 920 bytes stay as they are. The text replaces as many bytes as it holds, so the
    // size does not change.
    for (qsizetype end = Wire::kChunkSize; end <= bytes.size(); end += Wire::kChunkSize)
        bytes.replace(end - Wire::kStop.size(), Wire::kStop.size(), Wire::kStop.toByteArray());
    return bytes;
}

// The peer's quiet: above our own floor, well below our pause after a
// message of free length.
constexpr int kPeerQuietMs = 20;

// Finds message ends by quiet alone.
class QuietPeer : public QObject
{
public:
    QTcpServer server;
    // Null until adopt() has run, which listen() and waitForConnection() read as "nobody connected
    // yet".
    QTcpSocket *socket = nullptr;
    // Whole messages in order of arrival, not yet taken by next(). Comparing it with an empty list
    // shows that nothing more came.
    QList<QByteArray> messages;

    QuietPeer()
    {
        // The timer is started anew at each arrival, so it fires once after the last one: pieces
        // less than 20 ms apart join into one message, and a front end that leaves too little
        // quiet between two messages fails the comparison.
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(kPeerQuietMs);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            if (!m_piece.isEmpty())
                messages << std::exchange(m_piece, QByteArray());
        });
    }

    bool connectTo(quint16 port)
    {
        // Adopted before connecting, so that readyRead is already handled when the first bytes
        // come.
        adopt(new QTcpSocket(this));
        socket->connectToHost(QHostAddress::LocalHost, port);
        return socket->waitForConnected(5000);
    }
    quint16 listen()
    {
        // Port 0 lets the system pick a free port, so the number to connect to is known only after
        // this call.
        server.listen(QHostAddress::LocalHost, 0);
        // The first connection is the peer; a later one does not replace it.
        connect(&server, &QTcpServer::newConnection, this, [this] {
            if (!socket)
                adopt(server.nextPendingConnection());
        });
        return server.serverPort();
    }
    bool waitForConnection()
    {
        return QTest::qWaitFor([this] { return socket != nullptr; }, 5000);
    }

    // One message, and then quiet, as the other programs of the protocol send.
    void send(const QByteArray &message)
    {
        // Waiting twice the quiet runs the event loop, so the front end can read this message
        // before the next is written. Its answer may arrive during the wait and is then already in
        // messages when next() is called.
        socket->write(message);
        socket->flush();
        QTest::qWait(2 * kPeerQuietMs);
    }
    // The next message read, or "<none>".
    QByteArray next(int timeoutMs = 5000)
    {
        // A timeout gives a text that no expected message equals, so the caller's comparison fails
        // and shows it.
        if (!QTest::qWaitFor([this] { return !messages.isEmpty(); }, timeoutMs))
            return "<none>";
        return messages.takeFirst();
    }
    bool closed() const { return !socket || socket->state() == QAbstractSocket::UnconnectedState; }

private:
    void adopt(QTcpSocket *s)
    {
        socket = s;
        connect(socket, &QTcpSocket::readyRead, this, [this] {
            m_piece += socket->readAll();
            m_quiet.start();
        });
    }
    // The bytes since the last quiet; the timer moves them to messages and leaves this empty for
    // the next message.
    QByteArray m_piece;
    QTimer m_quiet;
};

// What a row asks of the front end.
struct Plan
{
    enum class Does { Chat, Send, Receive };
    Does does = Does::Chat;
    QString file;    // to send
    bool yes = true; // to the offers
};

// One front end, as the table drives it.
class FrontEnd
{
public:
    virtual ~FrontEnd() = default;
    // listen() or connectTo() comes first: each creates the program or peer that the other calls
    // use.
    virtual void listen(quint16 port, const Plan &plan) = 0;
    virtual void connectTo(quint16 port, const Plan &plan) = 0;
    virtual bool handedOff() const = 0;
    virtual void chat(const QString &line) = 0;
    virtual void sendFile() = 0; // the plan's file, when the front end does it itself
    virtual void stop() = 0;
    // The notices and chat lines the user has seen.
    virtual QString shown() const = 0;
    virtual bool transferRuns() const = 0;
    // The run goes on after the exchange (the terminal peer's send ends it).
    virtual bool stays() const { return true; }
};

class Desktop : public FrontEnd
{
public:
    // Declared before program, which is built on it, so that it is destroyed after it.
    ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
    QTemporaryDir folder;
    Plan plan;

    void prepare(quint16 port, const Plan &p)
    {
        plan = p;
        program = std::make_unique<Program>(dialogs, port);
        // The answers are queued before any offer comes. Four are enough, as a row makes two
        // offers at most, and the paths in0.bin, in1.bin match the names offered, so the file
        // lands under the same name as with the terminal peer.
        for (int i = 0; i < 4; ++i) {
            dialogs.answers << (plan.yes ? Dialogs::Yes : Dialogs::No);
            dialogs.savePaths << folder.filePath(QStringLiteral("in%1.bin").arg(i));
        }
    }
    void listen(quint16 port, const Plan &p) override
    {
        prepare(port, p);
        listenAsServer(*program, QStringLiteral("Dee"));
    }
    void connectTo(quint16 port, const Plan &p) override
    {
        prepare(port, p);
        connectAsClient(*program, QStringLiteral("Dee"));
    }
    // The hand-off counts as done once the program has an active peer window; chat(), sendFile()
    // and stop() use that window and must wait for it.
    bool handedOff() const override { return program->activePeer(); }
    PeerWindow *peer() const { return program->activePeer(); }
    void chat(const QString &line) override
    {
        peer()->presenter().setChatDraft(line);
        peer()->presenter().sendChat();
    }
    void sendFile() override
    {
        peer()->presenter().setFilePath(plan.file);
        peer()->presenter().sendFile();
    }
    void stop() override { peer()->presenter().stop(); }
    // Empty before the hand-off, so it can be polled at any time after the start.
    QString shown() const override { return peer() ? fullTranscript(peer()) : QString(); }
    bool transferRuns() const override { return peer() && peer()->session()->isTransferring(); }
};

class Terminal : public FrontEnd
{
public:
    // Both buffers come before peer, which is given their addresses, so they outlive it.
    QBuffer out;
    QBuffer err;
    std::unique_ptr<TerminalPeer> peer;
    QTemporaryDir folder;

    void start(QStringList arguments, quint16 port, const Plan &plan)
    {
        switch (plan.does) {
        case Plan::Does::Chat:
            break;
        case Plan::Does::Send:
            arguments << QStringLiteral("send") << plan.file;
            sends = true;
            break;
        case Plan::Does::Receive:
            arguments << QStringLiteral("receive") << QStringLiteral("--to") << folder.path();
            break;
        }
        Options options;
        QVERIFY(options.parse(QStringList{QStringLiteral("--nick"), QStringLiteral("Tee")} + arguments).isEmpty());
        // Set after parse(), so that the test's port is the one that counts.
        options.port = port;
        // Opened before the peer starts, since a closed QBuffer takes no writes.
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        peer = std::make_unique<TerminalPeer>(options, &out, &err);
        peer->start();
        // A yes is "y" for the offer and an empty line that accepts the proposed name; a no needs
        // its one line. Three rounds cover the two offers of the longest row.
        if (plan.does == Plan::Does::Receive) {
            // Every answer at once, as a script gives them.
            const QByteArray answer = plan.yes ? "y\n\n" : "n\n";
            peer->input(answer + answer + answer);
        }
    }
    void listen(quint16 port, const Plan &plan) override { start({QStringLiteral("listen")}, port, plan); }
    void connectTo(quint16 port, const Plan &plan) override
    {
        start({QStringLiteral("connect"), QStringLiteral("127.0.0.1")}, port, plan);
    }
    bool handedOff() const override { return peer->rendezvous().handedOff(); }
    void chat(const QString &line) override { peer->input(line.toUtf8() + '\n'); }
    void sendFile() override { } // from the command line, once connected
    void stop() override { peer->interrupt(); }
    // Standard output first, then standard error: a search finds text from either, but the order
    // between the two says nothing about time.
    QString shown() const override { return QString::fromUtf8(out.data() + err.data()); }
    bool transferRuns() const override { return peer->session() && peer->session()->isTransferring(); }
    // A run that sends closes the connection when it is done, so table() expects the peer's socket
    // to close in those rows.
    bool stays() const override { return !sends; }
    bool sends = false;
};

enum class Side { Desktop, Terminal };
enum class Role { Server, Client };
// Named from the front end's side: ChatOut and Send go from it to the raw peer, and StopHere is
// its own stop.
enum class Exchange { Greet, ChatOut, ChatIn, Send, SendColons, Receive, Decline, StopHere, StopThere, SeveralFiles };

} // namespace

// QFETCH and addColumn need these types known to the meta-type system, and the macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Side)
Q_DECLARE_METATYPE(Role)
Q_DECLARE_METATYPE(Exchange)

class ConformanceTest : public QObject
{
    Q_OBJECT
private slots:
    void table_data();
    void table();
};

// Two front ends, two roles and ten exchanges make 40 rows, named like "desktop / server / chat
// out".
void ConformanceTest::table_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<Role>("role");
    QTest::addColumn<Exchange>("exchange");
    const QList<QPair<Exchange, const char *>> exchanges{
            {Exchange::Greet, "greet"},
            {Exchange::ChatOut, "chat out"},
            {Exchange::ChatIn, "chat in"},
            {Exchange::Send, "send"},
            {Exchange::SendColons, "send a name with colons"},
            {Exchange::Receive, "receive"},
            {Exchange::Decline, "decline"},
            {Exchange::StopHere, "stop by this side"},
            {Exchange::StopThere, "stop by the peer"},
            {Exchange::SeveralFiles, "several files"},
    };
    for (Side side : {Side::Desktop, Side::Terminal}) {
        for (Role role : {Role::Server, Role::Client}) {
            for (const auto &[exchange, name] : exchanges) {
                const QByteArray row = QByteArray(side == Side::Desktop ? "desktop" : "terminal") + " / "
                        + (role == Role::Server ? "server" : "client") + " / " + name;
                QTest::newRow(row.constData()) << side << role << exchange;
            }
        }
    }
}

// Each row sets up a file and a plan, connects, greets, runs its one exchange, and then passes the
// checks common to all rows.
void ConformanceTest::table()
{
    QFETCH(Side, side);
    QFETCH(Role, role);
    QFETCH(Exchange, exchange);

    // 5000 bytes: chunks of 2040, 2040 and 920.
    QTemporaryDir files;
    const QByteArray content = endingEachChunkInTheEndText(randomBytes(5000, 7));
    const qsizetype chunk = Wire::kChunkSize;
    // A name's colons go as they are: only the last one parts the name from the size.
    const QString outName =
            exchange == Exchange::SendColons ? QStringLiteral("minutes 12:30.txt") : QStringLiteral("out.bin");
    const QString outPath = files.filePath(outName);
    {
        QFile file(outPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    Plan plan;
    // Both stop rows break off a file that the front end sends, so they plan a send; the greeting
    // and chat rows keep the default plan.
    switch (exchange) {
    case Exchange::Send:
    case Exchange::SendColons:
    case Exchange::StopHere:
    case Exchange::StopThere:
        plan.does = Plan::Does::Send;
        plan.file = outPath;
        break;
    case Exchange::Receive:
    case Exchange::SeveralFiles:
        plan.does = Plan::Does::Receive;
        break;
    case Exchange::Decline:
        plan.does = Plan::Does::Receive;
        plan.yes = false;
        break;
    default:
        break;
    }

    std::unique_ptr<FrontEnd> front;
    QString ownNick;
    if (side == Side::Desktop) {
        front = std::make_unique<Desktop>();
        ownNick = QStringLiteral("Dee");
    } else {
        front = std::make_unique<Terminal>();
        ownNick = QStringLiteral("Tee");
    }
    QuietPeer raw;
    // The role is the front end's. The side that listens is started first, as the other connects
    // at once.
    if (role == Role::Server) {
        const quint16 port = freePort();
        front->listen(port, plan);
        QVERIFY(raw.connectTo(port));
    } else {
        const quint16 port = raw.listen();
        front->connectTo(port, plan);
        QVERIFY(raw.waitForConnection());
    }

    // Greeting: ours alone, and theirs. Either front end, as server, lets the peer
    // in only once it has greeted.
    const bool theirsFirst = role == Role::Server;
    // As client the front end must greet unprompted, so its greeting is read before ours is sent;
    // as server it is the other way round.
    if (theirsFirst)
        raw.send("NickRaw");
    QCOMPARE(raw.next(), QByteArray("Nick") + ownNick.toLatin1());
    if (!theirsFirst)
        raw.send("NickRaw");
    QVERIFY(QTest::qWaitFor([&] { return front->handedOff(); }, 5000));
    QTRY_VERIFY(front->shown().contains(QStringLiteral("*** Connected to Raw (127.0.0.1).")));
    QCOMPARE(front->shown().count(QStringLiteral("Connected to")), 1);
    // The terminal peer starts its send from its arguments; the desktop has to be told, and only
    // after the hand-off has given it a peer window.
    if (plan.does == Plan::Does::Send && side == Side::Desktop)
        front->sendFile();

    // For the name with colons this is "Nameminutes 12:30.txt:5000".
    const QByteArray offer = "Name" + outName.toLatin1() + ":5000";
    switch (exchange) {
    case Exchange::Greet:
        // Nothing more from either side.
        QTest::qWait(200);
        // The wait was ten times the peer's quiet, so anything sent in that time would be listed
        // by now.
        QCOMPARE(raw.messages, QList<QByteArray>());
        break;
    case Exchange::ChatOut:
        // Two lines with no wait between them: the front end itself has to keep them apart, or the
        // peer reads one joined message.
        front->chat(QStringLiteral("hello"));
        front->chat(QStringLiteral("again"));
        QCOMPARE(raw.next(), QByteArray("Chathello"));
        QCOMPARE(raw.next(), QByteArray("Chatagain"));
        break;
    case Exchange::ChatIn:
        // The second line's text is itself a message word, and must still be shown as chat.
        raw.send("Chathi there");
        raw.send("ChatNick");
        QTRY_VERIFY(front->shown().contains(QStringLiteral("hi there")));
        // The desktop shows a chat line as the name, a colon and a tab, the terminal peer as the
        // name in angle brackets.
        QTRY_VERIFY(front->shown().contains(QStringLiteral("Raw:\tNick"))
                    || front->shown().contains(QStringLiteral("<Raw> Nick")));
        QVERIFY(!front->shown().contains(QStringLiteral("ChatNick")));
        break;
    case Exchange::Send:
    case Exchange::SendColons:
        QCOMPARE(raw.next(), offer);
        raw.send("OKOK i want the file");
        QCOMPARE(raw.next(), "File" + content.left(chunk));
        raw.send("OKOK keep sending!");
        QCOMPARE(raw.next(), "File" + content.mid(chunk, chunk));
        // This answer asks for the bytes from offset 4080 on, the last 920, with the end text
        // joined to them.
        raw.send("OKOK keep sending!");
        // The one pair the protocol sends back to back.
        QCOMPARE(raw.next(), "File" + content.mid(2 * chunk) + "Stop the maddness!");
        raw.send("OKOK keep sending!");
        // The answer to the last chunk must draw nothing more from the sender.
        QTest::qWait(100);
        QCOMPARE(raw.messages, QList<QByteArray>());
        break;
    case Exchange::Receive:
    case Exchange::SeveralFiles: {
        const int count = exchange == Exchange::SeveralFiles ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            // Of 3000 bytes the first chunk is 2040 and ends in the end text, yet must be answered
            // as data; 960 remain.
            const QByteArray bytes = endingEachChunkInTheEndText(randomBytes(3000, 11 + i));
            raw.send("Namein" + QByteArray::number(i) + ".bin:3000");
            QCOMPARE(raw.next(), QByteArray("OKOK i want the file"));
            raw.send("File" + bytes.left(chunk));
            QCOMPARE(raw.next(), QByteArray("OKOK keep sending!"));
            // Written without the quiet that send() leaves, so that the last chunk and the end
            // text go out back to back. One answer is expected for the pair.
            raw.socket->write("File" + bytes.mid(chunk));
            raw.send("Stop the maddness!");
            QCOMPARE(raw.next(), QByteArray("OKOK keep sending!"));
            // The transfer has to be over before the file is read and the next offer is made.
            QTRY_VERIFY(!front->transferRuns());
            const QString name = QStringLiteral("in%1.bin").arg(i);
            QString saved;
            // The casts hold because side decided above which class was created.
            if (side == Side::Desktop)
                saved = static_cast<Desktop *>(front.get())->folder.filePath(name);
            else
                saved = static_cast<Terminal *>(front.get())->folder.filePath(name);
            QTRY_COMPARE(readFile(saved), bytes);
        }
        break;
    }
    case Exchange::Decline:
        raw.send(offer);
        QCOMPARE(raw.next(), QByteArray("Nope dont want it!"));
        break;
    case Exchange::StopHere:
        QCOMPARE(raw.next(), offer);
        raw.send("OKOK i want the file");
        QCOMPARE(raw.next(), "File" + content.left(chunk));
        // Stopped between a chunk and its answer: once the answer comes, the end text must be the
        // next message and no further file bytes.
        front->stop();
        raw.send("OKOK keep sending!");
        // The end in place of the next chunk.
        QCOMPARE(raw.next(), QByteArray("Stop the maddness!"));
        break;
    case Exchange::StopThere:
        QCOMPARE(raw.next(), offer);
        raw.send("OKOK i want the file");
        QCOMPARE(raw.next(), "File" + content.left(chunk));
        // The refusal stands where "keep sending" would: the sender must tell the user once and
        // send neither another chunk nor an end text.
        raw.send("Nope dont want it!");
        QTRY_VERIFY(front->shown().contains(QStringLiteral("Raw stopped the transfer of out.bin")));
        QCOMPARE(front->shown().count(QStringLiteral("Raw stopped the transfer of out.bin")), 1);
        QTest::qWait(100);
        QCOMPARE(raw.messages, QList<QByteArray>());
        break;
    }
    // Every offer is told with the peer's name, never as "The peer".
    QVERIFY2(!front->shown().contains(QStringLiteral("The peer")), qPrintable(front->shown()));
    // The short wait gives an unwanted close time to show before the socket is checked.
    if (front->stays()) {
        QTest::qWait(50);
        QVERIFY(!raw.closed());
    } else {
        QTRY_VERIFY(raw.closed());
    }
    // Every transfer tells how it ended, once.
    if (side == Side::Terminal && plan.does != Plan::Does::Chat) {
        // The newline ties the match to the start of a line. One is put before the whole output
        // below, so that a summary on its first line counts too. A declined offer also has its
        // summary.
        const QString summary =
                plan.does == Plan::Does::Send ? QStringLiteral("\nsent name=") : QStringLiteral("\nreceived name=");
        const int transfers = exchange == Exchange::SeveralFiles ? 2 : 1;
        QTRY_COMPARE(QString(u'\n' + front->shown()).count(summary), transfers);
    }
}

QTEST_MAIN(ConformanceTest)
#include "tst_conformance.moc"
