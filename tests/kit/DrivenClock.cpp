/*
 * Gives tests timers that ring only when advance() moves the time. alarm() keeps a guarded pointer
 * to each alarm it hands out, start() takes the due time from the clock's present time, and
 * advance() steps from one due alarm to the next. Alarms refer back to their clock, so it must
 * outlive their use.
 */
#include "DrivenClock.h"

class DrivenClock::DrivenAlarm final : public Alarm
{
public:
    DrivenAlarm(const DrivenClock &clock, QObject *parent)
        : Alarm(parent)
        , m_clock(clock)
    { }

    void start(int ms) override
    {
        m_interval = ms;
        m_due = m_clock.nowMs() + qMax(0, ms);
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }

    qint64 due() const { return m_due; }
    void ring()
    {
        // Cleared before the signal, so a slot that calls start() again leaves the alarm set.
        m_active = false;
        emit timeout();
    }

private:
    const DrivenClock &m_clock;
    qint64 m_due = 0;
    int m_interval = 0;
    bool m_active = false;
};

Alarm *DrivenClock::alarm(QObject *parent)
{
    auto *alarm = new DrivenAlarm(*this, parent);
    m_alarms.removeAll(nullptr);
    m_alarms.append(alarm);
    return alarm;
}

void DrivenClock::advance(qint64 ms)
{
    const qint64 until = m_now + ms;
    for (;;) {
        // An alarm that rings may start or stop others: look again each time.
        DrivenAlarm *next = nullptr;
        for (const QPointer<DrivenAlarm> &alarm : std::as_const(m_alarms)) {
            if (alarm && alarm->isActive() && alarm->due() <= until && (!next || alarm->due() < next->due()))
                next = alarm;
        }
        if (!next)
            break;
        // Slots see the due time: advancing 100 from 0 rings an alarm at 30.
        m_now = qMax(m_now, next->due());
        next->ring();
    }
    m_now = until;
}

bool DrivenClock::pending() const
{
    for (const QPointer<DrivenAlarm> &alarm : m_alarms) {
        if (alarm && alarm->isActive())
            return true;
    }
    return false;
}
