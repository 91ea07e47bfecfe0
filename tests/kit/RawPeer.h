#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

#include <memory>
#include <utility>

class SocketControl;

namespace TestKit {

// A port nobody listens on right now, so that tests never need 4050 to be free.
quint16 freePort();

// A port on which every connection is refused while this lives: bound, never
// listening, so that no other test running meanwhile is handed it by freePort()
// and listens there. release() frees it for this test to listen on.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort() { release(); }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    quint16 port() const { return m_port; }
    void release();

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// A hand-written peer on a plain socket: it sends exact bytes and keeps every byte
// it receives, to check the program's bytes on the wire.
struct RawPeer
{
    // Connects to a listener on the loopback port and waits until it stands; from
    // is the local address to connect from (another 127.0.0.x stands for another
    // machine).
    bool connectTo(quint16 port, const QString &from = QString());
    // Waits until the far end has closed the connection.
    bool waitForClose(int timeoutMs = 5000);
    void send(const QByteArray &bytes);
    // Waits until the received bytes hold at least n bytes.
    bool waitForBytes(qsizetype n, int timeoutMs = 5000);
    // Takes n received bytes off the front.
    QByteArray take(qsizetype n);
    // Sends reply afterMs after what was received first holds expected, as a peer
    // that answers at once; after connectTo().
    void replyOnArrival(const QByteArray &expected, const QByteArray &reply, int afterMs = 0);

    QTcpSocket socket;
    QByteArray received;
    // Bytes send() has written so far.
    qint64 sentBytes = 0;
};

// Connects raw to a listener of our own and returns the socket control that holds
// the accepted end, as the hand-off would; nullptr when that failed.
SocketControl *acceptFrom(RawPeer &raw);
// Two socket controls connected to each other over loopback: the accepted end
// first, then the one that connected.
std::pair<SocketControl *, SocketControl *> connectedControls();

// Connections that say nothing and reconnect at once whenever they are closed,
// to keep a listener busy.
struct Squatter
{
    // Opens `connections` silent connections and waits until they stand.
    bool occupy(quint16 port, int connections = 1);
    // Connections made, the first ones included.
    int connectionsMade() const { return m_made; }
    // The greetings the listener sent, one count per connection that got bytes.
    int connectionsGreeted() const { return m_greeted; }
    // Stops reconnecting; what stands is closed.
    void leave();
    ~Squatter() { leave(); }

private:
    void open(QTcpSocket &socket);
    quint16 m_port = 0;
    bool m_leaving = false;
    int m_made = 0;
    int m_greeted = 0;
    QList<std::shared_ptr<QTcpSocket>> m_sockets;
};

} // namespace TestKit
