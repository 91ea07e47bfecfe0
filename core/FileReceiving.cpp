// Answering an offer, writing the chunks and ending the receive.
#include "Session.h"

#include "core/FileNames.h"
#include "core/PeerText.h"
#include "core/Protocol.h"
#include "core/SessionQuestions.h"
#include "core/Units.h"
#include "adapters/SocketControl.h"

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
            m_crossedOffer = shownName;
            emit notice(QStringLiteral("%1 offered [%2] just as you offered [%3]; declined, as the two cannot "
                                       "cross.")
                                .arg(peerName(), shownName, m_outgoingName));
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
        emit notice(QStringLiteral("%1 offered [%2] with the size \"%3\", which is no number of bytes; it was "
                                   "declined.")
                            .arg(peerName(), shownName, PeerText::inLine(offer.sizeText)));
        return;
    }
    strFileSize = offer.sizeText;
    m_offeredSize = size;
    strFileName = Wire::safeFileName(offer.fileName);
    m_incomingName = strFileName;
    m_bytesWritten = 0;
    m_transferFile.setFileName(QString());
    if (m_offeredSize)
        emit progressChanged(0, *m_offeredSize);

    QString path;
    if (!m_autoSaveFolder.isEmpty() && takeUnasked()) {
        path = autoSavePath();
        if (path.isEmpty())
            return; // declined, and told why
    } else {
        setReceivePhase(ReceivePhase::Asking);
        // The size, when the offer gives one, helps the user decide.
        const QString size = m_offeredSize ? QStringLiteral(" (%1)").arg(Units::size(*m_offeredSize)) : QString();
        bool sameFolder = false;
        const bool yes = m_questions.askWithCheck(
                strNick + QStringLiteral(" wants to send you [") + strFileName + u']' + size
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
        path = m_questions.savePath(strFileName, Wire::saveFilter(strFileName));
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
    m_transferFile.setFileName(path);
    // Unbuffered, so that a write that fails fails at its own chunk and the sender
    // can still be stopped. A pipe would hold the window in open() until a reader came.
    // A name of our own choosing never replaces a file that is there.
    const QIODevice::OpenMode replace = m_autoSaveFolder.isEmpty() ? QIODevice::Truncate : QIODevice::NewOnly;
    const bool pipe = isPipeOrSocket(path);
    if (pipe || !m_transferFile.open(QIODevice::WriteOnly | replace | QIODevice::Unbuffered)) {
        const QString why =
                pipe ? QStringLiteral("a pipe or a socket is not a regular file") : m_transferFile.errorString();
        setReceivePhase(ReceivePhase::Idle);
        send(Wire::kDontWant);
        reportReceived(TransferReport::Outcome::Failed, why);
        m_questions.inform(QStringLiteral("%1 cannot be created: %2").arg(path, why), kOfferTitle);
        return;
    }
    m_bytesWritten = 0;
    m_digest.reset();
    m_transferStartedAt = now();
    m_linkCheck.invalidate();
    setReceivePhase(ReceivePhase::Receiving);
    send(Wire::kWantFile);
    Winsock->ExpectAnswer();
}

QString Session::autoSavePath()
{
    // As the question would have: the progress shows the offer, the phase is Asking.
    setReceivePhase(ReceivePhase::Asking);
    QString path = FileNames::freeName(QDir(m_autoSaveFolder).filePath(strFileName));
    const QStorageInfo storage(m_autoSaveFolder);
    if (m_offeredSize && storage.isValid() && storage.bytesAvailable() >= 0
        && *m_offeredSize > storage.bytesAvailable()) {
        setReceivePhase(ReceivePhase::Idle);
        send(Wire::kDontWant);
        const QString why =
                QStringLiteral("%1 has only %2 free").arg(m_autoSaveFolder, Units::size(storage.bytesAvailable()));
        emit notice(QStringLiteral("%1 (%2) from %3 is declined: %4.")
                            .arg(strFileName, Units::size(*m_offeredSize), peerName(), why));
        reportReceived(TransferReport::Outcome::Declined, why);
        return QString();
    }
    emit notice(QStringLiteral("Saving %1 from %2 as %3, without a question.").arg(strFileName, peerName(), path));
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
    if ((m_receivePhase != ReceivePhase::Receiving && !m_refuseNextChunk) || !m_offeredSize)
        return -1;
    return qBound<qint64>(0, *m_offeredSize - m_bytesWritten, Wire::kChunkSize);
}

void Session::receiveChunk(QByteArrayView payload, qsizetype arrivalBytes)
{
    if (m_refuseNextChunk && m_receivePhase != ReceivePhase::Receiving) {
        // Our user stopped: this answer in place of the acknowledgement stops the sender.
        m_refuseNextChunk = false;
        countBytes(arrivalBytes);
        send(Wire::kDontWant);
        return;
    }
    if (m_receivePhase == ReceivePhase::Receiving) {
        // A write that stops part way tells no reason; the next one for the rest does.
        qint64 done = 0;
        while (done < payload.size()) {
            const qint64 n = m_transferFile.write(payload.data() + done, payload.size() - done);
            if (n <= 0)
                break;
            done += n;
        }
        m_bytesWritten += done;
        // An fstat per chunk would cost a tenth of the chunk's round trip: look now and
        // then, and always at the last chunk.
        const bool lastChunk = m_offeredSize && m_bytesWritten >= *m_offeredSize;
        bool removed = false;
        if (done == payload.size() && (lastChunk || !m_linkCheck.isValid() || m_linkCheck.elapsed() >= kLinkCheckMs)) {
            m_linkCheck.start();
            removed = !targetStillThere();
        }
        if (done != payload.size() || removed) {
            // Answered with "Nope" in place of the acknowledgement: the sender stops.
            const QString why = removed ? kRemoved : m_transferFile.errorString();
            const QString what = receivedSoFar();
            const QString name = m_transferFile.fileName();
            countBytes(arrivalBytes);
            stopReceiving();
            send(Wire::kDontWant);
            const QString kept = setAsidePartial();
            reportReceived(TransferReport::Outcome::Failed, why);
            m_questions.inform(QStringLiteral("Writing %1 failed (%2); %3. The transfer is stopped.%4")
                                       .arg(name, why, what, kept.isEmpty() ? QString() : u' ' + kept),
                               kOfferTitle);
            return;
        }
    }
    countBytes(arrivalBytes);
    send(Wire::kKeepSending);
    if (m_receivePhase != ReceivePhase::Receiving)
        return;
    Winsock->ExpectAnswer();
    // What nobody waits for comes after the answer: the digest and the bar.
    m_digest.add(payload);
    emit progressChanged(m_bytesWritten, m_offeredSize.value_or(0));
}

void Session::receiveEnd()
{
    if (m_sendPhase == SendPhase::Sending)
        return; // our own transfer keeps the window
    if (m_receivePhase != ReceivePhase::Receiving) {
        m_refuseNextChunk = false; // the sender ended before our refusal reached it
        emit progressChanged(0, 0);
        return;
    }
    const bool removed = !targetStillThere();
    const bool flushed = m_transferFile.flush() && !removed;
    const QString why = removed ? kRemoved : m_transferFile.errorString();
    const QString name = m_transferFile.fileName();
    const QString what = receivedSoFar();
    const bool whole = !m_offeredSize || m_bytesWritten == *m_offeredSize;
    stopReceiving();
    if (flushed && whole) {
        reportReceived(TransferReport::Outcome::Completed);
        return;
    }
    const QString kept = setAsidePartial();
    if (!flushed) {
        reportReceived(TransferReport::Outcome::Failed, why);
        m_questions.inform(QStringLiteral("Writing %1 failed (%2); %3. %4").arg(name, why, what, kept), kOfferTitle);
        return;
    }
    // The end came early: the sender stopped, or could not read its file further.
    emit notice(QStringLiteral("%1 stopped sending %2: the file is incomplete, %3; %4.")
                        .arg(peerName(), m_incomingName, what, kept));
    reportReceived(TransferReport::Outcome::Stopped, QStringLiteral("stopped by %1").arg(peerName()));
}

void Session::stopOwnReceiving()
{
    const QString what = receivedSoFar();
    const bool whole = m_offeredSize && m_bytesWritten == *m_offeredSize;
    // The chunk on its way, if any, is answered "Nope" and the sender ends.
    m_refuseNextChunk = !whole;
    stopReceiving();
    const QString kept = whole ? QString() : setAsidePartial();
    emit notice(QStringLiteral("You stopped receiving %1: %2%3.")
                        .arg(m_incomingName, what, kept.isEmpty() ? QString() : QStringLiteral("; ") + kept));
    reportReceived(TransferReport::Outcome::Stopped, QStringLiteral("stopped by you"));
}

QString Session::setAsidePartial()
{
    const QString path = m_transferFile.fileName();
    const QFileInfo info(path);
    // Only a plain file of ours: a device or a link chosen as the target stays as it is.
    if (path.isEmpty() || info.isSymLink() || !info.isFile())
        return QString();
    if (m_bytesWritten == 0) {
        if (!QFile::remove(path))
            return QStringLiteral("%1 is left empty").arg(path);
        m_transferFile.setFileName(QString());
        return QStringLiteral("nothing arrived, so %1 was removed").arg(path);
    }
    // Never under the chosen name as if it were whole.
    const QString part = FileNames::freeName(path + QStringLiteral(".part"));
    if (!QFile::rename(path, part))
        return QStringLiteral("the part that arrived stays as %1").arg(path);
    m_transferFile.setFileName(part);
    return QStringLiteral("the part that arrived is kept as %1").arg(part);
}

bool Session::targetStillThere() const
{
    // The open file is gone from every folder once its name or folder was removed.
    struct stat status;
    return fstat(m_transferFile.handle(), &status) != 0 || status.st_nlink > 0;
}

void Session::stopReceiving()
{
    m_transferFile.close();
    setReceivePhase(ReceivePhase::Idle);
    emit progressChanged(0, 0);
}

QString Session::receivedSoFar() const
{
    if (!m_offeredSize)
        return QStringLiteral("%1 bytes were received").arg(m_bytesWritten);
    return QStringLiteral("%1 of %2 bytes were received").arg(m_bytesWritten).arg(*m_offeredSize);
}
