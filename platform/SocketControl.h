#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// The one TCP socket a Peer window owns: it listens, makes connection attempts or
// holds the connection, and raises its events on the GUI thread.
class SocketControl : public QObject
{
    Q_OBJECT
public:
    // The values of State that the program and its tests look at.
    enum SocketState {
        sckClosed = 0,
        sckListening = 2,
        sckResolvingHost = 4,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
        sckError = 9,
    };

    explicit SocketControl(QObject *parent = nullptr);
    ~SocketControl() override;

    // The machine's first non-loopback IPv4 address of an interface that is up,
    // or 127.0.0.1 when it has none.
    QString LocalIP() const;
    void setLocalPort(quint16 port) { m_localPort = port; }
    quint16 LocalPort() const { return m_localPort; }

    // Listens on every IPv4 and IPv6 address. On failure returns false and
    // leaves the system's reason in ListenError().
    bool Listen();
    QString ListenError() const { return m_listenError; }

    void Close();
    // Starts an attempt and returns at once; success raises Connected().
    void Connect(const QString &remoteHost, quint16 remotePort);
    SocketState State() const;
    void Accept(int requestId);

    // Hands the bytes of one message to the connection and pushes them out at
    // once. Returns false when there is no connection to take them.
    bool SendData(QByteArrayView bytes);
    // Appends everything that has arrived and not yet been read to buffer.
    void GetData(QByteArray &buffer);
    // Bytes that have arrived and not yet been read.
    qint64 BytesWaiting() const;
    // The message just sent asks for an answer that is due at once.
    void ExpectAnswer() {}

    // When the attempt under way started and to where (for the retry timer).
    QString AttemptHost() const { return m_attemptHost; }
    qint64 AttemptAgeMs() const;
    int AttemptsStarted() const { return m_attemptsStarted; }

signals:
    void ConnectionRequest(int requestId);
    // The connect event: an attempt succeeded.
    void Connected();
    void DataArrival(qint64 bytesTotal);
    // The peer closed the connection or it failed; reason is empty for an orderly close.
    void ConnectionLost(const QString &reason);

private:
    void onNewConnection();
    void adopt(QTcpSocket *socket);
    void dropConnection();

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    QHash<int, QTcpSocket *> m_requests;
    int m_nextRequestId = 1;
    quint16 m_localPort = 0;
    QString m_listenError;
    QString m_attemptHost;
    QElapsedTimer m_attemptClock;
    int m_attemptsStarted = 0;
    bool m_connectedOnce = false;
};
