#pragma once

#include "core/AttemptFailure.h"
#include "core/Protocol.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Session;
class SocketControl;
class QTimer;

// How a connection comes to stand, for every front end; it owns each session until
// it hands it over.
//
// Server role: it listens, and every connection it accepts is read at once, on its
// own, with the times its bytes come, so that its messages end where they ended. A
// connection is a peer once its first message is a whole greeting ("Nick"); one
// that sends anything else first, says nothing within the greeting limit from its
// own accept, or closes first is no peer and goes without a byte. Nothing a
// connection sends before it is let in is handled: it is held, within the
// session's bound, and handled only once it is in. Connections that greeted wait
// for their question, oldest first and one question at a time, each within the
// queue limit; at most kMaxPending wait in all, and a network's share is
// kMaxPerNetwork (in a full room, a new one takes the place of the oldest that has
// not said a byte, else the newest of a network over its share gives way to one
// within its share; past that, it is closed at once). A declined network is turned away for the refusal period;
// after kStormDeclines networks were declined within kStormWindowMs no question is
// asked for kStormPauseMs, except for the addresses of --from and those let in
// before. A network is an IPv6 /64, which one host may hold whole, or one IPv4
// address, since the peers of one LAN share their /24.
//
// Client role: it tries the server every kRetryMs, always at the address it was
// given, until one attempt succeeds; it greets, and hands over once the server has
// said something. Each failure is told with what follows from it.
class Rendezvous : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4050;
    static constexpr int kRetryMs = 100;
    // An attempt that is still under way runs this long before a new one replaces it.
    static constexpr int kAttemptLimitMs = 3000;
    // A connection that has not greeted this long after its accept is no peer.
    static constexpr int kGreetingLimitMs = 5000;
    // A greeted connection waits this long at most for its question.
    static constexpr int kQueueLimitMs = 120000;
    // How long the Server user has to let a peer in; then it is declined.
    static constexpr int kAdmissionMs = 30000;
    // A client held this long hears that it waits for the server's user.
    static constexpr int kWaitingNoticeMs = 300;
    // A declined network is turned away without a question for this long.
    static constexpr int kRefusalMs = 60000;
    // A client told nothing this long after its greeting hears that the server is
    // silent: a server of ours has had its user's answer, or its time ran out.
    static constexpr int kSilentServerMs = kGreetingLimitMs + kAdmissionMs;
    // After the system refused an accept (no descriptor left), it is tried again
    // this much later.
    static constexpr int kAcceptPauseMs = 250;
    static constexpr int kMaxPerNetwork = 2;
    static constexpr int kMaxPending = 16;
    static constexpr int kStormDeclines = 3;
    static constexpr int kStormWindowMs = 60000;
    static constexpr int kStormPauseMs = 60000;
    // How many peers one listening program holds at once, when asked to hold more
    // than one; each is a session with its own bounds.
    static constexpr int kMaxPeers = 8;

    // Who is let in, in the Server role.
    enum class Admission {
        First, // the first that greets
        Ask,   // admissionWanted() asks, one connection at a time
    };
    // Why a connection that greeted was not let in.
    enum class Decline {
        ByUser,     // the user said no
        Unanswered, // nobody answered within the admission time
    };
    // A connection that waits for the user's word.
    struct Request
    {
        quint64 id = 0;
        QString nickname; // as the session keeps it: cleaned, bounded
        QString address;
    };

    explicit Rendezvous(quint16 port = kPort, QObject *parent = nullptr);
    ~Rendezvous() override;

    void setAdmission(Admission admission) { m_admission = admission; }
    // Only these addresses are let in, without a question; any other connection is
    // closed without a byte. Empty: no such list.
    void setAllowedAddresses(const QStringList &addresses);
    void setRefusalMs(int ms) { m_refusalMs = ms; }
    void setGreetingLimitMs(int ms) { m_greetingLimitMs = ms; }
    // How long the user has to answer a question; then it is declined.
    void setQuestionLimitMs(int ms) { m_questionLimitMs = ms; }
    // Server role: how many peers may be in at once. With 1, the default, the
    // first hand-off ends the listening; with more, listening goes on behind the
    // peers handed over, every newcomer passes the same admission, and one that
    // greets while the peers in (those whose connection stands) are this many is
    // closed without a byte (refusedFull). Takes effect at once.
    void setMaxPeers(int maxPeers);
    int maxPeers() const { return m_maxPeers; }
    // Sessions handed over whose connection stands, taken or not.
    int peersIn() const;
    // Read when the greeting leaves, so that the latest text goes out.
    void setNickname(std::function<QString()> nickname);
    // The timer whose ticks make the attempts, when the owner shows one of its own;
    // by default the rendezvous has its own. Its interval is set to kRetryMs.
    void setRetryTimer(QTimer *timer);

    // Server role: empty when listening, else the system's reason.
    QString listen();
    // Client role: an attempt now and one every tick; a negative timeout tries for
    // ever. The timeout covers the wait for the server's first word too.
    void connectTo(const QString &host, int timeoutMs = -1);
    // Ends the listening or the attempts, and drops every connection not handed over.
    void cancel();
    // The owner's answer to admissionWanted(); one for a request that has gone is dropped.
    void admit(quint64 id, bool yes);
    // After connected(): the session, now the caller's, opened from the event loop.
    // With several peers each connected() hands over one, oldest first.
    Session *takeSession();

    // The network whose share of the waiting room address counts against.
    static QString networkOf(const QString &address);

    static QString localAddress();
    quint16 port() const { return m_port; }
    QString host() const { return m_host; }
    enum class State {
        Idle,
        Listening,
        Connecting,       // attempts go on
        WaitingForServer, // connected and greeted: the server's word to come
        ServerSpoke,      // the hand-off follows from the event loop
        HandedOff,
    };
    State state() const { return m_state; }
    bool listening() const { return m_state == State::Listening; }
    bool connecting() const { return m_state == State::Connecting; }
    bool handedOff() const { return m_state == State::HandedOff; }
    // The request whose question is open, 0 when none is.
    quint64 asking() const { return m_asked; }
    // Connections accepted and not let in yet, and those of them that greeted.
    int pendingCount() const { return int(m_candidates.size()); }
    int greetedCount() const;
    int attemptsStarted() const;

