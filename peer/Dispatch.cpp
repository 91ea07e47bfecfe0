// The message handler, the peer's nickname and chat.
#include "PeerWindow.h"

#include "peer/Protocol.h"
#include "platform/SocketControl.h"
#include "platform/TextCodec.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace {

// The transcript shows CR LF, and a lone CR or LF, as one line break.
QString displayLine(const QString &nickname, const QString &text)
{
    QString line = nickname + QStringLiteral(":\t") + text + QStringLiteral("\r\n");
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(u'\r', u'\n');
    return line;
}

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

} // namespace

void PeerWindow::onDataArrival()
{
    Winsock->GetData(m_splitter.inbox());
    dispatchMessages(false);
}

void PeerWindow::onQuiet()
{
    // Quiet means nothing waits in the socket either: a busy moment of ours may have
    // let the timer run out while the rest of the message was already here.
    const qsizetype before = m_splitter.pending();
    Winsock->GetData(m_splitter.inbox());
    dispatchMessages(m_splitter.pending() == before);
}

void PeerWindow::dispatchMessages(bool quiet)
{
    // A handler that waits in a modal box lets later arrivals run nested; they take
    // their messages from the same splitter, so messages start in arrival order.
    for (;;) {
        QByteArrayView message;
        switch (m_splitter.next(expectedChunkLength(), quiet, &message)) {
        case MessageSplitter::Result::NeedQuiet:
            m_quietTimer->start();
            return;
        case MessageSplitter::Result::NeedMore:
            m_quietTimer->stop();
            return;
        case MessageSplitter::Result::Message:
            m_quietTimer->stop();
            m_bytesHandled += message.size();
            handleMessage(message);
            break;
        }
    }
}

void PeerWindow::handleMessage(QByteArrayView message)
{
    const QByteArrayView payload = Wire::payloadOf(message);
    switch (Wire::tagOf(message)) {
    case Wire::Tag::File:
        receiveChunk(payload, message.size());
        break;
    case Wire::Tag::Name:
        receiveOffer(TextCodec::fromWire(payload));
        break;
    case Wire::Tag::Stop:
        receiveEnd();
        break;
    case Wire::Tag::Nick:
        strNick = TextCodec::fromWire(payload);
        break;
    case Wire::Tag::Nope:
        decline();
        break;
    case Wire::Tag::OKOK:
        acknowledge();
        break;
    case Wire::Tag::Chat:
        appendTranscriptLine(strNick, TextCodec::fromWire(payload));
        break;
    case Wire::Tag::Unknown:
        break;
    }
}

void PeerWindow::appendTranscriptLine(const QString &nickname, const QString &text)
{
    // At the end of the transcript, whatever the user has selected in it.
    QTextCursor end(txtChat->document());
    end.movePosition(QTextCursor::End);
    end.insertText(displayLine(nickname, text));
    txtChat->verticalScrollBar()->setValue(txtChat->verticalScrollBar()->maximum());
}

void PeerWindow::appendNotice(const QString &text)
{
    QTextCursor end(txtChat->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("*** ") + text + u'\n');
    txtChat->verticalScrollBar()->setValue(txtChat->verticalScrollBar()->maximum());
}

void PeerWindow::SendChat()
{
    const QString text = txtSend->text();
    if (isBlank(text))
        return;
    if (!Winsock->SendData(Wire::chat(text))) {
        appendNotice(QStringLiteral("Not sent: there is no connection to %1.").arg(peerName()));
        return;
    }
    appendTranscriptLine(strMyNick, text);
    txtSend->clear();
}

void PeerWindow::onConnectionLost(const QString &reason)
{
    if (m_peerGone)
        return;
    m_peerGone = true;
    // What arrived before the end is still a message.
    Winsock->GetData(m_splitter.inbox());
    dispatchMessages(true);
    if (reason.isEmpty())
        appendNotice(QStringLiteral("%1 has left.").arg(peerName()));
    else
        appendNotice(QStringLiteral("The connection to %1 was lost: %2").arg(peerName(), reason));
    if (m_sendPhase == SendPhase::Offered) {
        appendNotice(QStringLiteral("The offer of %1 is void.").arg(m_outgoingName));
        endSending();
    } else if (m_sendPhase == SendPhase::Sending) {
        appendNotice(QStringLiteral("The transfer of %1 stopped: %2.").arg(m_outgoingName, sentSoFar()));
        endSending();
    }
    if (m_receivePhase == ReceivePhase::Receiving) {
        // The part that arrived is kept.
        appendNotice(QStringLiteral("The file %1 is incomplete: %2.").arg(m_transferFile.fileName(), receivedSoFar()));
        stopReceiving();
    }
}
