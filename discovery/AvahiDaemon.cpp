/*
 * Follows the Avahi daemon by combining two sources: a bus watcher that notices owner changes, and
 * the server's state, taken once by GetState and then from StateChanged. Both state paths end in
 * setRunning(), which reports real changes. An owner change raises the generation, which
 * whenAnswered() compares to drop replies meant for an earlier daemon.
 */
#include "AvahiDaemon.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

QDBusMessage Avahi::call(const QString &path, const char *interface, const QString &method)
{
    QDBusMessage message =
            QDBusMessage::createMethodCall(QLatin1String(kService), path, QLatin1String(interface), method);
    message.setAutoStartService(false);
    return message;
}

AvahiDaemon::AvahiDaemon(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Without a bus there is no watcher and no query: running() stays false and no signal comes.
    if (!m_bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(QLatin1String(Avahi::kService), m_bus, QDBusServiceWatcher::WatchForOwnerChange,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // A new owner is a new daemon: what the old one held is gone.
                ++m_generation;
                // Cleared directly, so gone() stands in for runningChanged(false), and a new
                // daemon's running state later counts as a change.
                m_running = false;
                emit gone();
                if (!newOwner.isEmpty())
                    askState();
            });
    m_bus.connect(QLatin1String(Avahi::kService), QStringLiteral("/"), QLatin1String(Avahi::kServer),
                  QStringLiteral("StateChanged"), this, SLOT(serverStateChanged(int, QString)));
    // Asked after subscribing, so that a change between the two is not missed.
    askState();
}

void AvahiDaemon::whenAnswered(const QDBusPendingCall &call, QObject *context,
                               std::function<void(const QDBusMessage &)> then)
{
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    const int generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, context, [this, watcher, generation, then = std::move(then)] {
        watcher->deleteLater();
        // A call sent in generation 0 and answered in generation 1 never reaches then(); a caller
        // that tracks pending calls must reset itself on gone().
        if (generation == m_generation)
            then(watcher->reply());
    });
    // The context may go first; the watcher must not outlive its use.
    connect(context, &QObject::destroyed, watcher, &QObject::deleteLater);
}

void AvahiDaemon::askState()
{
    const QDBusPendingCall pending =
            m_bus.asyncCall(Avahi::call(QStringLiteral("/"), Avahi::kServer, QStringLiteral("GetState")));
    whenAnswered(pending, this, [this](const QDBusMessage &reply) {
        // With no daemon on the bus the call ends in an error and lands here.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            setRunning(false);
            return;
        }
        serverStateChanged(reply.arguments().constFirst().toInt(), QString());
    });
}

void AvahiDaemon::serverStateChanged(int state, const QString &)
{
    setRunning(state == Avahi::ServerRunning);
}

void AvahiDaemon::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged(running);
}
