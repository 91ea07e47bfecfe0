// Offering a file and sending it chunk by chunk, one chunk per acknowledgement.
#include "Session.h"

#include "adapters/SocketControl.h"
#include "core/FileList.h"
#include "core/Protocol.h"
#include "core/SessionQuestions.h"
#include "core/Units.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
const QString kSendTitle = QStringLiteral("Send File");
const QString kCanceledTitle = QStringLiteral("File Transfer Canceled!");
} // namespace

void Session::SendFile(const QString &path)
{
    // One transfer at a time: a second offer would tear down the first.
    if (busyWithTransfer())
        return;
    if (path.isEmpty())
        return;
    if (refusedWhileWithdrawn())
        return;
    strFileName.clear();
    blnOK = false;
    strFileSize.clear();
    m_crossedOffer.reset();

    const QFileInfo info(path);
    if (info.isDir()) {
        m_questions.inform(QStringLiteral("%1 is a folder, not a file.").arg(path), kSendTitle);
        return;
    }
    QString why;
    if (!openRegularFile(path, &why)) {
        m_questions.inform(QStringLiteral("%1 cannot be offered: %2").arg(path, why), kSendTitle);
        return;
    }
    strSendSize = m_transferFile.size();
    m_bytesRead = 0;
    m_outgoingPath = info.absoluteFilePath();
    // The name offered is that of the file actually sent.
    m_outgoingName = info.fileName();
    if (!send(Wire::offer(m_outgoingName, *strSendSize))) {
        m_transferFile.close();
        m_questions.inform(QStringLiteral("The offer was not sent: there is no connection to %1.").arg(peerName()),
                           kSendTitle);
        return;
    }
    // The answer arrives as an event; the window stays usable meanwhile.
    setSendPhase(SendPhase::Offered);
    const QString place =
            m_listLength > 0 ? QStringLiteral(", file %1 of %2,").arg(m_listPosition).arg(m_listLength) : QString();
    // Before the peer's greeting has come, it has no name to give.
    const QString to = strNick.isEmpty() ? QString() : QStringLiteral(" to ") + strNick;
    emit notice(QStringLiteral("You offer %1 (%2)%3%4 and wait for the answer.")
                        .arg(m_outgoingName, Units::size(*strSendSize), place, to));
}

bool Session::refusedWhileWithdrawn()
{
    if (m_withdrawnOffer.isEmpty())
        return false;
    // Its answer would be taken for the answer to the new offer.
    emit notice(QStringLiteral("%1 has not answered your withdrawn offer of %2 yet; a new offer can go once it has.")
                        .arg(peerName(), m_withdrawnOffer));
    return true;
}

void Session::SendFiles(const QStringList &paths)
{
    // One file goes exactly as it always went.
    if (paths.size() == 1 && !QFileInfo(paths.first()).isDir()) {
        SendFile(paths.first());
        return;
    }
    if (paths.isEmpty() || busyWithTransfer() || m_listLength > 0 || refusedWhileWithdrawn())
        return;
    int leftOut = 0;
    const QStringList files = FileList::expand(paths, &leftOut);
    if (files.isEmpty()) {
        m_questions.inform(QStringLiteral("%1 holds no file to send.").arg(paths.join(QStringLiteral(", "))),
                           kSendTitle);
        return;
    }
    qint64 total = 0;
    QStringList names;
    for (const QString &file : files) {
        const QFileInfo info(file);
        total += info.size();
        if (names.size() < 10)
            names << info.fileName();
    }
    if (files.size() > names.size())
        names << QStringLiteral("and %1 more").arg(files.size() - names.size());
    QString line = QStringLiteral("%1 %2, %3: %4")
                           .arg(files.size())
                           .arg(files.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                                Units::size(total), names.join(QStringLiteral(", ")));
    if (leftOut > 0)
        line += QStringLiteral(" (%1 sub-folders and special files left out)").arg(leftOut);
    emit notice(line + u'.');
    m_listQueue = files;
    m_listLength = int(files.size());
    m_listPosition = 0;
    m_listSent = 0;
    offerNextInList();
}

void Session::offerNextInList()
{
    while (m_listLength > 0 && !m_listQueue.isEmpty()) {
        if (busyWithTransfer())
            return; // a transfer of the peer's runs: the list goes on when it ends
        const QString next = m_listQueue.takeFirst();
        ++m_listPosition;
        SendFile(next);
        if (m_sendPhase == SendPhase::Offered)
            return;
        // Not offered (its box told why): on with the next.
    }
    if (m_listLength == 0)
        return;
    emit notice(QStringLiteral("The list is through: %1 of %2 files sent.").arg(m_listSent).arg(m_listLength));
    m_listLength = m_listPosition = 0;
}

