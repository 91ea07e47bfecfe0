#include "Rendezvous.h"

#include "core/Words.h"

#include "adapters/SocketControl.h"
#include "core/Session.h"

#include <QHostAddress>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

Rendezvous::Rendezvous(quint16 port, QObject *parent)
    : QObject(parent)
    , m_port(port)
{
    m_nickname = [] { return QStringLiteral("Guest"); };
    m_clock.start();
    m_questionTimer = new QTimer(this);
    m_questionTimer->setSingleShot(true);
    connect(m_questionTimer, &QTimer::timeout, this, [this] {
        if (m_asked != 0) {
            const quint64 id = m_asked;
            emit admissionVoid(id, Words::nobodyAnsweredWithin(m_questionLimitMs / 1000.0));
            decline(id, Decline::Unanswered);
        }
    });
    m_ownRetry = new QTimer(this);
    setRetryTimer(m_ownRetry);
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_state == State::ServerSpoke)
            return; // the hand-off is on its way
        // A server that took the connection and says nothing has not answered either.
        const AttemptFailure failure = m_state == State::WaitingForServer
                ? AttemptFailure::SilentServer
                : m_lastFailure.value_or(AttemptFailure::TimedOut);
        const QString host = m_host;
        cancel();
        emit attemptFailed(host, failure, AttemptNext::Stop);
    });
}

Rendezvous::~Rendezvous()
{
    // Nobody is told of what goes with it.
    const QSignalBlocker quiet(this);
    dropAll();
}

void Rendezvous::setAllowedAddresses(const QStringList &addresses)
{
    m_allowed.clear();
    // Brought to the plain form once here, because exempt() and refused() compare addresses as
    // text.
    for (const QString &address : addresses)
        m_allowed << SocketControl::plainAddress(address);
}

void Rendezvous::setNickname(std::function<QString()> nickname)
{
    // It must hold a callable: handOff() and onAttemptConnected() call it without a check.
    m_nickname = std::move(nickname);
}

void Rendezvous::setRetryTimer(QTimer *timer)
{
    // The owner's timer may go before us (its window closes at the hand-off): ours
    // stands in for it then.
    if (!timer)
        timer = m_ownRetry;
    // A change of timer in the middle of the attempts keeps them going: the old one is stopped and
    // the new one started only if the old one was running.
    const bool running = m_retry && m_retry->isActive();
    if (m_retry)
        m_retry->stop();
    // Only our own connection is cut; whatever else the owner connected to its timer stays.
    // Without this, giving the same timer twice would call attempt() twice a tick.
    disconnect(m_retryBinding);
    m_retry = timer;
    m_retry->setInterval(kRetryMs);
    m_retryBinding = connect(m_retry, &QTimer::timeout, this, &Rendezvous::attempt);
    if (running)
        m_retry->start();
}

QTimer *Rendezvous::retry()
{
    // m_retry is a QPointer and reads as null once the owner's timer is destroyed; our own timer
    // then takes its place.
    if (!m_retry)
        setRetryTimer(nullptr);
    return m_retry;
}

