#include "Receiver.h"

#include "core/Channel.h"
#include "core/IncomingTransfer.h"
#include "core/PeerText.h"
#include "core/Protocol.h"
#include "core/RateMeter.h"
#include "core/Units.h"
#include "core/Words.h"

#include <QFile>
#include <sys/stat.h>

namespace {
// How often a receive looks whether its file is still in a folder.
constexpr qint64 kLinkCheckMs = 250;

bool isPipeOrSocket(const QString &path)
{
    struct stat status;
    return stat(QFile::encodeName(path).constData(), &status) == 0
            && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}
} // namespace

Receiver::Receiver(Channel &channel, Context context, std::function<quint64()> nextQuestionId, QObject *parent)
    : TransferMachine(channel, std::move(context), parent)
    , m_nextQuestionId(std::move(nextQuestionId))
{ }

Receiver::~Receiver() = default;

QString Receiver::fileName() const
{
    return m_in ? m_in->name : QString();
}

std::optional<qint64> Receiver::size() const
{
    return m_in ? m_in->size : std::nullopt;
}

void Receiver::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void Receiver::report(TransferReport::Ending ending, const QString &reason)
{
    m_in->writeOut(); // the report tells what is on the disk
    TransferReport ended;
    ended.direction = TransferReport::Direction::Received;
    ended.ending = ending;
    ended.outcome = TransferReport::outcomeOf(ending, ended.direction);
    ended.peer = m_context.peerName();
    ended.fileName = m_in->name;
    ended.path = m_in->path();
    ended.bytes = m_in->written;
    ended.size = m_in->size;
    ended.elapsedMs = elapsedMs();
    ended.sha256 = m_in->digest.hex();
    ended.reason = reason.isEmpty() ? Words::endingReason(ending, ended.direction, ended.peer) : reason;
    stopClock();
    emit transferEnded(ended);
}

bool Receiver::take(const Wire::Offer &offer)
{
    // Without a usable size the chunks have no known length and the end cannot be found.
    const std::optional<qint64> size = Wire::parseSize(offer.sizeText);
    if (!size) {
        m_channel.send(Wire::kDontWant);
        if (!offer.payload.contains(u':')) {
            emit notice(Words::offerWithoutSize(m_context.peerName(),
                                                PeerText::inLine(offer.payload, Wire::kMaxNameChars)));
            return false;
        }
        emit notice(Words::offerWithBadSize(m_context.peerName(), PeerText::inLine(offer.fileName, Wire::kMaxNameChars),
                                            PeerText::inLine(offer.sizeText)));
        return false;
    }
    m_in = std::make_unique<IncomingTransfer>(m_space, m_names);
    m_in->name = Wire::safeFileName(offer.fileName);
    m_in->size = size;
    m_lastChunkIn = false;
    emit progressChanged(0, *size);
    return true;
}

void Receiver::ask(bool sameFolder)
{
    m_question = m_nextQuestionId();
    OfferQuestion question;
    question.id = m_question;
    question.offersSameFolder = sameFolder;
    question.peerName = m_context.peerName();
    question.peerNick = m_context.peerNick();
    question.fileName = m_in->name;
    question.sizeText = QString::number(*m_in->size);
    question.size = *m_in->size;
    setPhase(Phase::Asking);
    // Last: the answer may come at once, from inside this signal.
    emit offerArrived(question);
}

bool Receiver::answer(quint64 id, bool yes)
{
    if (m_phase != Phase::Asking || id == 0 || id != m_question)
        return false;
    if (!yes) {
        m_question = 0;
        setPhase(Phase::Idle);
        m_channel.send(Wire::kDontWant);
        report(TransferReport::Ending::Declined);
        return true;
    }
    m_question = m_nextQuestionId();
    setPhase(Phase::Choosing);
    emit saveTargetWanted({m_question, m_in->name, Wire::saveFilter(m_in->name)});
    return true;
}

void Receiver::decline(const QString &why, TransferReport::Ending ending)
{
    m_question = 0;
    setPhase(Phase::Idle);
    m_channel.send(Wire::kDontWant);
    report(ending, why);
}

