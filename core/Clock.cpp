/*
 * Backs the system clock's alarms with a QTimer each: start, stop and queries pass straight to it,
 * and its timeout is relayed as the alarm's own signal.
 */
#include "Clock.h"

#include <QTimer>

namespace {

class TimerAlarm final : public Alarm
{
public:
    explicit TimerAlarm(QObject *parent)
        : Alarm(parent)
        , m_timer(new QTimer(this))
    {
        // A QTimer repeats by default, but an alarm rings once per start.
        m_timer->setSingleShot(true);
        // A few milliseconds matter here: a coarse timer may ring 5 % late.
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &Alarm::timeout);
    }

    void start(int ms) override { m_timer->start(ms); }
    void stop() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }
    int interval() const override { return m_timer->interval(); }

private:
    QTimer *m_timer;
};

} // namespace

Alarm *SystemClock::alarm(QObject *parent)
{
    // With a null parent, nothing but the caller deletes it.
    return new TimerAlarm(parent);
}
