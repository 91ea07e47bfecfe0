#pragma once

#include "core/MessageSplitter.h"
#include "core/Protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Alarm;
class Clock;
class Link;

// The messages of one connection, over its link. It finds where each message ends
// in the stream (the splitter, and the quiet after a message of free length),
// spaces what we send so that a peer that finds those ends by quiet alone sees
// them too, and tells where each message of ours ends in our stream, so that an
// answer is believed only for a message that had reached the peer. It reads the
// time and sets its alarms on the clock it is given.
//
// Two bounds keep a peer from filling our memory, and in both TCP makes it wait:
// while our answers pile up unsent, nothing more is read; and while the owner
// holds the messages (its user is being asked), they are split as they come and
// kept in order, unhandled, up to kMaxHeld, and then nothing more is read until
// the hold ends.
class Channel : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxHeld = qsizetype(64) * 1024;
    // How long the stream must stay quiet before a message of free length is
    // complete: longer than a network holds back the rest of a message it split,
    // more on a path with a long round trip.
    static constexpr int kQuietMs = 12;
    static constexpr int kMaxQuietMs = 3000;
    // The least pause after a message of free length before the next one leaves,
    // unless the peer answers it first, and the pause after the greeting.
    static constexpr int kPaceFloorMs = 30;
    static constexpr int kGreetingPaceMs = 250;
    // What TCP sends of a message before its first acknowledgement, about.
    static constexpr qsizetype kInitialWindowBytes = qsizetype(10) * 1448;

    // Takes the link over. Without a clock, it runs on the system's.
    explicit Channel(Link *link, Clock *clock = nullptr, QObject *parent = nullptr);
    ~Channel() override;

    // The payload length a "File" message must have now, or -1 when none is
    // expected: asked while the stream is split.
    void setExpectedChunk(std::function<qint64()> expected) { m_expectedChunk = std::move(expected); }

    // Sends one message. Returns where it ends in our stream, for goneOut() and
    // answerable(); -1 without a connection.
    qint64 send(const Wire::Message &message);
    // The message that ends at end has left our buffers.
    bool goneOut(qint64 end) const;
    // It had left them when the peer's bytes now in hand were read: only then can
    // an answer among them be for it.
    bool answerable(qint64 end) const;
    // Messages wait for their pause, or bytes for the system.
    bool hasUnsent() const;
    // The message just sent is answered at once (a chunk, or its answer).
    void expectAnswer();

    // While held, what arrives is split and kept, unhandled; the hold's end hands
    // it out in order, from the event loop.
    void hold(bool held);
    // Hands out what is held now, also while a hold lasts: the connection ended.
    void handOutHeld();
    // Bytes kept unhandled: held messages and the message being split.
    qsizetype heldBytes() const { return m_heldBytes + m_splitter.pending(); }

    bool isConnected() const;
    QString peerAddress() const;
    int quietMs() const;
    // Drops the connection at once; lost() does not follow.
    void close();
    // Bytes of all the messages handed out so far, and of those dropped as too long.
    qint64 bytesHandled() const { return m_bytesHandled + m_splitter.dropped(); }

signals:
    // The view in it lasts as long as the handler runs.
    void message(const Wire::Message &message);
    // Unsent output went out.
    void written();
    // The connection ended. Every message that came before the end has been
    // handed out, or is held.
    void lost(const QString &reason);

private:
    void onArrived();
    void onQuiet();
    void onWritten();
    void onLost(const QString &reason);
    void readArrivals();
    void dispatch(bool quiet);
    bool handOut(const Wire::Message &message);
    void write(const Wire::Message &message);
    void endPauseIfAnswered(const Wire::Message &arrived);
    void flushOutbox();
    int paceGapMs(qsizetype messageBytes) const;
    void scheduleDispatch();

    Link *m_link;
    std::unique_ptr<Clock> m_ownClock;
    Clock *m_clock;
    MessageSplitter m_splitter;
    std::function<qint64()> m_expectedChunk;
    Alarm *m_quietTimer;
    bool m_dispatching = false;
    bool m_dispatchQueued = false;
    bool m_closed = false;
    bool m_lost = false;

    // Held messages, in order of arrival.
    bool m_holding = false;
    QList<QByteArray> m_held;
    qsizetype m_heldBytes = 0;
    bool m_readingHeldBack = false; // the hold's bound stopped the reading
    bool m_congested = false;       // our unsent answers stopped the reading

    // Messages that wait until the peer has surely seen the end of our last one
    // of free length, or has answered it.
    QList<QByteArray> m_outbox;
    qint64 m_pacedAt = -1; // when it went, on the clock; -1 when no pause runs
    qint64 m_pacedEnd = -1;
    Wire::Owes m_pacedOwes = Wire::Owes::Nothing;
    int m_paceGapMs = 0;
    Alarm *m_paceTimer;

    qint64 m_handed = 0;            // bytes given to send(), the waiting ones too
    qint64 m_deliveredWhenRead = 0; // what had gone out when the peer's bytes were last read
    qint64 m_bytesHandled = 0;
};
