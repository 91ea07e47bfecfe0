#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class Session;
class QTimer;

// How a connection comes to stand, for every front end. In the Server role the
// session's own socket listens and accepts one connection at a time; a
// connection that says nothing known within the greeting limit, or closes first,
// is no peer: it is dropped without a word and the owner listens again with a
// fresh session. The listening goes on while a connection is checked: later ones
// wait, oldest first, each within the greeting limit from its own accept, so that
// a silent connection delays a peer by that limit at most; the first that speaks
// ends the listening and the waiting ones are closed without a byte. In the Client role it tries the server every 100
// ms, always at the address it was given, until one attempt succeeds. Either way the session then greets the peer with
// the nickname as it stands at that moment.
class Rendezvous : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4050;
    static constexpr int kRetryMs = 100;
    // An attempt that is still under way runs this long before a new one replaces it.
    static constexpr int kAttemptLimitMs = 3000;
    // A connection that says nothing known for this long is no peer.
    static constexpr int kGreetingLimitMs = 5000;
    // A client held this long hears that it waits for the server's user.
    static constexpr int kWaitingNoticeMs = 300;
    // A declined address is turned away without a question for this long.
    static constexpr int kRefusalMs = 60000;
    // Connections waiting while one is checked; more are closed at once.
    static constexpr int kMaxWaiting = 8;

    // Who is let in, in the Server role.
    enum class Admission {
        First, // the first peer, greeted as soon as it is accepted
        Ask,   // our greeting waits for the peer's; then admissionWanted() asks
    };
    void setAdmission(Admission admission) { m_admission = admission; }
    // Only these addresses are let in, without a question, greeted at once; any
    // other connection is closed without a byte. Empty: no such list.
    void setAllowedAddresses(const QStringList &addresses);
    void setRefusalMs(int ms) { m_refusalMs = ms; }
    // The owner's answer to admissionWanted(). A peer that has gone meanwhile
    // takes no answer.
    void admit(bool yes);
    bool asking() const { return m_asking; }

    explicit Rendezvous(quint16 port = kPort, QObject *parent = nullptr);
    ~Rendezvous() override;

    // Read when the greeting leaves, so that the latest text goes out.
    void setNickname(std::function<QString()> nickname);
    void setGreetingLimitMs(int ms);
    // The timer whose ticks make the attempts, when the owner shows one of its own;
    // by default the rendezvous has its own. Its interval is set to kRetryMs.
    void setRetryTimer(QTimer *timer);

    // Server role: empty when listening, else the system's reason.
    QString listen(Session &session);
    // Client role: an attempt now and one every tick; a negative timeout tries for ever.
    void connectTo(Session &session, const QString &host, int timeoutMs = -1);
    // Ends the listening or the attempts; a connection that stands is left alone.
    void cancel();

    Session *session() const;
    quint16 port() const { return m_port; }
    QString host() const { return m_host; }
    bool handedOff() const { return m_handedOff; }
    // A connection is accepted and its peer has not yet said anything known.
    bool hasCandidate() const { return m_candidate; }
    int waitingCount() const { return int(m_waiting.size()); }
    int attemptsStarted() const;

signals:
    // The connection stands and the greeting has gone out; in the Server role the
    // peer has said something known, too.
    void connected();
    // Server role: the accepted connection was no peer and is closed. Listen again,
    // with a fresh session: nothing of that connection must stay.
    void candidateDropped();
    // Client role: an attempt failed before a connection stood.
    void attemptFailed(const QString &host, const QString &reason);
    // The timeout ran out before the server answered.
    void gaveUp();
    // Server role, Ask: a peer has greeted and waits. nickname is as the session
    // keeps it; address is the peer's.
    void admissionWanted(const QString &nickname, const QString &address);
    // Server role, Ask: the peer was declined (or the question timed out) and its
    // connection closed without a byte.
    void declined(const QString &nickname, const QString &address);
    // Client role: connected and greeted; the server has not greeted yet.
    void waitingForServer();
    // Client role: the server closed before it greeted: it declined or is busy.
    // No more attempts are made.
    void turnedAway();

private:
    void bind(Session &session);
    void unbind();
    void attempt();
    void serverHandOff(int requestId);
    void clientHandOff();
    void candidateSpoke();
    void dropCandidate();
    void handOff();
    bool refused(const QString &address);
    void takeCandidate(int fd, int limitMs);
    void nextWaiting();
    void closeWaiting();
    void askOwner();

    QPointer<Session> m_session;
    QList<QMetaObject::Connection> m_bindings;
    std::function<QString()> m_nickname;
    quint16 m_port;
    QString m_host;
    QTimer *m_retry;
    QMetaObject::Connection m_retryBinding;
    QTimer *m_deadline;
    QTimer *m_greetingTimer;
    bool m_listening = false;
    bool m_connecting = false;
    bool m_candidate = false;
    bool m_handedOff = false;
    bool m_awaitingServer = false; // client: greeted, the server's greeting to come
    Admission m_admission = Admission::First;
    QStringList m_allowed;
    int m_refusalMs = kRefusalMs;
    QHash<QString, qint64> m_refusedUntil; // address -> monotonic ms
    QElapsedTimer m_clock;
    bool m_asking = false;
    QString m_candidateAddress;
    int m_greetingLimitMs = kGreetingLimitMs;
    struct Waiting
    {
        int fd;
        qint64 acceptedMs; // on m_clock
    };
    QList<Waiting> m_waiting;
};
