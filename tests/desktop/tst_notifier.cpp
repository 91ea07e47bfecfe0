// Desktop notifications as a notification service on the session bus receives
// them. Runs on a private bus of its own (dbus-run-session), and once without a bus.
#include "TestKit.h"
#include "Wait.h"

#include "desktop/DesktopNotifier.h"
#include "desktop/PeerWindow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

using namespace TestKit;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A notification service that records what it is asked to show. Its ids are not
// the notifier's handles (they start at 101); with holding set, it answers only
// when the test says so.
class FakeService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList capabilities;
    QList<QVariantList> shown;
    bool holding = false;
    QList<QDBusMessage> held;
    QDBusConnection *bus = nullptr;

    void answerHeld()
    {
        for (const QDBusMessage &answer : std::as_const(held))
            bus->send(answer);
        held.clear();
    }

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        shown << QVariantList{appName, replacesId, icon, summary, body, actions, hints, timeout};
        const uint id = replacesId ? replacesId : uint(100 + shown.size());
        if (holding) {
            setDelayedReply(true);
            held << message().createReply(id);
        }
        return id;
    }
};

// The service on a connection of its own, as another process would be.
struct ServiceOnTheBus
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    FakeService service;

    bool registered()
    {
        service.bus = &bus;
        return bus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots) && bus.registerService(kService);
    }
    // The user closes notification id, as the service tells it.
    void dismiss(uint id)
    {
        QDBusMessage closed = QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
        closed << id << uint(2);
        bus.send(closed);
    }
    QStringList summaries() const
    {
        QStringList all;
        for (const QVariantList &call : service.shown)
            all << call[3].toString();
        return all;
    }
    ~ServiceOnTheBus()
    {
        bus.unregisterService(kService);
        bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }
};

// A program whose user looks at another window while a raw peer sends files,
// the first asked about with "without asking" ticked, the rest saved unasked.
struct FilesFromARawPeer
{
    RawSession s;
    QWidget elsewhere;
    QTemporaryDir inbox;

    bool start(Notifier *notifier)
    {
        s.program->setNotifier(notifier);
        if (!inbox.isValid() || !s.start())
            return false;
        s.raw.socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        elsewhere.show();
        elsewhere.activateWindow();
        if (!QTest::qWaitForWindowActive(&elsewhere) || s.peer()->isActiveWindow())
            return false;
        s.dialogs.answers = {Dialogs::Yes};
        s.dialogs.checks = {true};
        s.dialogs.savePaths = {inbox.filePath(QStringLiteral("first.txt"))};
        return receive("first.txt") && s.dialogs.count(ScriptedDialogs::Kind::Ask) == 1;
    }
    // An empty file, offered and sent.
    bool receive(const QByteArray &name)
    {
        return answered("Name" + name + ":0", "OKOK i want the file") && answered("File", "OKOK keep sending!")
                && (s.raw.send("Stop the maddness!"), spin([this] {
                        // Not sync(): its chat lines would call the user too.
                        return s.peer()->session()->receivePhase() == Session::ReceivePhase::Idle;
                    }));
    }
    bool answered(const QByteArray &sent, const QByteArray &expected)
    {
        s.raw.send(sent);
        return spin([&] { return s.raw.received.size() >= expected.size(); })
                && s.raw.take(expected.size()) == expected;
    }
};

// Hands each call on, keeping the handles given out.
struct Recording : Notifier
{
    Notifier &to;
    QList<unsigned> handles;
    explicit Recording(Notifier &notifier)
        : to(notifier)
    { }
    void alert(QWidget *window) override { to.alert(window); }
    unsigned notify(const Notice &notice) override
    {
        handles << to.notify(notice);
        return handles.last();
    }
    bool dismissed(unsigned handle) const override { return to.dismissed(handle); }
};

} // namespace

class NotifierTest : public QObject
{
    Q_OBJECT
private slots:
    void throughTheService_data();
    void throughTheService();
    void replacesWhatItShowed_data();
    void replacesWhatItShowed();
    void oneNotificationPerUnaskedRun();
    void dismissedRunIsNotRaisedAgain();
    void withoutServiceNothingFails();
    void noBusIsStarted();
};

void NotifierTest::throughTheService_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    const QString markup = QStringLiteral("&lt;i&gt;hi&lt;/i&gt; &amp; bye");
    QTest::newRow("service reads markup") << QStringList{"body", "body-markup"} << markup;
    QTest::newRow("plain text service") << QStringList{"body"} << "<i>hi</i> & bye";
}

