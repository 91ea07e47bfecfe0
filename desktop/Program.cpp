#include "Program.h"

#include "adapters/SocketControl.h"
#include "core/FileNames.h"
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
    , m_names(std::make_shared<NamesInFlight>())
{
    // The nickname as the Connect window holds it when the greeting leaves; once
    // it has gone, the one of the first hand-off.
    m_rendezvous->setNickname([this] { return nickname(); });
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
    qDeleteAll(allWindows());
}

QList<PeerWindow *> Program::allWindows() const
{
    QList<PeerWindow *> windows;
    for (PeerWindow *peer : {m_server, m_client}) {
        if (peer)
            windows << peer;
    }
    return windows + m_others;
}

QList<PeerWindow *> Program::peers() const
{
    return m_active ? QList<PeerWindow *>{m_active} + m_others : QList<PeerWindow *>();
}

QString Program::nickname() const
{
    return m_connectModel ? m_connectModel->nickname() : m_nickname;
}

void Program::setNotifier(Notifier *notifier)
{
    m_notifier = notifier;
    for (PeerWindow *peer : allWindows())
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
    connect(peer, &PeerWindow::closedByUser, this, [this, peer] { peerClosed(peer); });
    connect(peer, &PeerWindow::connectAgainWanted, this,
            [this, peer](bool again) { again ? connectAgain(peer) : stopConnectingAgain(peer); });
    connect(peer, &PeerWindow::listenForAnotherWanted, this, [this, peer](bool on) { listenForAnother(on, peer); });
    connect(peer, &PeerWindow::connectToAnotherWanted, this, [this] { emit connectToAnotherWanted(nickname()); });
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
    // Files saved in one folder from several peers take names apart.
    session->setNamesInFlight(m_names);
    // The oldest window that waits for a peer takes it; else, while listening for
    // another peer, a window of its own.
    m_waiting.removeAll(nullptr);
    if (m_active && !m_waiting.isEmpty()) {
        attachAgain(m_waiting.first(), session);
        return;
    }
    if (m_active && m_room == Room::ManyPeers) {
        showAnotherPeer(session);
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
        // Over the window that is there: the Connect window, or the Peer window once it
        // has gone, whose conversation goes on meanwhile.
        QWidget *boxParent = m_connect ? static_cast<QWidget *>(m_connect) : newsWindow();
        m_admissionBox = m_dialogs.askAdmission(
                boxParent, admissionText(request.nickname, request.address, hostName), Words::admissionTitle(), seconds,
                !m_connect, [self = QPointer<Program>(this), id = request.id](Dialogs::Answer answer) {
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
    m_caption = peer->windowTitle();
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
    connect(m_rendezvous, &Rendezvous::refusedFull, this,
            [this](const QString &nickname, const QString &address, int maxPeers) {
                tellAgain(Words::refusedFull(nickname, address, maxPeers));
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
        if (!m_waiting.isEmpty() || m_room == Room::ManyPeers)
            m_rendezvous->cancel();
        m_waiting.clear();
        m_room = Room::OnePeer;
    });
}

void Program::onAttemptFailed(const QString &host, AttemptFailure failure, AttemptNext next)
{
    const QString reason = Words::attemptFailure(failure);
    m_waiting.removeAll(nullptr);
    if (m_role == PeerWindow::Role::Client && !m_waiting.isEmpty()) {
        PeerWindow *again = m_waiting.first();
        if (next == AttemptNext::Stop)
            m_rendezvous->cancel();
        if (failure == AttemptFailure::TurnedAway) {
            tellAgain(Words::serverDeclined());
            stoppedAgain(again, QString());
        } else if (next == AttemptNext::Stop) {
            stoppedAgain(again, Words::attemptsStop(host, reason));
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

void Program::connectAgain(PeerWindow *peer)
{
    if (!peer)
        peer = m_active;
    if (!peer || m_ended || peer->hasPeer() || m_waiting.contains(peer))
        return;
    m_lastFailure.clear();
    m_waiting.append(peer);
    if (m_role == PeerWindow::Role::Server) {
        // Announced again for as long as it listens, as the first time.
        const QString error = keepListening();
        if (!error.isEmpty()) {
            stoppedAgain(peer, Words::notListening(m_port, error));
            return;
        }
        peer->showConnectingAgain(true, Words::listeningOnPort(m_port));
        return;
    }
    m_rendezvous->connectTo(m_rendezvous->host());
    peer->showConnectingAgain(true, Words::tryingToReach(m_rendezvous->host()));
}

void Program::stopConnectingAgain(PeerWindow *peer)
{
    if (!peer)
        peer = m_active;
    if (!m_waiting.contains(peer))
        return;
    const bool server = m_role == PeerWindow::Role::Server;
    if (!server)
        m_rendezvous->cancel();
    stoppedAgain(peer, server ? Words::stoppedListening() : Words::stoppedTrying(m_rendezvous->host()));
}

void Program::stoppedAgain(PeerWindow *peer, const QString &why)
{
    if (!peer || !m_waiting.contains(peer))
        return;
    m_waiting.removeAll(peer);
    keepListening();
    peer->showConnectingAgain(false, why);
}

void Program::tellAgain(const QString &text)
{
    // The windows that wait for a peer, and the one that listens for another.
    QList<PeerWindow *> told;
    for (const QPointer<PeerWindow> &peer : std::as_const(m_waiting)) {
        if (peer)
            told << peer;
    }
    PeerWindow *news = newsWindow();
    if (m_room == Room::ManyPeers && news && !told.contains(news))
        told << news;
    for (PeerWindow *peer : std::as_const(told))
        peer->showAgainNews(text);
}

PeerWindow *Program::newsWindow() const
{
    if (m_room == Room::ManyPeers && m_roomTold)
        return m_roomTold;
    for (const QPointer<PeerWindow> &peer : m_waiting) {
        if (peer)
            return peer;
    }
    return m_active;
}

void Program::attachAgain(PeerWindow *peer, Session *session)
{
    // The same window, its transcript carried on; the session's own notice
    // "Connected to ..." marks where the new one begins.
    m_waiting.removeAll(peer);
    if (m_others.contains(peer))
        peer->setWindowTitle(Words::peerWindowTitle(
                m_caption, session->strNick().isEmpty() ? session->pendingNickname() : session->strNick(),
                session->peerAddress()));
    peer->attach(session);
    keepListening();
}

QString Program::keepListening()
{
    const bool wanted = m_role == PeerWindow::Role::Server && (m_room == Room::ManyPeers || !m_waiting.isEmpty());
    if (!wanted) {
        if (m_role == PeerWindow::Role::Server && m_rendezvous->listening())
            m_rendezvous->cancel();
        if (m_publisher)
            m_publisher->withdraw();
        return QString();
    }
    // With one peer wanted, the hand-off ends the listening, as the first time.
    m_rendezvous->setMaxPeers(m_room == Room::ManyPeers ? Rendezvous::kMaxPeers : 1);
    if (!m_rendezvous->listening()) {
        QString error = m_rendezvous->listen();
        if (!error.isEmpty()) {
            if (m_publisher)
                m_publisher->withdraw();
            return error;
        }
    }
    if (m_publisher)
        m_publisher->publish(m_nickname, m_port);
    return QString();
}

// Several peers at once.

void Program::listenForAnother(bool on, PeerWindow *told)
{
    const bool many = m_room == Room::ManyPeers;
    if (m_role != PeerWindow::Role::Server || !m_active || m_ended || on == many) {
        showRoom();
        return;
    }
    if (!told)
        told = newsWindow();
    if (on) {
        m_room = Room::ManyPeers;
        m_roomTold = told;
        const QString error = keepListening();
        if (!error.isEmpty()) {
            m_room = Room::OnePeer;
            keepListening();
            told->showAgainNews(Words::notListening(m_port, error));
        } else {
            told->showAgainNews(Words::listeningForAnother(m_port));
        }
    } else {
        // Whoever waits for a question goes without a byte; the peers in stay.
        m_room = Room::OnePeer;
        keepListening();
        told->showAgainNews(Words::stoppedListeningForAnother());
    }
    showRoom();
}

void Program::showRoom()
{
    for (PeerWindow *peer : peers())
        peer->showListeningForAnother(m_room == Room::ManyPeers);
}

void Program::showAnotherPeer(Session *session)
{
    PeerWindow *peer = nullptr;
    if (peers().size() >= Rendezvous::kMaxPeers) {
        // As many windows as peers may be in: the oldest whose peer has gone
        // carries on with the newcomer, as if it had listened again.
        for (PeerWindow *open : peers()) {
            if (!open->hasPeer() && !m_waiting.contains(open)) {
                peer = open;
                break;
            }
        }
        if (!peer) {
            session->close();
            session->deleteLater();
            return;
        }
    } else {
        peer = makePeer(PeerWindow::Role::Server);
        m_others.append(peer);
    }
    if (!m_others.contains(peer))
        m_others.append(peer);
    attachAgain(peer, session);
    peer->showListeningForAnother(true);
    peer->show();
}

void Program::peerClosed(PeerWindow *peer)
{
    if (m_closingAll)
        return;
    QList<PeerWindow *> open = peers();
    open.removeAll(peer);
    if (open.isEmpty()) {
        endProgram();
        return;
    }
    // That conversation only: the others go on.
    m_waiting.removeAll(peer);
    if (peer == m_active) {
        m_active = m_others.takeFirst();
        if (m_server == peer)
            m_server = m_active;
    } else {
        m_others.removeAll(peer);
    }
    if (m_roomTold == peer)
        m_roomTold = m_active;
    keepListening();
    peer->deleteLater();
}

// Ending without a question.

void Program::closeWithoutQuestions()
{
    for (PeerWindow *peer : allWindows())
        peer->setClosingAsks(false);
}

void Program::endAtOnce()
{
    if (m_ended)
        return;
    closeWithoutQuestions();
    m_closingAll = true;
    for (PeerWindow *peer : peers())
        peer->close();
    if (m_connect)
        m_connect->close();
    endProgram();
}
