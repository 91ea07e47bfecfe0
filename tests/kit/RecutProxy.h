#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>

class QTcpServer;
class QTcpSocket;
class QTimer;

// A TCP proxy for one connection that keeps none of the sender's write boundaries:
// it forwards the bytes in pieces of seeded random length, from a single byte to
// everything queued, so messages arrive cut in the middle and neighbours joined.
// One piece goes out per pass of the event loop, after that pass's socket reads, so
// the receiver reads each piece apart and the next follows at once: the stream
// never pauses inside a message.
class RecutProxy : public QObject
{
    Q_OBJECT
public:
    RecutProxy(quint16 targetPort, quint32 seed, QObject *parent = nullptr);
    ~RecutProxy() override;

    // Listens on a free loopback port; connections are passed on to targetPort.
    bool listen();
    quint16 port() const;

    struct Stats
    {
        int pieces = 0;   // writes made
        int cuts = 0;     // pieces that ended inside what had arrived together
        qint64 bytes = 0; // bytes forwarded
    };
    Stats stats() const { return m_stats; }

private:
    struct Direction
    {
        QPointer<QTcpSocket> from;
        QPointer<QTcpSocket> to;
        QByteArray queue;
        QTimer *pumpTimer = nullptr;
        bool fromClosed = false;
    };

    void onNewConnection();
    void onReadyRead(Direction &d);
    void schedulePump(Direction &d);
    void pump(Direction &d);
    qsizetype pieceLength(qsizetype queued);

    quint16 m_targetPort;
    QRandomGenerator m_random;
    QTcpServer *m_server;
    Direction m_up;   // client to server
    Direction m_down; // server to client
    Stats m_stats;
};
