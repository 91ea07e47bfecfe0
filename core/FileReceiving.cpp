// Answering an offer, writing the chunks and ending the receive.
#include "Session.h"

#include "adapters/SocketControl.h"
#include "core/FileNames.h"
#include "core/IncomingTransfer.h"
#include "core/OutgoingTransfer.h"
#include "core/PeerText.h"
#include "core/Protocol.h"
#include "core/SessionQuestions.h"
#include "core/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimer>
#include <sys/stat.h>

namespace {
const QString kOfferTitle = QStringLiteral("File Exchange Requested");
const QString kRemoved = QStringLiteral("the file or its folder was removed");
// How often a receive looks whether its file is still in a folder.
constexpr qint64 kLinkCheckMs = 250;

bool isPipeOrSocket(const QString &path)
{
    struct stat status;
    return stat(QFile::encodeName(path).constData(), &status) == 0
            && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}
} // namespace

void Session::receiveOffer(const QString &payload)
{
    const Wire::Offer offer = Wire::parseOffer(payload);
    const QString shownName = PeerText::inLine(offer.fileName, Wire::kMaxNameChars);
    // Two transfers are never mixed in one file.
    if (busyWithTransfer()) {
        send(Wire::kDontWant);
        if (m_sendPhase == SendPhase::Offered && m_receivePhase == ReceivePhase::Idle) {
            // Both users offered at the same moment: the peer declines ours the same way.
            for (AwaitedAnswer &answer : m_awaited) {
                if (answer.kind == AwaitedAnswer::Kind::Offer)
                    answer.crossedBy = shownName;
            }
            emit notice(QStringLiteral("%1 offered [%2] just as you offered [%3]; declined, as the two cannot "
                                       "cross.")
                                .arg(peerName(), shownName, m_out->name));
        } else {
            emit notice(QStringLiteral("%1 offered [%2] while a transfer was under way; it was declined.")
                                .arg(peerName(), shownName));
        }
        return;
    }
    // Without a usable size the chunks have no known length and the end cannot be found.
    const std::optional<qint64> size = Wire::parseSize(offer.sizeText);
    if (!size) {
        send(Wire::kDontWant);
        if (!payload.contains(u':')) {
            emit notice(QStringLiteral("%1 offered [%2] with no size; it was declined.")
                                .arg(peerName(), PeerText::inLine(payload, Wire::kMaxNameChars)));
            return;
        }
        emit notice(QStringLiteral("%1 offered [%2] with the size \"%3\", which is no number of bytes; it was "
                                   "declined.")
                            .arg(peerName(), shownName, PeerText::inLine(offer.sizeText)));
        return;
    }
    m_strFileSize = offer.sizeText;
    m_strFileName = Wire::safeFileName(offer.fileName);
    m_in = std::make_unique<IncomingTransfer>();
    m_in->name = m_strFileName;
    m_in->size = size;
    m_lastChunkIn = false;
    emit progressChanged(0, *size);

    QString path;
    if (!m_autoSaveFolder.isEmpty() && takeUnasked()) {
        path = autoSavePath();
        if (path.isEmpty())
            return; // declined, and told why
    } else {
        setReceivePhase(ReceivePhase::Asking);
        // The size helps the user decide.
        const QString shownSize = QStringLiteral(" (%1)").arg(Units::size(*size));
        bool sameFolder = false;
        const bool yes = m_questions.askWithCheck(
                m_strNick + QStringLiteral(" wants to send you [") + m_strFileName + u']' + shownSize
                        + QStringLiteral(".  Do you wish to receive this file?"),
                kOfferTitle,
                QStringLiteral("Save the next files from %1 in the same folder without asking").arg(peerName()),
                &sameFolder);
        if (m_peerGone) {
            setReceivePhase(ReceivePhase::Idle);
            reportReceived(TransferReport::Outcome::Lost, QStringLiteral("%1 left before the answer").arg(peerName()));
            return;
        }
        if (!yes) {
            setReceivePhase(ReceivePhase::Idle);
            send(Wire::kDontWant);
            reportReceived(TransferReport::Outcome::Declined);
            return;
        }

        setReceivePhase(ReceivePhase::Choosing);
        path = m_questions.savePath(m_strFileName, Wire::saveFilter(m_strFileName));
        if (m_peerGone || path.isEmpty()) {
            // Without a file to write into, the peer must not send it.
            setReceivePhase(ReceivePhase::Idle);
            send(Wire::kDontWant);
            if (m_peerGone)
                reportReceived(TransferReport::Outcome::Lost,
                               QStringLiteral("%1 left before the answer").arg(peerName()));
            else
                reportReceived(TransferReport::Outcome::Declined);
            return;
        }
        if (sameFolder) {
            m_autoSaveFolder = QFileInfo(path).absolutePath();
            m_unasked.begin();
            emit notice(QStringLiteral("The next files from %1 go into %2 without a question, as long as each "
                                       "comes within %3 s of the one before, up to %4 files; a Stop ends it sooner.")
                                .arg(peerName(), m_autoSaveFolder)
                                .arg(UnaskedRun::kPauseMs / 1000)
                                .arg(UnaskedRun::kMaxFiles));
        }
    }
    // Into a part file beside the chosen name: nothing there changes until the
    // file is whole. A name of our own choosing never replaces a file that is there.
    // A pipe would hold the window in open() until a reader came.
    const bool replace = m_autoSaveFolder.isEmpty();
    const bool pipe = isPipeOrSocket(path);
    QString why;
    if (pipe || !m_in->create(path, replace, &why)) {
        if (pipe)
            why = QStringLiteral("a pipe or a socket is not a regular file");
        setReceivePhase(ReceivePhase::Idle);
        send(Wire::kDontWant);
        reportReceived(TransferReport::Outcome::Failed, QStringLiteral("could not be saved: %1").arg(why));
        m_questions.inform(QStringLiteral("%1 cannot be created: %2").arg(path, why), kOfferTitle);
        return;
    }
    m_transferStartedAt = now();
    m_linkCheck.invalidate();
    setReceivePhase(ReceivePhase::Receiving);
    send(Wire::kWantFile);
    m_winsock->ExpectAnswer();
}

