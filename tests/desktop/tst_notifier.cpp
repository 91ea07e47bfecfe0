// Desktop notifications as a notification service on the session bus receives
// them. Runs on a private bus of its own (dbus-run-session), and once without a bus.
#include "desktop/DesktopNotifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A notification service that records what it is asked to show.
class FakeService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList capabilities;
    QList<QVariantList> shown;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        shown << QVariantList{appName, replacesId, icon, summary, body, actions, hints, timeout};
        return uint(shown.size());
    }
};

} // namespace

class NotifierTest : public QObject
{
    Q_OBJECT
private slots:
    void throughTheService_data();
    void throughTheService();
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
    notifier.notify(QStringLiteral("<b>Bob</b> says"), QStringLiteral("<i>hi</i> & bye"));
    QTRY_COMPARE(service.shown.size(), 1);
    const QVariantList call = service.shown.first();
    QCOMPARE(call[0].toString(), QStringLiteral("Tandem"));
    QCOMPARE(call[1].toUInt(), 0u);
    QCOMPARE(call[2].toString(), QStringLiteral("org.example.Entry")); // the icon's name
    QCOMPARE(call[3].toString(), QStringLiteral("<b>Bob</b> says"));   // the summary is never markup
    QCOMPARE(call[4].toString(), body);
    QCOMPARE(call[6].toMap().value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.example.Entry"));
    QCOMPARE(call[7].toInt(), -1);

    serviceBus.unregisterService(kService);
    serviceBus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
}

void NotifierTest::withoutServiceNothingFails()
{
    // Either no bus at all, or a bus without the service.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(!bus.isConnected() || !bus.interface()->isServiceRegistered(kService));
    DesktopNotifier notifier;
    notifier.notify(QStringLiteral("nobody"), QStringLiteral("listens"));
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
