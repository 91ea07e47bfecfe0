/*
 * Leads from the connect window to a peer window. The server and client windows are made on first
 * use, and their sockets listen and attempt independently; the first to get a connection becomes
 * m_active, greets with the nickname and replaces the connect window. From then on the hand-off of
 * the other side does nothing. A window closed by the user ends the program through endProgram().
 */
#include "Program.h"

#include "connect/ConnectWindow.h"
#include "peer/Session.h"
#include "peer/window/Attention.h"
#include "platform/SocketControl.h"

Program::Program(Dialogs &dialogs, quint16 port)
    : m_dialogs(dialogs)
    , m_port(port)
{
}

Program::~Program()
{
    delete m_connect;
    delete m_server;
    delete m_client;
}

void Program::setNotifier(Notifier *notifier)
{
    // Kept for windows made later, which get it in makePeer(); those that exist already are
    // updated here.
    m_notifier = notifier;
    for (PeerWindow *peer : {m_server, m_client})
        if (peer)
            peer->findChild<Attention *>()->setNotifier(notifier);
}

void Program::start()
{
    m_connect = new ConnectWindow(*this);
    connect(m_connect, &ConnectWindow::closedByUser, this, &Program::endProgram);
    m_connect->show();
}

ConnectWindow *Program::frmConnect() const
{
    return m_connect;
}

PeerWindow *Program::frmServer()
{
    // Any caller may be the first, even localIP(), so the window can exist long before it is
    // shown. Connecting only on creation keeps one request from running the hand-off twice.
    if (!m_server) {
        m_server = makePeer(PeerWindow::Role::Server);
        connect(m_server->session()->Winsock, &SocketControl::ConnectionRequest, this, &Program::serverHandOff);
    }
    return m_server;
}

PeerWindow *Program::frmClient()
{
    if (!m_client) {
        m_client = makePeer(PeerWindow::Role::Client);
        connect(m_client->session()->Winsock, &SocketControl::Connected, this, &Program::clientHandOff);
        SocketControl *socket = m_client->session()->Winsock;
        connect(socket, &SocketControl::AttemptFailed, this, [this, socket](const QString &reason) {
            // Once the connection stands, nobody waits for word of attempts.
            if (m_connect && !m_active)
                emit attemptFailed(socket->AttemptHost(), reason);
        });
    }
    return m_client;
}

PeerWindow *Program::makePeer(PeerWindow::Role role)
{
    auto *peer = new PeerWindow(role, m_dialogs);
    connect(peer, &PeerWindow::closedByUser, this, &Program::endProgram);
    new Attention(*peer, m_notifier);
    return peer;
}

QString Program::localIP()
{
    return frmServer()->session()->Winsock->LocalIP();
}

QString Program::listen(const QString &caption)
{
    PeerWindow *server = frmServer();
    server->setWindowTitle(caption);
    SocketControl *socket = server->session()->Winsock;
    // Closing first lets a repeated call start afresh, whatever the socket was doing before.
    socket->Close();
    socket->setLocalPort(m_port);
    return socket->Listen() ? QString() : socket->ListenError();
}

void Program::prepareClient(const QString &caption)
{
    frmClient()->setWindowTitle(caption);
}

void Program::attemptConnection(const QString &address)
{
    SocketControl *socket = frmClient()->session()->Winsock;
    const SocketControl::SocketState state = socket->State();
    // Only these two states can spare an attempt; one whose age has reached kAttemptLimitMs is
    // replaced even for the same address.
    const bool underWay = state == SocketControl::sckResolvingHost || state == SocketControl::sckConnecting;
    // An attempt to a far server needs more than one tick; a changed address or a
    // failed attempt is replaced at once.
    if (underWay && socket->AttemptHost() == address && socket->AttemptAgeMs() < kAttemptLimitMs)
        return;
    socket->Close();
    socket->Connect(address, m_port);
}

void Program::serverHandOff(int requestId)
{
    // The hand-off runs once; a later request is refused.
    if (m_active || !m_connect)
        return;
    // The same socket listens and then carries the session, so it stops listening before it
    // accepts.
    SocketControl *socket = m_server->session()->Winsock;
    if (socket->State() != SocketControl::sckClosed)
        socket->Close();
    socket->Accept(requestId);
    showPeer(m_server);
}

void Program::clientHandOff()
{
    if (m_active || !m_connect)
        return;
    // Must come first: another attemptConnection() would find the socket neither resolving nor
    // connecting, and close the connection just made.
    m_connect->stopRetrying();
    showPeer(m_client);
}

void Program::showPeer(PeerWindow *peer)
{
    // Set before anything else, so that whatever the calls below set off already finds the
    // hand-off taken.
    m_active = peer;
    // The nickname as the box holds it now, also when edited after Connect.
    peer->session()->greet(m_connect->nickname());
    peer->show();
    m_connect->closeForHandOff();
}

void Program::endProgram()
{
    // Several windows lead here, but ended() goes out once. The windows themselves live until the
    // destructor.
    if (m_ended)
        return;
    m_ended = true;
    emit ended();
}
