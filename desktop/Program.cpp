#include "Program.h"

#include "adapters/SocketControl.h"
#include "core/PeerText.h"
#include "core/Session.h"
#include "desktop/Attention.h"
#include "desktop/ConnectWindow.h"
#include "desktop/Dialogs.h"
#include "discovery/AvahiBrowser.h"
#include "discovery/AvahiPublisher.h"
#include "discovery/FoundServers.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QTimer>

#include <memory>

Program::Program(Dialogs &dialogs, quint16 port)
    : m_dialogs(dialogs)
    , m_port(port)
    , m_rendezvous(new Rendezvous(port, this))
    , m_found(new FoundServers(this))
{
    // The nickname as the Connect window holds it when the greeting leaves.
    m_rendezvous->setNickname([this] { return m_connect ? m_connect->nickname() : QString(); });
    connect(m_rendezvous, &Rendezvous::connected, this, &Program::handOff);
    connect(m_rendezvous, &Rendezvous::candidateDropped, this, &Program::listenAgain);
    m_rendezvous->setAdmission(Rendezvous::Admission::Ask);
    connect(m_rendezvous, &Rendezvous::admissionWanted, this, &Program::askAdmission);
    connect(m_rendezvous, &Rendezvous::declined, this, [this](const QString &nickname, const QString &address) {
        emit handOffNews(QStringLiteral("Declined %1 (%2)").arg(nickname, address));
    });
    connect(m_rendezvous, &Rendezvous::waitingForServer, this,
            [this] { emit handOffNews(QStringLiteral("Waiting for the server to accept\u2026")); });
    connect(m_rendezvous, &Rendezvous::turnedAway, this, [this] {
        if (m_connect)
            m_connect->stopRetrying();
        emit handOffNews(QStringLiteral("The server declined, or is busy."));
        // The attempts are over; a fresh window for a later Connect.
        if (m_client && !m_active) {
            PeerWindow *old = m_client;
            m_client = nullptr;
            m_waiting = nullptr;
            old->session()->close();
            old->deleteLater();
        }
    });
    connect(m_rendezvous, &Rendezvous::attemptFailed, this, [this](const QString &host, const QString &reason) {
        // Once the connection stands, nobody waits for word of attempts.
        if (m_connect && !m_active)
            emit attemptFailed(host, reason);
    });
}

void Program::setGreetingLimitMs(int ms)
{
    m_rendezvous->setGreetingLimitMs(ms);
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
            if (!m_source && !m_browsingOver && !m_browsingPaused)
                setServiceSource(new AvahiBrowser(QLatin1String(AvahiPublisher::kType), this));
        });
    }
}

void Program::setServiceSource(ServiceSource *source)
{
    m_source = source;
    m_found->setSource(source);
}

void Program::resumeBrowsing()
{
    if (!m_browsingPaused)
        return;
    m_browsingPaused = false;
    if (!m_source && !m_browsingOver)
        setServiceSource(new AvahiBrowser(QLatin1String(AvahiPublisher::kType), this));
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
    if (!m_server)
        m_server = makePeer(PeerWindow::Role::Server);
    return m_server;
}

PeerWindow *Program::frmClient()
{
    if (!m_client)
        m_client = makePeer(PeerWindow::Role::Client);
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
    return frmServer()->session()->Winsock()->LocalIP();
}

QString Program::listen(const QString &caption)
{
    if (m_active)
        return QString();
    PeerWindow *server = frmServer();
    server->setWindowTitle(caption);
    m_waiting = server;
    QString error = m_rendezvous->listen(*server->session());
    if (!error.isEmpty()) {
        if (m_publisher)
            m_publisher->withdraw();
        return error;
    }
    // Announced for as long as we listen, under the nickname. Browsing goes on
    // until the hand-off: the question names a client that discovery listed
    // (nothing is suggested in this role, the address box is off).
    if (!m_publisher) {
        m_publisher = new AvahiPublisher(this);
        connect(m_publisher, &AvahiPublisher::established, this, &Program::resumeBrowsing);
    }
    m_publisher->publish(m_connect ? m_connect->nickname() : QString(), m_port);
    // While the daemon still looks up a server of the same name for our own
    // browser, it would miss that the name is taken: that browser waits until
    // the name is ours.
    if (m_publisher->establishedName().isEmpty() && (!m_source || m_source->parent() == this)) {
        m_browsingPaused = true;
        ServiceSource *source = m_source;
        m_found->setSource(nullptr);
        m_source = nullptr;
        delete source;
    }
    return QString();
}

