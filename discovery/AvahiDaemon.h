#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;
class QDBusPendingCall;
class QDBusServiceWatcher;

// Names and numbers of Avahi's D-Bus interface.
namespace Avahi {
inline constexpr const char *kService = "org.freedesktop.Avahi";
inline constexpr const char *kServer = "org.freedesktop.Avahi.Server";
inline constexpr const char *kEntryGroup = "org.freedesktop.Avahi.EntryGroup";
inline constexpr const char *kServiceBrowser = "org.freedesktop.Avahi.ServiceBrowser";
inline constexpr const char *kServiceResolver = "org.freedesktop.Avahi.ServiceResolver";
inline constexpr int kIfUnspec = -1;
inline constexpr int kProtoUnspec = -1;
inline constexpr int kProtoInet = 0;
inline constexpr int kProtoInet6 = 1;
enum ServerState { ServerInvalid, ServerRegistering, ServerRunning, ServerCollision, ServerFailure };
enum GroupState { GroupUncommitted, GroupRegistering, GroupEstablished, GroupCollision, GroupFailure };

// A method call that never starts the daemon by bus activation: a daemon that is
// not running is simply not there.
QDBusMessage call(const QString &path, const char *interface, const QString &method);
} // namespace Avahi

// Whether Avahi is there and running, followed as it comes and goes. Every call is
// asynchronous; nothing here waits for the daemon.
class AvahiDaemon : public QObject
{
    Q_OBJECT
public:
    explicit AvahiDaemon(const QDBusConnection &bus, QObject *parent = nullptr);

    QDBusConnection &bus() { return m_bus; }
    bool running() const { return m_running; }
    // Counts the daemon's lives: a reply from an earlier life is stale.
    int generation() const { return m_generation; }

    // Runs then() with the reply of an asynchronous call, unless the daemon has
    // restarted or this object has gone in the meantime.
    void whenAnswered(const QDBusPendingCall &call, QObject *context,
                      std::function<void(const QDBusMessage &reply)> then);

signals:
    void runningChanged(bool running);
    // The daemon left the bus (or was replaced): every object it made for us is gone.
    void gone();

private slots:
    void serverStateChanged(int state, const QString &error);

private:
    void askState();
    void setRunning(bool running);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_running = false;
    int m_generation = 0;
};
