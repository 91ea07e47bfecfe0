/*
 * Drives whole programs over loopback, either two talking to each other (Pair) or one facing a
 * hand-written peer (RawSession). Both set up the listening side through the connect model, not by
 * clicking. Waits keep the event loop turning, so both ends advance within the test. A RawSession
 * is opened with open() or start(), and the helpers that use peer() need the hand-off to its
 * window to have happened. The free functions at the end read sockets, controls and text out of
 * the windows.
 */
#include "TestKit.h"

#include "adapters/SocketControl.h"
#include "core/Session.h"
#include "desktop/ConnectModel.h"
#include "desktop/ConnectWindow.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace TestKit {

void listenAsServer(Program &program, const QString &nickname)
{
    // Starts the program only when it has no connect window yet, so a test may have started it
    // already.
    if (!program.frmConnect())
        program.start();
    ConnectModel *model = program.connectModel();
    model->editNickname(nickname);
    model->chooseServer();
    model->connectNow();
}

void connectAsClient(Program &program, const QString &nickname, const QString &address)
{
    if (!program.frmConnect())
        program.start();
    ConnectModel *model = program.connectModel();
    model->editNickname(nickname);
    model->chooseClient();
    model->editAddress(address);
    model->connectNow();
}

// Both programs use the one port, which must be declared ahead of them in the class, as members
// are initialised in declaration order.
Pair::Pair()
    : port(freePort())
    , serverProgram(std::make_unique<Program>(serverDialogs, port))
    , clientProgram(std::make_unique<Program>(clientDialogs, port))
{ }

bool Pair::connect(const QString &serverNick, const QString &clientNick)
{
    listenAsServer(*serverProgram, serverNick);
    connectAsClient(*clientProgram, clientNick);
    return QTest::qWaitFor(
            [&] {
                // Each side must show the other's nickname, which proves that the greetings
                // crossed both ways. The window checks come first because the windows may not
                // exist yet.
                return server() && client() && server()->session()->strNick() == clientNick
                        && client()->session()->strNick() == serverNick;
            },
            // A bound, not a pause: a loaded machine may take seconds for the hand-off.
            20000);
}

RawSession::RawSession()
    : port(freePort())
    , program(std::make_unique<Program>(dialogs, port))
{
    listenAsServer(*program, QStringLiteral("Alice"));
}

bool RawSession::open()
{
    // The server says nothing before the peer has greeted and been let in.
    return raw.connectTo(port);
}

bool RawSession::start()
{
    if (!open())
        return false;
    raw.send("NickRaw");
    // Nine bytes are "Nick" and the five letters of "Alice", the name given in the constructor;
    // another name needs another count.
    if (!raw.waitForBytes(9))
        return false;
    greeting = raw.take(9);
    if (greeting != "NickAlice")
        return false;
    return QTest::qWaitFor([this] { return peer() && peer()->session()->strNick() == QLatin1String("Raw"); }, 5000);
}

Session *RawSession::session() const
{
    return program->frmServer()->session();
}

// Waits on the running total, not on these bytes alone: after start() has sent the 7 bytes of
// "NickRaw", arriving with 10 more waits for 17.
bool RawSession::arrive(const QByteArray &bytes)
{
    raw.send(bytes);
    // Before the hand-off the session is the rendezvous's: it handles nothing, and
    // the window's session counts from the first byte.
    const qint64 all = raw.sentBytes;
    return QTest::qWaitFor([&] { return session() && session()->bytesHandled() >= all; }, 5000);
}

// The wait's result is dropped, so a timeout shows only in the bytes returned.
QByteArray RawSession::next(qsizetype n)
{
    raw.waitForBytes(n);
    return raw.take(n);
}

bool RawSession::sync()
{
    // Static, so the number is new for every call in the process and an earlier sync line cannot
    // end the wait.
    static int token = 0;
    const QString text = QStringLiteral("sync%1").arg(++token);
    raw.send("Chat" + text.toLatin1());
    return QTest::qWaitFor([&] { return transcript(peer()).contains(text); }, 5000);
}

