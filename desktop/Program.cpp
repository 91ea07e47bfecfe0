#include "Program.h"

#include "adapters/SocketControl.h"
#include "core/PeerText.h"
#include "core/Session.h"
#include "core/Words.h"
#include "desktop/AccessKeys.h"
#include "desktop/Attention.h"
#include "desktop/ConnectModel.h"
#include "desktop/ConnectWindow.h"
#include "desktop/Dialogs.h"
#include "discovery/AvahiBrowser.h"
#include "discovery/AvahiPublisher.h"
#include "discovery/FoundServers.h"

#include <QElapsedTimer>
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
    // The nickname as the Connect window holds it when the greeting leaves; once
    // it has gone, the one of the first hand-off.
    m_rendezvous->setNickname([this] { return m_connectModel ? m_connectModel->nickname() : m_nickname; });
    connect(m_rendezvous, &Rendezvous::connected, this, &Program::handOff);
    m_rendezvous->setAdmission(Rendezvous::Admission::Ask);
    connect(m_rendezvous, &Rendezvous::admissionWanted, this, &Program::askAdmission);
    connect(m_rendezvous, &Rendezvous::admissionVoid, this, [this](quint64 id) {
        if (id != m_admissionId)
            return;
        m_admissionId = 0;
        Dialogs::dismiss(m_admissionBox);
    });
    followHandOff();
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
    m_connectModel = new ConnectModel(localIP(), m_port, this);
    connect(m_connectModel, &ConnectModel::listenWanted, this, &Program::listen);
    connect(m_connectModel, &ConnectModel::connectWanted, this, &Program::connectTo);
    connect(m_connectModel, &ConnectModel::cancelWanted, this, &Program::cancelConnecting);
    m_connect = new ConnectWindow(*m_connectModel, m_dialogs);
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

ConnectModel *Program::connectModel() const
{
    return m_connectModel;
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
    connect(peer, &PeerWindow::connectAgainWanted, this,
            [this](bool again) { again ? connectAgain() : stopConnectingAgain(); });
    new Attention(*peer, m_notifier);
    AccessKeys::keepOutOfTyping(peer);
    return peer;
}

QString Program::localIP()
{
    frmServer(); // the server-role window exists, hidden, from the start
    return Rendezvous::localAddress();
}

void Program::listen(const QString &caption)
{
    if (m_active)
        return;
    frmServer()->setWindowTitle(caption);
    m_role = PeerWindow::Role::Server;
    const QString error = m_rendezvous->listen();
    if (!error.isEmpty()) {
        if (m_publisher)
            m_publisher->withdraw();
        m_connectModel->notListening(error);
        return;
    }
    // Announced for as long as we listen, under the nickname. Browsing goes on
    // until the hand-off: the question names a client that discovery listed
    // (nothing is suggested in this role, the address box is off).
    if (!m_publisher) {
        m_publisher = new AvahiPublisher(this);
        connect(m_publisher, &AvahiPublisher::established, this, &Program::resumeBrowsing);
    }
    m_publisher->publish(m_connectModel->nickname(), m_port);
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
    m_connectModel->listening();
}

void Program::connectTo(const QString &address, const QString &caption)
{
    if (m_active)
        return;
    frmClient()->setWindowTitle(caption);
    m_role = PeerWindow::Role::Client;
    m_rendezvous->connectTo(address);
}

void Program::cancelConnecting()
{
    if (m_active)
        return;
    // Every connection not handed over goes with it: the windows never had one.
    m_rendezvous->cancel();
    if (m_publisher)
        m_publisher->withdraw();
    resumeBrowsing();
}

void Program::handOff()
{
    Session *session = m_rendezvous->takeSession();
    if (!session)
        return;
    if (m_active && m_connectingAgain) {
        attachAgain(session);
        return;
    }
    if (m_active || !m_connect) {
        session->close();
        session->deleteLater();
        return;
    }
    PeerWindow *peer = m_role == PeerWindow::Role::Server ? frmServer() : frmClient();
    peer->attach(session);
    showPeer(peer);
}

