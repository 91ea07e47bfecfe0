#include "Program.h"

#include "adapters/SocketControl.h"
#include "core/Session.h"
#include "desktop/Attention.h"
#include "desktop/ConnectWindow.h"
#include "discovery/AvahiBrowser.h"
#include "discovery/AvahiPublisher.h"
#include "discovery/FoundServers.h"

#include <QTimer>

Program::Program(Dialogs &dialogs, quint16 port)
    : m_dialogs(dialogs)
    , m_port(port)
    , m_found(new FoundServers(this))
{
    m_greetingTimer = new QTimer(this);
    m_greetingTimer->setSingleShot(true);
    m_greetingTimer->setInterval(kGreetingLimitMs);
    connect(m_greetingTimer, &QTimer::timeout, this, &Program::candidateFailed);
}

void Program::setGreetingLimitMs(int ms)
{
    m_greetingTimer->setInterval(ms);
}

Program::~Program()
{
    delete m_connect;
    delete m_server;
    delete m_client;
}

void Program::setNotifier(Notifier *notifier)
{
    m_notifier = notifier;
    for (PeerWindow *peer : {m_server, m_client})
        if (peer)
            peer->findChild<Attention *>()->setNotifier(notifier);
}

void Program::start()
{
    m_connect = new ConnectWindow(*this);
    connect(m_connect, &ConnectWindow::closedByUser, this, &Program::endProgram);
    m_connect->offerFoundServers(m_found);
    m_connect->show();
    // Browsing starts once the window is up: the bus never delays it.
    if (!m_source) {
        QTimer::singleShot(0, this, [this] {
            if (!m_source && !m_browsingOver)
                setServiceSource(new AvahiBrowser(QLatin1String(AvahiPublisher::kType), this));
        });
    }
}

void Program::setServiceSource(ServiceSource *source)
{
    m_source = source;
    m_found->setSource(source);
}

void Program::stopBrowsing()
{
    // Our own browser goes at once, its lookups with it; a source given from
    // outside belongs to its giver.
    m_browsingOver = true;
    ServiceSource *source = m_source;
    m_found->setSource(nullptr);
    m_source = nullptr;
    if (source && source->parent() == this)
        delete source;
}

void Program::stopDiscovery()
{
    stopBrowsing();
    if (m_publisher)
        m_publisher->withdraw();
}

ConnectWindow *Program::frmConnect() const
{
    return m_connect;
}

PeerWindow *Program::frmServer()
{
    if (!m_server) {
        m_server = makePeer(PeerWindow::Role::Server);
        connect(m_server->session()->Winsock, &SocketControl::ConnectionRequest, this, &Program::serverHandOff);
        connect(m_server->session(), &Session::firstMessage, this, &Program::candidateSpoke);
        connect(m_server->session(), &Session::peerLeft, this, &Program::candidateFailed);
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
    m_candidate = nullptr;
    m_greetingTimer->stop();
    PeerWindow *server = frmServer();
    server->setWindowTitle(caption);
    SocketControl *socket = server->session()->Winsock;
    socket->Close();
    socket->setLocalPort(m_port);
    if (!socket->Listen()) {
        if (m_publisher)
            m_publisher->withdraw();
        return socket->ListenError();
    }
    // Announced for as long as we listen, under the nickname. Nothing is
    // suggested in this role; and while the daemon still looks up a server of
    // the same name for us, it would miss that the name is taken.
    stopBrowsing();
    if (!m_publisher)
        m_publisher = new AvahiPublisher(this);
    m_publisher->publish(m_connect ? m_connect->nickname() : QString(), m_port);
    return QString();
}

void Program::prepareClient(const QString &caption)
{
    frmClient()->setWindowTitle(caption);
}

void Program::attemptConnection(const QString &address)
{
    SocketControl *socket = frmClient()->session()->Winsock;
    const SocketControl::SocketState state = socket->State();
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
    if (m_active || m_candidate || !m_connect)
        return;
    SocketControl *socket = m_server->session()->Winsock;
    if (socket->State() != SocketControl::sckClosed)
        socket->Close();
    socket->Accept(requestId);
    // A port scan connects and goes, saying nothing: the window takes over only once
    // the peer has said something. Our greeting goes out at once all the same.
    m_candidate = m_server;
    m_greetingTimer->start();
    m_server->session()->greet(m_connect->nickname());
}

void Program::candidateSpoke()
{
    if (!m_candidate || m_candidate != m_server)
        return;
    m_candidate = nullptr;
    m_greetingTimer->stop();
    showPeer(m_server);
}

void Program::candidateFailed()
{
    if (!m_candidate)
        return;
    m_candidate = nullptr;
    m_greetingTimer->stop();
    // Not from inside the failing session's own signal.
    QMetaObject::invokeMethod(this, &Program::listenAgain, Qt::QueuedConnection);
}

void Program::listenAgain()
{
    if (m_active || !m_connect || !m_server)
        return;
    // A fresh window and session, hidden as before: nothing of the failed
    // connection stays, and the user has seen nothing of it.
    PeerWindow *old = m_server;
    const QString caption = old->windowTitle();
    m_server = nullptr;
    old->session()->close();
    old->deleteLater();
    listen(caption);
}

void Program::clientHandOff()
{
    if (m_active || !m_connect)
        return;
    m_connect->stopRetrying();
    m_client->session()->greet(m_connect->nickname());
    showPeer(m_client);
}

void Program::showPeer(PeerWindow *peer)
{
    m_active = peer;
    stopDiscovery();
    peer->show();
    m_connect->closeForHandOff();
}

void Program::endProgram()
{
    if (m_ended)
        return;
    m_ended = true;
    stopDiscovery();
    emit ended();
}