void NotifierTest::throughTheService()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("No session bus: run under dbus-run-session");
    // The service on a connection of its own, as another process would be.
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    FakeService service;
    service.capabilities = capabilities;
    QVERIFY(serviceBus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots));
    QVERIFY(serviceBus.registerService(kService));

    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Entry"));
    DesktopNotifier notifier;
    QTRY_VERIFY(notifier.capabilitiesKnown());
    notifier.notify(
            {QStringLiteral("<b>Bob</b> says"), QStringLiteral("<i>hi</i> & bye"), QStringLiteral("im.received")});
    QTRY_COMPARE(service.shown.size(), 1);
    const QVariantList call = service.shown.first();
    QCOMPARE(call[0].toString(), QStringLiteral("Tandem"));
    QCOMPARE(call[1].toUInt(), 0u);
    QCOMPARE(call[2].toString(), QStringLiteral("org.example.Entry")); // the icon's name
    QCOMPARE(call[3].toString(), QStringLiteral("<b>Bob</b> says"));   // the summary is never markup
    QCOMPARE(call[4].toString(), body);
    const QVariantMap hints = call[6].toMap();
    QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.example.Entry"));
    // A byte, as the service reads it: normal urgency.
    QCOMPARE(hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(1));
    QCOMPARE(hints.value(QStringLiteral("category")).toString(), QStringLiteral("im.received"));
    QCOMPARE(call[7].toInt(), -1);

    serviceBus.unregisterService(kService);
    serviceBus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
}

void NotifierTest::replacesWhatItShowed_data()
{
    QTest::addColumn<bool>("holding");
    QTest::newRow("the service has answered") << false;
    // The replacements come before the service has given the first one's id: the
    // latest of them follows the answer, and nothing shows beside the first.
    QTest::newRow("before the service answers") << true;
}

void NotifierTest::replacesWhatItShowed()
{
    QFETCH(bool, holding);
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("No session bus: run under dbus-run-session");
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    FakeService service;
    service.holding = holding;
    service.bus = &serviceBus;
    QVERIFY(serviceBus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots));
    QVERIFY(serviceBus.registerService(kService));

    DesktopNotifier notifier;
    const unsigned first = notifier.notify({QStringLiteral("Bob says"), QStringLiteral("one"), {}});
    QVERIFY(first != 0);
    if (holding) {
        QTRY_COMPARE(service.held.size(), 1);
    } else {
        QTRY_VERIFY(notifier.answered(first)); // with the id
    }
    QCOMPARE(notifier.notify({QStringLiteral("Bob: 2 new lines"), QStringLiteral("two"), {}, first}), first);
    QCOMPARE(notifier.notify({QStringLiteral("Bob: 3 new lines"), QStringLiteral("three"), {}, first}), first);
    const unsigned other = notifier.notify({QStringLiteral("Bob offers a file"), QStringLiteral("a.bin"), {}});
    QVERIFY(other != first && other != 0);
    if (holding) {
        QTRY_COMPARE(service.held.size(), 2); // the first and the offer
        service.holding = false;
        service.answerHeld();
    }
    const int expected = holding ? 3 : 4;
    QTRY_COMPARE(service.shown.size(), expected);
    // Nothing more follows: a last notice comes next, in the order sent.
    notifier.notify({QStringLiteral("last"), {}, {}});
    QTRY_COMPARE(service.shown.last().at(3).toString(), QStringLiteral("last"));
    QCOMPARE(service.shown.size(), expected + 1);
    service.shown.removeLast();

    QStringList summaries;
    QList<uint> replaces;
    for (const QVariantList &call : std::as_const(service.shown)) {
        summaries << call[3].toString();
        replaces << call[1].toUInt();
    }
    if (holding) {
        QCOMPARE(summaries, (QStringList{"Bob says", "Bob offers a file", "Bob: 3 new lines"}));
        QCOMPARE(replaces, (QList<uint>{0, 0, 101}));
    } else {
        QCOMPARE(summaries, (QStringList{"Bob says", "Bob: 2 new lines", "Bob: 3 new lines", "Bob offers a file"}));
        QCOMPARE(replaces, (QList<uint>{0, 101, 101, 0}));
    }

    serviceBus.unregisterService(kService);
    serviceBus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
}

