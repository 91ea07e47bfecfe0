/*
 * Wraps a listening server and a single current connection behind one object that reports through
 * signals. A connection comes either from Connect() or from a request passed to Accept(), and both
 * hand their socket to adopt(), which wires its events. Listen() and Connect() begin with Close(),
 * so neither adds to what was there before. The handlers compare their socket with m_socket, and
 * m_connectedOnce limits the loss of a connection to one signal.
 */
#include "SocketControl.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

SocketControl::SocketControl(QObject *parent)
    : QObject(parent)
{
}

SocketControl::~SocketControl()
{
    Close();
}

QString SocketControl::LocalIP() const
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
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &SocketControl::onNewConnection);
    if (m_server->listen(QHostAddress::Any, m_localPort)) {
        m_listenError.clear();
        return true;
    }
    // The reason has to be copied before the server that holds it is deleted.
    m_listenError = m_server->errorString();
    delete m_server;
    m_server = nullptr;
    return false;
}

void SocketControl::onNewConnection()
{
    // The handler of ConnectionRequest may call Close(), which clears m_server, so it is tested
    // again on each round.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *incoming = m_server->nextPendingConnection();
        // A pending socket belongs to the server and would be deleted with it; the new parent lets
        // it outlive the listener.
        incoming->setParent(this);
        const int id = m_nextRequestId++;
        m_requests.insert(id, incoming);
        emit ConnectionRequest(id);
        // A request that its handler did not accept is refused.
        if (QTcpSocket *refused = m_requests.take(id)) {
            refused->abort();
            refused->deleteLater();
        }
    }
}

void SocketControl::Close()
{
    if (m_server) {
        m_server->close();
        // Deletion is deferred because Close() can run inside the server's own newConnection
        // signal.
        m_server->deleteLater();
        m_server = nullptr;
    }
    dropConnection();
}

void SocketControl::dropConnection()
{
    if (m_socket) {
        QTcpSocket *old = m_socket;
        // Cleared and disconnected before abort(), so closing our own end raises no
        // ConnectionLost.
        m_socket = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    m_attemptHost.clear();
    m_connectedOnce = false;
}

void SocketControl::Connect(const QString &remoteHost, quint16 remotePort)
{
    Close();
    QString host = remoteHost.trimmed();
    // An IPv6 address may be typed the way it stands in a URL.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    auto *socket = new QTcpSocket(this);
    adopt(socket);
    // Set only after Close(), which clears it. The host is kept as it was passed in, untrimmed and
    // with its brackets.
    m_attemptHost = remoteHost;
    m_attemptClock.start();
    ++m_attemptsStarted;
    socket->connectToHost(host, remotePort);
}

qint64 SocketControl::AttemptAgeMs() const
{
    return m_attemptClock.isValid() ? m_attemptClock.elapsed() : 0;
}

void SocketControl::adopt(QTcpSocket *socket)
{
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket != m_socket)
            return;
        // A lock-step protocol otherwise stalls on the tail of a split message.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connectedOnce = true;
        emit Connected();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == m_socket)
            emit DataArrival(socket->bytesAvailable());
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == m_socket && m_connectedOnce) {
            // Cleared before the signal goes out, so a handler that calls back in finds the loss
            // already recorded.
            m_connectedOnce = false;
            emit ConnectionLost(QString());
        }
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (socket != m_socket || !m_connectedOnce)
            return; // a failed attempt reaches nobody; the retry timer tries again
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // reported by disconnected()
        // A failing connection also raises disconnected() afterwards; with the flag down, that
        // handler stays silent and the reason is reported once.
        m_connectedOnce = false;
        emit ConnectionLost(socket->errorString());
    });
}

SocketControl::SocketState SocketControl::State() const
{
    // A listener takes precedence over a socket, so sckConnected shows only once listening has
    // ended.
    if (m_server && m_server->isListening())
        return sckListening;
    if (!m_socket)
        return sckClosed;
    switch (m_socket->state()) {
    case QAbstractSocket::UnconnectedState:
        // UnknownSocketError is what a socket holds before any error. A peer's orderly close
        // leaves RemoteHostClosedError, so the state reads sckError until Close() drops the
        // socket.
        return m_socket->error() == QAbstractSocket::UnknownSocketError ? sckClosed : sckError;
    case QAbstractSocket::HostLookupState:
        return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    case QAbstractSocket::ConnectedState:
        return sckConnected;
    case QAbstractSocket::ClosingState:
        return sckClosing;
    default:
        return sckClosed;
    }
}

void SocketControl::Accept(int requestId)
{
    // Taking the request out of the table marks it as accepted: onNewConnection() then finds
    // nothing to refuse. An unknown or already taken id changes nothing.
    QTcpSocket *incoming = m_requests.take(requestId);
    if (!incoming)
        return;
    // Only the connection is replaced; a listener, if there is one, goes on listening.
    dropConnection();
    adopt(incoming);
    incoming->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_connectedOnce = true;
    // Bytes may have come with the connection, before anyone listened for readyRead.
    QMetaObject::invokeMethod(this, [this, incoming] {
        // The call is queued, so by now the socket may have been replaced or its bytes already
        // read.
        if (incoming == m_socket && incoming->bytesAvailable() > 0)
            emit DataArrival(incoming->bytesAvailable());
    }, Qt::QueuedConnection);
}

bool SocketControl::SendData(QByteArrayView bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // The socket buffers what the kernel doesn't take at once, so true means queued in order, not
    // delivered.
    if (m_socket->write(bytes.data(), bytes.size()) != bytes.size())
        return false;
    m_socket->flush();
    return true;
}

qint64 SocketControl::BytesWaiting() const
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

void SocketControl::GetData(QByteArray &buffer)
{
    if (!m_socket)
        return;
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return;
    const qsizetype oldSize = buffer.size();
    buffer.resize(oldSize + available);
    const qint64 got = m_socket->read(buffer.data() + oldSize, available);
    // Trims the buffer to what was really read; a failed read returns -1 and leaves the old
    // contents alone.
    buffer.resize(oldSize + qMax<qint64>(got, 0));
}
