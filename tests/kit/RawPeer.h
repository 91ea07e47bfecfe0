#pragma once

#include <QByteArray>
#include <QTcpSocket>

namespace TestKit {

// A port nobody listens on right now, so that tests never need 4050 to be free.
quint16 freePort();

// A hand-written peer on a plain socket: it sends exact bytes and keeps every byte
// it receives, to check the program's bytes on the wire.
struct RawPeer
{
    // Connects to a listener on the loopback port and waits until it stands.
    bool connectTo(quint16 port);
    void send(const QByteArray &bytes);
    // Waits until the received bytes hold at least n bytes.
    bool waitForBytes(qsizetype n, int timeoutMs = 5000);
    // Takes n received bytes off the front.
    QByteArray take(qsizetype n);

    QTcpSocket socket;
    QByteArray received;
};

} // namespace TestKit