// 300 quick files saved without a question: the question's notification becomes
// the run's, and every file after it updates that one in place.
void NotifierTest::oneNotificationPerUnaskedRun()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("No session bus: run under dbus-run-session");
    ServiceOnTheBus service;
    QVERIFY(service.registered());
    DesktopNotifier notifier;
    FilesFromARawPeer run;
    QVERIFY(run.start(&notifier));
    for (int i = 1; i <= 300; ++i)
        QVERIFY(run.receive(QStringLiteral("f%1.txt").arg(i).toLatin1()));
    const QString folder = QFileInfo(run.inbox.path()).fileName();
    QTRY_COMPARE(service.summaries().last(), QStringLiteral("Raw: 301 files saved in %1").arg(folder));
    QCOMPARE(service.summaries().first(), QStringLiteral("Raw offers a file"));
    const QList<QVariantList> &calls = service.service.shown;
    QCOMPARE(calls.first()[1].toUInt(), 0u); // the one notification shown anew
    for (qsizetype i = 1; i < calls.size(); ++i)
        QCOMPARE(calls[i][1].toUInt(), 101u);
    QCOMPARE(calls.last()[4].toString(), QStringLiteral("f300.txt"));
    QCOMPARE(calls.last()[6].toMap().value(QStringLiteral("category")).toString(), QStringLiteral("transfer.complete"));
    qInfo("%lld calls for 301 files, one notification", qint64(calls.size()));
}

// Once the user has closed the run's notification, its later files raise nothing;
// the question of a new run does.
void NotifierTest::dismissedRunIsNotRaisedAgain()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("No session bus: run under dbus-run-session");
    ServiceOnTheBus service;
    QVERIFY(service.registered());
    DesktopNotifier desktop;
    Recording notifier(desktop);
    FilesFromARawPeer run;
    QVERIFY(run.start(&notifier));
    QVERIFY(run.receive("a.txt"));
    QTRY_COMPARE(service.summaries().last(),
                 QStringLiteral("Raw: 2 files saved in %1").arg(QFileInfo(run.inbox.path()).fileName()));
    service.dismiss(101);
    QTRY_VERIFY(desktop.dismissed(notifier.handles.first()));
    const qsizetype before = service.service.shown.size();
    QVERIFY(run.receive("b.txt"));
    QVERIFY(run.receive("c.txt"));
    // Nothing came between: a marker sent now is the next call.
    desktop.notify({QStringLiteral("marker"), {}, {}});
    QTRY_COMPARE(service.summaries().last(), QStringLiteral("marker"));
    QCOMPARE(service.service.shown.size(), before + 1);

    // The user's stop ends the run; the next offer is asked about, and called anew.
    run.s.raw.send("Namelong.bin:5000");
    QCOMPARE(run.s.next(20), QByteArray("OKOK i want the file"));
    run.s.peer()->presenter().stop();
    run.s.raw.send("File" + QByteArray(2040, 'l'));
    QCOMPARE(run.s.next(18), QByteArray("Nope dont want it!"));
    run.s.dialogs.answers = {Dialogs::No};
    run.s.raw.send("Nameagain.txt:3");
    QCOMPARE(run.s.next(18), QByteArray("Nope dont want it!"));
    QTRY_COMPARE(service.summaries().last(), QStringLiteral("Raw offers a file"));
    QCOMPARE(service.service.shown.last()[1].toUInt(), 0u);
}

void NotifierTest::withoutServiceNothingFails()
{
    // Either no bus at all, or a bus without the service.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(!bus.isConnected() || !bus.interface()->isServiceRegistered(kService));
    DesktopNotifier notifier;
    QCOMPARE(notifier.notify({QStringLiteral("nobody"), QStringLiteral("listens"), {}}) != 0, bus.isConnected());
    // The unanswered questions come back as errors that nobody reads.
    QTest::qWait(0);
    QVERIFY(!notifier.capabilitiesKnown());
}

void NotifierTest::noBusIsStarted()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", empty.path().toLocal8Bit());
    QVERIFY(!DesktopNotifier::sessionBusExpected());
    QFile socket(empty.filePath(QStringLiteral("bus")));
    QVERIFY(socket.open(QIODevice::WriteOnly)); // where a user session's bus listens
    QVERIFY(DesktopNotifier::sessionBusExpected());
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

QTEST_MAIN(NotifierTest)
#include "tst_notifier.moc"
