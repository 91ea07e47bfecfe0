/*
 * Drives whole programs through their windows for tests: Pair connects two of them, RawSession
 * sets one server against a socket that sends bytes by hand. After start() has passed the
 * greeting, arrive() waits by counting bytes handled, while sync() and sentUntilNow() send a
 * numbered chat message and wait for it to come out at the other end. Those two and offer() use
 * peer() unchecked, so start() must have succeeded first.
 */
#include "TestKit.h"

#include "core/Session.h"
#include "desktop/ConnectWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTest>

namespace TestKit {

void listenAsServer(Program &program, const QString &nickname)
{
    if (!program.frmConnect())
        program.start();
    ConnectWindow *window = program.frmConnect();
    window->txtName->setText(nickname);
    window->chooseServer();
    window->Connect();
}

void connectAsClient(Program &program, const QString &nickname, const QString &address)
{
    if (!program.frmConnect())
        program.start();
    ConnectWindow *window = program.frmConnect();
    window->txtName->setText(nickname);
    window->chooseClient();
    window->txtIP->setText(address);
    window->Connect();
}

Pair::Pair()
    : port(freePort())
    , serverProgram(std::make_unique<Program>(serverDialogs, port))
    , clientProgram(std::make_unique<Program>(clientDialogs, port))
{ }

bool Pair::connect(const QString &serverNick, const QString &clientNick)
{
    // The server goes first, so that the client finds a listener.
    listenAsServer(*serverProgram, serverNick);
    connectAsClient(*clientProgram, clientNick);
    return QTest::qWaitFor(
            [&] {
                // A window alone is not enough: each side must also know the other's nickname,
                // which shows that the greetings went both ways.
                return server() && client() && server()->session()->strNick() == clientNick
                        && client()->session()->strNick() == serverNick;
            },
            5000);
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
    // Nine bytes are NickAlice, four for Nick and five for the name set in the constructor. They
    // are taken off, so later reads start behind the greeting.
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

bool RawSession::arrive(const QByteArray &bytes)
{
    Session *core = session();
    // Read before sending, so that the wait covers these bytes: with 100 handled before and 7
    // sent, it ends at 107.
    const qint64 before = core->bytesHandled();
    raw.send(bytes);
    return QTest::qWaitFor([&] { return core->bytesHandled() >= before + bytes.size(); }, 5000);
}

QByteArray RawSession::next(qsizetype n)
{
    raw.waitForBytes(n);
    return raw.take(n);
}

bool RawSession::sync()
{
    // The number only grows, so no earlier line in a transcript can contain the new text and end
    // the wait too soon.
    static int token = 0;
    const QString text = QStringLiteral("sync%1").arg(++token);
    raw.send("Chat" + text.toLatin1());
    return QTest::qWaitFor([&] { return transcript(peer()).contains(text); }, 5000);
}

QByteArray RawSession::sentUntilNow()
{
    static int token = 0;
    const QByteArray marker = "Chatmark" + QByteArray::number(++token);
    // Only the text after Chat goes into the box, as the message on the wire begins with Chat
    // itself.
    peer()->txtSend->setText(QString::fromLatin1(marker.mid(4)));
    peer()->SendChat();
    if (!QTest::qWaitFor([&] { return raw.received.contains(marker); }, 5000))
        return "<no marker>";
    const qsizetype at = raw.received.indexOf(marker);
    QByteArray before = raw.received.left(at);
    // The marker goes along with what came before it, and later bytes stay: xyChatmark3z returns
    // xy and leaves z.
    raw.received.remove(0, at + marker.size());
    return before;
}

QByteArray RawSession::offer(const QString &path)
{
    peer()->txtFile->setText(path);
    peer()->SendFile();
    // Bytes that arrived earlier and were not taken yet come back in front of the offer.
    return sentUntilNow();
}

QString transcript(const PeerWindow *peer)
{
    QString full = fullTranscript(peer);
    if (!full.startsWith(QLatin1String("*** Connected to ")))
        return full;
    // Drops the first line. Without a line break indexOf() gives -1, so mid(0) returns the whole
    // text.
    return full.mid(full.indexOf(u'\n') + 1);
}

QString fullTranscript(const PeerWindow *peer)
{
    return peer->writtenTranscript();
}

QList<QWidget *> tabOrder(QWidget *first)
{
    QList<QWidget *> order{first};
    // The focus chain is a ring, so the walk ends on reaching first again. first is listed
    // whatever its focus policy; the others need Qt::TabFocus.
    for (QWidget *next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            order << next;
    }
    return order;
}

QString shownStatus(const ConnectWindow *window)
{
    const QLabel *line = window->lblStatus;
    // A label squeezed below the height of one text line counts as not shown, even though Qt calls
    // it visible.
    if (!line->isVisible() || line->height() < line->fontMetrics().height())
        return QString();
    return line->text().replace(u'\n', u' ');
}

} // namespace TestKit
