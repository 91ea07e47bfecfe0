#include "RecutProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

RecutProxy::RecutProxy(quint16 targetPort, quint32 seed, QObject *parent)
    : QObject(parent)
    , m_targetPort(targetPort)
    , m_random(seed)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RecutProxy::onNewConnection);
    for (Direction *d : {&m_up, &m_down}) {
        // A timer of interval 0, not a queued call: it runs after the socket reads of
        // its pass of the event loop, so a piece is read before the next is written.
        d->pumpTimer = new QTimer(this);
        d->pumpTimer->setSingleShot(true);
        d->pumpTimer->setInterval(0);
        connect(d->pumpTimer, &QTimer::timeout, this, [this, d] { pump(*d); });
    }
}

RecutProxy::~RecutProxy()
{
    for (Direction *d : {&m_up, &m_down}) {
        if (d->from)
            d->from->disconnect(this);
    }
    for (Direction *d : {&m_up, &m_down}) {
        if (d->from)
            d->from->abort();
    }
}

bool RecutProxy::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 RecutProxy::port() const
{
    return m_server->serverPort();
}

void RecutProxy::onNewConnection()
{
    QTcpSocket *client = m_server->nextPendingConnection();
    if (m_up.from) {
        // One connection only: a second one is refused.
        client->abort();
        client->deleteLater();
        return;
    }
    client->setParent(this);
    auto *server = new QTcpSocket(this);
    m_up.from = client;
    m_up.to = server;
    m_down.from = server;
    m_down.to = client;
    client->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    connect(server, &QTcpSocket::connected, this, [this, server] {
        server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        schedulePump(m_up);
    });
    for (Direction *d : {&m_up, &m_down}) {
        connect(d->from, &QTcpSocket::readyRead, this, [this, d] { onReadyRead(*d); });
        connect(d->from, &QTcpSocket::disconnected, this, [this, d] {
            d->fromClosed = true;
            schedulePump(*d);
        });
    }
    server->connectToHost(QHostAddress::LocalHost, m_targetPort);
    // Bytes may have come with the connection.
    if (client->bytesAvailable() > 0)
        onReadyRead(m_up);
}

void RecutProxy::onReadyRead(Direction &d)
{
    d.queue += d.from->readAll();
    schedulePump(d);
}

void RecutProxy::schedulePump(Direction &d)
{
    if (!d.pumpTimer->isActive())
        d.pumpTimer->start();
}

qsizetype RecutProxy::pieceLength(qsizetype queued)
{
    qsizetype length = queued;
    switch (m_random.bounded(3)) {
    case 0:
        length = m_random.bounded(1, 9); // cuts inside tags and fixed texts
        break;
    case 1:
        length = m_random.bounded(1, 2101); // cuts inside and across chunks
        break;
    default:
        break; // all that is queued, joined
    }
    return qMin(length, queued);
}

void RecutProxy::pump(Direction &d)
{
    if (!d.to || d.to->state() != QAbstractSocket::ConnectedState)
        return;
    if (!d.queue.isEmpty()) {
        const qsizetype n = pieceLength(d.queue.size());
        d.to->write(d.queue.constData(), n);
        d.to->flush();
        ++m_stats.pieces;
        m_stats.bytes += n;
        d.queue.remove(0, n);
        if (!d.queue.isEmpty())
            ++m_stats.cuts;
    }
    if (!d.queue.isEmpty())
        schedulePump(d);
    else if (d.fromClosed)
        d.to->disconnectFromHost();
}
