#include "Sender.h"

#include "core/Channel.h"
#include "core/OutgoingTransfer.h"
#include "core/Protocol.h"
#include "core/RateMeter.h"
#include "core/Units.h"
#include "core/Words.h"

#include <QFileInfo>

Sender::Sender(Channel &channel, Context context, QObject *parent)
    : TransferMachine(channel, std::move(context), parent)
{
    connect(&channel, &Channel::written, this, &Sender::onWritten);
}

Sender::~Sender() = default;

bool Sender::readyToOffer() const
{
    return m_phase == Phase::Idle && withdrawnUnanswered().isEmpty();
}

QString Sender::withdrawnUnanswered() const
{
    for (const AwaitedAnswer &answer : m_awaited) {
        if (answer.kind == AwaitedAnswer::Kind::WithdrawnOffer)
            return answer.name;
    }
    return QString();
}

QList<AwaitedAnswer::Kind> Sender::awaitedAnswers() const
{
    QList<AwaitedAnswer::Kind> kinds;
    for (const AwaitedAnswer &answer : m_awaited)
        kinds << answer.kind;
    return kinds;
}

QString Sender::fileName() const
{
    return m_phase != Phase::Idle && m_out ? m_out->name : QString();
}

void Sender::await(AwaitedAnswer::Kind kind, qint64 end, qint64 length)
{
    AwaitedAnswer answer;
    answer.kind = kind;
    answer.name = m_out ? m_out->name : QString();
    answer.length = length;
    answer.end = end;
    m_awaited.append(answer);
}

AwaitedAnswer *Sender::awaitedLast(AwaitedAnswer::Kind kind)
{
    if (m_awaited.isEmpty() || m_awaited.last().kind != kind)
        return nullptr;
    return &m_awaited.last();
}

void Sender::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    if (phase == Phase::Offered)
        m_offeredAt = m_context.now();
    emit phaseChanged();
}

TransferReport Sender::report(TransferReport::Ending ending, const QString &reason)
{
    TransferReport report;
    report.direction = TransferReport::Direction::Sent;
    report.ending = ending;
    report.outcome = TransferReport::outcomeOf(ending, report.direction);
    report.peer = m_context.peerName();
    report.fileName = m_out->name;
    report.path = m_out->path;
    // What has left us counts; a chunk still in our buffers did not go.
    const AwaitedAnswer *inFlight = awaitedLast(AwaitedAnswer::Kind::Chunk);
    const bool unsent =
            m_phase == Phase::Sending && inFlight && inFlight->length > 0 && !m_channel.goneOut(inFlight->end);
    report.bytes = m_out->bytesRead - (unsent ? inFlight->length : 0);
    report.size = m_out->strSendSize;
    report.elapsedMs = elapsedMs();
    report.sha256 = m_out->digestOfSent(report.bytes);
    report.reason = reason.isEmpty() ? Words::endingReason(ending, report.direction, report.peer) : reason;
    stopClock();
    return report;
}

QString Sender::sentSoFar() const
{
    return Words::partSent(m_out->bytesRead, m_out->strSendSize);
}

