#include "Session.h"

#include "adapters/SocketControl.h"
#include "adapters/TextCodec.h"
#include "core/IncomingTransfer.h"
#include "core/OutgoingTransfer.h"
#include "core/Protocol.h"
#include "core/RateMeter.h"

#include <QTimer>

#include <memory>

Session::Session(SessionQuestions &questions, QObject *parent)
    : QObject(parent)
    , m_questions(questions)
    , m_winsock(new SocketControl(this))
{
    connect(m_winsock, &SocketControl::DataArrival, this, &Session::onDataArrival);
    connect(m_winsock, &SocketControl::ConnectionLost, this, &Session::onConnectionLost);
    connect(m_winsock, &SocketControl::Written, this, &Session::onWritten);

    m_quietTimer = new QTimer(this);
    m_quietTimer->setObjectName(QStringLiteral("quietTimer"));
    m_quietTimer->setSingleShot(true);
    m_quietTimer->setInterval(kQuietMs);
    connect(m_quietTimer, &QTimer::timeout, this, &Session::onQuiet);

    // The result line follows every report, on each side.
    connect(this, &Session::transferEnded, this, [this](const TransferReport &report) {
        emit notice(report.summary());
        continueList(report);
    });

    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    m_clock = [monotonic] { return monotonic->elapsed(); };
    m_watchTimer = new QTimer(this);
    m_watchTimer->setObjectName(QStringLiteral("watchTimer"));
    m_watchTimer->setInterval(kWatchMs);
    connect(m_watchTimer, &QTimer::timeout, this, &Session::watch);

    m_paceTimer = new QTimer(this);
    m_paceTimer->setSingleShot(true);
    m_paceTimer->setTimerType(Qt::PreciseTimer);
    connect(m_paceTimer, &QTimer::timeout, this, &Session::flushOutbox);
}

Session::~Session() = default;

void Session::greet(const QString &nickname)
{
    // Our own lines show the nickname as the peer will read it.
    m_strMyNick = TextCodec::fromWire(TextCodec::toWire(nickname));
    send(Wire::nick(nickname));
    if (m_strMyNick != nickname)
        emit notice(QStringLiteral("Some characters of your nickname cannot be sent; the peer reads it as \"%1\".")
                            .arg(m_strMyNick));
}

void Session::close()
{
    m_outbox.clear();
    m_winsock->Close();
    // A receive under way never leaves its part under the chosen name.
    if (m_receivePhase == ReceivePhase::Receiving && !m_peerGone)
        endReceivingLost(QStringLiteral("the connection was closed here"));
    if (m_out)
        m_out->close();
}

std::optional<QString> Session::tickRateMeter()
{
    std::optional<QString> caption;
    if (m_strBytes)
        caption = RateMeter::caption(*m_strBytes);
    m_strBytes = 0;
    return caption;
}

void Session::stop()
{
    const bool sending = m_sendPhase != SendPhase::Idle;
    const bool receiving = m_receivePhase == ReceivePhase::Receiving;
    if (m_sendPhase == SendPhase::Sending)
        stopSending();
    else if (m_sendPhase == SendPhase::Offered)
        withdrawOffer();
    // Our stop ends the rest of a list, and taking offers without a question.
    if (sending)
        endList();
    if (receiving) {
        stopOwnReceiving();
        stopUnasked();
    }
}

bool Session::canStop() const
{
    return m_sendPhase != SendPhase::Idle || m_receivePhase == ReceivePhase::Receiving;
}

bool Session::readyToOffer() const
{
    for (const AwaitedAnswer &answer : m_awaited) {
        if (answer.kind == AwaitedAnswer::Kind::WithdrawnOffer)
            return false;
    }
    return m_sendPhase == SendPhase::Idle;
}

QList<AwaitedAnswer::Kind> Session::awaitedAnswers() const
{
    QList<AwaitedAnswer::Kind> kinds;
    for (const AwaitedAnswer &answer : m_awaited)
        kinds << answer.kind;
    return kinds;
}

void Session::await(AwaitedAnswer::Kind kind, qint64 length)
{
    AwaitedAnswer answer;
    answer.kind = kind;
    answer.name = m_out ? m_out->name : QString();
    answer.length = length;
    m_awaited.append(answer);
}

