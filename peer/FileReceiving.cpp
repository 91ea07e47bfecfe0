// Answering an offer, writing the chunks and ending the receive.
#include "Session.h"

#include "peer/Protocol.h"
#include "peer/SessionQuestions.h"
#include "platform/SocketControl.h"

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
    const bool yes = m_questions.ask(
        strNick + QStringLiteral(" wants to send you [") + strFileName + QStringLiteral("].  Do you wish to receive this file?"),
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
    m_transferClock.start();
    setReceivePhase(ReceivePhase::Receiving);
    send(Wire::kWantFile);
    Winsock->ExpectAnswer();
}

qint64 Session::expectedChunkLength() const
{
    if (m_receivePhase != ReceivePhase::Receiving || !m_offeredSize)
        return -1;
    return qBound<qint64>(0, *m_offeredSize - m_bytesWritten, Wire::kChunkSize);
}

void Session::receiveChunk(QByteArrayView payload, qsizetype arrivalBytes)
{
    if (m_receivePhase == ReceivePhase::Receiving) {
        if (m_transferFile.write(payload.data(), payload.size()) != payload.size()) {
            // Answered with "Nope" in place of the acknowledgement: the sender stops.
            const QString why = m_transferFile.errorString();
            const QString what = receivedSoFar();
            countBytes(arrivalBytes);
            stopReceiving();
            send(Wire::kDontWant);
            reportReceived(TransferReport::Outcome::Failed, why);
            m_questions.inform(QStringLiteral("Writing %1 failed (%2); %3. The transfer is stopped.")
                                   .arg(m_transferFile.fileName(), why, what),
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
        emit progressChanged(0, 0);
        return;
    }
    const bool flushed = m_transferFile.flush();
    const QString why = m_transferFile.errorString();
    const QString name = m_transferFile.fileName();
    const QString what = receivedSoFar();
    const bool whole = !m_offeredSize || m_bytesWritten == *m_offeredSize;
    stopReceiving();
    if (!flushed)
        reportReceived(TransferReport::Outcome::Failed, why);
    else if (!whole)
        reportReceived(TransferReport::Outcome::Failed, QStringLiteral("the file is incomplete"));
    else
        reportReceived(TransferReport::Outcome::Completed);
    if (!flushed)
        m_questions.inform(QStringLiteral("Writing %1 failed (%2); %3.").arg(name, why, what), kOfferTitle);
    else if (!whole)
        m_questions.inform(QStringLiteral("The file %1 is incomplete: %2.").arg(name, what), kOfferTitle);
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