bool Receiver::saveTo(quint64 id, const QString &path, bool replace)
{
    // Unasked, the offer was just taken; asked, only the open save question counts.
    if (id != 0 ? (m_phase != Phase::Choosing || id != m_question) : (m_phase != Phase::Idle || !m_in))
        return false;
    m_question = 0;
    if (path.isEmpty()) {
        // Without a file to write into, the peer must not send it.
        decline(QString(), TransferReport::Ending::Declined);
        return true;
    }
    // Into a part file beside the chosen name: nothing there changes until the
    // file is whole. A pipe would hold the program in open() until a reader came.
    const bool pipe = isPipeOrSocket(path);
    QString why;
    const IncomingTransfer::Created created =
            pipe ? IncomingTransfer::Created::Failed : m_in->create(path, replace, &why);
    if (created == IncomingTransfer::Created::NoRoom) {
        // The disk keeps its reserve: declined, and told why.
        emit notice(Words::offerDeclinedForRoom(m_in->name, *m_in->size, m_context.peerName(), why));
        decline(why, TransferReport::Ending::Declined);
        return true;
    }
    if (created != IncomingTransfer::Created::Open) {
        if (pipe)
            why = Words::pipeNotRegular();
        decline(Words::couldNotBeSaved(why), TransferReport::Ending::CouldNotWrite);
        emit alert(Words::cannotBeCreated(path, why), Words::notSavedTitle());
        return true;
    }
    startClock();
    m_linkCheck.invalidate();
    setPhase(Phase::Receiving);
    m_channel.send(Wire::kWantFile);
    m_channel.expectAnswer();
    return true;
}

void Receiver::voidQuestion(const QString &why)
{
    const quint64 id = std::exchange(m_question, 0);
    setPhase(Phase::Idle);
    if (id != 0)
        emit questionVoid(id, why);
}

qint64 Receiver::expectedChunkLength() const
{
    // The chunk that a stopped receive refuses still has its known length.
    if (m_phase != Phase::Receiving)
        return m_refusedChunk.value_or(-1);
    // After the last chunk each further "File" is one of its own (and a fault).
    if (m_lastChunkIn)
        return 0;
    return qBound<qint64>(0, m_in->remaining(), Wire::kChunkSize);
}

void Receiver::chunk(QByteArrayView payload, qsizetype arrivalBytes)
{
    m_context.counter->add(arrivalBytes);
    if (m_phase != Phase::Receiving) {
        // Our user stopped: this answer in place of the acknowledgement stops the sender.
        if (std::exchange(m_refusedChunk, std::nullopt))
            m_channel.send(Wire::kDontWant);
        return; // no chunk is expected: none is answered
    }
    if (m_lastChunkIn) {
        fault(Words::chunkAfterLast(m_context.peerName()));
        return;
    }
    // Shorter than expected only when the end text followed it: the sender ended early.
    const bool cutShort = payload.size() < qMin<qint64>(m_in->remaining(), Wire::kChunkSize);
    const bool lastChunk = payload.size() < Wire::kChunkSize;
    // The last answer says the whole file is written: all of it is, before it.
    const bool written = m_in->write(payload) && (!lastChunk || m_in->writeOut());
    // An fstat per chunk would cost a tenth of the chunk's round trip: look now and
    // then, and always at the last chunk.
    bool removed = false;
    if (written && (lastChunk || !m_linkCheck.isValid() || m_linkCheck.elapsed() >= kLinkCheckMs)) {
        m_linkCheck.start();
        removed = !m_in->stillThere();
    }
    if (!written || removed) {
        // Answered with "Nope" in place of the acknowledgement: the sender stops.
        failWriting(removed ? Words::fileRemoved() : m_in->errorString());
        return;
    }
    m_lastChunkIn = lastChunk;
    if (!cutShort) {
        m_channel.send(Wire::kKeepSending);
        m_channel.expectAnswer();
    }
    // What nobody waits for comes after the answer: the block's write and its
    // digest, and the bar. A block that fails stops the next chunk.
    m_in->writeOutFullBlock();
    emit progressChanged(m_in->written, *m_in->size);
}

void Receiver::failWriting(const QString &why)
{
    const QString what = receivedSoFar();
    const QString name = m_in->target();
    stopReceiving();
    m_channel.send(Wire::kDontWant);
    const QString kept = m_in->setAside();
    report(TransferReport::Ending::CouldNotWrite, why);
    emit alert(Words::writingFailed(name, why, what, kept), Words::notSavedTitle());
}

