#pragma once

#include "ScriptedDialogs.h"
#include "connect/Program.h"

#include <QByteArray>
#include <QTcpSocket>

#include <memory>

namespace TestKit {

// A port nobody listens on right now, so that tests never need 4050 to be free.
quint16 freePort();

// A Program chosen as Server and listening.
void listenAsServer(Program &program, const QString &nickname);
// A Program chosen as Client and retrying towards address.
void connectAsClient(Program &program, const QString &nickname, const QString &address = QStringLiteral("127.0.0.1"));

// Two programs in one process, connected over loopback and greeted.
struct Pair
{
    Pair();
    // Connects and waits until both sides know each other's nickname.
    bool connect(const QString &serverNick = QStringLiteral("Alice"), const QString &clientNick = QStringLiteral("Bob"));
    PeerWindow *server() const { return serverProgram->activePeer(); }
    PeerWindow *client() const { return clientProgram->activePeer(); }

    quint16 port;
    ScriptedDialogs serverDialogs;
    ScriptedDialogs clientDialogs;
    std::unique_ptr<Program> serverProgram;
    std::unique_ptr<Program> clientProgram;
};

// A hand-written peer on a plain socket: it sends exact bytes and keeps every byte
// it receives, to check the program's bytes on the wire.
struct RawPeer
{
    // Connects to a Program listening as Server on port, and waits for the hand-off.
    bool connectTo(Program &server, quint16 port);
    void send(const QByteArray &bytes);
    // Waits until the received bytes hold at least n bytes.
    bool waitForBytes(qsizetype n, int timeoutMs = 5000);
    // Takes n received bytes off the front.
    QByteArray take(qsizetype n);

    QTcpSocket socket;
    QByteArray received;
};

QString transcript(const PeerWindow *peer);
// The widgets Tab visits, starting at first.
QList<QWidget *> tabOrder(QWidget *first);

} // namespace TestKit
