#pragma once

#include <QElapsedTimer>
#include <QObject>

// An alarm that rings once, a given time after it was started.
class Alarm : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts it anew, ms from now.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The time it was last started for.
    virtual int interval() const = 0;

signals:
    void timeout();
};

// Monotonic time and alarms on it: what the exchange reads time from. The program
// runs on the system's; a test may give one that it moves on itself.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual qint64 nowMs() const = 0;
    // A new alarm, owned by parent.
    virtual Alarm *alarm(QObject *parent) = 0;
};

// The system's monotonic clock and precise timers.
class SystemClock final : public Clock
{
public:
    SystemClock() { m_elapsed.start(); }

    qint64 nowMs() const override { return m_elapsed.elapsed(); }
    Alarm *alarm(QObject *parent) override;

private:
    QElapsedTimer m_elapsed;
};