Sender::Offered Sender::offer(const QString &path, const QString &place, const QString &name,
                              const std::optional<FileList::Entry> &listed)
{
    if (m_phase != Phase::Idle || path.isEmpty())
        return Offered::No;
    const QFileInfo info(path);
    if (info.isDir() && !listed) {
        emit alert(Words::isFolderNotFile(path), Words::sendFileTitle());
        return Offered::No;
    }
    auto out = std::make_unique<OutgoingTransfer>();
    QString why;
    switch (out->open(path, &why, listed)) {
    case OutgoingTransfer::Opened::Open:
        break;
    case OutgoingTransfer::Opened::Changed:
        // What was chosen is not there any more; what is there was never chosen.
        emit notice(Words::changedAfterChosen(name.isEmpty() ? info.fileName() : name, why));
        return Offered::Changed;
    case OutgoingTransfer::Opened::Failed:
        emit alert(Words::cannotBeOffered(path, why), Words::sendFileTitle());
        return Offered::No;
    }
    out->path = info.absoluteFilePath();
    // The name offered is that of the file actually sent, or its path in a folder sent.
    out->name = name.isEmpty() ? info.fileName() : name;
    m_out = std::move(out);
    const qint64 end = m_channel.send(Wire::offer(m_out->name, m_out->strSendSize));
    if (end < 0) {
        m_out.reset();
        emit alert(Words::offerNotSent(m_context.peerName()), Words::sendFileTitle());
        return Offered::No;
    }
    await(AwaitedAnswer::Kind::Offer, end);
    // The answer arrives as an event; the window stays usable meanwhile.
    setPhase(Phase::Offered);
    emit notice(Words::youOffer(m_out->name, m_out->strSendSize, place, m_context.peerNick()));
    return Offered::Yes;
}

void Sender::acknowledge(QByteArrayView message)
{
    using Kind = AwaitedAnswer::Kind;
    // The two answers are told apart: each answers only its own question.
    const Wire::Answer answer = Wire::answerOf(message);
    if (answer == Wire::Answer::Acceptance) {
        // The peer has gone on to an offer of ours: no chunk's answer is coming now.
        while (!m_awaited.isEmpty()
               && (m_awaited.first().kind == Kind::StoppedChunk || m_awaited.first().kind == Kind::LastChunk)) {
            const AwaitedAnswer ended = m_awaited.takeFirst();
            if (ended.report)
                complete(*ended.report);
        }
    }
    if (m_awaited.isEmpty())
        return; // an answer to nothing of ours
    const Kind head = m_awaited.first().kind;
    // "keep sending" answers a chunk, never an offer.
    const bool offerAnswer = answer != Wire::Answer::ChunkAnswer;
    const bool chunkAnswer = answer != Wire::Answer::Acceptance;
    if ((head == Kind::Offer || head == Kind::WithdrawnOffer) ? !offerAnswer : !chunkAnswer)
        return;
    const AwaitedAnswer answered = m_awaited.takeFirst();
    switch (head) {
    case Kind::StoppedChunk:
        return;
    case Kind::WithdrawnOffer:
        answerWithdrawn(answered, true);
        return;
    case Kind::LastChunk: {
        if (m_channel.goneOut(answered.end)) {
            complete(*answered.report);
        } else if (m_channel.isConnected()) {
            // Told once the end has left our buffers too.
            m_endUnsent = answered;
        } else {
            TransferReport ended = *answered.report;
            ended.ending = TransferReport::Ending::ConnectionLost;
            ended.outcome = TransferReport::outcomeOf(ended.ending, ended.direction);
            ended.reason = Words::endNotSent();
            emit transferEnded(ended);
        }
        return;
    }
    case Kind::Offer:
        if (!m_channel.answerable(answered.end)) {
            m_awaited.prepend(answered);
            fault(Words::acceptedUnsentOffer(m_context.peerName()));
            return;
        }
        accepted();
        return;
    case Kind::Chunk:
        if (!m_channel.answerable(answered.end)) {
            m_awaited.prepend(answered);
            fault(Words::answeredUnsentChunk(m_context.peerName()));
            return;
        }
        sendNextChunk();
        return;
    }
}

void Sender::accepted()
{
    startClock();
    setPhase(Phase::Sending);
    emit progressChanged(0, m_out->strSendSize);
    m_out->readAhead();
    sendNextChunk();
}

void Sender::complete(TransferReport report)
{
    report.ending = TransferReport::Ending::Completed;
    report.outcome = TransferReport::Outcome::Completed;
    emit transferEnded(report);
}

void Sender::onWritten()
{
    if (m_endUnsent && m_channel.goneOut(m_endUnsent->end))
        complete(*std::exchange(m_endUnsent, std::nullopt)->report);
}

