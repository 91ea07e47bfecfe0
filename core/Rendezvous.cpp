#include "Rendezvous.h"

#include "adapters/SocketControl.h"
#include "core/Session.h"

#include <QTimer>

#include <utility>

Rendezvous::Rendezvous(quint16 port, QObject *parent)
    : QObject(parent)
    , m_port(port)
{
    m_nickname = [] { return QStringLiteral("Guest"); };
    m_retry = new QTimer(this);
    setRetryTimer(m_retry);
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        cancel();
        emit gaveUp();
    });
    m_greetingTimer = new QTimer(this);
    m_greetingTimer->setSingleShot(true);
    m_greetingTimer->setInterval(kGreetingLimitMs);
    connect(m_greetingTimer, &QTimer::timeout, this, &Rendezvous::dropCandidate);
    m_clock.start();
}

void Rendezvous::setAllowedAddresses(const QStringList &addresses)
{
    m_allowed.clear();
    for (const QString &address : addresses)
        m_allowed << SocketControl::plainAddress(address);
}

Rendezvous::~Rendezvous()
{
    closeWaiting();
    unbind();
}

void Rendezvous::setNickname(std::function<QString()> nickname)
{
    m_nickname = std::move(nickname);
}

void Rendezvous::setGreetingLimitMs(int ms)
{
    m_greetingLimitMs = ms;
    m_greetingTimer->setInterval(ms);
}

void Rendezvous::setRetryTimer(QTimer *timer)
{
    const bool running = m_retry->isActive();
    m_retry->stop();
    disconnect(m_retryBinding);
    m_retry = timer;
    m_retry->setInterval(kRetryMs);
    m_retryBinding = connect(m_retry, &QTimer::timeout, this, &Rendezvous::attempt);
    if (running)
        m_retry->start();
}

void Rendezvous::bind(Session &session)
{
    if (m_session == &session)
        return;
    unbind();
    m_session = &session;
    SocketControl *socket = session.Winsock();
    m_bindings << connect(socket, &SocketControl::ConnectionRequest, this, &Rendezvous::serverHandOff)
               << connect(socket, &SocketControl::Connected, this, &Rendezvous::clientHandOff)
               << connect(socket, &SocketControl::AttemptFailed, this,
                          [this, socket](const QString &reason) {
                              if (m_connecting && !m_handedOff)
                                  emit attemptFailed(socket->AttemptHost(), reason);
                          })
               << connect(&session, &Session::firstMessage, this, &Rendezvous::candidateSpoke)
               << connect(&session, &Session::peerLeft, this, [this] {
                      if (m_candidate) {
                          dropCandidate();
                      } else if (m_awaitingServer) {
                          m_awaitingServer = false;
                          cancel();
                          emit turnedAway();
                      }
                  });
}

void Rendezvous::unbind()
{
    for (const QMetaObject::Connection &binding : std::as_const(m_bindings))
        disconnect(binding);
    m_bindings.clear();
    m_session = nullptr;
}

QString Rendezvous::listen(Session &session)
{
    // Those that waited while the last connection was checked keep their turn.
    QList<Waiting> waiting = std::exchange(m_waiting, {});
    cancel();
    m_waiting = std::move(waiting);
    bind(session);
    m_handedOff = false;
    SocketControl *socket = session.Winsock();
    socket->Close();
    socket->setLocalPort(m_port);
    if (!socket->Listen())
        return socket->ListenError();
    m_listening = true;
    if (!m_waiting.isEmpty())
        QMetaObject::invokeMethod(this, &Rendezvous::nextWaiting, Qt::QueuedConnection);
    return QString();
}

void Rendezvous::connectTo(Session &session, const QString &host, int timeoutMs)
{
    cancel();
    bind(session);
    m_handedOff = false;
    m_host = host;
    m_connecting = true;
    if (timeoutMs >= 0)
        m_deadline->start(timeoutMs);
    attempt();
    m_retry->start();
}

void Rendezvous::cancel()
{
    m_retry->stop();
    m_deadline->stop();
    m_greetingTimer->stop();
    closeWaiting();
    if (m_session && !m_handedOff)
        m_session->Winsock()->Close();
    m_listening = false;
    m_connecting = false;
    m_candidate = false;
    m_awaitingServer = false;
    m_asking = false;
}

Session *Rendezvous::session() const
{
    return m_session;
}

int Rendezvous::attemptsStarted() const
{
    return m_session ? m_session->Winsock()->AttemptsStarted() : 0;
}

void Rendezvous::attempt()
{
    if (!m_session || !m_connecting || m_handedOff)
        return;
    SocketControl *socket = m_session->Winsock();
    const SocketControl::SocketState state = socket->State();
    const bool underWay = state == SocketControl::sckResolvingHost || state == SocketControl::sckConnecting;
    // A far server needs more than one tick; a failed attempt is replaced at once.
    if (underWay && socket->AttemptAgeMs() < kAttemptLimitMs)
        return;
    socket->Close();
    socket->Connect(m_host, m_port);
}

void Rendezvous::serverHandOff(int requestId)
{
    // Once one has spoken, or while a question is open, any other is closed at once.
    if (m_handedOff || m_asking || !m_listening || !m_session)
        return;
    const int fd = m_session->Winsock()->TakeRequest(requestId);
    if (fd < 0)
        return;
    if (refused(SocketControl::PeerAddressOf(fd))) {
        SocketControl::CloseDescriptor(fd); // without a byte
        return;
    }
    if (!m_candidate) {
        takeCandidate(fd, m_greetingLimitMs);
        return;
    }
    if (m_waiting.size() >= kMaxWaiting) {
        SocketControl::CloseDescriptor(fd);
        return;
    }
    m_waiting.append({fd, m_clock.elapsed()});
}

