/*
 * Checks discovery from both sides against outside witnesses. What an AvahiPublisher or a whole
 * Program announces is read back by running avahi-browse, and what avahi-publish announces must
 * turn up as a row of a FoundServers model fed by an AvahiBrowser. Answers come over D-Bus through
 * the event loop, so the tests poll with a time limit instead of expecting a result at once. One
 * test puts a fake on the bus in the daemon's place to fix the order of signals and replies. The
 * tests share one daemon, so a test that stops it starts it again before it ends.
 */
#include "ScriptedSource.h"
#include "TestKit.h"

#include "desktop/ConnectWindow.h"
#include "discovery/AvahiBrowser.h"
#include "discovery/AvahiPublisher.h"
#include "discovery/FoundServers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Stands in for the daemon on the bus: each new object sends its first signal
// before the reply that names it, as Avahi may.
class EagerAvahi : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.Server")
public:
    // The copy refers to the same bus connection, so the signals sent through it come from the
    // connection that owns the service name and sends the replies.
    explicit EagerAvahi(const QDBusConnection &bus)
        : m_bus(bus)
    { }

public slots:
    int GetState() { return 2; }
    // Qt fills the trailing QDBusMessage with the incoming call; it is not part of the D-Bus
    // signature. Its service() is the caller's unique bus name, which lets the signal be addressed
    // to that caller alone.
    QDBusObjectPath ServiceBrowserNew(int, int, const QString &type, const QString &, uint, const QDBusMessage &call)
    {
        const QString path = QStringLiteral("/Client1/ServiceBrowser1");
        QDBusMessage item = QDBusMessage::createTargetedSignal(call.service(), path,
                                                               QStringLiteral("org.freedesktop.Avahi.ServiceBrowser"),
                                                               QStringLiteral("ItemNew"));
        // The C++ types set the D-Bus signature, here iisssu. A plain 0 at the end would go out as
        // a signed int and change it, hence 0u.
        item << 1 << 0 << QStringLiteral("Early") << type << QStringLiteral("local") << 0u;
        // The reply leaves when this slot returns. Sending the signal here, on the same
        // connection, therefore puts it ahead of the reply, and the caller receives it before it
        // knows the path it belongs to.
        m_bus.send(item);
        return QDBusObjectPath(path);
    }
    QDBusObjectPath ServiceResolverNew(int, int, const QString &name, const QString &type, const QString &domain, int,
                                       uint, const QDBusMessage &call)
    {
        const QString path = QStringLiteral("/Client1/ServiceResolver2");
        QDBusMessage found = QDBusMessage::createTargetedSignal(
                call.service(), path, QStringLiteral("org.freedesktop.Avahi.ServiceResolver"), QStringLiteral("Found"));
        // The port must travel as an unsigned 16-bit value and the TXT data as an array of byte
        // arrays (aay), so both are wrapped with their exact types.
        found << 1 << 0 << name << type << domain << QStringLiteral("early.local") << 0 << QStringLiteral("192.0.2.7")
              << QVariant::fromValue(quint16(4050)) << QVariant::fromValue(QByteArrayList{"proto=tandem1"}) << 0u;
        m_bus.send(found);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection m_bus;
};

// Discovery against a real Avahi daemon: run by with-avahi.sh in a namespace with
// its own system bus and daemon, which the tests stop and start.
class TestDiscovery : public QObject
{
    Q_OBJECT

private:
    // An upper limit, not a delay: the QTRY macros go on as soon as their condition holds, so a
    // large value costs time only when a test fails.
    static constexpr int kWaitMs = 20000;
    // Shared by the browsers under test, avahi-browse and avahi-publish, so that they all look at
    // the same kind of service.
    static constexpr const char *kType = "_tandem._tcp";

