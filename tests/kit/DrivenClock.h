#pragma once

#include "core/Clock.h"

#include <QList>
#include <QPointer>

// A clock that stands still until the test moves it: its alarms ring, in the order
// they fall due, as it passes them, so that the pauses and quiet periods of the
// exchange run as they are, at no cost in real time.
class DrivenClock final : public Clock
{
public:
    qint64 nowMs() const override { return m_now; }
    Alarm *alarm(QObject *parent) override;

    // Moves time on by ms, ringing every alarm due until then.
    void advance(qint64 ms);
    // Whether an alarm is set.
    bool pending() const;

private:
    class DrivenAlarm;
    QList<QPointer<DrivenAlarm>> m_alarms;
    qint64 m_now = 0;
};