// Makes the program send a chat line as a marker and returns what the peer received ahead of it,
// including bytes left untaken from before.
QByteArray RawSession::sentUntilNow()
{
    static int token = 0;
    const QByteArray marker = "Chatmark" + QByteArray::number(++token);
    // The draft leaves out "Chat", which the program puts in front on the wire: draft "mark1"
    // arrives as "Chatmark1".
    peer()->presenter().setChatDraft(QString::fromLatin1(marker.mid(4)));
    peer()->presenter().sendChat();
    if (!QTest::qWaitFor([&] { return raw.received.contains(marker); }, 5000))
        return "<no marker>";
    const qsizetype at = raw.received.indexOf(marker);
    QByteArray before = raw.received.left(at);
    // Drops the marker along with what preceded it, so the next call starts after it.
    raw.received.remove(0, at + marker.size());
    return before;
}

QByteArray RawSession::offer(const QString &path)
{
    peer()->presenter().setFilePath(path);
    peer()->presenter().sendFile();
    return sentUntilNow();
}

SocketControl *socketOf(const Session *session)
{
    return session ? session->findChild<SocketControl *>() : nullptr;
}

SocketControl *attemptOf(const Program &program)
{
    // The attempt is the rendezvous's own until it connects; then it is a session's.
    return program.rendezvous()->findChild<SocketControl *>(QString(), Qt::FindDirectChildrenOnly);
}

QString transcript(const PeerWindow *peer)
{
    QString full = fullTranscript(peer);
    if (!full.startsWith(QLatin1String("*** Connected to ")))
        return full;
    // Cuts the connection line: "*** Connected to Bob" followed by a line "hi" gives "hi". Without
    // a line break indexOf() gives -1, so mid(0) keeps the whole text.
    return full.mid(full.indexOf(u'\n') + 1);
}

QString fullTranscript(const PeerWindow *peer)
{
    return ui(peer).txtChat->writtenText();
}

PeerControls ui(const PeerWindow *peer)
{
    const auto find = [peer](const char *name) { return peer->findChild<QObject *>(QLatin1String(name)); };
    // Filled by position, so the order must match the fields of PeerControls. A name not found, or
    // of another type, gives a null pointer.
    return {qobject_cast<TranscriptBox *>(find("txtChat")),   qobject_cast<QLineEdit *>(find("txtSend")),
            qobject_cast<QPushButton *>(find("cmdSendChat")), qobject_cast<QFrame *>(find("Line1")),
            qobject_cast<QPushButton *>(find("cmdSelect")),   qobject_cast<QPushButton *>(find("cmdSend")),
            qobject_cast<QLineEdit *>(find("txtFile")),       qobject_cast<ProgressBar *>(find("PBar")),
            qobject_cast<QLabel *>(find("lblKBps")),          qobject_cast<QTimer *>(find("tmrKBps")),
            qobject_cast<QPushButton *>(find("cmdStop")),     qobject_cast<QPushButton *>(find("cmdOpenFolder"))};
}

ConnectControls::ConnectControls(const QWidget *window)
    : Frame1(control<QGroupBox>(window, "Frame1"))
    , cmdServer(control<QPushButton>(window, "cmdServer"))
    , cmdClient(control<QPushButton>(window, "cmdClient"))
    , txtIP(control<QLineEdit>(window, "txtIP"))
    , txtName(control<QLineEdit>(window, "txtName"))
    , lblIP(control<QLabel>(window, "lblIP"))
    , cmdConnect(control<QPushButton>(window, "cmdConnect"))
    , lblStatus(control<QLabel>(window, "lblStatus"))
    , statusMark(control<QAction>(window, "statusMark"))
{ }

// Follows Qt's circular focus chain until it returns to first, which is listed whatever its focus
// policy. Hidden and disabled widgets are listed too, since only the policy is tested.
QList<QWidget *> tabOrder(QWidget *first)
{
    QList<QWidget *> order{first};
    for (QWidget *next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            order << next;
    }
    return order;
}

QString shownStatus(const ConnectWindow *window)
{
    const QLabel *line = control<QLabel>(window, "lblStatus");
    // A label squeezed below one line of its font counts as not shown, even though Qt calls it
    // visible.
    if (!line->isVisible() || line->height() < line->fontMetrics().height())
        return QString();
    return line->text().replace(u'\n', u' ');
}

} // namespace TestKit
