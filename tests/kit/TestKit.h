#pragma once

#include "RawPeer.h"
#include "ScriptedDialogs.h"
#include "core/Session.h"
#include "desktop/ConnectModel.h"
#include "desktop/ConnectWindow.h"
#include "desktop/Program.h"
#include "desktop/ProgressBar.h"
#include "desktop/TranscriptBox.h"

#include <QByteArray>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SocketControl;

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
    // Connects; the program says nothing until the raw peer has greeted and the
    // admission question (Accept unless the dialogs say otherwise) has let it in.
    bool open();
    // open(), then the raw peer greets as "Raw", is let in, gets the program's
    // greeting (kept in greeting), and the Peer window has taken it over.
    bool start();
    PeerWindow *peer() const { return program->activePeer(); }
    // The session the server-role window shows; none before the hand-off, while
    // the hand-off owns it.
    Session *session() const;

    // Sends bytes as one arrival and waits until the program has handled them and
    // all the raw peer sent before; before the hand-off, until it has taken over.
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

// The connection under a session, for what only the socket tells (its reads).
SocketControl *socketOf(const Session *session);
// The client role's attempt under way, before a connection stands.
SocketControl *attemptOf(const Program &program);

// The Peer window's controls, found by their names as a user's tools find them.
struct PeerControls
{
    TranscriptBox *txtChat;
    QLineEdit *txtSend;
    QPushButton *cmdSendChat;
    QFrame *Line1;
    QPushButton *cmdSelect;
    QPushButton *cmdSend;
    QLineEdit *txtFile;
    ProgressBar *PBar;
    QLabel *lblKBps;
    QTimer *tmrKBps;
    QPushButton *cmdStop;
    QPushButton *cmdOpenFolder;
};
PeerControls ui(const PeerWindow *peer);

// The transcript as its lines were written, one per line, after the notice that
// the peer's greeting brings; fullTranscript() with it.
QString transcript(const PeerWindow *peer);
QString fullTranscript(const PeerWindow *peer);
// The control of window named name, as a T; fails the test when there is none.
template<class T>
T *control(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return found;
}
// What the Connect window shows.
inline ConnectModel *model(const ConnectWindow *window)
{
    return &window->model();
}
// The Connect window's controls, found by their names.
struct ConnectControls
{
    explicit ConnectControls(const QWidget *window);
    QGroupBox *Frame1;
    QPushButton *cmdServer;
    QPushButton *cmdClient;
    QLineEdit *txtIP;
    QLineEdit *txtName;
    QLabel *lblIP;
    QPushButton *cmdConnect;
    QLabel *lblStatus;
    QAction *statusMark;
};
// The widgets Tab visits, starting at first.
QList<QWidget *> tabOrder(QWidget *first);
// What the Connect window's status line shows, its lines joined by a blank;
// empty while the line is hidden.
QString shownStatus(const ConnectWindow *window);

} // namespace TestKit