void Session::continueList(const TransferReport &report)
{
    if (m_listLength == 0)
        return;
    if (report.direction == TransferReport::Direction::Sent && report.outcome == TransferReport::Outcome::Completed)
        ++m_listSent;
    // After the handler that ended it has run to its end.
    QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_sendPhase == SendPhase::Idle)
                    offerNextInList();
            },
            Qt::QueuedConnection);
}

void Session::endList()
{
    if (m_listLength == 0)
        return;
    const int unsent = m_listLength - m_listSent;
    emit notice(QStringLiteral("%1 of the %2 files of the list were not sent.").arg(unsent).arg(m_listLength));
    m_listQueue.clear();
    m_listLength = m_listPosition = 0;
}

bool Session::openRegularFile(const QString &path, QString *why)
{
    // Without blocking: a pipe would wait for a writer, with the window frozen.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ENOENT ? QStringLiteral("not found") : QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Only a regular file has a length to offer; a device or a pipe has none.
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *why = QStringLiteral("it is not a regular file (a device, a pipe or a socket has no length to offer)");
        return false;
    }
    m_transferFile.setFileName(QString());
    if (!m_transferFile.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = m_transferFile.errorString();
        return false;
    }
    return true;
}

void Session::acknowledge(QByteArrayView message)
{
    blnOK = true;
    // The two answers are told apart: each answers only its own question.
    const Wire::Answer answer = Wire::answerOf(message);
    if (answer == Wire::Answer::Acceptance) {
        // The peer has gone on to an offer of ours: no chunk's answer is coming now.
        if (m_lastChunkUnanswered)
            emit transferEnded(*std::exchange(m_lastChunkUnanswered, std::nullopt));
        m_stoppedChunkUnanswered = false;
        if (answerForEndedTransfer(true) || m_sendPhase != SendPhase::Offered)
            return;
    } else {
        if (m_lastChunkUnanswered) {
            emit transferEnded(*std::exchange(m_lastChunkUnanswered, std::nullopt));
            return;
        }
        if (answer == Wire::Answer::ChunkAnswer) {
            // Answers a chunk: the one before our stop, or one of the transfer under way.
            if (std::exchange(m_stoppedChunkUnanswered, false) || m_sendPhase != SendPhase::Sending)
                return;
        } else if (answerForEndedTransfer(true)) {
            return;
        }
    }
    if (m_sendPhase == SendPhase::Idle)
        return; // the answer to a last chunk, or to nothing of ours
    if (m_sendPhase == SendPhase::Offered) {
        m_crossedOffer.reset();
        // One buffer for every chunk: resizing within its capacity allocates nothing.
        strChunk.resize(Wire::kTagLength + Wire::kChunkSize);
        memcpy(strChunk.data(), Wire::kFileTag.data(), Wire::kTagLength);
        m_digest.reset();
        m_transferStartedAt = now();
        setSendPhase(SendPhase::Sending);
        emit progressChanged(0, *strSendSize);
        readAhead();
    }
    confirmChunk();
    sendNextChunk();
}

void Session::readAhead()
{
    const qint64 length = qMin<qint64>(Wire::kChunkSize, *strSendSize - m_bytesRead);
    // The message is read in place behind its tag: no copy of the chunk. The one
    // sent before is the kernel's by now, so the same buffer serves.
    strChunk.resize(Wire::kTagLength + length);
    const qint64 got = length > 0 ? m_transferFile.read(strChunk.data() + Wire::kTagLength, length) : 0;
    m_aheadLength = length;
    m_aheadFailure.clear();
    if (got != length)
        m_aheadFailure = got < 0 ? m_transferFile.errorString() : QStringLiteral("the file ended early");
}

void Session::sendNextChunk()
{
    if (!m_aheadFailure.isEmpty()) {
        // Never filler bytes: the receiver sees the end and a short file.
        const QString why = m_aheadFailure;
        send(Wire::kStop);
        const QString what = sentSoFar();
        const TransferReport report = sentReport(TransferReport::Outcome::Failed, why);
        endSending();
        emit transferEnded(report);
        m_questions.inform(QStringLiteral("%1 could not be read to its end (%2); %3.").arg(m_outgoingName, why, what),
                           kSendTitle);
        return;
    }
    const qint64 length = m_aheadLength;
    m_bytesRead += length;
    countBytes(length);
    send(strChunk);
    if (length == Wire::kChunkSize)
        Winsock->ExpectAnswer();
    // The digest and the bar while the chunk travels. Until the peer has taken the
    // chunk, a refusal leaves it out again (hexWithoutLast).
    m_digest.add(QByteArrayView(strChunk).sliced(Wire::kTagLength));
    m_chunkInFlight = length;
    if (length < Wire::kChunkSize) {
        finishSending();
        return;
    }
    emit progressChanged(m_bytesRead, *strSendSize);
    // While the chunk travels and the peer writes it.
    readAhead();
}

void Session::confirmChunk()
{
    m_chunkInFlight = -1;
}

void Session::finishSending()
{
    // The report waits for the last chunk's answer; a refusal of it says so there.
    confirmChunk();
    send(Wire::kStop);
    m_lastChunkUnanswered = sentReport(TransferReport::Outcome::Completed);
    endSending();
}

