// Offering a file and sending it chunk by chunk, one chunk per acknowledgement.
#include "PeerWindow.h"

#include "peer/Protocol.h"
#include "platform/Dialogs.h"
#include "platform/ProgressBar.h"
#include "platform/SocketControl.h"

#include <QFileInfo>

#include <cstring>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kSendTitle = QStringLiteral("Send File");
}

void PeerWindow::SelectFile()
{
    const QString chosen = m_dialogs.openFile(this, m_dialogFileName, QStringLiteral("All Files (*.*)|*.*"));
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    txtFile->setText(m_dialogFileName);
}

void PeerWindow::SendFile()
{
    // One transfer at a time: a second offer would tear down the first.
    if (busyWithTransfer())
        return;
    const QString path = txtFile->text();
    if (path.isEmpty())
        return;
    strFileName.clear();
    blnOK = false;
    strFileSize.clear();

    const QFileInfo info(path);
    if (info.isDir()) {
        m_dialogs.inform(this, QStringLiteral("%1 is a folder, not a file.").arg(path), kSendTitle);
        return;
    }
    m_transferFile.setFileName(path);
    if (!m_transferFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_dialogs.inform(this, QStringLiteral("%1 cannot be opened: %2").arg(path, m_transferFile.errorString()), kSendTitle);
        return;
    }
    strSendSize = m_transferFile.size();
    m_bytesRead = 0;
    // The name offered is that of the file actually sent.
    m_outgoingName = info.fileName();
    if (!Winsock->SendData(Wire::offer(m_outgoingName, *strSendSize))) {
        m_transferFile.close();
        m_dialogs.inform(this, QStringLiteral("The offer was not sent: there is no connection to %1.").arg(peerName()), kSendTitle);
        return;
    }
    m_sendPhase = SendPhase::Offered;
    cmdSend->setEnabled(false);
    // The answer arrives as an event; the window stays usable meanwhile.
}

void PeerWindow::acknowledge()
{
    blnOK = true;
    if (m_lastChunkUnanswered) {
        m_lastChunkUnanswered.reset();
        return;
    }
    if (m_sendPhase == SendPhase::Idle)
        return; // the answer to a last chunk, or to nothing of ours
    if (m_sendPhase == SendPhase::Offered) {
        m_sendPhase = SendPhase::Sending;
        setEnabled(false);
        PBar->SetMax(double(*strSendSize));
        // One buffer for every chunk: resizing within its capacity allocates nothing.
        strChunk.resize(Wire::kTagLength + Wire::kChunkSize);
        memcpy(strChunk.data(), Wire::kFileTag.data(), Wire::kTagLength);
    }
    sendNextChunk();
}

void PeerWindow::sendNextChunk()
{
    const qint64 remaining = *strSendSize - m_bytesRead;
    const qint64 length = qMin<qint64>(Wire::kChunkSize, remaining);
    // The message is read in place behind its tag: no copy of the chunk.
    strChunk.resize(Wire::kTagLength + length);
    const qint64 got = length > 0 ? m_transferFile.read(strChunk.data() + Wire::kTagLength, length) : 0;
    if (got != length) {
        // Never filler bytes: the receiver sees the end and a short file.
        const QString why = got < 0 ? m_transferFile.errorString() : QStringLiteral("the file ended early");
        send(Wire::kStop);
        const QString what = sentSoFar();
        endSending();
        m_dialogs.inform(this, QStringLiteral("%1 could not be read to its end (%2); %3.").arg(m_outgoingName, why, what), kSendTitle);
        return;
    }
    m_bytesRead += length;
    countBytes(length);
    send(strChunk);
    PBar->SetValue(PBar->Value() + double(length));
    if (length < Wire::kChunkSize)
        finishSending();
}

void PeerWindow::finishSending()
{
    send(Wire::kStop);
    endSending();
    m_lastChunkUnanswered = m_outgoingName;
}

void PeerWindow::endSending()
{
    m_transferFile.close();
    PBar->SetMax(1);
    PBar->SetValue(0);
    m_sendPhase = SendPhase::Idle;
    cmdSend->setEnabled(true);
    setEnabled(true);
}

QString PeerWindow::sentSoFar() const
{
    return QStringLiteral("%1 of %2 bytes were sent").arg(m_bytesRead).arg(strSendSize.value_or(0));
}

void PeerWindow::decline()
{
    if (m_lastChunkUnanswered) {
        // In place of the last chunk's answer: the peer could not write the end.
        const QString name = *m_lastChunkUnanswered;
        m_lastChunkUnanswered.reset();
        m_dialogs.inform(this, QStringLiteral("%1 could not save the end of %2; the file is incomplete there.").arg(peerName(), name),
                         QStringLiteral("File Transfer Canceled!"));
        return;
    }
    switch (m_sendPhase) {
    case SendPhase::Idle:
        return; // no offer of ours is waiting
    case SendPhase::Offered:
        endSending();
        m_dialogs.inform(this, strNick + QStringLiteral(" declined your file transfer request."),
                         QStringLiteral("File Transfer Canceled!"));
        return;
    case SendPhase::Sending: {
        // The receiver stopped the transfer, for instance because it cannot write.
        const QString what = sentSoFar();
        endSending();
        m_dialogs.inform(this, QStringLiteral("%1 stopped the transfer of %2; %3.").arg(peerName(), m_outgoingName, what),
                         QStringLiteral("File Transfer Canceled!"));
        return;
    }
    }
}

bool PeerWindow::busyWithTransfer() const
{
    return m_sendPhase != SendPhase::Idle || m_receivePhase != ReceivePhase::Idle;
}