QString Session::autoSavePath()
{
    // As the question would have: the progress shows the offer, the phase is Asking.
    setReceivePhase(ReceivePhase::Asking);
    QString path = FileNames::freeName(QDir(m_autoSaveFolder).filePath(m_strFileName));
    const QStorageInfo storage(m_autoSaveFolder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && *m_in->size > storage.bytesAvailable()) {
        setReceivePhase(ReceivePhase::Idle);
        send(Wire::kDontWant);
        const QString why =
                QStringLiteral("%1 has only %2 free").arg(m_autoSaveFolder, Units::size(storage.bytesAvailable()));
        emit notice(QStringLiteral("%1 (%2) from %3 is declined: %4.")
                            .arg(m_strFileName, Units::size(*m_in->size), peerName(), why));
        reportReceived(TransferReport::Outcome::Declined, why);
        return QString();
    }
    emit notice(QStringLiteral("Saving %1 from %2 as %3, without a question.").arg(m_strFileName, peerName(), path));
    return path;
}

bool Session::takeUnasked()
{
    if (m_unasked.take(now()))
        return true;
    endUnasked(true);
    return false;
}

void Session::stopUnasked()
{
    if (!m_unasked.running())
        return;
    m_unasked.stop();
    endUnasked(false);
}

void Session::endUnasked(bool atOffer)
{
    m_autoSaveFolder.clear();
    if (m_unaskedTimer)
        m_unaskedTimer->stop();
    QString why;
    switch (m_unasked.state()) {
    case UnaskedRun::State::Paused:
        why = QStringLiteral("nothing came from %1 for %2 s").arg(peerName()).arg(UnaskedRun::kPauseMs / 1000);
        break;
    case UnaskedRun::State::Full:
        why = QStringLiteral("%1 files came in one run").arg(UnaskedRun::kMaxFiles);
        break;
    case UnaskedRun::State::Stopped:
        why = QStringLiteral("you stopped a transfer");
        break;
    case UnaskedRun::State::NotStarted:
    case UnaskedRun::State::Running:
        return;
    }
    emit notice(QStringLiteral("Saving without a question ends: %1. %2")
                        .arg(why,
                             atOffer ? QStringLiteral("This offer is asked about.")
                                     : QStringLiteral("The next offer asks again.")));
}