AwaitedAnswer *Session::awaitedLast(AwaitedAnswer::Kind kind)
{
    if (m_awaited.isEmpty() || m_awaited.last().kind != kind)
        return nullptr;
    return &m_awaited.last();
}

bool Session::isTransferring() const
{
    return m_sendPhase == SendPhase::Sending || m_receivePhase == ReceivePhase::Receiving;
}

TransferReport Session::sentReport(TransferReport::Outcome outcome, const QString &reason)
{
    TransferReport report;
    report.direction = TransferReport::Direction::Sent;
    report.outcome = outcome;
    report.fileName = m_out->name;
    report.path = m_out->path;
    // A chunk whose answer never came may not have been written.
    const AwaitedAnswer *inFlight = awaitedLast(AwaitedAnswer::Kind::Chunk);
    const bool unconfirmed = m_sendPhase == SendPhase::Sending && inFlight && inFlight->length > 0;
    report.bytes = m_out->bytesRead - (unconfirmed ? inFlight->length : 0);
    report.size = m_out->strSendSize;
    report.elapsedMs = transferElapsedMs();
    report.sha256 = unconfirmed ? m_out->digest.hexWithoutLast() : m_out->digest.hex();
    report.reason = reason;
    m_transferStartedAt.reset();
    return report;
}

void Session::reportReceived(TransferReport::Outcome outcome, const QString &reason)
{
    TransferReport report;
    report.direction = TransferReport::Direction::Received;
    report.outcome = outcome;
    report.fileName = m_in->name;
    report.path = m_in->path();
    report.bytes = m_in->written;
    report.size = m_in->size;
    report.elapsedMs = transferElapsedMs();
    report.sha256 = m_in->digest.hex();
    report.reason = reason;
    m_transferStartedAt.reset();
    unaskedFileEnded();
    emit transferEnded(report);
}

void Session::setSendPhase(SendPhase phase)
{
    if (m_sendPhase == phase)
        return;
    m_sendPhase = phase;
    if (phase == SendPhase::Offered)
        m_offeredAt = now();
    heardFromPeer();
    emit phaseChanged();
}

void Session::setReceivePhase(ReceivePhase phase)
{
    if (m_receivePhase == phase)
        return;
    m_receivePhase = phase;
    heardFromPeer();
    emit phaseChanged();
}

void Session::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
    m_heardAt = m_offeredAt = now();
}

qint64 Session::transferElapsedMs() const
{
    return m_transferStartedAt ? now() - *m_transferStartedAt : 0;
}

void Session::heardFromPeer()
{
    m_heardAt = now();
    if (m_stalled) {
        m_stalled = false;
        if (isTransferring())
            emit notice(QStringLiteral("%1 answers again.").arg(peerName()));
    }
    // The watch runs only while we wait for the peer.
    const bool waiting = isTransferring() || m_sendPhase == SendPhase::Offered;
    if (waiting && !m_watchTimer->isActive())
        m_watchTimer->start();
    else if (!waiting)
        m_watchTimer->stop();
}

void Session::watch()
{
    if (m_sendPhase == SendPhase::Offered)
        emit offerWaiting(now() - m_offeredAt);
    if (!isTransferring()) {
        if (m_sendPhase != SendPhase::Offered)
            m_watchTimer->stop();
        return;
    }
    const qint64 silent = now() - m_heardAt;
    if (!m_stalled && silent >= kStallMs) {
        m_stalled = true;
        emit notice(QStringLiteral("%1 has not answered for %2 s; Stop ends the transfer.")
                            .arg(peerName())
                            .arg(silent / 1000));
    }
}

void Session::countBytes(qint64 bytes)
{
    if (m_strBytes)
        *m_strBytes += bytes;
}

int Session::quietMs() const
{
    // A message in several segments pauses for about a round trip while the sender
    // waits for acknowledgements; on a LAN that is far below the floor.
    const qint64 rtt = m_winsock->RoundTripMicros();
    if (rtt <= 0)
        return kQuietMs;
    return int(qBound(qint64(kQuietMs), kQuietMs + rtt * 3 / 2000, qint64(kMaxQuietMs)));
}

