#include "Program.h"

#include "core/FileNames.h"
#include "core/Session.h"
#include "core/Words.h"
#include "desktop/AccessKeys.h"
#include "desktop/Attention.h"
#include "desktop/ConnectModel.h"
#include "desktop/ConnectWindow.h"
#include "desktop/Dialogs.h"

#include <memory>

Program::Program(Dialogs &dialogs, quint16 port)
    : m_dialogs(dialogs)
    , m_port(port)
    , m_rendezvous(new Rendezvous(port, this))
    // Over the window that is there: the Connect window, or the Peer window once it
    // has gone, whose conversation goes on meanwhile.
    , m_admission(*m_rendezvous, dialogs, *m_neighbourhood.foundServers(), port,
                  [this] {
                      return AdmissionQuestion::Over{m_connect ? static_cast<QWidget *>(m_connect) : newsWindow(),
                                                     !m_connect};
                  })
    , m_news(*m_rendezvous, m_roster)
    , m_names(std::make_shared<NamesInFlight>())
{
    // The nickname as the Connect window holds it when the greeting leaves; once
    // it has gone, the one of the first hand-off.
    m_rendezvous->setNickname([this] { return nickname(); });
    connect(m_rendezvous, &Rendezvous::connected, this, &Program::handOff);
    m_rendezvous->setAdmission(Rendezvous::Admission::Ask);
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
    return windows + m_roster.others();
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
    m_news.setConnectModel(m_connectModel);
    connect(m_connectModel, &ConnectModel::listenWanted, this, &Program::listen);
    connect(m_connectModel, &ConnectModel::connectWanted, this, &Program::connectTo);
    connect(m_connectModel, &ConnectModel::cancelWanted, this, &Program::cancelConnecting);
    m_connect = new ConnectWindow(*m_connectModel, m_dialogs);
    connect(m_connect, &ConnectWindow::closedByUser, this, &Program::endProgram);
    m_connect->offerFoundServers(m_neighbourhood.foundServers());
    m_connect->show();
    m_neighbourhood.browseSoon();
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
    if (m_roster.active())
        return;
    frmServer()->setWindowTitle(caption);
    m_role = PeerWindow::Role::Server;
    const QString error = m_rendezvous->listen();
    if (!error.isEmpty()) {
        m_neighbourhood.withdraw();
        m_connectModel->notListening(error);
        return;
    }
    // Announced for as long as we listen, under the nickname. Browsing goes on
    // until the hand-off: the question names a client that discovery listed
    // (nothing is suggested in this role, the address box is off).
    m_neighbourhood.announce(m_connectModel->nickname(), m_port);
    m_connectModel->listening();
}

void Program::connectTo(const QString &address, const QString &caption)
{
    if (m_roster.active())
        return;
    frmClient()->setWindowTitle(caption);
    m_role = PeerWindow::Role::Client;
    m_rendezvous->connectTo(address);
}

void Program::cancelConnecting()
{
    if (m_roster.active())
        return;
    // Every connection not handed over goes with it: the windows never had one.
    m_rendezvous->cancel();
    m_neighbourhood.withdraw();
    m_neighbourhood.resumeBrowsing();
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
    PeerWindow *waiting = m_roster.firstWaiting();
    if (m_roster.active() && waiting) {
        attachAgain(waiting, session);
        return;
    }
    if (m_roster.active() && m_roster.roomOpen()) {
        showAnotherPeer(session);
        return;
    }
    if (m_roster.active() || !m_connect) {
        session->close();
        session->deleteLater();
        return;
    }
    PeerWindow *peer = m_role == PeerWindow::Role::Server ? frmServer() : frmClient();
    peer->attach(session);
    showPeer(peer);
}

void Program::showPeer(PeerWindow *peer)
{
    m_roster.setActive(peer);
    m_neighbourhood.stopDiscovery();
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
    m_neighbourhood.stopDiscovery();
    // Whoever waits to be let in goes without a byte, and its question with it.
    // (Once handed off there is nothing left there, and the retry timer is gone.)
    if (!m_roster.active())
        m_rendezvous->cancel();
    emit ended();
}

// Connecting again.

void Program::followHandOff()
{
    connect(m_rendezvous, &Rendezvous::attemptFailed, this, &Program::onAttemptFailed);
    // The end of the run ends the listening or the attempts with it.
    connect(this, &Program::ended, this, [this] {
        if (m_roster.wantsListening())
            m_rendezvous->cancel();
        m_roster.clearWaiting();
        m_roster.closeRoom();
    });
}

