#pragma once

#include "desktop/Notifier.h"

#include <QMap>
#include <QObject>

// The urgency hint through the window system, and notifications through the
// freedesktop notification service on the session bus, when one runs. Calls are
// asynchronous: without a bus or a service nothing fails and nothing waits.
class DesktopNotifier : public QObject, public Notifier
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    void alert(QWidget *window) override;
    unsigned notify(const Notice &notice) override;
    // The service said the user closed it (NotificationClosed, reason 2).
    bool dismissed(unsigned handle) const override;

    // The service has said whether it reads markup (tests wait on it).
    bool capabilitiesKnown() const { return m_capabilitiesKnown; }
    // The service has answered the first call of a handle (tests wait on it).
    bool answered(unsigned handle) const;

    // A session bus is there to be used: named in the environment, or at its
    // usual place. Otherwise none is started for us (no autolaunch).
    static bool sessionBusExpected();

    // The body as the service shows it: escaped where the service reads markup.
    static QString bodyFor(const QString &plain, bool serviceReadsMarkup);

    // Whether the window system has an urgency hint for windows that a program
    // may set (X11 has; a Wayland compositor takes no such request).
    static bool windowsTakeUrgency();

    // How many notices are remembered for replacing; older handles start anew.
    static constexpr int kRemembered = 16;

private:
    // A notice shown, or on its way: the service's id for it once it answered the
    // first call (replacements keep that id).
    struct Shown
    {
        unsigned id = 0;
        bool answered = false;
        bool replaced = false; // by next, as soon as its id is known
        bool dismissed = false;
        Notice next;
    };
    void send(unsigned handle, const Notice &notice);
    Q_SLOT void onClosed(uint id, uint reason);

    // Until the service has said otherwise, assume it reads markup: escaped text
    // may show an entity, but markup never takes effect.
    bool m_markup = true;
    bool m_capabilitiesKnown = false;
    bool m_enabled = false;
    unsigned m_lastHandle = 0;
    QMap<unsigned, Shown> m_shown;
};