void Session::unaskedFileEnded()
{
    m_unasked.fileEnded(now());
    const std::optional<qint64> deadline = m_unasked.deadline();
    if (!deadline)
        return;
    // The transcript tells when the pause has ended the run, not only at the next offer.
    if (!m_unaskedTimer) {
        m_unaskedTimer = new QTimer(this);
        m_unaskedTimer->setObjectName(QStringLiteral("unaskedTimer"));
        m_unaskedTimer->setSingleShot(true);
        connect(m_unaskedTimer, &QTimer::timeout, this, [this] {
            if (m_peerGone)
                return; // no more offers come
            if (m_unasked.endIfPaused(now()))
                endUnasked(false);
            else if (const std::optional<qint64> later = m_unasked.deadline())
                m_unaskedTimer->start(int(qMax<qint64>(1, *later - now() + 1))); // woken early
        });
    }
    m_unaskedTimer->start(int(*deadline - now() + 1));
}

qint64 Session::expectedChunkLength() const
{
    // The chunk that a stopped receive refuses still has its known length.
    if (m_receivePhase != ReceivePhase::Receiving)
        return m_refusedChunk.value_or(-1);
    // After the last chunk each further "File" is one of its own (and a fault).
    if (m_lastChunkIn)
        return 0;
    return qBound<qint64>(0, m_in->remaining(), Wire::kChunkSize);
}

void Session::receiveChunk(QByteArrayView payload, qsizetype arrivalBytes)
{
    countBytes(arrivalBytes);
    if (m_receivePhase != ReceivePhase::Receiving) {
        // Our user stopped: this answer in place of the acknowledgement stops the sender.
        if (std::exchange(m_refusedChunk, std::nullopt))
            send(Wire::kDontWant);
        return; // no chunk is expected: none is answered
    }
    if (m_lastChunkIn) {
        faultReceiving(QStringLiteral("sent a chunk after the last one"));
        return;
    }
    // Shorter than expected only when the end text followed it: the sender ended early.
    const bool cutShort = payload.size() < qMin<qint64>(m_in->remaining(), Wire::kChunkSize);
    const bool written = m_in->write(payload);
    // An fstat per chunk would cost a tenth of the chunk's round trip: look now and
    // then, and always at the last chunk.
    const bool lastChunk = payload.size() < Wire::kChunkSize;
    bool removed = false;
    if (written && (lastChunk || !m_linkCheck.isValid() || m_linkCheck.elapsed() >= kLinkCheckMs)) {
        m_linkCheck.start();
        removed = !m_in->stillThere();
    }
    if (!written || removed) {
        // Answered with "Nope" in place of the acknowledgement: the sender stops.
        failReceiving(removed ? kRemoved : m_in->errorString());
        return;
    }
    m_lastChunkIn = lastChunk;
    if (!cutShort) {
        send(Wire::kKeepSending);
        m_winsock->ExpectAnswer();
    }
    // What nobody waits for comes after the answer: the digest and the bar.
    m_in->digest.add(payload);
    emit progressChanged(m_in->written, *m_in->size);
}

