#include "Channel.h"

#include "adapters/Link.h"
#include "core/Clock.h"

#include <QPointer>
#include <QTimer>

Channel::Channel(Link *link, Clock *clock, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_ownClock(clock ? nullptr : std::make_unique<SystemClock>())
    , m_clock(clock ? clock : m_ownClock.get())
{
    link->setParent(this);
    connect(link, &Link::arrived, this, &Channel::onArrived);
    connect(link, &Link::written, this, &Channel::onWritten);
    connect(link, &Link::lost, this, &Channel::onLost);

    m_quietTimer = m_clock->alarm(this);
    m_quietTimer->setObjectName(QStringLiteral("quietTimer"));
    connect(m_quietTimer, &Alarm::timeout, this, &Channel::onQuiet);

    m_paceTimer = m_clock->alarm(this);
    connect(m_paceTimer, &Alarm::timeout, this, &Channel::flushOutbox);
}

Channel::~Channel() = default;

bool Channel::isConnected() const
{
    return !m_closed && m_link->isConnected();
}

QString Channel::peerAddress() const
{
    return m_link->peerAddress();
}

int Channel::quietMs() const
{
    // A message in several segments pauses for about a round trip while the sender
    // waits for acknowledgements; on a LAN that is far below the floor. The least
    // round trip seen, not the smoothed one: in a conversation the peer holds its
    // acknowledgement back for its reply, which waits for this very quiet.
    qint64 rtt = m_link->minRoundTripMicros();
    if (rtt <= 0)
        rtt = m_link->roundTripMicros();
    if (rtt <= 0)
        return kQuietMs;
    return int(qBound(qint64(kQuietMs), kQuietMs + rtt * 3 / 2000, qint64(kMaxQuietMs)));
}

void Channel::close()
{
    m_closed = true;
    m_outbox.clear();
    m_pacedAt = -1;
    m_quietTimer->stop();
    m_paceTimer->stop();
    m_link->close();
}

// Sending.

qint64 Channel::send(const Wire::Message &message)
{
    if (!isConnected())
        return -1;
    // Every byte handed over goes out in order, so where this one ends is known now.
    m_handed += message.size();
    const qint64 end = m_handed;
    if (!m_outbox.isEmpty() || (m_pacedAt >= 0 && m_clock->nowMs() - m_pacedAt < m_paceGapMs)) {
        m_outbox.append(message.bytes().toByteArray());
        flushOutbox();
        return end;
    }
    write(message);
    return end;
}

void Channel::write(const Wire::Message &message)
{
    if (!m_link->send(message.bytes()))
        return;
    const Wire::Kind *kind = message.kind();
    // The peer finds the end of these only by the quiet after them: whatever we send
    // next waits until that quiet has surely been seen, or the peer has answered.
    if (!kind || kind->end != Wire::End::Quiet)
        return;
    m_pacedAt = m_clock->nowMs();
    m_pacedEnd = m_link->bytesAccepted();
    m_pacedOwes = kind->owes;
    m_paceGapMs = paceGapMs(message.size());
    // The greeting reaches a peer that is busy taking over its window (a slow
    // desktop takes a good part of a second), and before any round trip is known:
    // what follows it waits longer. Its own greeting proves nothing: it may have
    // greeted before it read ours.
    if (kind->tag == Wire::Tag::Nick)
        m_paceGapMs = qMax(m_paceGapMs, kGreetingPaceMs);
}

void Channel::flushOutbox()
{
    while (!m_outbox.isEmpty() && !m_closed) {
        const qint64 wait = m_pacedAt < 0 ? 0 : m_paceGapMs - (m_clock->nowMs() - m_pacedAt);
        if (wait > 0) {
            m_paceTimer->start(int(wait));
            return;
        }
        const QByteArray next = m_outbox.takeFirst();
        write(Wire::Message(next));
    }
}

void Channel::endPauseIfAnswered(const Wire::Message &arrived)
{
    // An answer to the message we paced after proves that the peer found its end.
    if (m_pacedAt < 0 || !Wire::mayAnswer(arrived, m_pacedOwes) || !answerable(m_pacedEnd))
        return;
    m_pacedAt = -1;
    m_paceTimer->stop();
    flushOutbox();
}

int Channel::paceGapMs(qsizetype messageBytes) const
{
    // Twice the peer's quiet period, as far as we can know it, after the last byte of
    // the message has gone: a long one leaves over several round trips.
    const qint64 rtt = qMax<qint64>(m_link->roundTripMicros(), 0);
    int roundTrips = 0;
    for (qsizetype window = kInitialWindowBytes; window < messageBytes && roundTrips < 16; window *= 2)
        ++roundTrips;
    // Never less than the floor: a peer that finds the end by quiet alone may wait
    // for more quiet than we do, and may read a moment late.
    const qint64 gap = 2 * qint64(quietMs()) + roundTrips * rtt / 1000;
    return int(qBound(qint64(kPaceFloorMs), gap, qint64(4) * kMaxQuietMs));
}

bool Channel::goneOut(qint64 end) const
{
    // No peer answers a message before it has reached it.
    return end >= 0 && end <= m_link->bytesDelivered();
}

bool Channel::answerable(qint64 end) const
{
    // Two answers read together for one chunk would let the second take the chunk
    // that the first one sent.
    return end >= 0 && end <= m_deliveredWhenRead;
}

bool Channel::hasUnsent() const
{
    return !m_outbox.isEmpty() || (!m_closed && m_link->bytesUnsent() > 0);
}

void Channel::expectAnswer()
{
    m_link->expectAnswer();
}

// Receiving.

void Channel::readArrivals()
{
    // Whatever is read now was sent before the peer could see more of ours than
    // has gone out by now: no answer in it can be for a later message.
    m_deliveredWhenRead = m_link->bytesDelivered();
    m_link->read(m_splitter.inbox());
}

void Channel::onArrived()
{
    // Inside the loop the splitter is not fed under a message being handled: the
    // loop reads for itself.
    if (m_closed || m_dispatching)
        return;
    readArrivals();
    dispatch(false);
}

void Channel::onQuiet()
{
    if (m_closed)
        return;
    // Quiet means nothing waits in the link either: a busy moment of ours may have
    // let the timer run out while the rest of the message was already here.
    const qsizetype before = m_splitter.pending();
    readArrivals();
    dispatch(m_splitter.pending() == before);
}

void Channel::onWritten()
{
    if (m_closed)
        return;
    QPointer<Channel> self(this);
    emit written();
    if (!self)
        return;
    // Our answers have gone out: the peer's next messages are read again.
    if (m_congested && !m_link->congested()) {
        m_congested = false;
        onArrived();
    }
}

void Channel::onLost(const QString &reason)
{
    if (m_closed || m_lost)
        return;
    m_lost = true;
    m_outbox.clear();
    m_paceTimer->stop();
    // What arrived before the end is still a message.
    readArrivals();
    m_readingHeldBack = false;
    dispatch(true);
    if (!m_closed)
        emit lost(reason);
}

void Channel::hold(bool held)
{
    if (m_holding == held)
        return;
    m_holding = held;
    if (!held)
        scheduleDispatch();
}

void Channel::scheduleDispatch()
{
    if (m_dispatchQueued)
        return;
    m_dispatchQueued = true;
    // From the event loop: the hold ends in an intent of the user, whose caller
    // need not expect every held message to be handled inside it.
    QTimer::singleShot(0, this, [this] {
        m_dispatchQueued = false;
        if (m_closed || m_holding)
            return;
        if (m_readingHeldBack) {
            m_readingHeldBack = false;
            m_link->setReading(true);
        }
        readArrivals();
        dispatch(false);
    });
}

void Channel::handOutHeld()
{
    QPointer<Channel> self(this);
    while (!m_held.isEmpty() && !m_closed) {
        const QByteArray next = m_held.takeFirst();
        m_heldBytes -= next.size();
        if (!handOut(Wire::Message(next)) || !self)
            return;
    }
}

bool Channel::handOut(const Wire::Message &whole)
{
    QPointer<Channel> self(this);
    m_bytesHandled += whole.size();
    emit message(whole);
    return self && !m_closed;
}

void Channel::dispatch(bool quiet)
{
    // A handler that sends, holds or closes runs inside this loop; an arrival raised
    // meanwhile is taken by the loop itself.
    if (m_dispatching)
        return;
    m_dispatching = true;
    QPointer<Channel> self(this);
    const auto done = [&] {
        if (self)
            m_dispatching = false;
    };
    for (;;) {
        if (!self || m_closed)
            return done();
        // Messages held during a hold go first, in their order.
        if (!m_holding && !m_held.isEmpty()) {
            const QByteArray first = m_held.takeFirst();
            m_heldBytes -= first.size();
            if (!handOut(Wire::Message(first)))
                return done();
            continue;
        }
        // Nothing more is handled while our answers pile up unread by the peer.
        if (m_link->congested() && !m_lost) {
            m_congested = true;
            m_quietTimer->stop();
            return done();
        }
        // The hold keeps no more than its bound: the peer waits in TCP. Its silence
        // meanwhile is ours, not the stream's, so it ends no message.
        if (m_holding && heldBytes() >= kMaxHeld && !m_lost) {
            if (!m_readingHeldBack) {
                m_readingHeldBack = true;
                m_link->setReading(false);
            }
            m_quietTimer->stop();
            return done();
        }
        QByteArrayView next;
        const qint64 expected = m_expectedChunk ? m_expectedChunk() : -1;
        switch (m_splitter.next(expected, quiet, &next)) {
        case MessageSplitter::Result::NeedQuiet:
            m_quietTimer->start(quietMs());
            return done();
        case MessageSplitter::Result::NeedEndQuiet:
            // A short chunk before the end text: the rest of a chunk that the
            // network split may still come, and then it was no end.
            m_quietTimer->start(qMax(quietMs(), MessageSplitter::kEndQuietMs));
            return done();
        case MessageSplitter::Result::NeedMore: {
            m_quietTimer->stop();
            // The link tells of new bytes once per arrival; what came while this
            // loop ran would otherwise wait for the next one.
            const qsizetype before = m_splitter.pending();
            readArrivals();
            if (m_splitter.pending() == before)
                return done();
            quiet = false;
            break;
        }
        case MessageSplitter::Result::Message: {
            m_quietTimer->stop();
            const Wire::Message arrived(next);
            endPauseIfAnswered(arrived);
            if (m_holding) {
                m_held.append(next.toByteArray());
                m_heldBytes += next.size();
                break;
            }
            if (!handOut(arrived))
                return done();
            break;
        }
        }
    }
}
