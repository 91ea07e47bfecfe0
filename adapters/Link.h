#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

// One connection as the exchange uses it: a byte stream that keeps no message
// boundaries, bytes out and in, in order, and how much of ours the system has
// taken. SocketControl is the real one; a test has one in memory.
class Link : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Hands the bytes of one message to the connection; false when there is none.
    virtual bool send(QByteArrayView bytes) = 0;
    // Appends everything that has arrived and not been read yet to buffer.
    virtual void read(QByteArray &buffer) = 0;
    virtual bool isConnected() const = 0;
    // While off, nothing more is read from the peer: the peer waits in TCP.
    virtual void setReading(bool on) = 0;
    // Bytes send() took on this connection, and how many of them have gone out.
    virtual qint64 bytesAccepted() const = 0;
    virtual qint64 bytesDelivered() const = 0;
    // The peer's address ("192.0.2.7", "2001:db8::1"), or empty without a connection.
    virtual QString peerAddress() const = 0;
    // Drops the connection; nothing more is sent or read.
    virtual void close() = 0;

    // The round trip as TCP smooths it, in microseconds, or -1 when unknown.
    virtual qint64 roundTripMicros() const { return -1; }
    // The least round trip seen on the connection: unlike the smoothed one, it
    // does not grow while the peer holds its acknowledgements back for its reply.
    virtual qint64 minRoundTripMicros() const { return -1; }
    // The message just sent is answered at once: the link may look for the answer
    // before it sleeps.
    virtual void expectAnswer() { }

    // At most this much unsent output is held: above it nothing more is read from
    // the peer until the rest has gone, so a peer that never reads cannot make us
    // queue answers without end.
    static constexpr qint64 kMaxUnsent = qint64(8) * 2048;
    qint64 bytesUnsent() const { return bytesAccepted() - bytesDelivered(); }
    bool congested() const { return bytesUnsent() > kMaxUnsent; }

signals:
    // Bytes arrived; read() takes them.
    void arrived();
    // Unsent output went out; congested() may have ended.
    void written();
    // The peer closed the connection or it failed; reason is empty for an orderly
    // close. What arrived before stays for read().
    void lost(const QString &reason);
};