void Session::failReceiving(const QString &why)
{
    const QString what = receivedSoFar();
    const QString name = m_in->target();
    stopReceiving();
    send(Wire::kDontWant);
    const QString kept = m_in->setAside();
    reportReceived(TransferReport::Outcome::Failed, why);
    m_questions.inform(QStringLiteral("Writing %1 failed (%2); %3. The transfer is stopped.%4")
                               .arg(name, why, what, kept.isEmpty() ? QString() : u' ' + kept),
                       kOfferTitle);
}

void Session::faultReceiving(const QString &what)
{
    // Never answered: an answer would only let the peer go on.
    const QString so = receivedSoFar();
    const QString why = QStringLiteral("%1 %2").arg(peerName(), what);
    stopReceiving();
    const QString kept = m_in->setAside();
    emit notice(QStringLiteral("The receive of %1 ended: %2, against the protocol; %3%4.")
                        .arg(m_in->name, why, so, kept.isEmpty() ? QString() : QStringLiteral("; ") + kept));
    reportReceived(TransferReport::Outcome::Failed, why);
}

void Session::endReceivingLost(const QString &lost)
{
    const QString name = m_in->target();
    const QString what = receivedSoFar();
    stopReceiving();
    const QString kept = m_in->setAside();
    emit notice(QStringLiteral("The file %1 is incomplete: %2%3.")
                        .arg(name, what, kept.isEmpty() ? QString() : QStringLiteral("; ") + kept));
    reportReceived(TransferReport::Outcome::Lost, lost);
}

void Session::receiveEnd()
{
    if (m_sendPhase == SendPhase::Sending)
        return; // our own transfer keeps the window
    if (m_receivePhase != ReceivePhase::Receiving) {
        m_refusedChunk.reset(); // the sender ended before our refusal reached it
        emit progressChanged(0, 0);
        return;
    }
    const bool removed = !m_in->stillThere();
    QString why = kRemoved;
    const QString name = m_in->target();
    const QString what = receivedSoFar();
    const bool whole = m_in->written == *m_in->size;
    // Whole and its size checked: only now does it take the chosen name.
    const bool saved = !removed && (!whole || m_in->commit(&why));
    if (saved && whole) {
        stopReceiving();
        reportReceived(TransferReport::Outcome::Completed);
        return;
    }
    stopReceiving();
    const QString kept = m_in->setAside();
    if (!saved) {
        reportReceived(TransferReport::Outcome::Failed, why);
        m_questions.inform(QStringLiteral("Writing %1 failed (%2); %3. %4").arg(name, why, what, kept), kOfferTitle);
        return;
    }
    // The end came early: the sender stopped, or could not read its file further.
    emit notice(QStringLiteral("%1 stopped sending %2: the file is incomplete, %3; %4.")
                        .arg(peerName(), m_in->name, what, kept));
    reportReceived(TransferReport::Outcome::Stopped, QStringLiteral("stopped by %1").arg(peerName()));
}

void Session::stopOwnReceiving()
{
    const QString what = receivedSoFar();
    const bool whole = m_in->written == *m_in->size;
    // The chunk on its way, if any, is answered "Nope" and the sender ends.
    if (!m_lastChunkIn)
        m_refusedChunk = qBound<qint64>(0, m_in->remaining(), Wire::kChunkSize);
    stopReceiving();
    QString kept;
    QString why;
    if (whole && m_in->commit(&why))
        kept = QStringLiteral("it is whole and saved as %1").arg(m_in->path());
    else
        kept = m_in->setAside();
    emit notice(QStringLiteral("You stopped receiving %1: %2%3.")
                        .arg(m_in->name, what, kept.isEmpty() ? QString() : QStringLiteral("; ") + kept));
    reportReceived(TransferReport::Outcome::Stopped, QStringLiteral("stopped by you"));
}

void Session::stopReceiving()
{
    setReceivePhase(ReceivePhase::Idle);
    emit progressChanged(0, 0);
}

QString Session::receivedSoFar() const
{
    return Units::partOf(m_in->written, m_in->size.value_or(0), "received");
}
