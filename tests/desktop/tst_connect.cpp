// The Connect window: its states, the server's listening and the client's attempts.
#include "TestKit.h"

#include "adapters/SocketControl.h"
#include "desktop/ClickLabel.h"
#include "desktop/ConnectWindow.h"
#include "desktop/Twips.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TestKit;

namespace {

// A listener whose accept queue is full: the kernel drops new SYNs, so an attempt
// to it takes a retransmission (about a second) to complete once room is made.
struct FullListener
{
    FullListener()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 0) != 0)
            qFatal("cannot make a listener");
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            qFatal("cannot fill the accept queue");
    }
    ~FullListener()
    {
        ::close(filler);
        ::close(listener);
        for (int fd : accepted)
            ::close(fd);
    }
    void makeRoom() { accepted << ::accept(listener, nullptr, nullptr); }

    int listener = -1;
    int filler = -1;
    quint16 port = 0;
    QList<int> accepted;
};

} // namespace

class ConnectTest : public QObject
{
    Q_OBJECT
private slots:
    void startsWithNoRole();
    void enterDoesNothingBeforeARole();
    void serverButton();
    void clientButton();
    void localAddressLabel();
    void captionComposedAtConnect_data();
    void captionComposedAtConnect();
    void connectAgainListensAnew();
    void busyPortIsReported();
    void closingBeforeConnectionEndsProgram();
    void failedAttemptsRetryEveryTick();
    void slowAttemptIsNotAbandoned();
    void retriesKeepTheAddressOfTheClick();
    void addressForms_data();
    void addressForms();
};

void ConnectTest::startsWithNoRole()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    QCOMPARE(w->windowTitle(), QStringLiteral("Connect"));
    QVERIFY(w->windowFlags() & Qt::Tool);
    QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w->size(), Twips::size(w, 2415, 2385));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(w->cmdServer->isEnabled() && w->cmdClient->isEnabled());
    QVERIFY(!w->txtIP->isEnabled());
    QVERIFY(!w->cmdConnect->isEnabled());
    QCOMPARE(w->txtName->text(), QStringLiteral("Guest"));
    QCOMPARE(w->txtIP->text(), QString());
    QCOMPARE(w->lblIP->text(), SocketControl::LocalIP());
    QCOMPARE(w->cmdServer->text(), QStringLiteral("&Server"));
    QCOMPARE(w->cmdClient->text(), QStringLiteral("C&lient"));
    QCOMPARE(w->cmdConnect->text(), QStringLiteral("&Connect"));
    QCOMPARE(w->cmdServer->parentWidget(), w->Frame1);
    QVERIFY(w->strRole.isEmpty());
    QCOMPARE(w->focusWidget(), w->cmdServer);

    // The focus order: role buttons, address, Connect, nickname.
    QCOMPARE(tabOrder(w->cmdServer),
             (QList<QWidget *>{w->cmdServer, w->cmdClient, w->txtIP, w->cmdConnect, w->txtName}));

    // Only the server-role window exists, hidden, without a session; nothing listens yet.
    PeerWindow *server = program.frmServer();
    QVERIFY(!server->isVisible());
    QVERIFY(!server->session());
    QVERIFY(!program.rendezvous()->listening());
}

void ConnectTest::enterDoesNothingBeforeARole()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(w->strRole.isEmpty());
    QVERIFY(w->cmdServer->isEnabled());
    QVERIFY(!w->tmrClient->isActive());
}

void ConnectTest::serverButton()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    w->copyLocalIP();
    QTest::mouseClick(w->cmdServer, Qt::LeftButton);
    QCOMPARE(w->strRole, QStringLiteral("Server"));
    QVERIFY(!w->cmdServer->isEnabled() && !w->cmdClient->isEnabled());
    QVERIFY(!w->txtIP->isEnabled());
    QVERIFY(w->cmdConnect->isEnabled());
    QCOMPARE(w->txtIP->text(), w->lblIP->text()); // the copied address stays, in the disabled box
    QVERIFY(!program.rendezvous()->listening());

    // Enter now presses Connect, which listens.
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(program.rendezvous()->listening());
}

