#pragma once

#include "adapters/Link.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QTcpSocket;

// One TCP socket: it listens, makes connection attempts or holds a connection, and
// raises its events on the thread that made it. The rendezvous owns it until the
// hand-off, then the session whose link it is.
//
// Qt's server and socket classes bind, resolve and connect; this class accepts,
// and once a connection stands holds its descriptor itself: one read notifier, one recv per
// wake-up, one send per message. A lock-step exchange pays a wake-up per message,
// so the cost per wake-up is what the transfer rate comes down to.
class SocketControl : public Link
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
    static QString LocalIP();
    void setLocalPort(quint16 port) { m_localPort = port; }

    // Listens on every IPv4 and IPv6 address. On failure returns false and
    // leaves the system's reason in ListenError().
    bool Listen();
    QString ListenError() const { return m_listenError; }

    void Close();
    // Starts an attempt and returns at once; success raises Connected().
    void Connect(const QString &remoteHost, quint16 remotePort);
    SocketState State() const;
    void Accept(int requestId);
    // Ends the listening and leaves a connection that stands alone.
    void StopListening();
    // After AcceptFailed(): takes the connections that wait again.
    void ResumeAccepting();

    // A request's descriptor, taken over by the caller, who either hands it to
    // Adopt (on this or another socket) or to CloseDescriptor; -1 without one.
    int TakeRequest(int requestId);
    // Holds the connection of a descriptor taken from a request.
    void Adopt(int fd) { adopt(fd); }
    static void CloseDescriptor(int fd);
    // The address of a descriptor's other end, as PeerAddress() gives it.
    static QString PeerAddressOf(int fd);

    // Hands the bytes of one message to the connection and pushes them out at
    // once. Returns false when there is no connection to take them.
    bool SendData(QByteArrayView bytes);
    // Appends everything that has arrived and not yet been read to buffer.
    void GetData(QByteArray &buffer);
    // Bytes that have arrived and not yet been read.
    qint64 BytesWaiting() const;
    // Whether any byte of the peer's has come, read or still in the system's
    // buffer; nothing is taken from the buffer.
    bool PeerSpoke() const;
    // The address of the connection's other end ("192.0.2.7", "2001:db8::1"), or
    // empty without a connection.
    QString PeerAddress() const;
    // An address in the form PeerAddress() gives ("::ffff:192.0.2.7" is "192.0.2.7").
    static QString plainAddress(const QString &address);
    // The connection's smoothed round-trip time as TCP measures it, or -1 without one.
    qint64 RoundTripMicros() const;
    // The least round trip seen on the connection, or -1 before the first one.
    qint64 MinRoundTripMicros() const;
    // The message just sent will be answered at once (a chunk, or a chunk's
    // acknowledgement): after the handler has returned, the answer is polled for
    // a few tens of microseconds before the thread goes to sleep, as long as
    // recent answers came that fast. Costs nothing otherwise.
    void ExpectAnswer();
    // Bytes handed over and not yet given to the system: a side that ends the
    // connection waits for them, since closing drops them.
    qint64 BytesToWrite() const;
    bool Congested() const { return congested(); }
    // Bytes SendData took on this connection that the kernel has.
    qint64 BytesDelivered() const { return m_accepted - BytesToWrite(); }

    // When the attempt under way started and to where (for the retry timer).
    QString AttemptHost() const { return m_attemptHost; }
    qint64 AttemptAgeMs() const;
    int AttemptsStarted() const { return m_attemptsStarted; }
    // Why an attempt failed, as the system tells it.
    enum class AttemptError { Refused, HostNotFound, NoRoute, TimedOut, Other };
    Q_ENUM(AttemptError)

    // Whether ExpectAnswer may poll at all in this process (TANDEM_NO_SPIN=1 says no).
    static bool spinAllowed();

    // The connection as a link.
    bool send(QByteArrayView bytes) override { return SendData(bytes); }
    void read(QByteArray &buffer) override { GetData(buffer); }
    bool isConnected() const override { return m_fd >= 0; }
    void setReading(bool on) override;
    qint64 bytesAccepted() const override { return m_accepted; }
    qint64 bytesDelivered() const override { return BytesDelivered(); }
    QString peerAddress() const override { return PeerAddress(); }
    void close() override { Close(); }
    qint64 roundTripMicros() const override { return RoundTripMicros(); }
    qint64 minRoundTripMicros() const override { return MinRoundTripMicros(); }
    void expectAnswer() override { ExpectAnswer(); }

signals:
    void ConnectionRequest(int requestId);
    // The system gave no descriptor for a waiting connection (reason in its words):
    // accepting pauses until ResumeAccepting().
    void AcceptFailed(const QString &reason);
    // The connect event: an attempt succeeded.
    void Connected();
    // An attempt failed before it connected. The link's arrived(), written() and
    // lost() tell the rest.
    void AttemptFailed(SocketControl::AttemptError error);

private:
    void onListenReadable();
    void onIncoming(qintptr descriptor);
    void onAttemptConnected();
    void adopt(int fd);
    void dropConnection();
    void dropAttempt();

    // The connection's descriptor.
    enum class ReadResult { Data, Nothing, Lost };
    ReadResult readOnce(int flags);
    void onReadable();
    void onWritable();
    void deliver();
    void lose(const QString &reason);
    void noteAnswer(qint64 nowNs);
    bool mayRead() const { return !m_readingOff && !Congested(); }
    void spinForAnswer(qint64 sinceNs);

    int m_listenFd = -1;
    QSocketNotifier *m_listenNotifier = nullptr;
    QPointer<QTcpSocket> m_attempt;
    QHash<int, int> m_requests; // request id -> accepted descriptor
    int m_nextRequestId = 1;
    quint16 m_localPort = 0;
    QString m_listenError;
    QString m_attemptHost;
    QElapsedTimer m_attemptClock;
    int m_attemptsStarted = 0;

    int m_fd = -1;
    quint64 m_generation = 0;  // counts connections, for work queued on one
    bool m_lost = false;       // the connection ended; State() says so until Close
    bool m_readingOff = false; // the owner holds the peer back
    bool m_spoke = false;      // a byte of the peer's has been read
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_in;           // arrived, not yet taken by GetData
    QByteArray m_out;          // refused by the kernel so far, in order
    qsizetype m_outSent = 0;   // bytes of m_out already sent
    qint64 m_accepted = 0;     // bytes SendData took on this connection
    bool m_delivering = false; // DataArrival is being raised
    bool m_arrivedMeanwhile = false;

    // The answer being waited for: when its question went out, and until when it
    // is polled for.
    qint64 m_askedNs = 0;
    qint64 m_spinUntilNs = 0;
    // How long answers took while polling (smoothed), and how often to try polling
    // again once they took too long.
    qint64 m_answerNs = 0;
    bool m_spinning = true;
    bool m_probing = false;
    int m_probeEvery = 16;
    int m_sinceProbe = 0;
};
