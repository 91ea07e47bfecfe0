/*
 * Tells how long a peer has kept us waiting, from one silence mark and one stalled flag. heard()
 * resets both and starts or stops the timer; look(), run by that timer, measures against them.
 * Until a heard() finds something to wait for, the timer stays off.
 */
#include "StallWatch.h"

#include <QTimer>

StallWatch::StallWatch(std::function<qint64()> now, std::function<Waiting()> waiting, std::function<qint64()> offeredAt,
                       QObject *parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_waiting(std::move(waiting))
    , m_offeredAt(std::move(offeredAt))
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("watchTimer"));
    m_timer->setInterval(kWatchMs);
    connect(m_timer, &QTimer::timeout, this, &StallWatch::look);
}

void StallWatch::heard()
{
    m_heardAt = m_now();
    const Waiting waiting = m_waiting();
    if (m_stalled) {
        m_stalled = false;
        // A stall whose transfer is already over is cleared without a signal.
        if (waiting == Waiting::Transfer)
            emit answersAgain();
    }
    // It looks only while we wait for the peer.
    if (waiting != Waiting::Nothing && !m_timer->isActive())
        m_timer->start();
    else if (waiting == Waiting::Nothing)
        m_timer->stop();
}

void StallWatch::look()
{
    const Waiting waiting = m_waiting();
    if (waiting == Waiting::Answer)
        emit offerWaiting(m_now() - m_offeredAt());
    if (waiting != Waiting::Transfer) {
        if (waiting == Waiting::Nothing)
            m_timer->stop();
        return;
    }
    const qint64 silent = m_now() - m_heardAt;
    // The flag limits this to one signal per silence: a look at 9999 ms says nothing, the next at
    // about 10999 tells it.
    if (!m_stalled && silent >= kStallMs) {
        m_stalled = true;
        emit stalledFor(silent);
    }
}