void Program::prepareClient(const QString &caption)
{
    frmClient()->setWindowTitle(caption);
}

void Program::connectTo(const QString &address, QTimer *timer)
{
    if (m_active)
        return;
    m_rendezvous->setRetryTimer(timer);
    m_waiting = frmClient();
    m_rendezvous->connectTo(*m_waiting->session(), address);
}

void Program::cancelConnecting()
{
    if (m_active)
        return;
    // A connection that stood, if only for a moment, has left its mark on the
    // session: the next try gets a fresh hidden window, as after a refusal.
    PeerWindow *spent = nullptr;
    if (m_waiting) {
        const Session *session = m_waiting->session();
        if (session->Winsock()->State() == SocketControl::sckConnected || !session->strNick().isEmpty()
            || !session->strMyNick().isEmpty())
            spent = m_waiting;
    }
    m_rendezvous->cancel();
    m_waiting = nullptr;
    if (m_publisher)
        m_publisher->withdraw();
    resumeBrowsing();
    if (spent) {
        (spent == m_server ? m_server : m_client) = nullptr;
        spent->session()->close();
        spent->deleteLater();
    }
}

void Program::handOff()
{
    if (m_active || !m_connect || !m_waiting)
        return;
    if (m_waiting == m_client)
        m_connect->stopRetrying();
    showPeer(m_waiting);
}

QString Program::admissionText(const QString &nickname, const QString &address, const QString &hostName) const
{
    QStringList about{address};
    if (!hostName.isEmpty() && hostName != address)
        about << PeerText::inLine(hostName);
    const QList<QHostAddress> ours = QNetworkInterface::allAddresses();
    for (int row = 0; row < m_found->rowCount(); ++row) {
        const QModelIndex index = m_found->index(row);
        const QString listed = SocketControl::plainAddress(index.data(FoundServers::AddressRole).toString());
        // While we listen, a service on one of our addresses at our port is our own.
        const bool ourOwn =
                index.data(FoundServers::PortRole).toUInt() == m_port && ours.contains(QHostAddress(listed));
        if (listed == address && !ourOwn) {
            about << QStringLiteral("found on the network as %1")
                             .arg(index.data(FoundServers::NicknameRole).toString());
            break;
        }
    }
    const QString who = nickname.isEmpty() ? QStringLiteral("A peer without a nickname") : nickname;
    return QStringLiteral("%1 (%2) wants to connect. Accept?").arg(who, about.join(QStringLiteral(", ")));
}

void Program::askAdmission(const QString &nickname, const QString &address)
{
    // The host name only if it comes quickly: the peer waits meanwhile.
    auto asked = std::make_shared<bool>(false);
    auto ask = [this, asked, nickname, address](const QString &hostName) {
        if (*asked || !m_rendezvous->asking())
            return;
        *asked = true;
        const Dialogs::Answer answer = m_dialogs.askAdmission(m_connect, admissionText(nickname, address, hostName),
                                                              QStringLiteral("Connection request"), kAdmissionSeconds);
        m_rendezvous->admit(answer == Dialogs::Yes);
    };
    const int lookup = QHostInfo::lookupHost(address, this, [ask](const QHostInfo &info) {
        ask(info.error() == QHostInfo::NoError ? info.hostName() : QString());
    });
    QTimer::singleShot(kLookupLimitMs, this, [ask, lookup] {
        QHostInfo::abortHostLookup(lookup);
        ask(QString());
    });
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
    m_waiting = nullptr;
    old->session()->close();
    old->deleteLater();
    listen(caption);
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
