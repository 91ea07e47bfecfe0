#include "DesktopNotifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVariantMap>

#include <utility>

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
    // What the user dismissed is not raised again by a replacement.
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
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

bool DesktopNotifier::windowsTakeUrgency()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void DesktopNotifier::alert(QWidget *window)
{
    // On Wayland the notification, with its urgency and desktop entry, is the call;
    // nothing is pretended there in its place (no raising, no activation).
    if (windowsTakeUrgency())
        QApplication::alert(window);
}

void DesktopNotifier::onClosed(uint id, uint reason)
{
    constexpr uint kDismissedByUser = 2;
    if (reason != kDismissedByUser || id == 0)
        return;
    for (Shown &shown : m_shown) {
        if (shown.answered && shown.id == id)
            shown.dismissed = true;
    }
}

bool DesktopNotifier::dismissed(unsigned handle) const
{
    const auto shown = m_shown.constFind(handle);
    return shown != m_shown.cend() && shown->dismissed;
}

bool DesktopNotifier::answered(unsigned handle) const
{
    const auto shown = m_shown.constFind(handle);
    return shown != m_shown.cend() && shown->answered;
}

unsigned DesktopNotifier::notify(const Notice &notice)
{
    if (!m_enabled)
        return 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0;
    unsigned handle = notice.replaces;
    auto shown = m_shown.find(handle);
    if (shown == m_shown.end()) {
        handle = ++m_lastHandle;
        if (m_shown.size() >= kRemembered)
            m_shown.erase(m_shown.begin()); // the oldest
        m_shown.insert(handle, Shown{});
    } else if (!shown->answered) {
        // Its id is not known yet: the latest of the replacements follows the answer.
        shown->next = notice;
        shown->replaced = true;
        return handle;
    }
    send(handle, notice);
    return handle;
}

void DesktopNotifier::send(unsigned handle, const Notice &notice)
{
    Shown &shown = m_shown[handle];
    shown.dismissed = false; // shown again
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The icon is installed under the desktop entry's name; the service finds both,
    // and with the entry it knows which program calls (on Wayland, the only call).
    const QString entry = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1))); // normal: shown, then kept in the list
    if (!notice.category.isEmpty())
        hints.insert(QStringLiteral("category"), notice.category);
    call << QStringLiteral("Tandem")       // app_name
         << uint(shown.id)                 // replaces_id: 0 for a new notification
         << entry                          // app_icon
         << notice.summary                 // summary: plain text for every service
         << bodyFor(notice.body, m_markup) // body
         << QStringList()                  // actions
         << hints                          // hints
         << int(-1);                       // expire_timeout: the service decides
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, handle](QDBusPendingCallWatcher *answer) {
        answer->deleteLater();
        const QDBusPendingReply<uint> reply = *answer;
        const auto shown = m_shown.find(handle);
        if (shown == m_shown.end())
            return; // forgotten meanwhile
        shown->answered = true;
        // Without an id (an error, an absent service) a replacement shows anew.
        if (reply.isValid())
            shown->id = reply.value();
        if (shown->replaced) {
            shown->replaced = false;
            const Notice next = std::exchange(shown->next, {});
            send(handle, next);
        }
    });
}

QString DesktopNotifier::bodyFor(const QString &plain, bool serviceReadsMarkup)
{
    return serviceReadsMarkup ? plain.toHtmlEscaped() : plain;
}
