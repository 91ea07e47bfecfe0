// Answering an offer, writing the chunks and ending the receive.
#include "PeerWindow.h"

#include "peer/Protocol.h"
#include "platform/Dialogs.h"
#include "platform/ProgressBar.h"
#include "platform/SocketControl.h"

namespace {
const QString kOfferTitle = QStringLiteral("File Exchange Requested");
}

void PeerWindow::receiveOffer(const QString &payload)
{
    // Two transfers are never mixed in one file.
    if (busyWithTransfer()) {
        send(Wire::kDontWant);
        return;
    }
    const Wire::Offer offer = Wire::parseOffer(payload);
    strFileSize = offer.sizeText;
    m_offeredSize = Wire::parseSize(strFileSize);
    if (m_offeredSize)
        PBar->SetMax(double(*m_offeredSize));
    strFileName = Wire::safeFileName(offer.fileName);

    m_receivePhase = ReceivePhase::Asking;
    const Dialogs::Answer answer = m_dialogs.ask(
        this, strNick + QStringLiteral(" wants to send you [") + strFileName + QStringLiteral("].  Do you wish to receive this file?"),
        kOfferTitle);
    if (m_peerGone) {
        m_receivePhase = ReceivePhase::Idle;
        return;
    }
    if (answer != Dialogs::Yes) {
        m_receivePhase = ReceivePhase::Idle;
        send(Wire::kDontWant);
        return;
    }

    m_receivePhase = ReceivePhase::Choosing;
    const QString path = m_dialogs.saveFile(this, strFileName, Wire::saveFilter(strFileName));
    if (m_peerGone || path.isEmpty()) {
        // Without a file to write into, the peer must not send it.
        m_receivePhase = ReceivePhase::Idle;
        send(Wire::kDontWant);
        return;
    }
    m_dialogFileName = path;
    m_transferFile.setFileName(path);
    // Unbuffered, so that a write that fails fails at its own chunk and the sender
    // can still be stopped.
    if (!m_transferFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_receivePhase = ReceivePhase::Idle;
        send(Wire::kDontWant);
        m_dialogs.inform(this, QStringLiteral("%1 cannot be created: %2").arg(path, m_transferFile.errorString()), kOfferTitle);
        return;
    }
    m_bytesWritten = 0;
    m_receivePhase = ReceivePhase::Receiving;
    setEnabled(false);
    send(Wire::kWantFile);
}

qint64 PeerWindow::expectedChunkLength() const
{
    if (m_receivePhase != ReceivePhase::Receiving || !m_offeredSize)
        return -1;
    return qBound<qint64>(0, *m_offeredSize - m_bytesWritten, Wire::kChunkSize);
}

void PeerWindow::receiveChunk(QByteArrayView payload, qsizetype arrivalBytes)
{
    if (m_receivePhase == ReceivePhase::Receiving) {
        if (m_transferFile.write(payload.data(), payload.size()) != payload.size()) {
            // Answered with "Nope" in place of the acknowledgement: the sender stops.
            const QString why = m_transferFile.errorString();
            const QString what = receivedSoFar();
            countBytes(arrivalBytes);
            stopReceiving();
            send(Wire::kDontWant);
            m_dialogs.inform(this, QStringLiteral("Writing %1 failed (%2); %3. The transfer is stopped.")
                                       .arg(m_transferFile.fileName(), why, what), kOfferTitle);
            return;
        }
        m_bytesWritten += payload.size();
        PBar->SetValue(PBar->Value() + double(payload.size()));
    }
    countBytes(arrivalBytes);
    send(Wire::kKeepSending);
}

void PeerWindow::receiveEnd()
{
    if (m_sendPhase == SendPhase::Sending)
        return; // our own transfer keeps the window
    if (m_receivePhase != ReceivePhase::Receiving) {
        resetBar();
        setEnabled(true);
        return;
    }
    const bool flushed = m_transferFile.flush();
    const QString why = m_transferFile.errorString();
    const QString name = m_transferFile.fileName();
    const QString what = receivedSoFar();
    const bool whole = !m_offeredSize || m_bytesWritten == *m_offeredSize;
    stopReceiving();
    if (!flushed)
        m_dialogs.inform(this, QStringLiteral("Writing %1 failed (%2); %3.").arg(name, why, what), kOfferTitle);
    else if (!whole)
        m_dialogs.inform(this, QStringLiteral("The file %1 is incomplete: %2.").arg(name, what), kOfferTitle);
}

void PeerWindow::stopReceiving()
{
    m_transferFile.close();
    resetBar();
    m_receivePhase = ReceivePhase::Idle;
    setEnabled(true);
}

QString PeerWindow::receivedSoFar() const
{
    if (!m_offeredSize)
        return QStringLiteral("%1 bytes were received").arg(m_bytesWritten);
    return QStringLiteral("%1 of %2 bytes were received").arg(m_bytesWritten).arg(*m_offeredSize);
}