QString Program::admissionText(const QString &nickname, const QString &address, const QString &hostName) const
{
    QStringList about;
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
            about << Words::foundOnNetworkAs(PeerText::inLine(index.data(FoundServers::NicknameRole).toString()));
            break;
        }
    }
    return Words::admissionBox(Words::admissionQuestion(address, about, nickname));
}

void Program::askAdmission(const Rendezvous::Request &request)
{
    // The host name only if it comes quickly: the peer waits meanwhile.
    auto asked = std::make_shared<bool>(false);
    QElapsedTimer since;
    since.start();
    auto ask = [this, asked, request, since](const QString &hostName) {
        if (*asked || m_rendezvous->asking() != request.id)
            return;
        *asked = true;
        Dialogs::dismiss(m_admissionBox);
        m_admissionId = request.id;
        // The time limit runs from the question, the lookup's wait included.
        const int seconds = int(qMax<qint64>(1, (Rendezvous::kAdmissionMs - since.elapsed() + 999) / 1000));
        // Over the window that is there: the Connect window, or the Peer window once it has gone.
        QWidget *boxParent = m_connect ? static_cast<QWidget *>(m_connect) : m_active;
        m_admissionBox = m_dialogs.askAdmission(
                boxParent, admissionText(request.nickname, request.address, hostName), Words::admissionTitle(), seconds,
                [self = QPointer<Program>(this), id = request.id](Dialogs::Answer answer) {
                    if (!self)
                        return;
                    if (self->m_admissionId == id)
                        self->m_admissionId = 0;
                    self->m_rendezvous->admit(id, answer == Dialogs::Yes);
                });
    };
    const int lookup = QHostInfo::lookupHost(request.address, this, [ask](const QHostInfo &info) {
        ask(info.error() == QHostInfo::NoError ? info.hostName() : QString());
    });
    QTimer::singleShot(kLookupLimitMs, this, [ask, lookup] {
        QHostInfo::abortHostLookup(lookup);
        ask(QString());
    });
}

void Program::showPeer(PeerWindow *peer)
{
    m_active = peer;
    stopDiscovery();
    // What connecting again needs once the Connect window has gone.
    m_nickname = m_connectModel->nickname();
    peer->setAgainAddress(m_rendezvous->host());
    peer->show();
    m_connectModel->handedOff();
    m_connect->closeForHandOff();
    m_connectModel->deleteLater();
}

void Program::endProgram()
{
    if (m_ended)
        return;
    m_ended = true;
    stopDiscovery();
    // Whoever waits to be let in goes without a byte, and its question with it.
    // (Once handed off there is nothing left there, and the retry timer is gone.)
    if (!m_active)
        m_rendezvous->cancel();
    emit ended();
}

// Connecting again.

void Program::followHandOff()
{
    connect(m_rendezvous, &Rendezvous::declined, this,
            [this](const QString &nickname, const QString &address, Rendezvous::Decline how) {
                const bool unanswered = how == Rendezvous::Decline::Unanswered;
                if (m_connectModel)
                    unanswered ? m_connectModel->unanswered(nickname, address)
                               : m_connectModel->declined(nickname, address);
                tellAgain(unanswered ? Words::unansweredAdmission(nickname, address)
                                     : Words::declinedAdmission(nickname, address));
            });
    connect(m_rendezvous, &Rendezvous::questionsPaused, this, [this](int declines, int seconds) {
        if (m_connectModel)
            m_connectModel->questionsPaused(declines, seconds);
        tellAgain(Words::questionsPaused(declines, seconds));
    });
    connect(m_rendezvous, &Rendezvous::refusedAgain, this, [this](const QString &nickname, const QString &address) {
        if (m_connectModel)
            m_connectModel->refusedAgain(nickname, address);
        tellAgain(Words::turnedAway(nickname, address));
    });
    connect(m_rendezvous, &Rendezvous::waitingForServer, this, [this] {
        if (m_connectModel)
            m_connectModel->waitingForServer();
        tellAgain(Words::waitingForServer());
    });
    connect(m_rendezvous, &Rendezvous::acceptingStalled, this, [this](const QString &reason) {
        if (m_connectModel)
            m_connectModel->acceptingStalled(reason);
        tellAgain(Words::acceptingStalled(reason));
    });
    connect(m_rendezvous, &Rendezvous::attemptFailed, this, &Program::onAttemptFailed);
    // The end of the run ends the listening or the attempts with it.
    connect(this, &Program::ended, this, [this] {
        if (m_connectingAgain)
            m_rendezvous->cancel();
        m_connectingAgain = false;
    });
}

