#include "Rendezvous.h"

#include "adapters/SocketControl.h"
#include "core/Session.h"

#include <QTimer>

Rendezvous::Rendezvous(Session &session, const QString &nickname, quint16 port, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_nickname(nickname)
    , m_port(port)
{
    m_retry = new QTimer(this);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &Rendezvous::attempt);
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        cancel();
        emit gaveUp();
    });
    connect(m_session.Winsock, &SocketControl::ConnectionRequest, this, &Rendezvous::serverHandOff);
    connect(m_session.Winsock, &SocketControl::Connected, this, &Rendezvous::clientHandOff);
}

QString Rendezvous::listen()
{
    SocketControl *socket = m_session.Winsock;
    socket->Close();
    socket->setLocalPort(m_port);
    if (!socket->Listen())
        return socket->ListenError();
    m_listening = true;
    return QString();
}

void Rendezvous::connectTo(const QString &host, int timeoutMs)
{
    m_host = host;
    if (timeoutMs >= 0)
        m_deadline->start(timeoutMs);
    attempt();
    m_retry->start();
}

void Rendezvous::cancel()
{
    m_retry->stop();
    m_deadline->stop();
    if (!m_handedOff)
        m_session.Winsock->Close();
    m_listening = false;
}

int Rendezvous::attemptsStarted() const
{
    return m_session.Winsock->AttemptsStarted();
}

void Rendezvous::attempt()
{
    SocketControl *socket = m_session.Winsock;
    const SocketControl::SocketState state = socket->State();
    const bool underWay = state == SocketControl::sckResolvingHost || state == SocketControl::sckConnecting;
    // A far server needs more than one tick; a failed attempt is replaced at once.
    if (underWay && socket->AttemptAgeMs() < kAttemptLimitMs)
        return;
    socket->Close();
    socket->Connect(m_host, m_port);
}

void Rendezvous::serverHandOff(int requestId)
{
    // One connection only: a later request is refused.
    if (m_handedOff || !m_listening)
        return;
    SocketControl *socket = m_session.Winsock;
    if (socket->State() != SocketControl::sckClosed)
        socket->Close(); // this ends the listening
    socket->Accept(requestId);
    m_listening = false;
    greet();
}

void Rendezvous::clientHandOff()
{
    if (m_handedOff)
        return;
    m_retry->stop();
    m_deadline->stop();
    greet();
}

void Rendezvous::greet()
{
    m_handedOff = true;
    m_session.greet(m_nickname);
    emit connected();
}
