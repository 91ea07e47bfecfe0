#pragma once

#include "RawPeer.h"
#include "ScriptedDialogs.h"
#include "core/Session.h"
#include "desktop/Program.h"

#include <QByteArray>

#include <memory>

namespace TestKit {

// A Program chosen as Server and listening.
void listenAsServer(Program &program, const QString &nickname);
// A Program chosen as Client and retrying towards address.
void connectAsClient(Program &program, const QString &nickname, const QString &address = QStringLiteral("127.0.0.1"));

// Two programs in one process, connected over loopback and greeted.
struct Pair
{
    Pair();
    // Connects and waits until both sides know each other's nickname.
    bool connect(const QString &serverNick = QStringLiteral("Alice"),
                 const QString &clientNick = QStringLiteral("Bob"));
    PeerWindow *server() const { return serverProgram->activePeer(); }
    PeerWindow *client() const { return clientProgram->activePeer(); }

    quint16 port;
    ScriptedDialogs serverDialogs;
    ScriptedDialogs clientDialogs;
    std::unique_ptr<Program> serverProgram;
    std::unique_ptr<Program> clientProgram;
};

// One program listening as Server ("Alice") and a hand-written peer connected to it.
struct RawSession
{
    RawSession();
    // Connects and waits for the program's greeting, kept in greeting. The Peer
    // window takes over once the raw peer has sent its first message.
    bool open();
    // open(), then the raw peer greets as "Raw" and the program has taken it.
    bool start();
    PeerWindow *peer() const { return program->activePeer(); }
    // The session of the server-role window, also before it has taken over.
    Session *session() const;

    // Sends bytes as one arrival and waits until the program has handled them.
    bool arrive(const QByteArray &bytes);
    // The next n bytes the program sends, or what came within the wait.
    QByteArray next(qsizetype n);
    // Waits until the program has handled everything the raw peer sent so far:
    // messages are handled in order, and a chat line shows when its turn came.
    bool sync();
    // Everything the program has sent until now: a chat line it sends now comes
    // after all of it, so what precedes the line is all there was.
    QByteArray sentUntilNow();
    // The program offers path to the raw peer; returns the offer it sent.
    QByteArray offer(const QString &path);

    quint16 port;
    ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
    RawPeer raw;
    QByteArray greeting;
};

// The transcript as its lines were written, one per line, after the notice that
// the peer's greeting brings; fullTranscript() with it.
QString transcript(const PeerWindow *peer);
QString fullTranscript(const PeerWindow *peer);
// The widgets Tab visits, starting at first.
QList<QWidget *> tabOrder(QWidget *first);
// What the Connect window's status line shows, its lines joined by a blank;
// empty while the line is hidden.
QString shownStatus(const ConnectWindow *window);

} // namespace TestKit
