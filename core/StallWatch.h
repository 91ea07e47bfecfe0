#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

class QTimer;

// Watches a peer we wait for: an offer of ours that waits for its answer is told
// each second, and a running transfer the peer has not answered for kStallMs is
// told once, and again once it answers. Times are the session's clock.
class StallWatch : public QObject
{
    Q_OBJECT
public:
    // What we wait for from the peer.
    enum class Waiting { Nothing, Answer, Transfer };

    static constexpr qint64 kStallMs = 10000;
    // How often it looks.
    static constexpr int kWatchMs = 1000;

    // waiting tells what we wait for now, offeredAt when the waiting offer went.
    StallWatch(std::function<qint64()> now, std::function<Waiting()> waiting, std::function<qint64()> offeredAt,
               QObject *parent = nullptr);

    // The peer answered, or what we wait for changed: the silence counts from now.
    void heard();
    bool stalled() const { return m_stalled; }

signals:
    // Our offer has waited for waitedMs so far.
    void offerWaiting(qint64 waitedMs);
    // The transfer has gone unanswered for silentMs; told once.
    void stalledFor(qint64 silentMs);
    // The peer of a stalled transfer answers again.
    void answersAgain();

private:
    void look();

    std::function<qint64()> m_now;
    std::function<Waiting()> m_waiting;
    std::function<qint64()> m_offeredAt;
    QTimer *m_timer;
    qint64 m_heardAt = 0;
    bool m_stalled = false;
};
