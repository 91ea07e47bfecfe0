#pragma once

#include "DrivenClock.h"

#include "adapters/Link.h"

#include <QByteArray>
#include <QPointer>

// A byte stream in memory, for the session core without a socket: it keeps no
// message boundaries, as TCP keeps none. The test says when bytes arrive and moves
// the link's clock, which the session must be given, to let the stream go quiet;
// what the session sends is kept. The far end reads at once unless it holds back,
// as a peer that never reads does.
class TestLink final : public Link
{
    Q_OBJECT
public:
    // On a clock of its own, or on shared, which must outlive it.
    explicit TestLink(DrivenClock *shared = nullptr, QObject *parent = nullptr);

    // The clock the session runs on.
    DrivenClock &clock;
    // Round trips, as TCP would measure them (microseconds, -1 unknown).
    qint64 smoothedRoundTrip = -1;
    qint64 leastRoundTrip = -1;

    // Joins two links: what one sends arrives at the other, from the event loop.
    static void join(TestLink &a, TestLink &b);

    // Bytes from the peer, as one arrival.
    void arrive(QByteArrayView bytes);
    // No byte comes for as long as the end of any message needs, and for every
    // pause of ours.
    void quiet();
    // The peer closes its end (reason empty) or the connection fails.
    void hangUp(const QString &reason = QString());
    // While holding back, the far end reads nothing: what we send stays unsent,
    // beyond what the system takes (kernelBytes), and past the bound the session
    // stops handling arrivals, as with a real socket. Letting go reads it all.
    void holdBack(bool holding, qint64 kernelBytes = 0);
    // The far end reads this much more of what we sent.
    void readSome(qint64 bytes);

    // Everything sent so far, and what each send() was given.
    QByteArray sent;
    QList<QByteArray> messages;
    bool readingOn = true;
    // Bytes that came and were not read yet.
    qsizetype unread() const { return m_inbox.size(); }

    bool send(QByteArrayView bytes) override;
    void read(QByteArray &buffer) override;
    bool isConnected() const override { return m_connected; }
    void setReading(bool on) override;
    qint64 bytesAccepted() const override { return sent.size(); }
    qint64 bytesDelivered() const override;
    QString peerAddress() const override { return QStringLiteral("192.0.2.7"); }
    void close() override { m_connected = false; }
    qint64 roundTripMicros() const override { return smoothedRoundTrip; }
    qint64 minRoundTripMicros() const override { return leastRoundTrip; }

private:
    DrivenClock m_ownClock;
    QPointer<TestLink> m_far;
    QByteArray m_inbox;
    qint64 m_peerRead = 0;
    qint64 m_kernelBytes = 0;
    bool m_holding = false;
    bool m_connected = true;
};