void Sender::fault(const QString &why)
{
    // The peer's answers no longer match what we sent: whatever it holds is not
    // known, so the transfer ends here, with the end text.
    const QString name = m_out->name;
    const TransferReport ended = report(TransferReport::Ending::AgainstProtocol, why);
    if (m_phase == Phase::Sending)
        m_channel.send(Wire::kStop);
    m_awaited.clear();
    end();
    emit notice(Words::transferAgainstProtocol(name, why));
    emit transferEnded(ended);
}

void Sender::sendNextChunk()
{
    if (!m_out->aheadFailure().isEmpty()) {
        // Never filler bytes: the receiver sees the end and a short file.
        const QString why = m_out->aheadFailure();
        m_channel.send(Wire::kStop);
        const QString what = sentSoFar();
        const TransferReport ended = report(TransferReport::Ending::CouldNotRead, why);
        end();
        emit transferEnded(ended);
        emit alert(Words::couldNotBeRead(ended.fileName, why, what), Words::sendFileTitle());
        return;
    }
    const qint64 length = m_out->aheadLength();
    m_out->bytesRead += length;
    m_context.counter->add(length);
    await(AwaitedAnswer::Kind::Chunk, m_channel.send(m_out->strChunk), length);
    if (length == Wire::kChunkSize)
        m_channel.expectAnswer();
    // The bar while the chunk travels; the digest takes in whole blocks.
    if (length < Wire::kChunkSize) {
        finish();
        return;
    }
    emit progressChanged(m_out->bytesRead, m_out->strSendSize);
    // While the chunk travels and the peer writes it.
    m_out->readAhead();
}

void Sender::finish()
{
    // The report waits for the last chunk's answer; a refusal of it says so there.
    AwaitedAnswer &last = m_awaited.last();
    last.kind = AwaitedAnswer::Kind::LastChunk;
    last.length = 0; // counted as sent: the peer writes it before it reads the end
    last.report = report(TransferReport::Ending::Completed);
    // The end text counts with the last chunk: completed once it has gone too.
    const qint64 endText = m_channel.send(Wire::kStop);
    m_awaited.last().end = endText;
    end();
}

void Sender::end()
{
    if (m_out)
        m_out->close();
    setPhase(Phase::Idle);
    emit progressChanged(0, 0);
}

void Sender::decline()
{
    using Kind = AwaitedAnswer::Kind;
    if (m_awaited.isEmpty())
        return; // no offer of ours is waiting
    const AwaitedAnswer answered = m_awaited.takeFirst();
    switch (answered.kind) {
    case Kind::LastChunk: {
        // In place of the last chunk's answer: the peer could not write the end.
        TransferReport ended = *answered.report;
        ended.ending = TransferReport::Ending::CouldNotWrite;
        ended.outcome = TransferReport::outcomeOf(ended.ending, ended.direction);
        ended.reason = Words::endingReason(ended.ending, ended.direction, m_context.peerName());
        emit transferEnded(ended);
        emit alert(Words::peerCouldNotSaveEnd(m_context.peerName(), answered.name), Words::canceledTitle());
        return;
    }
    case Kind::StoppedChunk:
        return;
    case Kind::WithdrawnOffer:
        answerWithdrawn(answered, false);
        return;
    case Kind::Offer:
        end();
        if (!answered.crossedBy.isEmpty()) {
            emit transferEnded(report(TransferReport::Ending::Declined, Words::crossedReason(m_context.peerName())));
            emit alert(Words::offersCrossed(answered.name, m_context.peerName(), answered.crossedBy),
                       Words::canceledTitle());
            return;
        }
        emit transferEnded(report(TransferReport::Ending::Declined));
        emit alert(Words::peerDeclined(m_context.peerNick()), Words::canceledTitle());
        return;
    case Kind::Chunk: {
        // The receiver stopped the transfer, or cannot write; the chunk it refused
        // had reached it, so it counts as sent.
        const TransferReport ended = report(TransferReport::Ending::StoppedThere);
        const QString what = Words::partSent(ended.bytes, m_out->strSendSize);
        end();
        // Told as a stop of ours is told there: a line, no box.
        emit notice(Words::peerStoppedSending(m_context.peerName(), answered.name, what));
        emit transferEnded(ended);
        return;
    }
    }
}

