#pragma once

#include "adapters/Link.h"

#include <QByteArray>

// A link in memory, for the session core without a socket. The test says when
// bytes arrive and when the stream has gone quiet; what the session sends is kept.
// The far end reads at once unless it holds back, as a peer that never reads does.
class TestLink final : public Link
{
    Q_OBJECT
public:
    using Link::Link;

    // Bytes from the peer, as one arrival.
    void arrive(QByteArrayView bytes);
    // No byte has come for as long as a message of free length needs.
    void quiet() { emit quietened(); }
    // The peer closes its end (reason empty) or the connection fails.
    void hangUp(const QString &reason = QString());
    // While holding back, the far end reads nothing: what we send stays unsent,
    // beyond what the system takes (kernelBytes), and past the bound the session
    // stops handling arrivals, as with a real socket. Letting go reads it all.
    void holdBack(bool holding, qint64 kernelBytes = 0);
    // The far end reads this much more of what we sent.
    void readSome(qint64 bytes);

    // Everything sent so far, and each send apart.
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
    bool keepsMessagesApart() const override { return true; }
    bool tellsQuiet() const override { return true; }

private:
    QByteArray m_inbox;
    qint64 m_peerRead = 0;
    qint64 m_kernelBytes = 0;
    bool m_holding = false;
    bool m_connected = true;
};