    // What avahi-browse resolves now: for each service, its fields.
    struct Browsed
    {
        // All fields stay text as printed, the port too, so a number has to be turned into a
        // string before it is compared. A service seen on several interfaces or protocols can give
        // several entries.
        QString name;
        QString host;
        QString address;
        QString port;
        QString txt;
    };
    // avahi-browse -p writes a byte outside letters and digits as \DDD, in decimal.
    static QString unescape(const QByteArray &field)
    {
        // Bytes are gathered first and decoded as UTF-8 only at the end, since one character may
        // be spread over several escapes: \226\128\148 is the three bytes of a single em dash.
        QByteArray bytes;
        for (qsizetype i = 0; i < field.size(); ++i) {
            // Three characters must follow the backslash; a shorter tail is copied as it is. For
            // example Bea\032\0352 gives "Bea #2": 032 is a space, 035 is #, and the last 2 is
            // ordinary text.
            if (field[i] == '\\' && i + 3 < field.size()) {
                bytes += char(field.mid(i + 1, 3).toInt());
                i += 3;
            } else {
                bytes += field[i];
            }
        }
        return QString::fromUtf8(bytes);
    }
    // Takes one snapshot by running avahi-browse to its end: -r resolves each service, -t exits
    // once the present ones are listed, and -p prints fields split by semicolons. It blocks for up
    // to 15 seconds, and gives an empty list if the tool has not finished by then.
    static QList<Browsed> browse()
    {
        QProcess process;
        process.start(QStringLiteral("avahi-browse"), {"-rtp", kType});
        if (!process.waitForFinished(15000))
            return {};
        QList<Browsed> list;
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(';');
            // Lines starting with = carry a resolved service; the others lack host, address and
            // port. The TXT data is the last field and may itself hold semicolons, so everything
            // from field 9 on is joined again.
            if (f.size() >= 10 && f[0] == "=")
                list.append({unescape(f[3]), QString::fromUtf8(f[6]), QString::fromUtf8(f[7]), QString::fromUtf8(f[8]),
                             QString::fromUtf8(f.mid(9).join(';'))});
        }
        return list;
    }
    // Each call runs avahi-browse afresh, so it can be polled. The name must match exactly, which
    // keeps "Bea" and "Bea #2" apart.
    static bool browseShows(const QString &name, quint16 port)
    {
        for (const Browsed &b : browse()) {
            if (b.name == name && b.port == QString::number(port))
                return true;
        }
        return false;
    }
    // Looks at the name alone, whatever the port, so an entry left on any interface still counts
    // as present.
    static bool browseShowsNone(const QString &name)
    {
        for (const Browsed &b : browse()) {
            if (b.name == name)
                return false;
        }
        return true;
    }

    // Runs the command line held in the named environment variable and waits for it to exit. An
    // unset variable, a command that cannot start and a non-zero exit code all give false.
    static bool daemon(const char *variable)
    {
        const QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
        return !command.isEmpty() && QProcess::execute(command.first(), command.mid(1)) == 0;
    }

    // Gives the first matching row, or -1. Row 0 is a valid hit, so callers test for >= 0 or < 0
    // and not for truth.
    static int rowNamed(const QAbstractItemModel &model, const QString &nickname)
    {
        for (int i = 0; i < model.rowCount(); ++i) {
            if (model.index(i, 0).data(FoundServers::NicknameRole).toString() == nickname)
                return i;
        }
        return -1;
    }

    // avahi-publish for as long as it lives.
    struct Announcer
    {
        // Where is a command prefix that runs it elsewhere (on the neighbour).
        Announcer(const QString &name, const char *port, const QStringList &txt = {}, const QStringList &where = {})
        {
            // With no prefix, avahi-publish itself is the first word. No shell is involved, so a
            // name with spaces or control characters arrives unchanged. The txt words go last and
            // may also be options, as with -H six.local.
            const QStringList command = where + QStringList{"avahi-publish", "-s", name, kType, port} + txt;
            process.start(command.first(), command.mid(1));
        }
        ~Announcer() { end(); }
        void end()
        {
            // Avahi drops a client's services when the client goes away, so ending the process is
            // what withdraws the announcement. The wait keeps the QProcess from being destroyed
            // while its child still runs. A second call, from the destructor after an explicit
            // end(), finds nothing to stop.
            process.terminate();
            process.waitForFinished();
        }
        QProcess process;
    };

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all the tests of the class, so without the prepared
        // environment none of them touches the machine's own daemon.
        if (qEnvironmentVariableIsEmpty("TANDEM_AVAHI_START"))
            QSKIP("run through with-avahi.sh, which provides a bus and a daemon of its own");
        // The daemon may still be starting; waiting here lets the first test begin with it
        // reachable.
        AvahiBrowser browser(QString::fromLatin1(kType));
        QTRY_VERIFY_WITH_TIMEOUT(browser.available(), kWaitMs);
    }

    void aPublisherIsFoundWhileWantedAndGoneAfter()
    {
        AvahiPublisher publisher;
        QSignalSpy established(&publisher, &AvahiPublisher::established);
        publisher.publish(QStringLiteral("Ann"), 4050);
        // wait() counts only signals that arrive after it begins, so this relies on publish()
        // reporting through the event loop and not before it returns.
        QVERIFY(established.wait(kWaitMs));
        QCOMPARE(established.first().at(0).toString(), QStringLiteral("Ann"));

        QList<Browsed> seen;
        // The comma expression stores a new snapshot on each try. The one left in seen is the one
        // that passed, so the find_if below is sure to find Ann.
        QTRY_VERIFY_WITH_TIMEOUT((seen = browse(),
                                  std::any_of(seen.cbegin(), seen.cend(),
                                              [](const Browsed &b) { return b.name == QLatin1String("Ann"); })),
                                 kWaitMs);
        const Browsed ann = *std::find_if(seen.cbegin(), seen.cend(),
                                          [](const Browsed &b) { return b.name == QLatin1String("Ann"); });
        QCOMPARE(ann.port, QStringLiteral("4050"));
        // avahi-browse puts each TXT entry in quotes. Searching with the quotes matches the whole
        // entry, so nick=Anna would not pass for nick=Ann.
        QVERIFY2(ann.txt.contains(QLatin1String("\"nick=Ann\"")), qPrintable(ann.txt));
        QVERIFY2(ann.txt.contains(QLatin1String("\"proto=tandem1\"")), qPrintable(ann.txt));

        // The publisher is still alive while its name is looked for, so it is withdraw() that must
        // remove the service, not the destructor.
        publisher.withdraw();
        QTRY_VERIFY_WITH_TIMEOUT(browseShowsNone(QStringLiteral("Ann")), kWaitMs);
    }

    void aTakenNameGivesAvahisNextOne()
    {
        AvahiPublisher first;
        AvahiPublisher second;
        QSignalSpy firstUp(&first, &AvahiPublisher::established);
        QSignalSpy secondUp(&second, &AvahiPublisher::established);
        // The first name must be established before the second is asked for; otherwise either
        // publisher could be the one renamed. The different ports then show which publisher holds
        // which name.
        first.publish(QStringLiteral("Bea"), 4050);
        QVERIFY(firstUp.wait(kWaitMs));
        second.publish(QStringLiteral("Bea"), 4051);
        QVERIFY(secondUp.wait(kWaitMs));
        QCOMPARE(secondUp.first().at(0).toString(), QStringLiteral("Bea #2"));
        QTRY_VERIFY_WITH_TIMEOUT(browseShows(QStringLiteral("Bea #2"), 4051) && browseShows("Bea", 4050), kWaitMs);
    }

    void anAnnouncedServiceComesAndGoesInTheList()
    {
        // Published before the browser exists: its first signals race the reply
        // that names the browser.
        Announcer announcer(QStringLiteral("Cal"), "4321", {"proto=tandem1"});
        QVERIFY(announcer.process.waitForStarted());
        // avahi-browse seeing the service proves that the daemon already knows it, so the new
        // browser is told of it straight away.
        QTRY_VERIFY_WITH_TIMEOUT(browseShows(QStringLiteral("Cal"), 4321), kWaitMs);

        AvahiBrowser browser(QString::fromLatin1(kType));
        FoundServers model;
        model.setSource(&browser);
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, QStringLiteral("Cal")) >= 0, kWaitMs);
        const QModelIndex row = model.index(rowNamed(model, QStringLiteral("Cal")), 0);
        // Seen over IPv6 on the link too: an IPv4 address is the one offered.
        QTRY_VERIFY_WITH_TIMEOUT(
                QHostAddress(row.data(Qt::EditRole).toString()).protocol() == QAbstractSocket::IPv4Protocol, kWaitMs);
        QCOMPARE(row.data(FoundServers::PortRole).toInt(), 4321);
        // The announcement carries no nick entry, so the nickname shown here is taken from the
        // service name.
        QVERIFY(row.data().toString().startsWith(QStringLiteral("Cal \u2014 ")));

        announcer.end();
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, QStringLiteral("Cal")) < 0, kWaitMs);
    }

    void anIpv6OnlyServerComesWithItsInterface()
    {
        // interfaceFromName() gives an invalid interface, whose index is 0, when there is no such
        // link.
        if (QNetworkInterface::interfaceFromName(QStringLiteral("tandem0")).index() == 0)
            QSKIP("no link of our own for IPv6 here");
        AvahiBrowser browser(QString::fromLatin1(kType));
        FoundServers model;
        model.setSource(&browser);
        QProcess address;
        // Ties six.local to a link-local IPv6 address and nothing else, so no IPv4 address can be
        // offered instead. The record lasts as long as this process, which is why it is stopped
        // only after the check.
        address.start(QStringLiteral("avahi-publish"), {"-a", "-R", "six.local", "fe80::1234"});
        Announcer announcer(QStringLiteral("Six"), "4050", {"-H", "six.local"});
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, QStringLiteral("Six")) >= 0, kWaitMs);
        // A link-local address means nothing without its link, so the interface must follow it
        // after the percent sign. This is compared once, without polling: the address has to be
        // complete when the row first appears.
        QCOMPARE(model.index(rowNamed(model, QStringLiteral("Six")), 0).data(Qt::EditRole).toString(),
                 QStringLiteral("fe80::1234%tandem0"));
        address.terminate();
        address.waitForFinished();
    }

    void aNeighboursServerIsListedAndItsNameIsNotTaken()
    {
        const QStringList neighbour = QProcess::splitCommand(qEnvironmentVariable("TANDEM_NEIGHBOUR"));
        if (neighbour.isEmpty())
            QSKIP("no neighbour namespace here");
        // Held by pointer, like the announcer below, so that each can be ended in the middle of
        // the test: the browser before our own publisher starts, the announcer to give the name
        // up.
        auto browser = std::make_unique<AvahiBrowser>(QString::fromLatin1(kType));
        FoundServers model;
        model.setSource(browser.get());
        auto other =
                std::make_unique<Announcer>(QStringLiteral("Kim"), "4050", QStringList{"proto=tandem1"}, neighbour);
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, QStringLiteral("Kim")) >= 0, kWaitMs);
        const QModelIndex kim = model.index(rowNamed(model, QStringLiteral("Kim")), 0);
        QTRY_COMPARE_WITH_TIMEOUT(kim.data(Qt::EditRole).toString(), QStringLiteral("10.77.0.2"), kWaitMs);
        QCOMPARE(kim.data(FoundServers::HostRole).toString(), QStringLiteral("neighbour.local"));

        // The name is taken on the network: Avahi's rule gives the next one.
        browser.reset();
        AvahiPublisher publisher;
        QSignalSpy established(&publisher, &AvahiPublisher::established);
        publisher.publish(QStringLiteral("Kim"), 4050);
        // Polls for the settled name and not for a first signal, so it also holds if the clash is
        // noticed only after a name was first established.
        QTRY_COMPARE_WITH_TIMEOUT(publisher.establishedName(), QStringLiteral("Kim #2"), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(browseShows(QStringLiteral("Kim #2"), 4050), kWaitMs);

        other.reset();
        QTRY_VERIFY_WITH_TIMEOUT(browseShowsNone(QStringLiteral("Kim")), kWaitMs);
    }

    void aHostileNameIsShownHarmless()
    {
        AvahiBrowser browser(QString::fromLatin1(kType));
        FoundServers model;
        model.setSource(&browser);
        const QString hostile = QStringLiteral("Eve\x1b[2J\u202Eexe.txt\r\n*** gone");
        const QString harmless = QStringLiteral("Eve[2Jexe.txt *** gone");
        Announcer announcer(hostile, "4322");
        QVERIFY(announcer.process.waitForStarted());
        // Looks the row up by its cleaned name, so the nickname role must be cleaned too, not just
        // the text on display.
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, harmless) >= 0, kWaitMs);
        const QString shown = model.index(rowNamed(model, harmless), 0).data().toString();
        QVERIFY2(shown.startsWith(harmless + QStringLiteral(" \u2014 ")), qPrintable(shown));
        announcer.end();
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, harmless) < 0, kWaitMs);
    }

    void signalsBeforeTheReplyAreNotLost()
    {
        // The real daemon owns the bus name, so the fake can take it only once the daemon has
        // gone; the poll below waits for the bus to release it.
        QVERIFY(daemon("TANDEM_AVAHI_STOP"));
        QDBusConnectionInterface *names = QDBusConnection::systemBus().interface();
        QTRY_VERIFY_WITH_TIMEOUT(!names->isServiceRegistered(QStringLiteral("org.freedesktop.Avahi")), kWaitMs);
        {
            // A connection of its own gives the fake a separate bus address, so calls and signals
            // travel over the bus as between two processes. The block ends before
            // disconnectFromBus() because the connection closes only when the last QDBusConnection
            // object referring to it is gone.
            QDBusConnection fakeBus =
                    QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("eager"));
            EagerAvahi fake(fakeBus);
            // The object is registered before the name, so whoever calls as soon as the name
            // appears finds it there.
            QVERIFY(fakeBus.registerObject(QStringLiteral("/"), &fake, QDBusConnection::ExportAllSlots));
            QVERIFY(fakeBus.registerService(QStringLiteral("org.freedesktop.Avahi")));

            AvahiBrowser browser(QString::fromLatin1(kType));
            // Each signal is sent once. If the early ItemNew or Found were dropped, nothing would
            // repeat it and the list would stay empty until the time limit.
            QTRY_COMPARE_WITH_TIMEOUT(browser.services().size(), 1, kWaitMs);
            QCOMPARE(browser.services().constFirst().address, QStringLiteral("192.0.2.7"));
            fakeBus.unregisterService(QStringLiteral("org.freedesktop.Avahi"));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("eager"));
        QVERIFY(daemon("TANDEM_AVAHI_START"));
        AvahiBrowser browser(QString::fromLatin1(kType));
        QTRY_VERIFY_WITH_TIMEOUT(browser.available(), kWaitMs);
    }

    void aListeningProgramIsAnnouncedUntilTheHandOff()
    {
        // The dialogs and the source come before the programs that use them, so they are destroyed
        // after them.
        ScriptedDialogs serverDialogs;
        ScriptedDialogs clientDialogs;
        ScriptedSource quiet;
        const quint16 port = TestKit::freePort();
        Program server(serverDialogs, port);
        Program client(clientDialogs, port);
        client.setServiceSource(&quiet);
        TestKit::listenAsServer(server, QStringLiteral("Fay"));
        QTRY_VERIFY_WITH_TIMEOUT(browseShows(QStringLiteral("Fay"), port), kWaitMs);
        QVERIFY(!server.connectModel()->addressTip().contains(QLatin1String("Down")));

        TestKit::connectAsClient(client, QStringLiteral("Gus"));
        QTRY_VERIFY(server.activePeer());
        QTRY_VERIFY_WITH_TIMEOUT(browseShowsNone(QStringLiteral("Fay")), kWaitMs);
        // No box but the question that let the client in.
        QCOMPARE(serverDialogs.shown.size(), 1);
        // Together with the size of 1 above, this shows that announcing and withdrawing raised no
        // box of their own.
        QCOMPARE(serverDialogs.count(ScriptedDialogs::Kind::Admission), 1);
    }

    void aListeningProgramTakesTheNextNameWhenItsOwnIsTaken()
    {
        const QStringList neighbour = QProcess::splitCommand(qEnvironmentVariable("TANDEM_NEIGHBOUR"));
        if (neighbour.isEmpty())
            QSKIP("no neighbour namespace here");
        Announcer other(QStringLiteral("Lea"), "4050", {"proto=tandem1"}, neighbour);
        ScriptedDialogs dialogs;
        const quint16 port = TestKit::freePort();
        Program server(dialogs, port);
        server.start();
        // Browsing at first, as before any role is chosen: the neighbour is listed.
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*server.foundServers(), QStringLiteral("Lea")) >= 0, kWaitMs);
        TestKit::listenAsServer(server, QStringLiteral("Lea"));
        // publisher() can be null, as it is in the Client role, so it is tested before its name is
        // read on each try.
        QTRY_VERIFY_WITH_TIMEOUT(server.publisher() && server.publisher()->establishedName() == "Lea #2", kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(browseShows(QStringLiteral("Lea #2"), port), kWaitMs);
        // Once the name is ours, browsing goes on while we listen: the neighbour
        // is listed again, for the question about who connects.
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*server.foundServers(), QStringLiteral("Lea")) >= 0, kWaitMs);
    }

    void closingTheConnectWindowWithdraws()
    {
        ScriptedDialogs dialogs;
        const quint16 port = TestKit::freePort();
        Program server(dialogs, port);
        TestKit::listenAsServer(server, QStringLiteral("Hal"));
        QTRY_VERIFY_WITH_TIMEOUT(browseShows(QStringLiteral("Hal"), port), kWaitMs);
        server.frmConnect()->close();
        // Checked once, without polling: close() must end the program before it returns. The
        // server object itself lives on to the end of the test, so the withdrawal cannot be the
        // work of its destructor.
        QVERIFY(server.hasEnded());
        QTRY_VERIFY_WITH_TIMEOUT(browseShowsNone(QStringLiteral("Hal")), kWaitMs);
    }

    void theClientRoleListsWhatIsAnnounced()
    {
        ScriptedDialogs dialogs;
        Program client(dialogs, TestKit::freePort());
        client.start();
        client.connectModel()->chooseClient();
        // Started after the Client role is chosen, so the row must come from a live change and not
        // from a first listing.
        Announcer announcer(QStringLiteral("Ivy"), "4050");
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*client.foundServers(), QStringLiteral("Ivy")) >= 0, kWaitMs);
        QVERIFY(client.connectModel()->addressTip().contains(QLatin1String("Down")));
        // Nothing is announced in the Client role.
        QVERIFY(!client.publisher());
        announcer.end();
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*client.foundServers(), QStringLiteral("Ivy")) < 0, kWaitMs);
    }

    void withoutTheDaemonTheProgramIsQuietAndResumes()
    {
        QVERIFY(daemon("TANDEM_AVAHI_STOP"));
        // Both programs share these dialogs, so one count of 0 covers a box raised by either of
        // them.
        ScriptedDialogs dialogs;
        const quint16 port = TestKit::freePort();
        Program server(dialogs, port);
        Program client(dialogs, port);
        client.start();
        client.connectModel()->chooseClient();
        TestKit::listenAsServer(server, QStringLiteral("Jo"));
        QTRY_VERIFY_WITH_TIMEOUT(client.connectModel()->addressTip().contains(QLatin1String("No automatic discovery")),
                                 kWaitMs);
        QCOMPARE(dialogs.shown.size(), 0);

        // Neither program is touched after this, so each must notice the daemon's return by
        // itself: the server to announce again, the client to browse again.
        QVERIFY(daemon("TANDEM_AVAHI_START"));
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*client.foundServers(), QStringLiteral("Jo")) >= 0, kWaitMs);
        QVERIFY(client.connectModel()->addressTip().contains(QLatin1String("Down")));
        QVERIFY(browseShows(QStringLiteral("Jo"), port));
        QCOMPARE(dialogs.shown.size(), 0);
    }

    void withoutTheDaemonNothingFailsAndItResumes()
    {
        auto browser = std::make_unique<AvahiBrowser>(QString::fromLatin1(kType));
        FoundServers model;
        model.setSource(browser.get());
        AvahiPublisher publisher;
        publisher.publish(QStringLiteral("Dan"), 4050);
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, QStringLiteral("Dan")) >= 0, kWaitMs);
        QVERIFY(publisher.available());

        QVERIFY(daemon("TANDEM_AVAHI_STOP"));
        // Only the browser is polled. The model and the publisher are checked once right after it,
        // so they must have followed by the same moment, and the model must have dropped its rows.
        QTRY_VERIFY_WITH_TIMEOUT(!browser->available(), kWaitMs);
        QVERIFY(!model.available());
        QVERIFY(!publisher.available());
        QCOMPARE(model.rowCount(), 0);

        // Made while there is no daemon: quiet, and no wait.
        AvahiBrowser lateBrowser(QString::fromLatin1(kType));
        AvahiPublisher latePublisher;
        latePublisher.publish(QStringLiteral("Eli"), 4052);
        // Runs the event loop for a while, so that a wrong change of state would have time to show
        // before the checks.
        QTest::qWait(200);
        QVERIFY(!lateBrowser.available());
        QVERIFY(!latePublisher.available());

        QVERIFY(daemon("TANDEM_AVAHI_START"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->available() && lateBrowser.available(), kWaitMs);
        // publish() is not called again for Dan, nor for Eli, who was asked for while the daemon
        // was down: a publisher has to keep its request and carry it out when the daemon returns.
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, QStringLiteral("Dan")) >= 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(browseShows(QStringLiteral("Eli"), 4052), kWaitMs);
        QVERIFY(publisher.available() && latePublisher.available());
    }
};

// Runs initTestCase first and then the private slots in the order they are declared. The .moc file
// is included below because the Q_OBJECT classes are defined in this source file and not in a
// header.
QTEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