void Rendezvous::takeCandidate(int fd, int limitMs)
{
    SocketControl *socket = m_session->Winsock();
    socket->Adopt(fd);
    m_candidateAddress = socket->PeerAddress();
    // A port scan connects and goes, saying nothing: the session becomes the run's
    // only once its peer has said something known. Unless we must ask first, our
    // greeting goes out at once.
    m_candidate = true;
    m_greetingTimer->start(limitMs);
    if (m_admission == Admission::First || !m_allowed.isEmpty())
        m_session->greet(m_nickname());
}

void Rendezvous::nextWaiting()
{
    while (!m_waiting.isEmpty() && m_listening && !m_candidate && !m_handedOff && !m_asking && m_session) {
        const Waiting next = m_waiting.takeFirst();
        const qint64 left = m_greetingLimitMs - (m_clock.elapsed() - next.acceptedMs);
        const SocketControl::Peek peek = SocketControl::PeekDescriptor(next.fd);
        // Its time ran while it waited: what it has said by now decides.
        if (peek == SocketControl::Peek::Gone || (peek == SocketControl::Peek::Silent && left <= 0)
            || refused(SocketControl::PeerAddressOf(next.fd))) {
            SocketControl::CloseDescriptor(next.fd);
            continue;
        }
        takeCandidate(next.fd, peek == SocketControl::Peek::Spoke ? m_greetingLimitMs : int(left));
    }
}

void Rendezvous::closeWaiting()
{
    for (const Waiting &waiting : std::as_const(m_waiting))
        SocketControl::CloseDescriptor(waiting.fd);
    m_waiting.clear();
}

bool Rendezvous::refused(const QString &address)
{
    if (!m_allowed.isEmpty())
        return !m_allowed.contains(address);
    const auto until = m_refusedUntil.constFind(address);
    if (until == m_refusedUntil.constEnd())
        return false;
    if (m_clock.elapsed() < *until)
        return true;
    m_refusedUntil.erase(until);
    return false;
}

void Rendezvous::candidateSpoke()
{
    // The hand-off follows once this first message (the greeting, as a rule) has
    // been handled: the owner then knows the peer's nickname.
    if (m_awaitingServer) {
        m_awaitingServer = false;
        QMetaObject::invokeMethod(this, &Rendezvous::handOff, Qt::QueuedConnection);
        return;
    }
    if (!m_candidate || m_asking)
        return;
    m_greetingTimer->stop();
    // This one is the peer, or the one asked about: nobody else gets in meanwhile.
    closeWaiting();
    if (m_admission == Admission::First || !m_allowed.isEmpty()) {
        m_session->Winsock()->StopListening();
        m_listening = false;
        m_candidate = false;
        QMetaObject::invokeMethod(this, &Rendezvous::handOff, Qt::QueuedConnection);
        return;
    }
    // The peer's first message is handled (its nickname, as a rule); whatever
    // follows waits for the answer. One question at a time: a second connection
    // meanwhile is closed at once.
    m_asking = true;
    m_session->holdMessages(true);
    QMetaObject::invokeMethod(this, &Rendezvous::askOwner, Qt::QueuedConnection);
}

void Rendezvous::askOwner()
{
    if (!m_asking || !m_session)
        return;
    emit admissionWanted(m_session->strNick(), m_candidateAddress);
}

void Rendezvous::admit(bool yes)
{
    if (!m_asking || !m_candidate || !m_session)
        return;
    m_asking = false;
    if (yes) {
        m_candidate = false;
        m_session->Winsock()->StopListening();
        m_listening = false;
        m_session->greet(m_nickname());
        m_session->holdMessages(false);
        handOff();
        return;
    }
    const QString nickname = m_session->strNick();
    m_refusedUntil.insert(m_candidateAddress, m_clock.elapsed() + m_refusalMs);
    emit declined(nickname, m_candidateAddress);
    dropCandidate();
}

void Rendezvous::dropCandidate()
{
    if (!m_candidate)
        return;
    m_candidate = false;
    m_asking = false;
    m_greetingTimer->stop();
    Session *session = m_session;
    unbind();
    if (session)
        session->close();
    // Not from inside the failing session's own signal.
    QMetaObject::invokeMethod(this, &Rendezvous::candidateDropped, Qt::QueuedConnection);
}

void Rendezvous::clientHandOff()
{
    if (m_handedOff || !m_connecting || !m_session)
        return;
    m_retry->stop();
    m_deadline->stop();
    m_connecting = false;
    m_session->greet(m_nickname());
    // The Peer window takes over once the server has greeted: it may first ask
    // its user, and may decline.
    m_awaitingServer = true;
    // Told only when it lasts: most servers greet at once.
    QTimer::singleShot(kWaitingNoticeMs, this, [this] {
        if (m_awaitingServer)
            emit waitingForServer();
    });
}

void Rendezvous::handOff()
{
    if (m_handedOff || !m_session)
        return;
    m_handedOff = true;
    m_listening = false;
    closeWaiting();
    m_session->Winsock()->StopListening();
    emit connected();
}