void ConnectTest::clientButton()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    w->copyLocalIP();
    QTest::mouseClick(w->cmdClient, Qt::LeftButton);
    QCOMPARE(w->strRole, QStringLiteral("Client"));
    QVERIFY(!w->cmdServer->isEnabled() && !w->cmdClient->isEnabled());
    QVERIFY(w->txtIP->isEnabled());
    QVERIFY(w->cmdConnect->isEnabled());
    QCOMPARE(w->txtIP->text(), QStringLiteral("Server's IP"));
    QVERIFY(!w->tmrClient->isActive());
    w->Connect();
    QVERIFY(w->tmrClient->isActive());
    QCOMPARE(w->tmrClient->interval(), 100);
}

void ConnectTest::localAddressLabel()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    const QString local = SocketControl::LocalIP();
    QVERIFY(!QHostAddress(local).isNull());
    QCOMPARE(QHostAddress(local).protocol(), QAbstractSocket::IPv4Protocol);
    QCOMPARE(w->lblIP->textFormat(), Qt::PlainText);
    QTest::mouseClick(w->lblIP, Qt::LeftButton);
    QCOMPARE(w->txtIP->text(), local); // also while the box is disabled
    w->chooseClient();
    w->txtIP->setText(QStringLiteral("x"));
    QTest::mouseClick(w->lblIP, Qt::LeftButton);
    QCOMPARE(w->txtIP->text(), local);
}

void ConnectTest::captionComposedAtConnect_data()
{
    QTest::addColumn<bool>("asServer");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("caption");
    QTest::newRow("server Guest") << true << "Guest"
                                  << "Welcome [Guest]";
    QTest::newRow("server empty") << true << ""
                                  << "Welcome []";
    QTest::newRow("client Guest") << false << "Guest"
                                  << "Welcome [Guest]";
    QTest::newRow("client markup") << false << "<b>x</b>"
                                   << "Welcome [<b>x</b>]";
}

void ConnectTest::captionComposedAtConnect()
{
    QFETCH(bool, asServer);
    QFETCH(QString, nickname);
    QFETCH(QString, caption);
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    w->txtName->setText(nickname);
    asServer ? w->chooseServer() : w->chooseClient();
    w->Connect();
    w->tmrClient->stop();
    PeerWindow *peer = asServer ? program.frmServer() : program.frmClient();
    QCOMPARE(peer->windowTitle(), caption);
    w->txtName->setText(QStringLiteral("later"));
    QCOMPARE(peer->windowTitle(), caption);
    QVERIFY(!peer->isVisible());
}

void ConnectTest::connectAgainListensAnew()
{
    ScriptedDialogs dialogs;
    const quint16 port = freePort();
    Program program(dialogs, port);
    listenAsServer(program, QStringLiteral("A"));
    QVERIFY(program.rendezvous()->listening());
    program.frmConnect()->txtName->setText(QStringLiteral("B"));
    program.frmConnect()->Connect();
    QVERIFY(program.rendezvous()->listening());
    RawPeer raw;
    QVERIFY(raw.connectTo(port)); // the port listens still
    QCOMPARE(program.frmServer()->windowTitle(), QStringLiteral("Welcome [B]"));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Inform), 0);
}

void ConnectTest::busyPortIsReported()
{
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::Any, 0));
    const quint16 port = occupant.serverPort();
    ScriptedDialogs dialogs;
    Program program(dialogs, port);
    listenAsServer(program, QStringLiteral("A"));

    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Inform), 1);
    const QString text = dialogs.lastText(ScriptedDialogs::Kind::Inform);
    QVERIFY2(text.contains(QString::number(port)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("address is already in use"), Qt::CaseInsensitive), qPrintable(text));
    ConnectWindow *w = program.frmConnect();
    QVERIFY(w->isVisible());
    QVERIFY(w->cmdConnect->isEnabled());
    QVERIFY(!program.rendezvous()->listening());

    // Once the port is free, Connect again listens.
    occupant.close();
    w->Connect();
    QVERIFY(program.rendezvous()->listening());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Inform), 1);
}

