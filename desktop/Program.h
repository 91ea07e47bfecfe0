#pragma once

#include "core/AttemptFailure.h"
#include "core/Rendezvous.h"
#include "desktop/AdmissionQuestion.h"
#include "desktop/Dialogs.h"
#include "desktop/HandOffNews.h"
#include "desktop/Neighbourhood.h"
#include "desktop/PeerRoster.h"
#include "desktop/PeerWindow.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AvahiPublisher;
class NamesInFlight;
class ConnectModel;
class ConnectWindow;
class Notifier;
class FoundServers;
class ServiceSource;

// Leads one run of the program from the Connect window to a Peer window: it
// listens or connects as the Connect window's model asks, tells it and the Peer
// windows the hand-off's news, hands the session over, and ends the run. Two runs
// can live in one process and talk over loopback on a port of their own.
//
// In the Server role the run may hold more peers (listening for another peer):
// each one let in gets a Peer window of its own, and the run ends with its last
// Peer window. A session handed over goes to the oldest window that listens again
// for a new peer, if one does; else, while listening for another peer is on, to a
// new window, or, with kMaxPeers windows open, to the one whose peer left first.
class Program : public QObject
{
    Q_OBJECT
public:
    explicit Program(Dialogs &dialogs, quint16 port = Rendezvous::kPort);
    ~Program() override;

    // Who calls the user back to a Peer window in the background; none by default.
    void setNotifier(Notifier *notifier);
    // The names the files on their way take, shared with the other runs of the
    // process; the run has its own by default.
    void shareNamesInFlight(std::shared_ptr<NamesInFlight> names) { m_names = std::move(names); }

    // Loads and shows the Connect window.
    void start();

    // Where the servers suggested in the Client role come from; set before
    // start(). Without one, the run browses with Avahi on the system bus.
    void setServiceSource(ServiceSource *source) { m_neighbourhood.setServiceSource(source); }
    FoundServers *foundServers() const { return m_neighbourhood.foundServers(); }
    // The announcement of our server while it listens; made when first listening.
    AvahiPublisher *publisher() const { return m_neighbourhood.publisher(); }

    // The Connect window and what it shows, until the hand-off.
    ConnectWindow *frmConnect() const;
    ConnectModel *connectModel() const;
    // Each Peer window comes into being, hidden, when first used.
    PeerWindow *frmServer();
    PeerWindow *frmClient();
    // The Peer window that took over at hand-off, if any; the next one once it closed.
    PeerWindow *activePeer() const { return m_roster.active(); }
    // Every Peer window that shows a conversation, in the order they came.
    QList<PeerWindow *> peers() const { return m_roster.peers(); }

    // This machine's address, as the Connect window offers it.
    QString localIP();
    Rendezvous *rendezvous() const { return m_rendezvous; }

    // Once the peer has gone: listens or tries again for the Peer window that took
    // over, in its role, as the same nickname, to the same address. The next
    // hand-off attaches the new session to that window. Stopped by the user, or
    // by the end of the run.
    void connectAgain(PeerWindow *peer = nullptr);
    void stopConnectingAgain(PeerWindow *peer = nullptr);
    // Some window listens or tries again.
    bool connectingAgain() const { return m_roster.anyWaiting(); }

    // Server role, once handed off: listening goes on behind the conversations, up
    // to Rendezvous::kMaxPeers peers in, each in a Peer window of its own. Off, the
    // listening stops (unless a window listens again) and only connections not
    // let in go. told is the window the listening's news goes to.
    void listenForAnother(bool on, PeerWindow *told = nullptr);
    bool listeningForAnother() const { return m_roster.roomOpen(); }
    // The nickname the run greets with.
    QString nickname() const;

    // The run is about to end without its user (logging out): closing asks nothing.
    void closeWithoutQuestions();
    // A signal, or the session's end: every window closes as if its user had
    // closed it, and none asks first.
    void endAtOnce();

    quint16 port() const { return m_port; }
    bool hasEnded() const { return m_ended; }

    // How long a reverse lookup of a peer's address may take before its question
    // opens (within the hand-off's time limit for the answer).
    static constexpr int kLookupLimitMs = AdmissionQuestion::kLookupLimitMs;
    // The question as the Server user sees it.
    QString admissionText(const QString &nickname, const QString &address, const QString &hostName) const
    {
        return m_admission.text(nickname, address, hostName);
    }

signals:
    void ended();
    // Client role: the user wants another Connect window, for another server.
    void connectToAnotherWanted(const QString &nickname);

private:
    // What the Connect window asks of the run.
    // Server role: listens on the port, under the caption the Peer window will have.
    void listen(const QString &caption);
    // Client role: tries address every Rendezvous::kRetryMs until a connection stands.
    void connectTo(const QString &address, const QString &caption);
    // Either role: ends the listening, with its announcement, or the attempts,
    // so that the user can choose again; a connection that stands is left alone.
    void cancelConnecting();
    // Tells how the attempts fare in the Connect window, or, once it has gone, in
    // the Peer window that connects again (m_news tells the rest of the hand-off's
    // news); the end of the run ends the listening.
    void followHandOff();
    void onAttemptFailed(const QString &host, AttemptFailure failure, AttemptNext next);
    PeerWindow *makePeer(PeerWindow::Role role);
    void handOff();
    void showPeer(PeerWindow *peer);
    void endProgram();
    void attachAgain(PeerWindow *peer, Session *session);
    void stoppedAgain(PeerWindow *peer, const QString &why);
    // Another peer let in: its own window, within the bound.
    void showAnotherPeer(Session *session);
    void peerClosed(PeerWindow *peer);
    // Listens while a window waits for a peer or listening for another is on;
    // announces the server for as long.
    QString keepListening();
    void showRoom();
    // Where the listening's news and questions go once the Connect window has gone.
    PeerWindow *newsWindow() const { return m_roster.newsWindow(); }
    QList<PeerWindow *> allWindows() const;

    Dialogs &m_dialogs;
    quint16 m_port;
    QPointer<ConnectModel> m_connectModel;
    QPointer<ConnectWindow> m_connect;
    PeerWindow *m_server = nullptr;
    PeerWindow *m_client = nullptr;
    Rendezvous *m_rendezvous;
    PeerWindow::Role m_role = PeerWindow::Role::Server; // the role that listens or connects
    bool m_ended = false;
    Notifier *m_notifier = nullptr;
    Neighbourhood m_neighbourhood;
    AdmissionQuestion m_admission;
    PeerRoster m_roster;
    HandOffNews m_news;

    // Connecting again after the Connect window has gone.
    QString m_nickname;    // the one greeted with at the first hand-off
    QString m_lastFailure; // of the attempts: told once until it changes

    QString m_caption;         // the first Peer window's, which the others add to
    bool m_closingAll = false; // every window closes: none ends alone
    std::shared_ptr<NamesInFlight> m_names;
};
