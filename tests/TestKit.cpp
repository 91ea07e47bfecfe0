/*
 * Drives whole programs through their connect window, and a bare socket against one of them, so
 * that tests can run both ends in one process. The waits run the event loop, which both ends need
 * to make progress, and give up with false at their time limit.
 */
#include "TestKit.h"

#include "connect/ConnectWindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTest>

namespace TestKit {

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port; the probe releases it when it goes out of scope.
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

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
{
}

bool Pair::connect(const QString &serverNick, const QString &clientNick)
{
    listenAsServer(*serverProgram, serverNick);
    connectAsClient(*clientProgram, clientNick);
    return QTest::qWaitFor([&] {
        return server() && client() && server()->strNick == clientNick && client()->strNick == serverNick;
    }, 5000);
}

bool RawPeer::connectTo(Program &server, quint16 port)
{
    // Connected before the attempt starts, so that no early bytes are missed.
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The system can complete the connection before the server program has handled it, so the
    // socket's state alone is not enough.
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState && server.activePeer(); }, 5000);
}

void RawPeer::send(const QByteArray &bytes)
{
    socket.write(bytes);
    socket.flush();
}

bool RawPeer::waitForBytes(qsizetype n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return received.size() >= n; }, timeoutMs);
}

QByteArray RawPeer::take(qsizetype n)
{
    // With fewer than n bytes held, this takes what there is, so call waitForBytes() first.
    const QByteArray front = received.left(n);
    received.remove(0, n);
    return front;
}

QString transcript(const PeerWindow *peer)
{
    return peer->txtChat->toPlainText();
}

QList<QWidget *> tabOrder(QWidget *first)
{
    QList<QWidget *> order{first};
    // The focus chain is a ring, so the walk ends on coming back to first, which is listed
    // whatever its focus policy.
    for (QWidget *next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            order << next;
    }
    return order;
}

} // namespace TestKit