void Program::onAttemptFailed(const QString &host, AttemptFailure failure, AttemptNext next)
{
    const QString reason = Words::attemptFailure(failure);
    if (m_connectingAgain) {
        if (next == AttemptNext::Stop)
            m_rendezvous->cancel();
        if (failure == AttemptFailure::TurnedAway) {
            tellAgain(Words::serverDeclined());
            stoppedAgain(QString());
        } else if (next == AttemptNext::Stop) {
            stoppedAgain(Words::attemptsStop(host, reason));
        } else if (next == AttemptNext::Wait) {
            tellAgain(Words::attemptEnded(failure, host, m_port));
        } else if (reason != m_lastFailure) {
            // Every 100 ms the same reason would drown the transcript.
            m_lastFailure = reason;
            tellAgain(Words::attemptsGoOn(host, reason));
        }
        return;
    }
    // Once the connection stands, nobody waits for word of attempts.
    if (!m_connectModel || m_active)
        return;
    if (next == AttemptNext::Stop)
        cancelConnecting();
    if (failure == AttemptFailure::TurnedAway)
        m_connectModel->turnedAway();
    else if (next == AttemptNext::Stop)
        m_connectModel->attemptsEnded(host, reason, failure == AttemptFailure::HostNotFound);
    else if (next == AttemptNext::Wait)
        m_connectModel->serverSilent(Words::attemptEnded(failure, host, m_port));
    else
        m_connectModel->attemptFailed(host, reason);
}

void Program::connectAgain()
{
    if (!m_active || m_ended || m_connectingAgain || m_active->hasPeer())
        return;
    m_lastFailure.clear();
    m_connectingAgain = true;
    if (m_role == PeerWindow::Role::Server) {
        const QString error = m_rendezvous->listen();
        if (!error.isEmpty()) {
            stoppedAgain(Words::notListening(m_port, error));
            return;
        }
        // Announced again for as long as it listens, as the first time.
        if (m_publisher)
            m_publisher->publish(m_nickname, m_port);
        m_active->showConnectingAgain(true, Words::listeningOnPort(m_port));
        return;
    }
    m_rendezvous->connectTo(m_rendezvous->host());
    m_active->showConnectingAgain(true, Words::tryingToReach(m_rendezvous->host()));
}

void Program::stopConnectingAgain()
{
    if (!m_connectingAgain)
        return;
    m_rendezvous->cancel();
    stoppedAgain(m_role == PeerWindow::Role::Server ? Words::stoppedListening()
                                                    : Words::stoppedTrying(m_rendezvous->host()));
}

void Program::stoppedAgain(const QString &why)
{
    if (!m_connectingAgain)
        return;
    m_connectingAgain = false;
    if (m_publisher)
        m_publisher->withdraw();
    if (m_active)
        m_active->showConnectingAgain(false, why);
}

void Program::tellAgain(const QString &text)
{
    if (m_connectingAgain && m_active)
        m_active->showAgainNews(text);
}

void Program::attachAgain(Session *session)
{
    // The same window, its transcript carried on; the session's own notice
    // "Connected to ..." marks where the new one begins.
    m_connectingAgain = false;
    if (m_publisher)
        m_publisher->withdraw();
    m_active->attach(session);
}

// Ending without a question.

void Program::closeWithoutQuestions()
{
    for (PeerWindow *peer : {m_server, m_client}) {
        if (peer)
            peer->setClosingAsks(false);
    }
}

void Program::endAtOnce()
{
    if (m_ended)
        return;
    closeWithoutQuestions();
    if (m_active)
        m_active->close();
    if (m_connect)
        m_connect->close();
    endProgram();
}
