/*
 * Gives tests plain TCP ends to set against SocketControl: a scripted peer, a port that refuses, a
 * ready connected pair and a crowd of clients that keep coming back. The waits go through
 * QTest::qWaitFor(), which turns the event loop, so the socket slots that collect bytes and accept
 * connections run during them.
 */
#include "RawPeer.h"

#include "adapters/SocketControl.h"

#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestKit {

// Port 0 lets the system choose. The probe closes on return, which leaves the port for the caller
// to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

RefusingPort::RefusingPort()
{
    // Without SO_REUSEADDR: nobody else may bind the port, listening or not.
    m_fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Turning IPV6_V6ONLY off makes the one socket hold the port for IPv4 as well.
    const int dualStack = 0;
    ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, &dualStack, sizeof dualStack);
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    socklen_t length = sizeof any;
    // Bound but not put to listen, so a connection to the port is refused. getsockname() then
    // tells which port the system chose for the 0 in the address.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&any), sizeof any) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&any), &length) != 0) {
        release();
        return;
    }
    m_port = ntohs(any.sin6_port);
}

void RefusingPort::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second release() do nothing, instead of closing a number that may by then belong to
    // another descriptor.
    m_fd = -1;
}

bool RawPeer::connectTo(quint16 port, const QString &from)
{
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    if (!from.isEmpty() && !socket.bind(QHostAddress(from)))
        return false;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
}

void RawPeer::send(const QByteArray &bytes)
{
    socket.write(bytes);
    socket.flush();
    sentBytes += bytes.size();
}

bool RawPeer::waitForBytes(qsizetype n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return received.size() >= n; }, timeoutMs);
}

bool RawPeer::waitForClose(int timeoutMs)
{
    return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

// Gives fewer than n bytes when fewer have come; waitForBytes() beforehand makes sure of the full
// count.
QByteArray RawPeer::take(qsizetype n)
{
    QByteArray front = received.left(n);
    received.remove(0, n);
    return front;
}

void RawPeer::replyOnArrival(const QByteArray &expected, const QByteArray &reply, int afterMs)
{
    // Shared with the slot, which outlives this call, so that the reply goes out once. The search
    // runs over all bytes collected and not yet taken, so an expected text split over two arrivals
    // is still found.
    auto replied = std::make_shared<bool>(false);
    // After connectTo()'s own slot: received holds the new bytes.
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this, expected, reply, afterMs, replied] {
        if (*replied || !received.contains(expected))
            return;
        *replied = true;
        QTimer::singleShot(afterMs, &socket, [this, reply] { send(reply); });
    });
}

namespace {

// A listener of our own on a free port: the first connection it accepts, held by
// a socket control as the hand-off holds it.
struct Acceptor
{
    SocketControl listener;
    SocketControl *accepted = nullptr;
    quint16 port = freePort();

    Acceptor()
    {
        QObject::connect(&listener, &SocketControl::ConnectionRequest, &listener, [this](int id) {
            const int fd = listener.TakeRequest(id);
            // Later connections are closed at once; a second Adopt() would lose the first control.
            if (fd < 0 || accepted)
                return SocketControl::CloseDescriptor(fd);
            accepted = new SocketControl;
            accepted->Adopt(fd);
        });
        listener.setLocalPort(port);
        // Port 0 marks a failed start, which both callers below check.
        if (!listener.Listen())
            port = 0;
    }
    bool wait()
    {
        return QTest::qWaitFor([this] { return accepted != nullptr; }, 5000);
    }
};

} // namespace

// The control has no parent and outlives the listener here, so the caller must delete it. A null
// pointer means that listening, connecting or accepting failed.
SocketControl *acceptFrom(RawPeer &raw)
{
    Acceptor acceptor;
    if (acceptor.port == 0 || !raw.connectTo(acceptor.port) || !acceptor.wait())
        return nullptr;
    return acceptor.accepted;
}

// The accepted end comes first, the connecting end second, and both belong to the caller.
std::pair<SocketControl *, SocketControl *> connectedControls()
{
    Acceptor acceptor;
    auto *client = new SocketControl;
    bool connected = false;
    QObject::connect(client, &SocketControl::Connected, client, [&connected] { connected = true; });
    client->Connect(QStringLiteral("127.0.0.1"), acceptor.port);
    if (acceptor.port == 0 || !acceptor.wait() || !QTest::qWaitFor([&connected] { return connected; }, 5000)) {
        delete client;
        delete acceptor.accepted;
        return {nullptr, nullptr};
    }
    // The slot refers to a local variable, so it must be gone before this function returns.
    QObject::disconnect(client, &SocketControl::Connected, client, nullptr);
    return {acceptor.accepted, client};
}

bool Squatter::occupy(quint16 port, int connections)
{
    m_port = port;
    for (int i = 0; i < connections; ++i) {
        auto socket = std::make_shared<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        m_sockets << socket;
        QObject::connect(raw, &QTcpSocket::readyRead, raw, [this, raw] {
            // Counts a connection once, at its first bytes, however many reads follow; open()
            // clears the mark for the next one.
            if (!raw->property("greeted").toBool()) {
                raw->setProperty("greeted", true);
                ++m_greeted;
            }
            raw->readAll();
        });
        // Closed, reset or refused: at once again, as a script would.
        QObject::connect(raw, &QTcpSocket::stateChanged, raw, [this, raw](QAbstractSocket::SocketState state) {
            // Queued, so that the socket has finished its change of state before it connects
            // again.
            if (state == QAbstractSocket::UnconnectedState && !m_leaving)
                QMetaObject::invokeMethod(
                        raw, [this, raw] { open(*raw); }, Qt::QueuedConnection);
        });
        open(*raw);
        if (!QTest::qWaitFor([raw] { return raw->state() == QAbstractSocket::ConnectedState; }, 5000))
            return false;
    }
    return true;
}

void Squatter::open(QTcpSocket &socket)
{
    // A queued reopening may still arrive after leave(), or when the socket is already busy.
    if (m_leaving || socket.state() != QAbstractSocket::UnconnectedState)
        return;
    socket.setProperty("greeted", false);
    ++m_made;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
}

void Squatter::leave()
{
    // Set before the aborts, because each abort of a live socket reports UnconnectedState, which
    // would otherwise start a new connection.
    m_leaving = true;
    for (const auto &socket : std::as_const(m_sockets))
        socket->abort();
}

} // namespace TestKit
