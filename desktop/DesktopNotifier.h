#pragma once

#include "desktop/Notifier.h"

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
    void notify(const QString &summary, const QString &body) override;

    // The service has said whether it reads markup (tests wait on it).
    bool capabilitiesKnown() const { return m_capabilitiesKnown; }

    // A session bus is there to be used: named in the environment, or at its
    // usual place. Otherwise none is started for us (no autolaunch).
    static bool sessionBusExpected();

    // The body as the service shows it: escaped where the service reads markup.
    static QString bodyFor(const QString &plain, bool serviceReadsMarkup);

private:
    // Until the service has said otherwise, assume it reads markup: escaped text
    // may show an entity, but markup never takes effect.
    bool m_markup = true;
    bool m_capabilitiesKnown = false;
    bool m_enabled = false;
};
