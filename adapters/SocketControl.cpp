#include "SocketControl.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/tcp.h> // the kernel's tcp_info, with tcpi_min_rtt
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One recv takes whatever has arrived, up to this much.
constexpr qsizetype kReadSize = qsizetype(64) * 1024;
// The event loop gets control back at least this often while answers keep coming.
constexpr qint64 kTurnNs = qint64(1000) * 1000;
// Answers that took longer than the poll, seen while polling, are clipped to this
// many polls so that one late answer does not count for more than a few.
constexpr qint64 kClipPolls = 4;
constexpr int kFirstProbe = 16;
constexpr int kLastProbe = 1024;

qint64 nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long an answer is polled for (TANDEM_SPIN_US, for measurements; 50 us by
// default: a round trip on one machine, where sleeping and waking alone costs
// about 10 us each way, is 20 to 30 us when nobody sleeps).
qint64 spinNs()
{
    static const qint64 ns = [] {
        bool ok = false;
        const int us = qEnvironmentVariableIntValue("TANDEM_SPIN_US", &ok);
        return qint64(ok && us > 0 ? us : 50) * 1000;
    }();
    return ns;
}

// The peer's reset counts as its close, as it always has for this program; other
// failures carry the system's words.
QString lossReason(int error)
{
    if (error == 0 || error == ECONNRESET || error == EPIPE)
        return QString();
    return QString::fromLocal8Bit(strerror(error));
}

// Qt folds several system errors into one; its own words, in the language it
// speaks, tell them apart.
SocketControl::AttemptError attemptError(QAbstractSocket::SocketError error, const QString &words)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return SocketControl::AttemptError::Refused;
    case QAbstractSocket::HostNotFoundError:
        return SocketControl::AttemptError::HostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return SocketControl::AttemptError::TimedOut;
    case QAbstractSocket::NetworkError:
        if (words == QCoreApplication::translate("QNativeSocketEngine", "Connection timed out"))
            return SocketControl::AttemptError::TimedOut;
        if (words == QCoreApplication::translate("QNativeSocketEngine", "Network unreachable")
            || words == QCoreApplication::translate("QNativeSocketEngine", "Host unreachable"))
            return SocketControl::AttemptError::NoRoute;
        break;
    default:
        break;
    }
    return SocketControl::AttemptError::Other;
}

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK))
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

bool SocketControl::spinAllowed()
{
    static const bool allowed = qEnvironmentVariable("TANDEM_NO_SPIN", QStringLiteral("0")) == QLatin1String("0");
    return allowed;
}

SocketControl::SocketControl(QObject *parent)
    : Link(parent)
{ }

SocketControl::~SocketControl()
{
    Close();
    for (int fd : std::as_const(m_requests))
        ::close(fd);
}

QString SocketControl::LocalIP()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

bool SocketControl::Listen()
{
    Close();
    // Qt binds and listens; the accepting is ours, since a QTcpServer that once
    // ran out of descriptors reports that error again after every later accept.
    QTcpServer server;
    // A flood of connections must not leave a real peer's outside the queue.
    server.setListenBacklogSize(SOMAXCONN);
    if (!server.listen(QHostAddress::Any, m_localPort)) {
        m_listenError = server.errorString();
        return false;
    }
    m_listenError.clear();
    m_listenFd = fcntl(int(server.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (m_listenFd < 0) {
        m_listenError = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    setNonBlocking(m_listenFd);
    m_listenNotifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SocketControl::onListenReadable);
    return true;
}

void SocketControl::onListenReadable()
{
    while (m_listenFd >= 0) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            onIncoming(fd);
            continue;
        }
        const int error = errno;
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
            // The connection waits in the system's queue until ResumeAccepting().
            m_listenNotifier->setEnabled(false);
            emit AcceptFailed(QString::fromLocal8Bit(strerror(error)));
            return;
        }
        if (error != EINTR && error != ECONNABORTED && error != EPROTO)
            return; // EAGAIN: the queue is empty
    }
}

void SocketControl::onIncoming(qintptr descriptor)
{
    const int fd = int(descriptor);
    setNonBlocking(fd);
    const int id = m_nextRequestId++;
    m_requests.insert(id, fd);
    emit ConnectionRequest(id);
    // A request that its handler did not accept is refused.
    if (m_requests.contains(id))
        ::close(m_requests.take(id));
}