void Sender::crossedBy(const QString &theirOffer)
{
    for (AwaitedAnswer &answer : m_awaited) {
        if (answer.kind == AwaitedAnswer::Kind::Offer)
            answer.crossedBy = theirOffer;
    }
}

void Sender::stop()
{
    if (m_phase == Phase::Sending) {
        // In place of the next chunk; the answer to the one on its way is still to come.
        m_channel.send(Wire::kStop);
        const QString what = sentSoFar();
        // The peer writes the chunk on its way before it reads the end.
        if (AwaitedAnswer *inFlight = awaitedLast(AwaitedAnswer::Kind::Chunk))
            inFlight->kind = AwaitedAnswer::Kind::StoppedChunk;
        const TransferReport ended = report(TransferReport::Ending::StoppedHere);
        end();
        emit notice(Words::youStoppedSending(ended.fileName, what));
        emit transferEnded(ended);
    } else if (m_phase == Phase::Offered) {
        // Nothing goes to the peer; its question stays open until its user answers.
        if (AwaitedAnswer *offered = awaitedLast(AwaitedAnswer::Kind::Offer))
            offered->kind = AwaitedAnswer::Kind::WithdrawnOffer;
        const TransferReport ended = report(TransferReport::Ending::Withdrawn);
        end();
        emit notice(Words::youWithdrew(ended.fileName, m_context.peerName()));
        emit transferEnded(ended);
    }
}

void Sender::answerWithdrawn(const AwaitedAnswer &answer, bool accepted)
{
    if (accepted) {
        // The end at once: the peer closes its file with no byte in it.
        m_channel.send(Wire::kStop);
        emit notice(Words::withdrawnAccepted(m_context.peerName(), answer.name));
    } else {
        emit notice(Words::withdrawnDeclined(m_context.peerName(), answer.name));
    }
    emit phaseChanged(); // a new offer may go now
}

void Sender::peerLost(TransferReport::Ending ending, const QString &lost)
{
    // Nothing more will answer what we sent, stopped or withdrew.
    QList<AwaitedAnswer> unanswered = std::exchange(m_awaited, {});
    if (m_endUnsent)
        unanswered.prepend(*std::exchange(m_endUnsent, std::nullopt));
    for (const AwaitedAnswer &answer : unanswered) {
        if (!answer.report)
            continue;
        // Every byte went out, but the peer never confirmed the end.
        TransferReport ended = *answer.report;
        ended.ending = ending;
        ended.outcome = TransferReport::Outcome::Lost;
        ended.reason = lost;
        emit transferEnded(ended);
    }
    // The chunk on its way when the connection ended is the last in the list.
    if (m_phase == Phase::Sending && !unanswered.isEmpty() && unanswered.last().kind == AwaitedAnswer::Kind::Chunk)
        m_awaited.append(unanswered.last());
    if (m_phase == Phase::Offered) {
        emit notice(Words::offerVoid(m_out->name));
        const TransferReport ended = report(TransferReport::Ending::Unanswered,
                                            ending == TransferReport::Ending::PeerLeft ? QString() : lost);
        end();
        emit transferEnded(ended);
    } else if (m_phase == Phase::Sending) {
        emit notice(Words::sendingStopped(m_out->name, sentSoFar()));
        const TransferReport ended = report(ending, lost);
        m_awaited.clear();
        end();
        emit transferEnded(ended);
    }
}

void Sender::close()
{
    if (m_out)
        m_out->close();
}