void Receiver::fault(const QString &why)
{
    if (m_phase != Phase::Receiving)
        return;
    // Never answered: an answer would only let the peer go on.
    const QString so = receivedSoFar();
    stopReceiving();
    const QString kept = m_in->setAside();
    emit notice(Words::receiveAgainstProtocol(m_in->name, why, so, kept));
    report(TransferReport::Ending::AgainstProtocol, why);
}

void Receiver::endLost(TransferReport::Ending ending, const QString &lost)
{
    const QString name = m_in->target();
    const QString what = receivedSoFar();
    stopReceiving();
    const QString kept = m_in->setAside();
    emit notice(Words::fileIncomplete(name, what, kept));
    report(ending, lost);
}

void Receiver::end()
{
    if (m_phase != Phase::Receiving) {
        m_refusedChunk.reset(); // the sender ended before our refusal reached it
        emit progressChanged(0, 0);
        return;
    }
    const bool removed = !m_in->stillThere();
    QString why = Words::fileRemoved();
    const QString name = m_in->target();
    const QString what = receivedSoFar();
    const bool whole = m_in->written == *m_in->size;
    // Whole and its size checked: only now does it take the chosen name.
    const bool saved = !removed && (!whole || m_in->commit(&why));
    if (saved && whole) {
        stopReceiving();
        report(TransferReport::Ending::Completed);
        return;
    }
    stopReceiving();
    const QString kept = m_in->setAside();
    if (!saved) {
        report(TransferReport::Ending::CouldNotWrite, why);
        emit alert(Words::writingFailedAtEnd(name, why, what, kept), Words::notSavedTitle());
        return;
    }
    // The end came before any byte: the sender withdrew its offer once we had accepted.
    if (m_in->written == 0) {
        emit notice(Words::peerWithdrewReceiving(m_context.peerName(), m_in->name));
        report(TransferReport::Ending::Withdrawn);
        return;
    }
    // The end came early: the sender stopped, or could not read its file further.
    emit notice(Words::peerStoppedReceiving(m_context.peerName(), m_in->name, what, kept));
    report(TransferReport::Ending::StoppedThere);
}

void Receiver::stop()
{
    if (m_phase != Phase::Receiving)
        return;
    const QString what = receivedSoFar();
    const bool whole = m_in->written == *m_in->size;
    // The chunk on its way, if any, is answered "Nope" and the sender ends.
    if (!m_lastChunkIn)
        m_refusedChunk = qBound<qint64>(0, m_in->remaining(), Wire::kChunkSize);
    stopReceiving();
    QString kept;
    QString why;
    if (whole && m_in->commit(&why))
        kept = Words::wholeAndSaved(m_in->path());
    else
        kept = m_in->setAside();
    emit notice(Words::youStoppedReceiving(m_in->name, what, kept));
    report(TransferReport::Ending::StoppedHere);
}

void Receiver::refuseOwedChunk()
{
    if (std::exchange(m_refusedChunk, std::nullopt))
        m_channel.send(Wire::kDontWant);
}

void Receiver::peerLost(TransferReport::Ending ending, const QString &lost)
{
    switch (m_phase) {
    case Phase::Idle:
        break;
    case Phase::Asking:
    case Phase::Choosing:
        voidQuestion(Words::peerLeftQuestion(m_context.peerName()));
        report(TransferReport::Ending::Unanswered);
        break;
    case Phase::Receiving:
        endLost(ending, lost);
        break;
    }
    m_refusedChunk.reset();
}

void Receiver::close()
{
    switch (m_phase) {
    case Phase::Idle:
        break;
    case Phase::Asking:
    case Phase::Choosing:
        voidQuestion(Words::closedHere());
        report(TransferReport::Ending::ClosedHere);
        break;
    case Phase::Receiving:
        // A receive under way never leaves its part under the chosen name.
        endLost(TransferReport::Ending::ClosedHere, Words::closedHere());
        break;
    }
}

void Receiver::stopReceiving()
{
    setPhase(Phase::Idle);
    emit progressChanged(0, 0);
}

QString Receiver::receivedSoFar() const
{
    return Words::partReceived(m_in->written, m_in->size.value_or(0));
}