void Program::onAttemptFailed(const QString &host, AttemptFailure failure, AttemptNext next)
{
    const QString reason = Words::attemptFailure(failure);
    PeerWindow *again = m_roster.firstWaiting();
    if (m_role == PeerWindow::Role::Client && again) {
        if (next == AttemptNext::Stop)
            m_rendezvous->cancel();
        if (failure == AttemptFailure::TurnedAway) {
            m_news.tellWindows(Words::serverDeclined());
            stoppedAgain(again, QString());
        } else if (next == AttemptNext::Stop) {
            stoppedAgain(again, Words::attemptsStop(host, reason));
        } else if (next == AttemptNext::Wait) {
            m_news.tellWindows(Words::attemptEnded(failure, host, m_port));
        } else if (reason != m_lastFailure) {
            // Every 100 ms the same reason would drown the transcript.
            m_lastFailure = reason;
            m_news.tellWindows(Words::attemptsGoOn(host, reason));
        }
        return;
    }
    // Once the connection stands, nobody waits for word of attempts.
    if (!m_connectModel || m_roster.active())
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
        peer = m_roster.active();
    if (!peer || m_ended || peer->hasPeer() || m_roster.waits(peer))
        return;
    m_lastFailure.clear();
    m_roster.wait(peer);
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
        peer = m_roster.active();
    if (!m_roster.waits(peer))
        return;
    const bool server = m_role == PeerWindow::Role::Server;
    if (!server)
        m_rendezvous->cancel();
    stoppedAgain(peer, server ? Words::stoppedListening() : Words::stoppedTrying(m_rendezvous->host()));
}

void Program::stoppedAgain(PeerWindow *peer, const QString &why)
{
    if (!peer || !m_roster.stopWaiting(peer))
        return;
    keepListening();
    peer->showConnectingAgain(false, why);
}

void Program::attachAgain(PeerWindow *peer, Session *session)
{
    // The same window, its transcript carried on; the session's own notice
    // "Connected to ..." marks where the new one begins.
    m_roster.stopWaiting(peer);
    if (m_roster.isOther(peer))
        peer->setWindowTitle(Words::peerWindowTitle(
                m_caption, session->strNick().isEmpty() ? session->pendingNickname() : session->strNick(),
                session->peerAddress()));
    peer->attach(session);
    keepListening();
}

QString Program::keepListening()
{
    const bool wanted = m_role == PeerWindow::Role::Server && m_roster.wantsListening();
    if (!wanted) {
        if (m_role == PeerWindow::Role::Server && m_rendezvous->listening())
            m_rendezvous->cancel();
        m_neighbourhood.withdraw();
        return QString();
    }
    // With one peer wanted, the hand-off ends the listening, as the first time.
    m_rendezvous->setMaxPeers(m_roster.roomOpen() ? Rendezvous::kMaxPeers : 1);
    if (!m_rendezvous->listening()) {
        QString error = m_rendezvous->listen();
        if (!error.isEmpty()) {
            m_neighbourhood.withdraw();
            return error;
        }
    }
    m_neighbourhood.announceAgain(m_nickname, m_port);
    return QString();
}

// Several peers at once.

void Program::listenForAnother(bool on, PeerWindow *told)
{
    if (m_role != PeerWindow::Role::Server || !m_roster.active() || m_ended || on == m_roster.roomOpen()) {
        showRoom();
        return;
    }
    if (!told)
        told = newsWindow();
    if (on) {
        m_roster.openRoom(told);
        const QString error = keepListening();
        if (!error.isEmpty()) {
            m_roster.closeRoom();
            keepListening();
            told->showAgainNews(Words::notListening(m_port, error));
        } else {
            told->showAgainNews(Words::listeningForAnother(m_port));
        }
    } else {
        // Whoever waits for a question goes without a byte; the peers in stay.
        m_roster.closeRoom();
        keepListening();
        told->showAgainNews(Words::stoppedListeningForAnother());
    }
    showRoom();
}

void Program::showRoom()
{
    for (PeerWindow *peer : peers())
        peer->showListeningForAnother(m_roster.roomOpen());
}

void Program::showAnotherPeer(Session *session)
{
    // As many windows as peers may be in: the oldest whose peer has gone
    // carries on with the newcomer, as if it had listened again.
    const bool full = peers().size() >= Rendezvous::kMaxPeers;
    PeerWindow *peer = full ? m_roster.freeWindow() : makePeer(PeerWindow::Role::Server);
    if (!peer) {
        session->close();
        session->deleteLater();
        return;
    }
    m_roster.addOther(peer);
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
    const bool wasActive = peer == m_roster.active();
    m_roster.leave(peer);
    if (wasActive && m_server == peer)
        m_server = m_roster.active();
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
