// The message handler, the peer's nickname and chat.
#include "Session.h"

#include "adapters/SocketControl.h"
#include "adapters/TextCodec.h"
#include "core/IncomingTransfer.h"
#include "core/OutgoingTransfer.h"
#include "core/PeerText.h"
#include "core/Protocol.h"

#include <QTimer>

namespace {

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

} // namespace

void Session::holdMessages(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    if (!held)
        QTimer::singleShot(0, this, [this] {
            if (!m_held && !m_peerGone)
                onQuiet();
        });
}

void Session::readArrivals()
{
    // Whatever is read now was sent before the peer could see more of ours than
    // has gone out by now: no answer in it can be for a later message.
    m_deliveredWhenRead = m_winsock->BytesDelivered();
    m_winsock->GetData(m_splitter.inbox());
}

void Session::onDataArrival()
{
    readArrivals();
    dispatchMessages(false);
}

void Session::onWritten()
{
    if (m_endUnsent && goneOut(*m_endUnsent))
        completeSent(*std::exchange(m_endUnsent, std::nullopt)->report);
    // Our answers have gone out: the peer's next messages are read again.
    if (m_congested && !congested()) {
        m_congested = false;
        if (m_wireForTesting)
            dispatchMessages(false);
        else
            onDataArrival();
    }
}

void Session::onQuiet()
{
    // Quiet means nothing waits in the socket either: a busy moment of ours may have
    // let the timer run out while the rest of the message was already here.
    const qsizetype before = m_splitter.pending();
    readArrivals();
    dispatchMessages(m_splitter.pending() == before);
}

void Session::dispatchMessages(bool quiet)
{
    // A handler that waits in a modal box lets later arrivals run nested; they take
    // their messages from the same splitter, so messages start in arrival order.
    for (;;) {
        if (m_held)
            return; // what arrives meanwhile waits in the splitter and the socket
        // Nothing more is handled while our answers pile up unread by the peer.
        if (congested()) {
            m_congested = true;
            m_quietTimer->stop();
            return;
        }
        QByteArrayView message;
        switch (m_splitter.next(expectedChunkLength(), quiet, &message)) {
        case MessageSplitter::Result::NeedQuiet:
            m_quietTimer->start(quietMs());
            return;
        // Hook (split chunk): a short chunk before the end text waits out any split.
        case MessageSplitter::Result::NeedEndQuiet:
            m_quietTimer->start(qMax(quietMs(), MessageSplitter::kEndQuietMs));
            return;
        case MessageSplitter::Result::NeedMore: {
            m_quietTimer->stop();
            // The socket tells of new bytes once per arrival event; what came while a
            // box of ours was open would otherwise wait for the next arrival.
            const qsizetype before = m_splitter.pending();
            readArrivals();
            if (m_splitter.pending() == before)
                return;
            quiet = false;
            break;
        }
        case MessageSplitter::Result::Message:
            m_quietTimer->stop();
            m_bytesHandled += message.size();
            handleMessage(message);
            break;
        }
    }
}

