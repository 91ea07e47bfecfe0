// A desktop portal's file chooser for tests, started by a private session bus:
// it answers OpenFile and SaveFile with the file URI a test has set (or a cancel),
// once the caller listens for the answer, and when the test lets it.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

namespace {

// A request whose answer is still due. It is copied into timers and into the held list, so it
// stays valid after the D-Bus call that made it has returned.
struct Pending
{
    // The caller's unique bus name, such as ":1.42"; respond() looks up match rules by it.
    QString caller;
    QString path;
};

// Both file methods go through request(), which records the call, returns a request path and
// leaves the answer to respond(). QDBusContext supplies the message being handled, which is how
// the caller is known. respond() is no slot, so exporting the slots does not put it on the bus.
class Chooser : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    uint version() const { return 3; }

    QString answer;    // a file URI; empty: cancel
    // Read when a request arrives: clearing it later does not answer the requests already held.
    bool hold = false; // answer only when released
    QStringList calls; // "method|title|option=value|..."
    QList<Pending> held;

public slots:
    QDBusObjectPath OpenFile(const QString &parent, const QString &title, const QVariantMap &options)
    {
        return request(QStringLiteral("OpenFile"), parent, title, options);
    }
    QDBusObjectPath SaveFile(const QString &parent, const QString &title, const QVariantMap &options)
    {
        return request(QStringLiteral("SaveFile"), parent, title, options);
    }

public:
    // Tries again every 5 ms until a match rule of the caller names the path, since a signal sent
    // earlier would be lost. The answer is read only when the signal goes out, so one set after
    // the request still counts.
    void respond(const Pending &pending)
    {
        // The caller subscribes to the answer once it has the request's path: wait
        // until the bus holds its match rule for it.
        QDBusMessage rules = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus.Debug.Stats"), QStringLiteral("GetAllMatchRules"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(rules);
        // Without the rules there is no telling when the caller listens, so the request is given
        // up with a message and gets no answer.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            std::fprintf(stderr, "portal stand-in: the bus tells no match rules: %s\n",
                         qPrintable(reply.errorMessage()));
            return;
        }
        QMap<QString, QStringList> all;
        reply.arguments().first().value<QDBusArgument>() >> all;
        bool listening = false;
        for (const QString &rule : all.value(pending.caller))
            listening = listening || rule.contains(pending.path);
        if (!listening) {
            QTimer::singleShot(5, this, [this, pending] { respond(pending); });
            return;
        }
        QDBusMessage response = QDBusMessage::createSignal(
                pending.path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        if (!answer.isEmpty())
            results.insert(QStringLiteral("uris"), QStringList{answer});
        // Code 0 means files were chosen and 1 that the user cancelled. The cast to uint matters
        // because the argument's type decides the signal's signature.
        response << uint(answer.isEmpty() ? 1 : 0) << results;
        QDBusConnection::sessionBus().send(response);
    }

private:
    QDBusObjectPath request(const QString &method, const QString &parent, const QString &title,
                            const QVariantMap &options)
    {
        QStringList call{method, title, QStringLiteral("parent=") + parent};
        // The map is sorted by key, so the options are recorded in the same order whatever order
        // the caller used. A value with no string form leaves just its key and the equals sign.
        for (auto it = options.begin(); it != options.end(); ++it) {
            const QVariant &value = it.value();
            // Paths come as bytes ending in a NUL, which no D-Bus string may hold.
            QByteArray bytes = value.toByteArray();
            if (bytes.endsWith('\0'))
                bytes.chop(1);
            const QString text = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(bytes) : value.toString();
            call << it.key() + u'=' + text;
        }
        calls << call.join(u'|');
        QString caller = message().service();
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        // The caller ":1.42" with the token "abc" gives ".../request/1_42/abc": the colon is
        // dropped and dots become underscores, as an object path allows neither.
        const QString path =
                QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                        .arg(caller.mid(1).replace(u'.', u'_'), token.isEmpty() ? QStringLiteral("t") : token);
        // Even without a hold the answer waits for the event loop, so that the path is returned to
        // the caller first.
        const Pending pending{caller, path};
        if (hold)
            held << pending;
        else
            QTimer::singleShot(0, this, [this, pending] { respond(pending); });
        return QDBusObjectPath(path);
    }
};

// What the test sets and reads.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tandem.test.PortalStandIn")
public:
    explicit Control(Chooser &chooser)
        : m_chooser(chooser)
    { }

public slots:
    void SetAnswer(const QString &uri, bool hold)
    {
        m_chooser.answer = uri;
        m_chooser.hold = hold;
    }
    QStringList Calls() { return m_chooser.calls; }
    int Held() { return int(m_chooser.held.size()); }
    void Release()
    {
        // The list is emptied before the first answer, so no request is answered twice.
        for (const Pending &pending : std::exchange(m_chooser.held, {}))
            m_chooser.respond(pending);
    }

private:
    // Not owned: the chooser must outlive this object, which the order of declaration in main()
    // ensures.
    Chooser &m_chooser;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Chooser chooser;
    Control control(chooser);
    // Gone with the bus: a bus-started service outlives dbus-run-session otherwise.
    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, &app, [] {
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")))
            QCoreApplication::exit(0);
    });
    // With a check every half second, the process ends soon after its bus has gone.
    alive.start(500);
    // The name is claimed last, so whoever sees it on the bus finds both objects in place.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &chooser,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
        || !bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "portal stand-in: cannot register on the session bus\n");
        return 1;
    }
    return app.exec();
}

#include "portal_standin.moc"