void Session::endSending()
{
    m_chunkInFlight = -1;
    m_transferFile.close();
    setSendPhase(SendPhase::Idle);
    emit progressChanged(0, 0);
}

QString Session::sentSoFar() const
{
    return QStringLiteral("%1 of %2 bytes were sent").arg(m_bytesRead).arg(strSendSize.value_or(0));
}

void Session::decline()
{
    if (m_lastChunkUnanswered) {
        // In place of the last chunk's answer: the peer could not write the end.
        TransferReport report = *m_lastChunkUnanswered;
        const QString name = report.fileName;
        m_lastChunkUnanswered.reset();
        report.outcome = TransferReport::Outcome::Failed;
        report.reason = QStringLiteral("%1 could not save the end").arg(peerName());
        emit transferEnded(report);
        m_questions.inform(
                QStringLiteral("%1 could not save the end of %2; the file is incomplete there.").arg(peerName(), name),
                kCanceledTitle);
        return;
    }
    if (answerForEndedTransfer(false))
        return;
    switch (m_sendPhase) {
    case SendPhase::Idle:
        return; // no offer of ours is waiting
    case SendPhase::Offered:
        endSending();
        if (const std::optional<QString> theirs = std::exchange(m_crossedOffer, std::nullopt)) {
            emit transferEnded(sentReport(TransferReport::Outcome::Declined,
                                          QStringLiteral("it crossed %1's offer").arg(peerName())));
            m_questions.inform(QStringLiteral("Your offer of [%1] crossed %2's offer of [%3]: neither file is sent. "
                                              "Offer it again when you like.")
                                       .arg(m_outgoingName, peerName(), *theirs),
                               kCanceledTitle);
            return;
        }
        emit transferEnded(sentReport(TransferReport::Outcome::Declined));
        m_questions.inform(strNick + QStringLiteral(" declined your file transfer request."), kCanceledTitle);
        return;
    case SendPhase::Sending: {
        // The receiver stopped the transfer, for instance because it cannot write;
        // the chunk it refused is not counted.
        const TransferReport report =
                sentReport(TransferReport::Outcome::Stopped, QStringLiteral("%1 stopped it").arg(peerName()));
        const QString what = QStringLiteral("%1 of %2 bytes were sent").arg(report.bytes).arg(strSendSize.value_or(0));
        endSending();
        emit notice(QStringLiteral("%1 stopped the transfer of %2: %3.").arg(peerName(), m_outgoingName, what));
        emit transferEnded(report);
        m_questions.inform(QStringLiteral("%1 stopped the transfer of %2; %3.").arg(peerName(), m_outgoingName, what),
                           kCanceledTitle);
        return;
    }
    }
}

void Session::stopSending()
{
    // In place of the next chunk; the answer to the one on its way is still to come.
    send(Wire::kStop);
    m_stoppedChunkUnanswered = true;
    confirmChunk(); // the peer writes it before it reads the end
    const QString what = sentSoFar();
    const TransferReport report = sentReport(TransferReport::Outcome::Stopped, QStringLiteral("stopped by you"));
    endSending();
    emit notice(QStringLiteral("You stopped sending %1: %2.").arg(m_outgoingName, what));
    emit transferEnded(report);
}

void Session::withdrawOffer()
{
    // Nothing goes to the peer; its question stays open until its user answers.
    m_withdrawnOffer = m_outgoingName;
    const TransferReport report =
            sentReport(TransferReport::Outcome::Declined, QStringLiteral("you withdrew the offer"));
    endSending();
    emit notice(QStringLiteral("You withdrew the offer of %1. Should %2 still accept it, the transfer ends at once, "
                               "before any byte.")
                        .arg(m_outgoingName, peerName()));
    emit transferEnded(report);
}

bool Session::answerForEndedTransfer(bool accepted)
{
    // Answers come in the order of what we sent: first the one to the chunk before
    // our stop, then the one to a withdrawn offer.
    if (m_stoppedChunkUnanswered) {
        m_stoppedChunkUnanswered = false;
        return true;
    }
    if (m_withdrawnOffer.isEmpty())
        return false;
    const QString name = m_withdrawnOffer;
    m_withdrawnOffer.clear();
    if (accepted) {
        // The end at once: the peer closes its file with no byte in it.
        send(Wire::kStop);
        emit notice(QStringLiteral("%1 accepted your withdrawn offer of %2; it was ended at once, with no byte sent.")
                            .arg(peerName(), name));
    } else {
        emit notice(QStringLiteral("%1 declined your withdrawn offer of %2.").arg(peerName(), name));
    }
    emit phaseChanged(); // a new offer may go now
    return true;
}

bool Session::busyWithTransfer() const
{
    return m_sendPhase != SendPhase::Idle || m_receivePhase != ReceivePhase::Idle;
}
