// Answering an offer, writing the chunks and ending the receive.
#include "Session.h"

#include "peer/FileNames.h"
#include "peer/Protocol.h"
#include "peer/SessionQuestions.h"
#include "peer/Units.h"
#include "platform/SocketControl.h"

#include <QFileInfo>

namespace {
const QString kOfferTitle = QStringLiteral("File Exchange Requested");
}

void Session::receiveOffer(const QString &payload)
{
    // Two transfers are never mixed in one file.
    if (busyWithTransfer()) {
        send(Wire::kDontWant);
        return;
    }
    const Wire::Offer offer = Wire::parseOffer(payload);
    strFileSize = offer.sizeText;
    m_offeredSize = Wire::parseSize(strFileSize);
    strFileName = Wire::safeFileName(offer.fileName);
    m_incomingName = strFileName;
    m_bytesWritten = 0;
    m_transferFile.setFileName(QString());
    if (m_offeredSize)
        emit progressChanged(0, *m_offeredSize);

    setReceivePhase(ReceivePhase::Asking);
    // The size, when the offer gives one, helps the user decide.
    const QString size = m_offeredSize ? QStringLiteral(" (%1)").arg(Units::size(*m_offeredSize)) : QString();
    const bool yes = m_questions.ask(strNick + QStringLiteral(" wants to send you [") + strFileName + u']' + size
                                         + QStringLiteral(".  Do you wish to receive this file?"),
                                     kOfferTitle);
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
    const QString path = m_questions.savePath(strFileName, Wire::saveFilter(strFileName));
    if (m_peerGone || path.isEmpty()) {
        // Without a file to write into, the peer must not send it.
        setReceivePhase(ReceivePhase::Idle);
        send(Wire::kDontWant);
        if (m_peerGone)
            reportReceived(TransferReport::Outcome::Lost, QStringLiteral("%1 left before the answer").arg(peerName()));
        else
            reportReceived(TransferReport::Outcome::Declined);
        return;
    }
    m_transferFile.setFileName(path);
    // Unbuffered, so that a write that fails fails at its own chunk and the sender
    // can still be stopped.
    if (!m_transferFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        setReceivePhase(ReceivePhase::Idle);
        send(Wire::kDontWant);
        reportReceived(TransferReport::Outcome::Failed, m_transferFile.errorString());
        m_questions.inform(QStringLiteral("%1 cannot be created: %2").arg(path, m_transferFile.errorString()),
                           kOfferTitle);
        return;
    }
    m_bytesWritten = 0;
    m_digest.reset();
    m_transferStartedAt = now();
    setReceivePhase(ReceivePhase::Receiving);
    send(Wire::kWantFile);
    Winsock->ExpectAnswer();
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
        if (m_transferFile.write(payload.data(), payload.size()) != payload.size()) {
            // Answered with "Nope" in place of the acknowledgement: the sender stops.
            const QString why = m_transferFile.errorString();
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
        m_bytesWritten += payload.size();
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
    const bool flushed = m_transferFile.flush();
    const QString why = m_transferFile.errorString();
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
