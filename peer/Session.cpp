/*
 * Sets up a peer connection's socket and quiet timer, keeps the send and receive phases, counts
 * bytes for the rate meter and builds the report that closes a transfer. Arriving bytes and a lost
 * connection come in as socket signals, while outgoing bytes leave through send(). Both directions
 * share one digest and one clock, so a report has to be made before another transfer reuses them.
 */
#include "Session.h"

#include "peer/Protocol.h"
#include "peer/RateMeter.h"
#include "platform/SocketControl.h"

#include <QTimer>

Session::Session(SessionQuestions &questions, QObject *parent)
    : QObject(parent)
    , m_questions(questions)
{
    Winsock = new SocketControl(this);
    connect(Winsock, &SocketControl::DataArrival, this, &Session::onDataArrival);
    connect(Winsock, &SocketControl::ConnectionLost, this, &Session::onConnectionLost);

    m_quietTimer = new QTimer(this);
    m_quietTimer->setObjectName(QStringLiteral("quietTimer"));
    // Each start gives one timeout, and starting the timer again while it runs begins the wait
    // anew.
    m_quietTimer->setSingleShot(true);
    m_quietTimer->setInterval(kQuietMs);
    connect(m_quietTimer, &QTimer::timeout, this, &Session::onQuiet);
}

Session::~Session() = default;

void Session::greet(const QString &nickname)
{
    strMyNick = nickname;
    send(Wire::nick(nickname));
}

void Session::close()
{
    Winsock->Close();
    if (m_transferFile.isOpen())
        m_transferFile.close();
}

std::optional<QString> Session::tickRateMeter()
{
    std::optional<QString> caption;
    if (strBytes)
        caption = RateMeter::caption(*strBytes);
    // This also turns an empty count into a real one: the first tick returns nothing, and if 3000
    // bytes are counted after it, the second captions 3000.
    strBytes = 0;
    return caption;
}

bool Session::isTransferring() const
{
    return m_sendPhase == SendPhase::Sending || m_receivePhase == ReceivePhase::Receiving;
}

TransferReport Session::sentReport(TransferReport::Outcome outcome, const QString &reason)
{
    TransferReport report;
    report.direction = TransferReport::Direction::Sent;
    report.outcome = outcome;
    report.fileName = m_outgoingName;
    report.path = m_outgoingPath;
    report.bytes = m_bytesRead;
    report.size = strSendSize;
    // The clock is invalid when no timing is under way, and the report then says 0. It is read
    // before being invalidated below.
    report.elapsedMs = m_transferClock.isValid() ? m_transferClock.elapsed() : 0;
    report.sha256 = m_digest.hex();
    report.reason = reason;
    m_transferClock.invalidate();
    return report;
}

void Session::reportReceived(TransferReport::Outcome outcome, const QString &reason)
{
    TransferReport report;
    report.direction = TransferReport::Direction::Received;
    report.outcome = outcome;
    report.fileName = m_incomingName;
    report.path = m_transferFile.fileName();
    report.bytes = m_bytesWritten;
    report.size = m_offeredSize;
    report.elapsedMs = m_transferClock.isValid() ? m_transferClock.elapsed() : 0;
    report.sha256 = m_digest.hex();
    report.reason = reason;
    m_transferClock.invalidate();
    emit transferEnded(report);
}

void Session::setSendPhase(SendPhase phase)
{
    if (m_sendPhase == phase)
        return;
    m_sendPhase = phase;
    emit phaseChanged();
}

void Session::setReceivePhase(ReceivePhase phase)
{
    if (m_receivePhase == phase)
        return;
    m_receivePhase = phase;
    emit phaseChanged();
}

void Session::countBytes(qint64 bytes)
{
    // Until the first tick there is no count to add to, so earlier bytes are left out.
    if (strBytes)
        *strBytes += bytes;
}

void Session::send(QByteArrayView bytes)
{
    Winsock->SendData(bytes);
}

QString Session::peerName() const
{
    return strNick.isEmpty() ? QStringLiteral("The peer") : strNick;
}