QString Rendezvous::networkOf(const QString &address)
{
    QString plain = SocketControl::plainAddress(address);
    const QHostAddress host(plain);
    if (host.protocol() != QAbstractSocket::IPv6Protocol)
        return plain;
    Q_IPV6ADDR bytes = host.toIPv6Address();
    std::fill(std::begin(bytes.c) + 8, std::end(bytes.c), quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

QString Rendezvous::localAddress()
{
    return SocketControl::LocalIP();
}

void Rendezvous::setMaxPeers(int maxPeers)
{
    m_maxPeers = qMax(1, maxPeers);
}

int Rendezvous::peersIn() const
{
    return int(std::count_if(m_peers.cbegin(), m_peers.cend(),
                             [](const QPointer<Session> &peer) { return peer && peer->isConnected(); }));
}

bool Rendezvous::full() const
{
    return m_maxPeers > 1 && peersIn() >= m_maxPeers;
}

void Rendezvous::refuseFull(quint64 id)
{
    Candidate *c = candidate(id);
    if (!c)
        return;
    const QString nickname = c->session->pendingNickname();
    const QString address = c->address;
    drop(id, Words::peersFull(m_maxPeers));
    emit refusedFull(nickname, address, m_maxPeers);
}

int Rendezvous::greetedCount() const
{
    return int(std::count_if(m_candidates.cbegin(), m_candidates.cend(),
                             [](const Candidate &candidate) { return candidate.greeted; }));
}

int Rendezvous::attemptsStarted() const
{
    // The count belongs to the current socket: connectTo() makes a new one, and after a success or
    // cancel() this is 0 again.
    return m_attempt ? m_attempt->AttemptsStarted() : 0;
}

void Rendezvous::cancel()
{
    retry()->stop();
    m_deadline->stop();
    if (m_state != State::HandedOff)
        m_state = State::Idle;
    if (m_attempt) {
        m_attempt->Close();
        m_attempt->deleteLater();
        m_attempt = nullptr;
    }
    if (m_listener)
        m_listener->StopListening();
    dropAll();
}

void Rendezvous::dropAll()
{
    m_questionTimer->stop();
    const quint64 asked = std::exchange(m_asked, 0);
    for (const Candidate &candidate : std::as_const(m_candidates)) {
        candidate.session->close();
        candidate.session->deleteLater();
    }
    m_candidates.clear();
    if (asked != 0)
        emit admissionVoid(asked, Words::listeningEnded());
    if (m_waitingForServer) {
        m_waitingForServer->close();
        m_waitingForServer->deleteLater();
        m_waitingForServer = nullptr;
    }
}

// Server role.

QString Rendezvous::listen()
{
    cancel();
    if (!m_listener) {
        m_listener = new SocketControl(this);
        connect(m_listener, &SocketControl::ConnectionRequest, this, &Rendezvous::onRequest);
        connect(m_listener, &SocketControl::AcceptFailed, this, &Rendezvous::onAcceptFailed);
    }
    m_listener->setLocalPort(m_port);
    if (!m_listener->Listen())
        return m_listener->ListenError();
    m_state = State::Listening;
    m_acceptStallTold = false;
    return QString();
}

void Rendezvous::onAcceptFailed(const QString &reason)
{
    // The connection waits in the system's queue meanwhile.
    QTimer::singleShot(kAcceptPauseMs, m_listener, [this] {
        if (m_state == State::Listening)
            m_listener->ResumeAccepting();
    });
    if (!std::exchange(m_acceptStallTold, true))
        emit acceptingStalled(reason);
}

void Rendezvous::onRequest(int requestId)
{
    const int fd = m_listener->TakeRequest(requestId);
    if (fd < 0)
        return;
    m_acceptStallTold = false;
    if (m_state != State::Listening) {
        SocketControl::CloseDescriptor(fd);
        return;
    }
    admitConnection(fd);
}

bool Rendezvous::exempt(const QString &address) const
{
    return m_allowed.contains(address) || m_letIn.contains(address);
}

bool Rendezvous::refused(const QString &address, bool *tell)
{
    *tell = false;
    if (!m_allowed.isEmpty())
        return !m_allowed.contains(address);
    const auto found = m_refusals.find(networkOf(address));
    if (found == m_refusals.end())
        return false;
    if (m_clock.elapsed() >= found->untilMs) {
        m_refusals.erase(found);
        return false;
    }
    // Told once for each refusal: a script that calls again and again must not
    // flood the user's screen.
    *tell = !std::exchange(found->told, true);
    return true;
}

void Rendezvous::turnAwayAgain(int fd, const QString &address)
{
    // Read until its greeting, so that the user hears who knocked now, and closed
    // without a byte; only the first knock of each refusal is read like this.
    auto *link = new SocketControl;
    link->Adopt(fd);
    auto *session = new Session(link, Session::Gate::Closed, this);
    auto told = std::make_shared<bool>(false);
    const auto tell = [this, session, address, told](const QString &nickname) {
        if (std::exchange(*told, true))
            return;
        session->close();
        session->deleteLater();
        if (listening())
            emit refusedAgain(nickname, address);
    };
    connect(session, &Session::firstHeld, this,
            [session, tell](Wire::Tag tag) { tell(tag == Wire::Tag::Nick ? session->pendingNickname() : QString()); });
    connect(session, &Session::leftBeforeOpen, this, [tell] { tell(QString()); });
    QTimer::singleShot(m_greetingLimitMs, session, [tell] { tell(QString()); });
}

void Rendezvous::admitConnection(int fd)
{
    const QString address = SocketControl::PeerAddressOf(fd);
    const QString network = networkOf(address);
    // Without a byte: a declined network, or a storm of questions while it lasts.
    bool tell = false;
    if (refused(address, &tell)) {
        if (tell)
            turnAwayAgain(fd, address);
        else
            SocketControl::CloseDescriptor(fd);
        return;
    }
    if (paused(address) || !makeRoomFor(network, exempt(address))) {
        SocketControl::CloseDescriptor(fd);
        return;
    }
    auto *link = new SocketControl;
    link->Adopt(fd);
    Candidate candidate;
    candidate.id = ++m_lastId;
    candidate.session = new Session(link, Session::Gate::Closed, this);
    candidate.link = link;
    candidate.address = address;
    candidate.network = network;
    candidate.acceptedMs = m_clock.elapsed();
    const quint64 id = candidate.id;
    connect(candidate.session, &Session::firstHeld, this, [this, id](Wire::Tag tag) { onFirstMessage(id, tag); });
    connect(candidate.session, &Session::leftBeforeOpen, this, [this, id] { drop(id, Words::itLeft()); });
    // Its own clock, from its own accept.
    QTimer::singleShot(m_greetingLimitMs, candidate.session, [this, id] { expire(id, false); });
    m_candidates.append(candidate);
}

bool Rendezvous::paused(const QString &address) const
{
    return m_pausedUntilMs >= 0 && m_clock.elapsed() < m_pausedUntilMs && !exempt(address);
}

bool Rendezvous::makeRoomFor(const QString &network, bool exempt)
{
    // In a full room a connection that has not said a byte gives way to a newer
    // one, so that silent ones cannot keep a peer out; one whose greeting has come,
    // even if its end is not known yet, keeps its turn, unless its network holds
    // more than its share.
    const auto countOf = [this](const QString &of) {
        return int(std::count_if(m_candidates.cbegin(), m_candidates.cend(),
                                 [&of](const Candidate &c) { return of.isEmpty() || c.network == of; }));
    };
    const auto silentOf = [this](const QString &of) {
        return std::find_if(m_candidates.cbegin(), m_candidates.cend(), [&of](const Candidate &c) {
            return !c.greeted && (of.isEmpty() || c.network == of) && !c.link->PeerSpoke();
        });
    };
    // While the room has space nobody gives way: a network may hold more than its
    // share (the senders of one machine at once, each connected a moment before it
    // greets).
    if (countOf(QString()) < kMaxPending)
        return true;
    auto out = silentOf(QString());
    // A full room of greetings: the newest of a network over its share gives way
    // to one within its share, and any stranger to a peer let in before (or
    // listed), so that no network's greetings keep another out.
    const bool withinShare = countOf(network) < kMaxPerNetwork;
    for (auto it = m_candidates.cend(); out == m_candidates.cend() && it != m_candidates.cbegin();) {
        --it;
        if (it->id == m_asked || this->exempt(it->address))
            continue;
        if ((withinShare && countOf(it->network) > kMaxPerNetwork) || exempt)
            out = it;
    }
    if (out == m_candidates.cend())
        return false;
    drop(out->id, Words::newerConnection());
    return true;
}

Rendezvous::Candidate *Rendezvous::candidate(quint64 id)
{
    for (Candidate &candidate : m_candidates) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

void Rendezvous::onFirstMessage(quint64 id, Wire::Tag tag)
{
    Candidate *c = candidate(id);
    if (!c)
        return;
    // Only a whole greeting counts: an unknown byte, a chat line or an offer first
    // is no peer of ours.
    if (tag != Wire::Tag::Nick) {
        drop(id, Words::didNotGreet());
        return;
    }
    c->greeted = true;
    if (full()) {
        refuseFull(id);
        return;
    }
    QTimer::singleShot(kQueueLimitMs, c->session, [this, id] { expire(id, true); });
    if (m_admission == Admission::First || !m_allowed.isEmpty()) {
        // From the event loop: not inside the session's own signal.
        QMetaObject::invokeMethod(
                this,
                [this, id] {
                    if (full())
                        refuseFull(id);
                    else if (Candidate *first = candidate(id))
                        handOff(first->session, true);
                },
                Qt::QueuedConnection);
        return;
    }
    askNext();
}

void Rendezvous::expire(quint64 id, bool greeted)
{
    Candidate *c = candidate(id);
    if (!c || c->greeted != greeted || id == m_asked)
        return;
    drop(id, greeted ? Words::waitedTooLong() : Words::didNotGreetInTime());
}

void Rendezvous::drop(quint64 id, const QString &why)
{
    for (qsizetype i = 0; i < m_candidates.size(); ++i) {
        if (m_candidates[i].id != id)
            continue;
        // Out of the list before it is closed, so that a drop() for the same id set off by the
        // closing finds nothing.
        Session *session = m_candidates.takeAt(i).session;
        session->close();
        // Not from inside the session's own signal.
        session->deleteLater();
        if (id == m_asked) {
            m_asked = 0;
            m_questionTimer->stop();
            emit admissionVoid(id, why);
            // Queued, so that the next question does not open inside the caller's work or a slot
            // of admissionVoid().
            QMetaObject::invokeMethod(this, &Rendezvous::askNext, Qt::QueuedConnection);
        }
        return;
    }
}

void Rendezvous::askNext()
{
    if (m_asked != 0 || m_state != State::Listening || m_admission != Admission::Ask)
        return;
    for (const Candidate &candidate : std::as_const(m_candidates)) {
        if (!candidate.greeted || paused(candidate.address))
            continue;
        if (full()) {
            // Its turn came while the room filled; no question for a place not there.
            const quint64 id = candidate.id;
            refuseFull(id);
            QMetaObject::invokeMethod(this, &Rendezvous::askNext, Qt::QueuedConnection);
            return;
        }
        m_asked = candidate.id;
        m_questionTimer->start(m_questionLimitMs);
        emit admissionWanted({candidate.id, candidate.session->pendingNickname(), candidate.address});
        return;
    }
}

void Rendezvous::admit(quint64 id, bool yes)
{
    if (id == 0 || id != m_asked)
        return;
    Candidate *c = candidate(id);
    if (!c)
        return;
    m_questionTimer->stop();
    if (!yes) {
        decline(id, Decline::ByUser);
        return;
    }
    m_asked = 0;
    if (full()) {
        // Filled while the question was open (an allowed address, say).
        refuseFull(id);
        QMetaObject::invokeMethod(this, &Rendezvous::askNext, Qt::QueuedConnection);
        return;
    }
    m_letIn.insert(c->address);
    handOff(c->session, true);
    QMetaObject::invokeMethod(this, &Rendezvous::askNext, Qt::QueuedConnection);
}

void Rendezvous::decline(quint64 id, Decline how)
{
    Candidate *c = candidate(id);
    if (!c)
        return;
    m_asked = 0;
    const QString nickname = c->session->pendingNickname();
    const QString address = c->address;
    const QString network = c->network;
    const qint64 now = m_clock.elapsed();
    m_refusals.insert(network, {now + m_refusalMs});
    emit declined(nickname, address, how);
    drop(id, QStringLiteral("declined"));
    // The rest of its network would be turned away if it came now.
    for (const Candidate &waiting : QList<Candidate>(m_candidates)) {
        if (waiting.network == network && !exempt(waiting.address))
            drop(waiting.id, Words::networkDeclined());
    }
    // Too many networks declined: the next are not asked for a while. One network
    // counts once, so that no one network can pause the questions for all.
    m_recentDeclines.append({now, network});
    while (!m_recentDeclines.isEmpty() && now - m_recentDeclines.first().atMs >= kStormWindowMs)
        m_recentDeclines.removeFirst();
    QSet<QString> networks;
    for (const RecentDecline &decline : std::as_const(m_recentDeclines))
        networks.insert(decline.network);
    if (networks.size() >= kStormDeclines && (m_pausedUntilMs < 0 || now >= m_pausedUntilMs)) {
        m_pausedUntilMs = now + kStormPauseMs;
        for (const Candidate &waiting : QList<Candidate>(m_candidates)) {
            if (!exempt(waiting.address))
                drop(waiting.id, Words::questionsArePaused());
        }
        emit questionsPaused(int(networks.size()), kStormPauseMs / 1000);
    }
    QMetaObject::invokeMethod(this, &Rendezvous::askNext, Qt::QueuedConnection);
}

void Rendezvous::handOff(Session *session, bool greetNow)
{
    if (m_state == State::HandedOff)
        return;
    // Out of the candidates, so that dropping the others leaves it alone.
    for (qsizetype i = 0; i < m_candidates.size(); ++i) {
        if (m_candidates[i].session == session) {
            m_candidates.removeAt(i);
            break;
        }
    }
    if (m_waitingForServer == session)
        m_waitingForServer = nullptr;
    // Those whose connection ended count no more, whoever keeps their session.
    m_peers.removeIf([](const QPointer<Session> &peer) { return !peer || !peer->isConnected(); });
    m_peers.append(session);
    // With room for more, the listening goes on behind it.
    const bool goOn = m_state == State::Listening && m_maxPeers > 1;
    if (!goOn) {
        m_state = State::HandedOff;
        m_deadline->stop();
        if (m_listener)
            m_listener->StopListening();
        dropAll();
    }
    if (greetNow)
        session->greet(m_nickname());
    m_handed.append(session);
    emit connected();
}

Session *Rendezvous::takeSession()
{
    Session *session = nullptr;
    while (!session && !m_handed.isEmpty())
        session = m_handed.takeFirst();
    if (!session)
        return nullptr;
    session->setParent(nullptr);
    disconnect(session, nullptr, this, nullptr);
    session->begin();
    return session;
}

// Client role.

void Rendezvous::connectTo(const QString &host, int timeoutMs)
{
    cancel();
    m_host = host;
    m_state = State::Connecting;
    m_lastFailure.reset();
    m_attempt = new SocketControl(this);
    connect(m_attempt, &SocketControl::Connected, this, &Rendezvous::onAttemptConnected);
    connect(m_attempt, &SocketControl::AttemptFailed, this,
            [this, attempt = m_attempt](SocketControl::AttemptError error) {
                if (m_state != State::Connecting || attempt != m_attempt)
                    return;
                switch (error) {
                case SocketControl::AttemptError::Refused:
                    return failAttempt(AttemptFailure::Refused);
                case SocketControl::AttemptError::HostNotFound:
                    return failAttempt(AttemptFailure::HostNotFound);
                case SocketControl::AttemptError::NoRoute:
                    return failAttempt(AttemptFailure::NoRoute);
                case SocketControl::AttemptError::TimedOut:
                    return failAttempt(AttemptFailure::TimedOut);
                case SocketControl::AttemptError::Other:
                    break;
                }
                failAttempt(AttemptFailure::Failed);
            });
    if (timeoutMs >= 0)
        m_deadline->start(timeoutMs);
    attempt();
    retry()->start();
}

void Rendezvous::failAttempt(AttemptFailure failure)
{
    m_lastFailure = failure;
    const AttemptNext next = nextAfter(failure);
    const QString host = m_host;
    if (next == AttemptNext::Stop)
        cancel();
    emit attemptFailed(host, failure, next);
}

void Rendezvous::attempt()
{
    if (m_state != State::Connecting || !m_attempt)
        return;
    const SocketControl::SocketState state = m_attempt->State();
    const bool underWay = state == SocketControl::sckResolvingHost || state == SocketControl::sckConnecting;
    // A far server needs more than one tick; a failed attempt is replaced at once.
    if (underWay) {
        if (m_attempt->AttemptAgeMs() < kAttemptLimitMs)
            return;
        m_lastFailure = AttemptFailure::TimedOut;
    }
    m_attempt->Close();
    m_attempt->Connect(m_host, m_port);
}

void Rendezvous::onAttemptConnected()
{
    if (m_state != State::Connecting || !m_attempt)
        return;
    retry()->stop();
    m_state = State::WaitingForServer;
    // The connected socket is the session's link from now on.
    SocketControl *link = std::exchange(m_attempt, nullptr);
    link->disconnect(this);
    auto *session = new Session(link, Session::Gate::Closed, this);
    m_waitingForServer = session;
    session->greet(m_nickname());
    // The owner takes over once the server has said something: it may first ask
    // its user, and may decline.
    connect(session, &Session::firstHeld, this, [this, session] {
        if (m_waitingForServer != session || m_state != State::WaitingForServer)
            return;
        m_state = State::ServerSpoke;
        QMetaObject::invokeMethod(
                this,
                [this, session] {
                    if (m_waitingForServer == session)
                        handOff(session, false);
                },
                Qt::QueuedConnection);
    });
    connect(session, &Session::leftBeforeOpen, this, [this, session] {
        // A server that said something and left at once is handed over all the
        // same: the session tells both, in order.
        if (m_waitingForServer != session || m_state != State::WaitingForServer)
            return;
        failAttempt(AttemptFailure::TurnedAway);
    });
    // Told only when it lasts: most servers greet at once.
    QTimer::singleShot(kWaitingNoticeMs, session, [this, session] {
        if (m_waitingForServer == session && m_state == State::WaitingForServer)
            emit waitingForServer();
    });
    // The connection stays, and the user may cancel.
    QTimer::singleShot(kSilentServerMs, session, [this, session] {
        if (m_waitingForServer == session && m_state == State::WaitingForServer)
            emit attemptFailed(m_host, AttemptFailure::SilentServer, AttemptNext::Wait);
    });
}