int Session::paceGapMs(qsizetype messageBytes) const
{
    // Twice the peer's quiet period, as far as we can know it, after the last byte of
    // the message has gone: a long one leaves over several round trips.
    const qint64 rtt = qMax<qint64>(m_winsock->RoundTripMicros(), 0);
    int roundTrips = 0;
    for (qsizetype window = kInitialWindowBytes; window < messageBytes && roundTrips < 16; window *= 2)
        ++roundTrips;
    // Never less than the floor: a peer that finds the end by quiet alone may wait
    // for more quiet than we do, and may read a moment late.
    const qint64 gap = 2 * qint64(quietMs()) + roundTrips * rtt / 1000;
    return int(qBound(qint64(kPaceFloorMs), gap, qint64(4) * kMaxQuietMs));
}

bool Session::send(QByteArrayView bytes)
{
    if (m_wireForTesting) {
        m_wireForTesting(bytes);
        m_wireBytes += bytes.size();
        markAnswersOwed(Wire::tagOf(bytes), m_wireBytes);
        return true;
    }
    if (m_winsock->State() != SocketControl::sckConnected)
        return false;
    if (!m_outbox.isEmpty() || (m_sinceFreeLength.isValid() && m_sinceFreeLength.elapsed() < m_paceGapMs)) {
        m_outbox.append(bytes.toByteArray());
        flushOutbox();
        return true;
    }
    return write(bytes);
}

void Session::markAnswersOwed(Wire::Tag sent, qint64 streamEnd)
{
    // Where the message ends in the stream: an answer to it is only believed once
    // it has gone out. The end text counts with the last chunk.
    if (sent != Wire::Tag::File && sent != Wire::Tag::Name && sent != Wire::Tag::Stop)
        return;
    for (AwaitedAnswer &answer : m_awaited) {
        if (answer.end < 0 || (sent == Wire::Tag::Stop && answer.kind == AwaitedAnswer::Kind::LastChunk))
            answer.end = streamEnd;
    }
}

bool Session::write(QByteArrayView bytes)
{
    if (!m_winsock->SendData(bytes))
        return false;
    const Wire::Tag tag = Wire::tagOf(bytes);
    markAnswersOwed(tag, m_winsock->BytesAccepted());
    // The peer finds the end of these only by the quiet after them: whatever we send
    // next waits until that quiet has surely been seen.
    if (tag == Wire::Tag::Nick || tag == Wire::Tag::Chat || tag == Wire::Tag::Name) {
        m_sinceFreeLength.start();
        m_paceGapMs = paceGapMs(bytes.size());
        // The greeting reaches a peer that is busy taking over its window (a slow
        // desktop takes a good part of a second), and before any round trip is
        // known: what follows it waits longer.
        if (tag == Wire::Tag::Nick)
            m_paceGapMs = qMax(m_paceGapMs, kGreetingPaceMs);
    }
    return true;
}

void Session::flushOutbox()
{
    while (!m_outbox.isEmpty()) {
        const qint64 wait = m_paceGapMs - m_sinceFreeLength.elapsed();
        if (wait > 0) {
            m_paceTimer->start(int(wait) + 1);
            return;
        }
        write(m_outbox.takeFirst());
    }
}

void Session::setWireForTesting(std::function<void(QByteArrayView)> wire)
{
    m_wireForTesting = std::move(wire);
}

void Session::holdBackForTesting(std::function<qint64()> unread)
{
    m_wireUnread = std::move(unread);
}

void Session::wireReadForTesting()
{
    onWritten();
}

bool Session::congested() const
{
    if (m_wireForTesting)
        return m_wireUnread && m_wireUnread() > SocketControl::kMaxUnsent;
    return m_winsock->Congested();
}

void Session::arriveForTesting(QByteArrayView bytes)
{
    m_deliveredWhenRead = m_wireBytes - (m_wireUnread ? m_wireUnread() : 0);
    m_splitter.append(bytes);
    dispatchMessages(false);
}

void Session::quietForTesting()
{
    dispatchMessages(true);
}

void Session::peerLeftForTesting()
{
    onConnectionLost(QString());
}

QString Session::peerName() const
{
    return m_strNick.isEmpty() ? QStringLiteral("The peer") : m_strNick;
}