void Session::handleMessage(QByteArrayView message)
{
    const QByteArrayView payload = Wire::payloadOf(message);
    const Wire::Tag tag = Wire::tagOf(message);
    if (tag == Wire::Tag::File || tag == Wire::Tag::Stop || tag == Wire::Tag::OKOK || tag == Wire::Tag::Nope)
        heardFromPeer();
    if (tag != Wire::Tag::Unknown && !m_heardFromPeer) {
        m_heardFromPeer = true;
        emit firstMessage();
    }
    if (m_lastChunkIn && m_receivePhase == ReceivePhase::Receiving && tag == Wire::Tag::Unknown) {
        faultReceiving(QStringLiteral("sent bytes past the offered size"));
        return;
    }
    switch (tag) {
    case Wire::Tag::File:
        receiveChunk(payload, message.size());
        break;
    case Wire::Tag::Name:
        receiveOffer(TextCodec::fromWire(payload));
        break;
    case Wire::Tag::Stop:
        receiveEnd();
        break;
    case Wire::Tag::Nick: {
        // Kept as it is shown: it appears in every later line and notice.
        const QString nickname = PeerText::nickname(TextCodec::fromWire(payload));
        if (!m_greeted) {
            m_greeted = true;
            m_strNick = nickname;
            const QString who = m_strNick.isEmpty() ? QStringLiteral("a peer without a nickname") : m_strNick;
            emit notice(QStringLiteral("Connected to %1 (%2).").arg(who, m_winsock->PeerAddress()));
        } else if (nickname != m_strNick) {
            // A new name mid-session stands, but lines under it must not pass for another person's.
            emit notice(nickname.isEmpty() ? QStringLiteral("%1 now has no nickname.").arg(peerName())
                                           : QStringLiteral("%1 is now called %2.").arg(peerName(), nickname));
            m_strNick = nickname;
        }
        break;
    }
    case Wire::Tag::Nope:
        decline();
        break;
    case Wire::Tag::OKOK:
        acknowledge(message);
        break;
    case Wire::Tag::Chat: {
        const QString text = TextCodec::fromWire(payload);
        emit chatLine(m_strNick, text);
        emit peerChat(text);
        break;
    }
    case Wire::Tag::Unknown:
        break;
    }
}

bool Session::SendChat(const QString &text)
{
    if (isBlank(text))
        return false;
    if (!send(Wire::chat(text))) {
        emit notice(QStringLiteral("Not sent: there is no connection to %1.").arg(peerName()));
        return false;
    }
    // The line as the peer will read it, so that the two transcripts agree.
    const QString carried = TextCodec::fromWire(TextCodec::toWire(text));
    emit chatLine(m_strMyNick, carried);
    if (carried != text)
        emit notice(QStringLiteral("Some characters of that line cannot be sent; %1 reads it as shown above.")
                            .arg(peerName()));
    return true;
}

void Session::onConnectionLost(const QString &reason)
{
    if (m_peerGone)
        return;
    m_peerGone = true;
    m_outbox.clear();
    // What arrived before the end is still a message.
    readArrivals();
    dispatchMessages(true);
    if (reason.isEmpty())
        emit notice(QStringLiteral("%1 has left.").arg(peerName()));
    else
        emit notice(QStringLiteral("The connection to %1 was lost: %2").arg(peerName(), reason));
    const QString lost = reason.isEmpty() ? QStringLiteral("%1 left").arg(peerName()) : reason;
    // Nothing more will answer what we sent, stopped or withdrew.
    QList<AwaitedAnswer> unanswered = std::exchange(m_awaited, {});
    if (m_endUnsent)
        unanswered.prepend(*std::exchange(m_endUnsent, std::nullopt));
    for (const AwaitedAnswer &answer : unanswered) {
        if (!answer.report)
            continue;
        // Every byte went out, but the peer never confirmed the end.
        TransferReport report = *answer.report;
        report.outcome = TransferReport::Outcome::Lost;
        report.reason = lost;
        emit transferEnded(report);
    }
    if (m_sendPhase == SendPhase::Offered) {
        emit notice(QStringLiteral("The offer of %1 is void.").arg(m_out->name));
        const TransferReport report = sentReport(TransferReport::Outcome::Lost, lost);
        endSending();
        emit transferEnded(report);
    } else if (m_sendPhase == SendPhase::Sending) {
        emit notice(QStringLiteral("The transfer of %1 stopped: %2.").arg(m_out->name, sentSoFar()));
        const TransferReport report = sentReport(TransferReport::Outcome::Lost, lost);
        endSending();
        emit transferEnded(report);
    }
    if (m_receivePhase == ReceivePhase::Receiving)
        endReceivingLost(lost);
    endList();
    m_refusedChunk.reset();
    emit peerLeft(reason);
}
