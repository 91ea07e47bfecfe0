#pragma once

#include "core/AttemptFailure.h"
#include "core/Rendezvous.h"
#include "desktop/Dialogs.h"
#include "desktop/PeerWindow.h"

#include <QObject>
#include <QPointer>

class AvahiPublisher;
class ConnectModel;
class ConnectWindow;
class Notifier;
class FoundServers;
class ServiceSource;

// Leads one run of the program from the Connect window to a Peer window: it
// listens or connects as the Connect window's model asks, tells it and the Peer
// windows the hand-off's news, hands the session over, and ends the run. Two runs
// can live in one process and talk over loopback on a port of their own.
class Program : public QObject
{
    Q_OBJECT
public:
    explicit Program(Dialogs &dialogs, quint16 port = Rendezvous::kPort);
    ~Program() override;

    // Who calls the user back to a Peer window in the background; none by default.
    void setNotifier(Notifier *notifier);

    // Loads and shows the Connect window.
    void start();

    // Where the servers suggested in the Client role come from; set before
    // start(). Without one, the run browses with Avahi on the system bus.
    void setServiceSource(ServiceSource *source);
    FoundServers *foundServers() const { return m_found; }
    // The announcement of our server while it listens; made when first listening.
    AvahiPublisher *publisher() const { return m_publisher; }

    // The Connect window and what it shows, until the hand-off.
    ConnectWindow *frmConnect() const;
    ConnectModel *connectModel() const;
    // Each Peer window comes into being, hidden, when first used.
    PeerWindow *frmServer();
    PeerWindow *frmClient();
    // The Peer window that took over at hand-off, if any.
    PeerWindow *activePeer() const { return m_active; }

    // This machine's address, as the Connect window offers it.
    QString localIP();
    Rendezvous *rendezvous() const { return m_rendezvous; }

    // Once the peer has gone: listens or tries again for the Peer window that took
    // over, in its role, as the same nickname, to the same address. The next
    // hand-off attaches the new session to that window. Stopped by the user, or
    // by the end of the run.
    void connectAgain();
    void stopConnectingAgain();
    bool connectingAgain() const { return m_connectingAgain; }

    // The run is about to end without its user (logging out): closing asks nothing.
    void closeWithoutQuestions();
    // A signal, or the session's end: every window closes as if its user had
    // closed it, and none asks first.
    void endAtOnce();

    quint16 port() const { return m_port; }
    bool hasEnded() const { return m_ended; }

    // How long a reverse lookup of a peer's address may take before its question
    // opens (within the hand-off's time limit for the answer).
    static constexpr int kLookupLimitMs = 1000;
    // The question as the Server user sees it.
    QString admissionText(const QString &nickname, const QString &address, const QString &hostName) const;

signals:
    void ended();

private:
    // What the Connect window asks of the run.
    // Server role: listens on the port, under the caption the Peer window will have.
    void listen(const QString &caption);
    // Client role: tries address every Rendezvous::kRetryMs until a connection stands.
    void connectTo(const QString &address, const QString &caption);
    // Either role: ends the listening, with its announcement, or the attempts,
    // so that the user can choose again; a connection that stands is left alone.
    void cancelConnecting();
    // Tells the hand-off's news in the Connect window, or, once it has gone, in
    // the Peer window that connects again.
    void followHandOff();
    void onAttemptFailed(const QString &host, AttemptFailure failure, AttemptNext next);
    PeerWindow *makePeer(PeerWindow::Role role);
    void handOff();
    void askAdmission(const Rendezvous::Request &request);
    void showPeer(PeerWindow *peer);
    void endProgram();
    void stopBrowsing();
    void resumeBrowsing();
    void stopDiscovery();
    void attachAgain(Session *session);
    void tellAgain(const QString &text);
    void stoppedAgain(const QString &why);

    Dialogs &m_dialogs;
    quint16 m_port;
    QPointer<ConnectModel> m_connectModel;
    QPointer<ConnectWindow> m_connect;
    PeerWindow *m_server = nullptr;
    PeerWindow *m_client = nullptr;
    PeerWindow *m_active = nullptr;
    Rendezvous *m_rendezvous;
    PeerWindow::Role m_role = PeerWindow::Role::Server; // the role that listens or connects
    // The admission question that is open, and its box.
    quint64 m_admissionId = 0;
    Dialogs::Open m_admissionBox;
    bool m_ended = false;
    Notifier *m_notifier = nullptr;
    FoundServers *m_found;
    QPointer<ServiceSource> m_source;
    bool m_browsingOver = false;
    bool m_browsingPaused = false; // our own browser, until our name is established
    AvahiPublisher *m_publisher = nullptr;

    // Connecting again after the Connect window has gone.
    QString m_nickname; // the one greeted with at the first hand-off
    bool m_connectingAgain = false;
    QString m_lastFailure; // of the attempts: told once until it changes
};
