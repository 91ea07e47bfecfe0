#include "Program.h"

#include "connect/ConnectWindow.h"
#include "platform/SocketControl.h"

#include <QLineEdit>
#include <QTimer>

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

void Program::start()
{
    m_connect = new ConnectWindow(*this);
    connect(m_connect, &ConnectWindow::closedByUser, this, &Program::endProgram);
    m_connect->show();
}

PeerWindow *Program::frmServer()
{
    if (!m_server) {
        m_server = makePeer(PeerWindow::Role::Server);
        connect(m_server->Winsock, &SocketControl::ConnectionRequest, this, &Program::serverHandOff);
    }
    return m_server;
}

PeerWindow *Program::frmClient()
{
    if (!m_client) {
        m_client = makePeer(PeerWindow::Role::Client);
        connect(m_client->Winsock, &SocketControl::Connected, this, &Program::clientHandOff);
    }
    return m_client;
}

PeerWindow *Program::makePeer(PeerWindow::Role role)
{
    auto *peer = new PeerWindow(role, m_dialogs);
    connect(peer, &PeerWindow::closedByUser, this, &Program::endProgram);
    return peer;
}

void Program::serverHandOff(int requestId)
{
    // The hand-off runs once; a later request is refused.
    if (m_active || !m_connect)
        return;
    SocketControl *socket = m_server->Winsock;
    if (socket->State() != SocketControl::sckClosed)
        socket->Close();
    socket->Accept(requestId);
    showPeer(m_server);
}

void Program::clientHandOff()
{
    if (m_active || !m_connect)
        return;
    m_connect->tmrClient->stop();
    showPeer(m_client);
}

void Program::showPeer(PeerWindow *peer)
{
    m_active = peer;
    // The nickname as the box holds it now, also when edited after Connect.
    const QString nickname = m_connect->txtName->text();
    peer->greet(nickname);
    peer->strMyNick = nickname;
    peer->show();
    m_connect->closeForHandOff();
}

void Program::endProgram()
{
    if (m_ended)
        return;
    m_ended = true;
    emit ended();
}