void ConnectTest::closingBeforeConnectionEndsProgram()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    listenAsServer(program, QStringLiteral("A"));
    QSignalSpy ended(&program, &Program::ended);
    program.frmConnect()->close();
    QCOMPARE(ended.count(), 1);
    QVERIFY(program.hasEnded());
}

void ConnectTest::failedAttemptsRetryEveryTick()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort()); // nobody listens there: every attempt is refused
    connectAsClient(program, QStringLiteral("B"));
    QTRY_VERIFY(program.rendezvous()->attemptsStarted() >= 3);
    QVERIFY(!program.activePeer());
    QVERIFY(program.frmConnect()->tmrClient->isActive());
}

void ConnectTest::slowAttemptIsNotAbandoned()
{
    FullListener far;
    ScriptedDialogs dialogs;
    Program program(dialogs, far.port);
    connectAsClient(program, QStringLiteral("B"));
    // Kept past the hand-over: once it connects, the waiting session holds it.
    const QPointer<SocketControl> socket = attemptOf(program);
    QVERIFY(socket);
    QTRY_VERIFY(socket->AttemptsStarted() == 1 && socket->AttemptAgeMs() > 350);
    QCOMPARE(socket->AttemptsStarted(), 1);
    QCOMPARE(socket->State(), SocketControl::sckConnecting);

    // Room is made; the one attempt completes on its own, and waits for the
    // server (which never greets) to let it in.
    far.makeRoom();
    QTRY_COMPARE_WITH_TIMEOUT(program.frmConnect()->status(), QStringLiteral("Waiting for the server to accept\u2026"),
                              10000);
    QVERIFY(socket);
    QCOMPARE(socket->AttemptsStarted(), 1);
    QCOMPARE(socket->State(), SocketControl::sckConnected);
    QVERIFY(!program.activePeer());
}

// Every retry goes to the address of the click: the box is locked meanwhile, and
// whatever else reaches its text is never tried.
void ConnectTest::retriesKeepTheAddressOfTheClick()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort()); // refused: a new attempt on every tick
    connectAsClient(program, QStringLiteral("B"), QStringLiteral("127.0.0.1"));
    ConnectWindow *w = program.frmConnect();
    QVERIFY(w->txtIP->isReadOnly());
    SocketControl *socket = attemptOf(program);
    QVERIFY(socket);
    QTRY_VERIFY(socket->AttemptsStarted() >= 1);
    w->txtIP->setText(QStringLiteral("127.0.0"));
    const int seen = socket->AttemptsStarted();
    QTRY_VERIFY(socket->AttemptsStarted() >= seen + 3);
    QCOMPARE(socket->AttemptHost(), QStringLiteral("127.0.0.1"));
    QVERIFY(w->status().contains(QStringLiteral("127.0.0.1")));
}

void ConnectTest::addressForms_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("IPv4") << "127.0.0.1";
    QTest::newRow("host name") << "localhost";
    QTest::newRow("IPv6") << "::1";
    QTest::newRow("IPv6 in brackets") << "[::1]";
    QTest::newRow("blanks around") << " 127.0.0.1 ";
}

void ConnectTest::addressForms()
{
    QFETCH(QString, address);
    Pair pair;
    listenAsServer(*pair.serverProgram, QStringLiteral("A"));
    connectAsClient(*pair.clientProgram, QStringLiteral("B"), address);
    QTRY_VERIFY(pair.server() && pair.client());
    QTRY_COMPARE(pair.client()->session()->strNick(), QStringLiteral("A"));
}

QTEST_MAIN(ConnectTest)
#include "tst_connect.moc"