signals:
    // The connection stands and both greetings are on their way: takeSession().
    void connected();
    // Server role, Ask: a connection greeted and waits for admit().
    void admissionWanted(const Rendezvous::Request &request);
    // Its question can no longer be answered: the peer left, or time ran out.
    void admissionVoid(quint64 id, const QString &why);
    // Server role: the peer was declined, by the user or by the time limit, and
    // closed without a byte.
    void declined(const QString &nickname, const QString &address, Rendezvous::Decline how);
    // Server role: a connection from an address declined a moment ago was closed
    // without a question and without a byte; nickname is the one it greeted with,
    // empty when it did not greet within the greeting limit.
    void refusedAgain(const QString &nickname, const QString &address);
    // Server role: a connection that greeted was closed without a byte and
    // without a question, since maxPeers peers are in.
    void refusedFull(const QString &nickname, const QString &address, int maxPeers);
    // Server role: so many were declined that questions stop for a while.
    void questionsPaused(int declines, int seconds);
    // Server role: the system gave no descriptor for a connection (reason in its
    // words); accepting goes on a moment later. Told once until one is accepted.
    void acceptingStalled(const QString &reason);
    // Client role: an attempt failed, or the server said nothing, and what follows:
    // on Stop (the timeout ran out, or nextAfter(failure) says so) the attempts have
    // ended.
    void attemptFailed(const QString &host, AttemptFailure failure, AttemptNext next);
    // Client role: connected and greeted; the server has not greeted yet.
    void waitingForServer();

private:
    struct Candidate
    {
        quint64 id = 0;
        Session *session = nullptr;
        SocketControl *link = nullptr;
        QString address;
        QString network;
        qint64 acceptedMs = 0;
        bool greeted = false;
    };

    void onRequest(int requestId);
    void admitConnection(int fd);
    bool makeRoomFor(const QString &network, bool exempt);
    void onAcceptFailed(const QString &reason);
    Candidate *candidate(quint64 id);
    void onFirstMessage(quint64 id, Wire::Tag tag);
    void expire(quint64 id, bool greeted);
    void drop(quint64 id, const QString &why);
    void askNext();
    void decline(quint64 id, Decline how);
    bool full() const;
    void refuseFull(quint64 id);
    void turnAwayAgain(int fd, const QString &address);
    bool exempt(const QString &address) const;
    // Whether address is turned away without a question; tell is set when the
    // user is to hear of it.
    bool refused(const QString &address, bool *tell);
    void handOff(Session *session, bool greetNow);
    void attempt();
    void onAttemptConnected();
    void failAttempt(AttemptFailure failure);
    bool paused(const QString &address) const;
    QTimer *retry();
    void dropAll();

    quint16 m_port;
    std::function<QString()> m_nickname;
    Admission m_admission = Admission::First;
    QStringList m_allowed;
    int m_refusalMs = kRefusalMs;
    int m_greetingLimitMs = kGreetingLimitMs;
    int m_questionLimitMs = kAdmissionMs;
    QElapsedTimer m_clock;

    // Server role.
    State m_state = State::Idle;
    SocketControl *m_listener = nullptr;
    bool m_acceptStallTold = false;
    QList<Candidate> m_candidates; // in the order of their accept
    quint64 m_lastId = 0;
    quint64 m_asked = 0;
    QTimer *m_questionTimer;
    struct Refusal
    {
        qint64 untilMs;
        bool told = false;
    };
    QHash<QString, Refusal> m_refusals; // network -> refusal
    struct RecentDecline
    {
        qint64 atMs;
        QString network;
    };
    QList<RecentDecline> m_recentDeclines; // within the storm window
    qint64 m_pausedUntilMs = -1;
    QSet<QString> m_letIn; // addresses the user let in before
    int m_maxPeers = 1;
    QList<QPointer<Session>> m_peers; // handed over, while they last

    // Client role.
    SocketControl *m_attempt = nullptr;
    QString m_host;
    QTimer *m_ownRetry;
    QPointer<QTimer> m_retry;
    QMetaObject::Connection m_retryBinding;
    QTimer *m_deadline;
    std::optional<AttemptFailure> m_lastFailure; // of this run of attempts
    Session *m_waitingForServer = nullptr;       // greeted, the server's word to come

    // Those handed over, until the owner takes them.
    QList<QPointer<Session>> m_handed;
};
Q_DECLARE_METATYPE(Rendezvous::Request)
