#include "DesktopNotifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

bool DesktopNotifier::sessionBusExpected()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent)
    , m_enabled(sessionBusExpected())
{
    // Without one, the D-Bus library would start a bus of its own for the X
    // display, and that bus a notification daemon, which outlive the program.
    if (!m_enabled)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QDBusMessage ask =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isValid()) {
            m_markup = reply.value().contains(QStringLiteral("body-markup"));
            m_capabilitiesKnown = true;
        }
        call->deleteLater();
    });
}

void DesktopNotifier::alert(QWidget *window)
{
    QApplication::alert(window);
}

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    if (!m_enabled)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The icon is installed under the desktop entry's name; the service finds both.
    const QString entry = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    call << QStringLiteral("Tandem") // app_name
         << uint(0)                  // replaces_id: a new notification each time
         << entry                    // app_icon
         << summary                  // summary: plain text for every service
         << bodyFor(body, m_markup)  // body
         << QStringList()            // actions
         << hints                    // hints
         << int(-1);                 // expire_timeout: the service decides
    // Nobody waits for the answer; an absent service answers with an error nobody reads.
    bus.asyncCall(call);
}

QString DesktopNotifier::bodyFor(const QString &plain, bool serviceReadsMarkup)
{
    return serviceReadsMarkup ? plain.toHtmlEscaped() : plain;
}
