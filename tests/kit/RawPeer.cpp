#include "RawPeer.h"

#include <QTcpServer>
#include <QTest>

namespace TestKit {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

bool RawPeer::connectTo(quint16 port)
{
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
}

void RawPeer::send(const QByteArray &bytes)
{
    socket.write(bytes);
    socket.flush();
}

bool RawPeer::waitForBytes(qsizetype n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return received.size() >= n; }, timeoutMs);
}

QByteArray RawPeer::take(qsizetype n)
{
    QByteArray front = received.left(n);
    received.remove(0, n);
    return front;
}

} // namespace TestKit