void SocketControl::Close()
{
    StopListening();
    dropAttempt();
    dropConnection();
}

void SocketControl::dropAttempt()
{
    if (m_attempt) {
        QTcpSocket *old = m_attempt;
        m_attempt = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
}

void SocketControl::dropConnection()
{
    if (m_fd >= 0) {
        // What the kernel refused so far gets one last chance; closing never waits.
        if (m_outSent < m_out.size())
            ::send(m_fd, m_out.constData() + m_outSent, size_t(m_out.size() - m_outSent), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(m_fd);
        m_fd = -1;
    }
    // Deleted later: this may run inside one of their own activations.
    for (QSocketNotifier *notifier : {m_readNotifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    m_in.clear();
    m_out.clear();
    m_outSent = 0;
    m_lost = false;
    m_askedNs = 0;
    m_spinUntilNs = 0;
    m_attemptHost.clear();
}

void SocketControl::Connect(const QString &remoteHost, quint16 remotePort)
{
    Close();
    QString host = remoteHost.trimmed();
    // An IPv6 address may be typed the way it stands in a URL.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    m_attempt = new QTcpSocket(this);
    connect(m_attempt, &QTcpSocket::connected, this, &SocketControl::onAttemptConnected);
    // The retry timer sees a failed attempt in State() and tries again; this only
    // says why it failed.
    connect(m_attempt, &QTcpSocket::errorOccurred, this,
            [this, attempt = m_attempt](QAbstractSocket::SocketError error) {
                if (attempt == m_attempt)
                    emit AttemptFailed(attemptError(error, attempt->errorString()));
            });
    m_attemptHost = remoteHost;
    m_attemptClock.start();
    ++m_attemptsStarted;
    m_attempt->connectToHost(host, remotePort);
}

void SocketControl::onAttemptConnected()
{
    QTcpSocket *socket = m_attempt;
    if (!socket || socket != sender())
        return;
    // Qt has no call that lets go of a socket's descriptor. A duplicate refers to
    // the same connection; when the QTcpSocket is then aborted it closes only its
    // own descriptor (a plain close: no shutdown, no linger), and the connection
    // lives on in ours. Nothing has been read yet: the connected signal comes
    // before Qt reads, and abort() drops nothing that has arrived.
    const int fd = fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    m_attempt = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (fd < 0)
        return; // as a failed attempt: the retry timer makes the next one
    const QString host = m_attemptHost;
    adopt(fd);
    m_attemptHost = host;
    emit Connected();
}

qint64 SocketControl::AttemptAgeMs() const
{
    return m_attemptClock.isValid() ? m_attemptClock.elapsed() : 0;
}

void SocketControl::adopt(int fd)
{
    dropConnection();
    setNonBlocking(fd);
    // A lock-step protocol otherwise stalls on the tail of a split message.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_fd = fd;
    ++m_generation;
    m_accepted = 0;
    m_spoke = false;
    m_readingOff = false;
    m_in.reserve(kReadSize);
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SocketControl::onReadable);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SocketControl::onWritable);
    // Bytes that came with the connection wake the read notifier like any others.
}

SocketControl::SocketState SocketControl::State() const
{
    // A connection may stand while the listening goes on: it is what counts.
    if (m_fd >= 0)
        return sckConnected;
    if (m_lost)
        return sckError;
    if (m_listenFd >= 0)
        return sckListening;
    if (!m_attempt)
        return sckClosed;
    switch (m_attempt->state()) {
    case QAbstractSocket::UnconnectedState:
        return m_attempt->error() == QAbstractSocket::UnknownSocketError ? sckClosed : sckError;
    case QAbstractSocket::HostLookupState:
        return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    default:
        return sckClosed; // connected attempts are taken over at once
    }
}

void SocketControl::Accept(int requestId)
{
    if (!m_requests.contains(requestId))
        return;
    adopt(m_requests.take(requestId));
}

void SocketControl::StopListening()
{
    if (m_listenNotifier) {
        // Deleted later: this may run inside its own activation.
        m_listenNotifier->setEnabled(false);
        m_listenNotifier->deleteLater();
        m_listenNotifier = nullptr;
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

void SocketControl::ResumeAccepting()
{
    if (m_listenNotifier)
        m_listenNotifier->setEnabled(true);
}

int SocketControl::TakeRequest(int requestId)
{
    return m_requests.contains(requestId) ? m_requests.take(requestId) : -1;
}

void SocketControl::CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

bool SocketControl::PeerSpoke() const
{
    if (m_spoke)
        return true;
    if (m_fd < 0)
        return false;
    char byte;
    ssize_t n;
    do {
        n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

SocketControl::ReadResult SocketControl::readOnce(int flags)
{
    const qsizetype old = m_in.size();
    // Within the capacity reserved, growing and shrinking allocate nothing.
    m_in.resize(old + kReadSize);
    ssize_t n;
    do {
        n = ::recv(m_fd, m_in.data() + old, size_t(kReadSize), flags);
    } while (n < 0 && errno == EINTR);
    const int error = errno;
    m_in.resize(old + qMax<qsizetype>(n, 0));
    if (n > 0) {
        m_spoke = true;
        return ReadResult::Data;
    }
    if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK))
        return ReadResult::Nothing;
    lose(lossReason(n == 0 ? 0 : error));
    return ReadResult::Lost;
}

void SocketControl::onReadable()
{
    if (m_fd < 0)
        return;
    if (!mayRead()) {
        m_readNotifier->setEnabled(false); // until the peer has read our answers, or the owner reads again
        return;
    }
    if (m_delivering) {
        // A handler waits in a nested event loop (a question to the user): keep
        // reading, and raise the arrival once it has returned.
        if (readOnce(0) == ReadResult::Data)
            m_arrivedMeanwhile = true;
        return;
    }
    const qint64 start = nowNs();
    if (readOnce(0) != ReadResult::Data)
        return;
    noteAnswer(nowNs());
    QPointer<SocketControl> self(this);
    deliver();
    if (self)
        spinForAnswer(start);
}

void SocketControl::deliver()
{
    QPointer<SocketControl> self(this);
    m_delivering = true;
    do {
        m_arrivedMeanwhile = false;
        emit arrived();
        if (!self)
            return;
    } while (m_arrivedMeanwhile && !m_in.isEmpty());
    m_delivering = false;
}

void SocketControl::ExpectAnswer()
{
    if (m_fd < 0 || !spinAllowed())
        return;
    const qint64 now = nowNs();
    m_askedNs = now;
    bool poll = m_spinning;
    if (!poll && ++m_sinceProbe >= m_probeEvery) {
        // Now and then one answer is polled for anyway, to see whether they have
        // become fast again (a slow network pays one poll in hundreds of answers).
        m_sinceProbe = 0;
        m_probing = true;
        poll = true;
    }
    m_spinUntilNs = poll ? now + spinNs() : 0;
}

void SocketControl::noteAnswer(qint64 now)
{
    if (m_askedNs == 0)
        return;
    const qint64 took = now - m_askedNs;
    m_askedNs = 0;
    const qint64 budget = spinNs();
    if (m_spinning) {
        m_answerNs += (qMin(took, kClipPolls * budget) - m_answerNs) / 8;
        if (m_answerNs > budget) {
            m_spinning = false;
            m_sinceProbe = 0;
            m_probeEvery = kFirstProbe;
        }
    } else if (m_probing) {
        m_probing = false;
        if (took <= budget) {
            m_spinning = true;
            m_answerNs = took;
        } else {
            m_probeEvery = qMin(m_probeEvery * 2, kLastProbe);
        }
    }
}

void SocketControl::spinForAnswer(qint64 since)
{
    QPointer<SocketControl> self(this);
    while (m_fd >= 0 && m_spinUntilNs != 0) {
        const qint64 now = nowNs();
        if (now >= m_spinUntilNs) {
            m_spinUntilNs = 0; // slower than the poll: sleep until it comes
            return;
        }
        if (now - since >= kTurnNs)
            return; // timers, painting and the windows get their turn
        // poll() looks at the socket without taking its lock; a recv that finds
        // nothing would hold up the kernel's delivery of the very answer awaited.
        if (!mayRead())
            return;
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) {
            cpuRelax();
            continue;
        }
        switch (readOnce(MSG_DONTWAIT)) {
        case ReadResult::Nothing:
            break;
        case ReadResult::Lost:
            return;
        case ReadResult::Data:
            // A handler that asks again moves the end of the poll; a message that
            // came in part keeps the poll going until its old end.
            noteAnswer(nowNs());
            deliver();
            if (!self)
                return;
            break;
        }
    }
}

bool SocketControl::SendData(QByteArrayView bytes)
{
    if (m_fd < 0)
        return false;
    if (bytes.isEmpty())
        return true;
    m_accepted += bytes.size();
    if (m_outSent < m_out.size()) {
        m_out.append(bytes.data(), bytes.size()); // behind what waits, in order
        if (Congested())
            m_readNotifier->setEnabled(false);
        return true;
    }
    ssize_t n;
    do {
        n = ::send(m_fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n == bytes.size())
        return true;
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Raised from the event loop, not inside the caller's handler.
            const QString reason = lossReason(errno);
            const quint64 generation = m_generation;
            QMetaObject::invokeMethod(
                    this,
                    [this, generation, reason] {
                        if (m_generation == generation)
                            lose(reason);
                    },
                    Qt::QueuedConnection);
            return false;
        }
        n = 0;
    }
    m_out = QByteArray(bytes.data() + n, bytes.size() - n);
    m_outSent = 0;
    m_writeNotifier->setEnabled(true);
    if (Congested())
        m_readNotifier->setEnabled(false);
    return true;
}

void SocketControl::onWritable()
{
    const qsizetype before = m_outSent;
    while (m_fd >= 0 && m_outSent < m_out.size()) {
        const ssize_t n = ::send(m_fd, m_out.constData() + m_outSent, size_t(m_out.size() - m_outSent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                lose(lossReason(errno));
                return;
            }
            break;
        }
        m_outSent += n;
    }
    if (m_fd < 0 || m_outSent == before)
        return;
    if (m_outSent == m_out.size()) {
        m_out.clear();
        m_outSent = 0;
        m_writeNotifier->setEnabled(false);
    } else if (m_outSent >= kMaxUnsent) {
        m_out.remove(0, m_outSent); // what the kernel has is no longer kept
        m_outSent = 0;
    }
    if (mayRead())
        m_readNotifier->setEnabled(true);
    emit written();
}

void SocketControl::setReading(bool on)
{
    m_readingOff = !on;
    if (m_readNotifier)
        m_readNotifier->setEnabled(mayRead());
}

void SocketControl::lose(const QString &reason)
{
    if (m_fd < 0)
        return;
    // What arrived before the end stays for GetData.
    QByteArray arrived = std::move(m_in);
    dropConnection();
    m_in = std::move(arrived);
    m_lost = true;
    emit lost(reason);
}

qint64 SocketControl::BytesWaiting() const
{
    return m_in.size();
}

qint64 SocketControl::BytesToWrite() const
{
    return m_fd < 0 ? 0 : m_out.size() - m_outSent;
}

QString SocketControl::PeerAddress() const
{
    return PeerAddressOf(m_fd);
}

QString SocketControl::PeerAddressOf(int fd)
{
    if (fd < 0)
        return QString();
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return QString();
    return plainAddress(QHostAddress(reinterpret_cast<const sockaddr *>(&address)).toString());
}

QString SocketControl::plainAddress(const QString &address)
{
    const QHostAddress host(address);
    if (host.isNull())
        return address;
    // A client over IPv4 reaches our dual-stack listener as a mapped address.
    bool isV4 = false;
    const quint32 v4 = host.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : host.toString();
}

qint64 SocketControl::RoundTripMicros() const
{
    if (m_fd < 0)
        return -1;
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_rtt == 0)
        return -1;
    return info.tcpi_rtt;
}

qint64 SocketControl::MinRoundTripMicros() const
{
    if (m_fd < 0)
        return -1;
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0
        || length < socklen_t(offsetof(tcp_info, tcpi_min_rtt) + sizeof(info.tcpi_min_rtt)) || info.tcpi_min_rtt == 0
        || info.tcpi_min_rtt == ~__u32(0))
        return -1;
    return info.tcpi_min_rtt;
}

void SocketControl::GetData(QByteArray &buffer)
{
    if (m_in.isEmpty())
        return;
    buffer.append(m_in);
    m_in.resize(0);
}
