// The Connect window: its states, the server's listening and the client's attempts.
#include "TestKit.h"

#include "adapters/SocketControl.h"
#include "desktop/ClickLabel.h"
#include "desktop/ConnectWindow.h"
#include "desktop/Remembered.h"
#include "desktop/Twips.h"
#include "discovery/AvahiPublisher.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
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
    // Leaves the port connectable but with no free place in its queue: on Linux a backlog of 0
    // still holds one finished connection, and the filler takes that place. qFatal ends the whole
    // test run, because without a full queue the test would pass or fail for the wrong reason.
    FullListener()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address still has port 0 here, so the kernel picks a free port and parallel runs do
        // not collide.
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 0) != 0)
            qFatal("cannot make a listener");
        // getsockname writes the chosen port back into address, which the filler's connect below
        // then uses as its target.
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
    // Accepting takes the filler's finished connection off the queue, so it returns at once
    // instead of blocking. The next retransmitted SYN then finds the free place. The descriptor is
    // kept because closing it belongs to the destructor.
    void makeRoom() { accepted << ::accept(listener, nullptr, nullptr); }

    int listener = -1;
    int filler = -1;
    quint16 port = 0;
    QList<int> accepted;
};

// What the program keeps goes into a settings folder of the test's own.
struct OwnSettings
{
    // Both redirects come before enable(), so the temporary folder is already in place when
    // remembering is switched on.
    OwnSettings()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        Remembered::enable();
    }
    // Remembering is switched off again for the tests that follow in this process. The
    // destructor's body runs before the members go, so the folder still exists at this point.
    ~OwnSettings() { Remembered::enable(false); }
    QTemporaryDir folder;
};

// The window as the user has it: shown, active, keys going to its focus.
ConnectWindow *shownWindow(Program &program)
{
    // Starts the program itself, so a caller passes one that it has not started.
    program.start();
    ConnectWindow *w = program.frmConnect();
    w->activateWindow();
    // Access keys and focus checks need an active window. Where the platform activates none, this
    // only warns, and the focus checks of the calling test then show the failure.
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the Connect window did not become active");
    return w;
}

} // namespace

// Qt Test runs the slots in the order declared here, and one with a _data partner once per row.
// Each run builds its own Program or Pair and its own dialogs, so no state of a window or role
// passes from one to the next.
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
    void focusFollowsTheRole_data();
    void focusFollowsTheRole();
    void attemptsCanBeCancelled_data();
    void attemptsCanBeCancelled();
    void listeningCancelledThenClient();
    void notAnAddressIsToldAtOnce_data();
    void notAnAddressIsToldAtOnce();
    void nameWithoutAddressStopsTheAttempts();
    void turnedAwayIsShown();
    void nicknameTellsLettersTheConnectionCannotCarry();
};

void ConnectTest::startsWithNoRole()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Connect"));
    QVERIFY(w->windowFlags() & Qt::Tool);
    QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The default client area, and the status line under it.
    QCOMPARE(w->width(), Twips::size(w, 2415, 2385).width());
    // The status line begins exactly where the default client area ends, so its top equals that
    // area's height and the window itself has to be taller.
    QCOMPARE(c.lblStatus->y(), Twips::size(w, 2415, 2385).height());
    QVERIFY(w->height() > c.lblStatus->geometry().bottom());
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(c.lblStatus->text().isEmpty());
    QVERIFY(c.cmdServer->isEnabled() && c.cmdClient->isEnabled());
    QVERIFY(!c.txtIP->isEnabled());
    // Connect stays disabled until a role is chosen, which is also why Enter can do nothing yet.
    QVERIFY(!c.cmdConnect->isEnabled());
    QCOMPARE(c.txtName->text(), QStringLiteral("Guest"));
    QCOMPARE(c.txtIP->text(), QString());
    QCOMPARE(c.lblIP->text(), SocketControl::LocalIP());
    QCOMPARE(c.cmdServer->text(), QStringLiteral("&Server"));
    QCOMPARE(c.cmdClient->text(), QStringLiteral("C&lient"));
    QCOMPARE(c.cmdConnect->text(), QStringLiteral("&Connect"));
    QCOMPARE(c.cmdServer->parentWidget(), c.Frame1);
    QCOMPARE(model(w)->role(), ConnectModel::Role::None);
    QCOMPARE(w->focusWidget(), c.cmdServer);

    // The focus order: role buttons, address, Connect, nickname.
    QCOMPARE(tabOrder(c.cmdServer), (QList<QWidget *>{c.cmdServer, c.cmdClient, c.txtIP, c.cmdConnect, c.txtName}));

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
    const ConnectControls c(w);
    // The key goes to the window and not to a button, so it would reach Connect if that were
    // enabled as the default button.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(model(w)->role(), ConnectModel::Role::None);
    QVERIFY(c.cmdServer->isEnabled());
    QVERIFY(!program.rendezvous()->connecting());
}

void ConnectTest::serverButton()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    // Fills the address box before the role is chosen, so that the check below can tell whether
    // choosing Server leaves the text alone.
    model(w)->copyOwnAddress();
    QTest::mouseClick(c.cmdServer, Qt::LeftButton);
    QCOMPARE(model(w)->role(), ConnectModel::Role::Server);
    QVERIFY(!c.cmdServer->isEnabled() && !c.cmdClient->isEnabled());
    // Greyed, and still marked as the one chosen.
    QVERIFY(c.cmdServer->isChecked() && !c.cmdClient->isChecked());
    QVERIFY(!c.txtIP->isEnabled());
    QVERIFY(c.cmdConnect->isEnabled());
    QCOMPARE(c.txtIP->text(), c.lblIP->text()); // the copied address stays, in the disabled box
    // Choosing a role opens nothing by itself; the port is taken only when Connect is pressed.
    QVERIFY(!program.rendezvous()->listening());

    // Enter now presses Connect, which listens.
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(program.rendezvous()->listening());
    QVERIFY(c.cmdServer->isChecked() && !c.cmdServer->isEnabled());
    // Stopped, either role may be chosen again; the last one stays marked.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(c.cmdServer->isEnabled() && c.cmdServer->isChecked() && !c.cmdClient->isChecked());
    // The mark moves to the other button, so the two act as one exclusive choice even after a role
    // was tried and stopped.
    QTest::mouseClick(c.cmdClient, Qt::LeftButton);
    QVERIFY(!c.cmdServer->isChecked() && c.cmdClient->isChecked());
}

void ConnectTest::clientButton()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    // The box holds the own address first, so the prompt found below must have replaced it. This
    // is the opposite of the server's case, where the copied address stays.
    model(w)->copyOwnAddress();
    QTest::mouseClick(c.cmdClient, Qt::LeftButton);
    QCOMPARE(model(w)->role(), ConnectModel::Role::Client);
    QVERIFY(!c.cmdServer->isEnabled() && !c.cmdClient->isEnabled());
    QVERIFY(c.cmdClient->isChecked() && !c.cmdServer->isChecked());
    QVERIFY(c.txtIP->isEnabled());
    QVERIFY(c.cmdConnect->isEnabled());
    QCOMPARE(c.txtIP->text(), QStringLiteral("Server's IP"));
    QVERIFY(!program.rendezvous()->connecting());
    c.txtIP->setText(QStringLiteral("127.0.0.1"));
    // Connects through the model without a click. The checks after it do not wait, so both the
    // connecting state and the button's change to Cancel must be in place when connectNow()
    // returns.
    model(w)->connectNow();
    QVERIFY(program.rendezvous()->connecting());
    QCOMPARE(c.cmdConnect->text(), QStringLiteral("C&ancel"));
}

void ConnectTest::localAddressLabel()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    const QString local = SocketControl::LocalIP();
    // QHostAddress is null for text it cannot parse, so this rules out an empty string or a host
    // name before the protocol is compared.
    QVERIFY(!QHostAddress(local).isNull());
    QCOMPARE(QHostAddress(local).protocol(), QAbstractSocket::IPv4Protocol);
    // With plain text the label shows its content as it is, without looking for markup in it.
    QCOMPARE(c.lblIP->textFormat(), Qt::PlainText);
    QTest::mouseClick(c.lblIP, Qt::LeftButton);
    QCOMPARE(c.txtIP->text(), local); // also while the box is disabled
    model(w)->chooseClient();
    // The box is given other text first; otherwise the second click could do nothing and the
    // comparison would still hold.
    c.txtIP->setText(QStringLiteral("x"));
    QTest::mouseClick(c.lblIP, Qt::LeftButton);
    QCOMPARE(c.txtIP->text(), local);
}

// The rows pin down that the nickname goes into the caption unchanged: an empty one leaves empty
// brackets, and markup is neither escaped nor removed.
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
    const ConnectControls c(w);
    c.txtName->setText(nickname);
    // Both branches go through the model, as the role buttons are covered by tests of their own.
    asServer ? model(w)->chooseServer() : model(w)->chooseClient();
    if (!asServer)
        c.txtIP->setText(QStringLiteral("127.0.0.1"));
    model(w)->connectNow();
    // The caption is already composed at this point. Cancelling stops the listening or the
    // attempts, so no connection can show the window before the checks.
    program.rendezvous()->cancel();
    // Fetched after connecting, since at the start only the server's window exists.
    PeerWindow *peer = asServer ? program.frmServer() : program.frmClient();
    QCOMPARE(peer->windowTitle(), caption);
    // A nickname typed after Connect must not reach a caption that is already composed.
    c.txtName->setText(QStringLiteral("later"));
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
    // Goes through the model because the window's own button reads Cancel while listening. The
    // second connectNow() therefore arrives with the port still held by the first, and has to give
    // it up and take it again without a message about a busy port.
    program.connectModel()->editNickname(QStringLiteral("B"));
    program.connectModel()->connectNow();
    QVERIFY(program.rendezvous()->listening());
    RawPeer raw;
    QVERIFY(raw.connectTo(port)); // the port listens still
    QCOMPARE(program.frmServer()->windowTitle(), QStringLiteral("Welcome [B]"));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Inform), 0);
}

void ConnectTest::busyPortIsReported()
{
    QTcpServer occupant;
    // Port 0 lets the kernel choose, and the program is then given this same port, so its own
    // listen is bound to fail.
    QVERIFY(occupant.listen(QHostAddress::Any, 0));
    const quint16 port = occupant.serverPort();
    ScriptedDialogs dialogs;
    Program program(dialogs, port);
    listenAsServer(program, QStringLiteral("A"));

    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Inform), 1);
    const QString text = dialogs.lastText(ScriptedDialogs::Kind::Inform);
    QVERIFY2(text.contains(QString::number(port)), qPrintable(text));
    // These words come from Qt's error string for an address in use, so the message has to pass on
    // the socket's reason as well as the port number.
    QVERIFY2(text.contains(QStringLiteral("address is already in use"), Qt::CaseInsensitive), qPrintable(text));
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    QVERIFY(w->isVisible());
    // A failed listen leaves the window ready for another try: it stays visible, with Connect
    // enabled and nothing half open.
    QVERIFY(c.cmdConnect->isEnabled());
    QVERIFY(!program.rendezvous()->listening());

    // Once the port is free, Connect again listens.
    occupant.close();
    model(w)->connectNow();
    QVERIFY(program.rendezvous()->listening());
    // The count is still the one message from the failed try, so the successful one reported
    // nothing.
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Inform), 1);
}

void ConnectTest::closingBeforeConnectionEndsProgram()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    listenAsServer(program, QStringLiteral("A"));
    // The spy has to exist before the window closes. The count is compared without waiting, so
    // ended() must be emitted within close(), and exactly once.
    QSignalSpy ended(&program, &Program::ended);
    program.frmConnect()->close();
    QCOMPARE(ended.count(), 1);
    QVERIFY(program.hasEnded());
}

void ConnectTest::failedAttemptsRetryEveryTick()
{
    ScriptedDialogs dialogs;
    // Declared before the program and so destroyed after it, which keeps the port in the refusing
    // state for as long as attempts are made.
    const RefusingPort refusing;
    QVERIFY(refusing.port() != 0);
    Program program(dialogs, refusing.port()); // every attempt is refused
    connectAsClient(program, QStringLiteral("B"));
    // The third attempt shows that retrying repeats; a second alone could be a single extra try.
    QTRY_VERIFY(program.rendezvous()->attemptsStarted() >= 3);
    QVERIFY(!program.activePeer());
    QVERIFY(program.rendezvous()->connecting());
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
    // Both halves must hold at the same look. If a tick had dropped the slow attempt and begun
    // another, the count would have passed 1 and this wait would time out.
    QTRY_VERIFY(socket->AttemptsStarted() == 1 && socket->AttemptAgeMs() > 350);
    QCOMPARE(socket->AttemptsStarted(), 1);
    QCOMPARE(socket->State(), SocketControl::sckConnecting);

    // Room is made; the one attempt completes on its own, and waits for the
    // server (which never greets) to let it in.
    far.makeRoom();
    // Waits longer than the 5 seconds of a plain QTRY_COMPARE, because completion depends on the
    // kernel's retransmission timer, whose gaps grow each time a SYN is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(program.connectModel()->status(),
                              QStringLiteral("Waiting for the server to accept\u2026"), 10000);
    // A QPointer becomes null when its object is destroyed, so this proves that the connected
    // socket is the one that began the attempt and not a replacement.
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
    const ConnectControls c(w);
    // Read-only stops the user's typing but not setText(), which is how the test changes the text
    // below.
    QVERIFY(c.txtIP->isReadOnly());
    SocketControl *socket = attemptOf(program);
    QVERIFY(socket);
    QTRY_VERIFY(socket->AttemptsStarted() >= 1);
    c.txtIP->setText(QStringLiteral("127.0.0"));
    const int seen = socket->AttemptsStarted();
    // Counted from after the change: with 1 attempt seen, the wait lasts until the 4th, so three
    // attempts began while the box held the other text.
    QTRY_VERIFY(socket->AttemptsStarted() >= seen + 3);
    QCOMPARE(socket->AttemptHost(), QStringLiteral("127.0.0.1"));
    QVERIFY(model(w)->status().contains(QStringLiteral("127.0.0.1")));
}

// Each row has to end in a real connection on this machine, so the brackets and the blanks must be
// taken off before the address is used, and the server must accept IPv6 as well as IPv4.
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
    // The server listens first, so the client's first attempt already finds the port open.
    listenAsServer(*pair.serverProgram, QStringLiteral("A"));
    connectAsClient(*pair.clientProgram, QStringLiteral("B"), address);
    QTRY_VERIFY(pair.server() && pair.client());
    // The nickname arrives over the connection, so this checks that the greeting got through and
    // not merely that the sockets connected.
    QTRY_COMPARE(pair.client()->session()->strNick(), QStringLiteral("A"));
}

void ConnectTest::focusFollowsTheRole_data()
{
    QTest::addColumn<Qt::Key>("accessKey");
    QTest::addColumn<QString>("focused");
    QTest::newRow("Client: the address box") << Qt::Key_L << "txtIP";
    QTest::newRow("Server: Connect") << Qt::Key_S << "cmdConnect";
}

// Typing after a role's access key never overwrites the nickname.
void ConnectTest::focusFollowsTheRole()
{
    QFETCH(Qt::Key, accessKey);
    QFETCH(QString, focused);
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    ConnectWindow *w = shownWindow(program);
    const ConnectControls c(w);
    QTest::keyClick(w, accessKey, Qt::AltModifier);
    // focusWidget() is null while no window of the program is active, hence the guard. The wait is
    // needed because the access key may take effect only from the event loop.
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused);
    // The keys go to whatever has the focus. In the Server row that is the Connect button, which
    // has no use for digits and dots.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10.0.0.5"));
    QCOMPARE(c.txtName->text(), QStringLiteral("Guest"));
    if (accessKey == Qt::Key_L)
        QCOMPARE(c.txtIP->text(), QStringLiteral("10.0.0.5")); // "Server's IP" was selected
    // The nickname keeps its place in the order.
    QCOMPARE(tabOrder(c.cmdServer), (QList<QWidget *>{c.cmdServer, c.cmdClient, c.txtIP, c.cmdConnect, c.txtName}));
}

void ConnectTest::attemptsCanBeCancelled_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Cancel clicked") << "click";
    QTest::newRow("Cancel's access key") << "alt+a";
}

// The attempts stop at once, the address can be edited again and is not kept:
// nothing answered there.
void ConnectTest::attemptsCanBeCancelled()
{
    QFETCH(QString, how);
    // Declared before the program, so the temporary settings stay in force until the program is
    // gone.
    OwnSettings settings;
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort()); // refused: a new attempt on every tick
    ConnectWindow *w = shownWindow(program);
    const ConnectControls c(w);
    connectAsClient(program, QStringLiteral("B"), QStringLiteral("127.0.0.1"));
    // A second attempt proves that retrying is under way; cancelling after just one would not show
    // that the repetition stops.
    QTRY_VERIFY(program.rendezvous()->attemptsStarted() >= 2);
    QCOMPARE(c.cmdConnect->text(), QStringLiteral("C&ancel"));
    QVERIFY(!c.cmdConnect->isDefault()); // Enter never cancels
    QVERIFY(!c.cmdServer->isEnabled() && !c.cmdClient->isEnabled());

    if (how == QLatin1String("escape"))
        QTest::keyClick(w, Qt::Key_Escape);
    else if (how == QLatin1String("click"))
        QTest::mouseClick(c.cmdConnect, Qt::LeftButton);
    else
        QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
    // Qt presses a button by its access key with a short animation and clicks on release, so the
    // result is waited for and not checked at once.
    QTRY_VERIFY(!model(w)->isConnecting());
    // Read once connecting has ended, as the mark against which the later checks measure.
    const int attempts = program.rendezvous()->attemptsStarted();
    QVERIFY(!program.rendezvous()->connecting());
    QVERIFY(!program.rendezvous()->connecting());
    QVERIFY(!c.txtIP->isReadOnly());
    QCOMPARE(c.cmdConnect->text(), QStringLiteral("&Connect"));
    QVERIFY(c.cmdConnect->isDefault());
    QVERIFY(c.cmdServer->isEnabled() && c.cmdClient->isEnabled());
    QCOMPARE(shownStatus(w), QStringLiteral("Stopped trying to reach 127.0.0.1"));
    QVERIFY(w->isVisible()); // Escape does not close the window
    // Several ticks later, still no attempt.
    QTest::qWait(3 * Rendezvous::kRetryMs);
    QCOMPARE(program.rendezvous()->attemptsStarted(), attempts);
    QCOMPARE(Remembered::text(Remembered::kServerAddress), QString());
    // Unlike the address, the nickname is kept although nothing answered.
    QCOMPARE(Remembered::text(Remembered::kNickname), QStringLiteral("B"));

    // Connect tries again, as the box says now.
    c.txtIP->setText(QStringLiteral("localhost"));
    QTest::mouseClick(c.cmdConnect, Qt::LeftButton);
    QVERIFY(model(w)->isConnecting());
    // The count runs on across a cancel and is not set back to 0: if it stood at 2, the new try
    // makes it 3.
    QTRY_VERIFY(program.rendezvous()->attemptsStarted() > attempts);
    QCOMPARE(program.rendezvous()->host(), QStringLiteral("localhost"));
}

// A wrong choice of role costs nothing: listening ends, with its announcement,
// and the port is free for the other program of this run.
void ConnectTest::listeningCancelledThenClient()
{
    // The program meant as the client takes the server's role first, by mistake, and both programs
    // of the pair use the same port.
    Pair pair;
    ConnectWindow *w = shownWindow(*pair.clientProgram);
    const ConnectControls c(w);
    listenAsServer(*pair.clientProgram, QStringLiteral("Bob"));
    QVERIFY(pair.clientProgram->rendezvous()->listening());
    QVERIFY(pair.clientProgram->publisher()->isPublishing());
    QCOMPARE(c.cmdConnect->text(), QStringLiteral("C&ancel"));
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!pair.clientProgram->rendezvous()->listening());
    QVERIFY(!pair.clientProgram->publisher()->isPublishing());
    QCOMPARE(shownStatus(w), QStringLiteral("Stopped listening"));
    QVERIFY(c.cmdClient->isEnabled());

    listenAsServer(*pair.serverProgram, QStringLiteral("Alice"));
    QVERIFY(pair.serverProgram->rendezvous()->listening()); // the port was free again
    QTest::mouseClick(c.cmdClient, Qt::LeftButton);
    QCOMPARE(model(w)->role(), ConnectModel::Role::Client);
    // Choosing Client selects the prompt in the box, so the focus must be there before typing, and
    // the typed address then replaces the prompt.
    QTRY_VERIFY(c.txtIP->hasFocus());
    QTest::keyClicks(c.txtIP, QStringLiteral("127.0.0.1"));
    QTest::keyClick(w, Qt::Key_Return);
    QTRY_VERIFY(pair.server() && pair.client());
    // The connection must belong to the client's window and not to the server's window that the
    // cancelled listening had used.
    QCOMPARE(pair.client(), pair.clientProgram->frmClient());
    QTRY_COMPARE(pair.client()->session()->strNick(), QStringLiteral("Alice"));
    QTRY_COMPARE(pair.server()->session()->strNick(), QStringLiteral("Bob"));
    // No message on either side means that neither program found the port busy.
    QCOMPARE(pair.serverDialogs.count(ScriptedDialogs::Kind::Inform), 0);
    QCOMPARE(pair.clientDialogs.count(ScriptedDialogs::Kind::Inform), 0);
}

// The second column says whether the text may be tried. Blanks around it are forgiven but a blank
// inside is not, and four numbers with one above 255 do not pass as a host name.
void ConnectTest::notAnAddressIsToldAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("address");
    QTest::newRow("unchanged") << "Server's IP" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("blank inside") << "10.0.0. 5" << false;
    QTest::newRow("IPv4 out of range") << "10.0.0.300" << false;
    QTest::newRow("empty label") << "bob..example" << false;
    QTest::newRow("hyphen first") << "-bob.example" << false;
    // A DNS label may have 63 characters at most; 64 is the first length that is too long.
    QTest::newRow("label too long") << QString(64, u'a') + QStringLiteral(".example") << false;
    QTest::newRow("URL") << "http://192.0.2.7/" << false;
    QTest::newRow("IPv4") << "192.0.2.7" << true;
    QTest::newRow("IPv6") << "2001:db8::7" << true;
    QTest::newRow("IPv6 in brackets") << "[::1]" << true;
    QTest::newRow("link-local with interface") << "fe80::1%lo" << true;
    QTest::newRow("blanks around") << " 192.0.2.7 " << true;
    QTest::newRow("one label") << "bob-laptop" << true;
    QTest::newRow("dotted, with the root") << "bob.example.org." << true;
    QTest::newRow("international") << QStringLiteral("b\u00fccher.example") << true;
}

// Plainly no address is told in the status line at once, and never tried.
void ConnectTest::notAnAddressIsToldAtOnce()
{
    QFETCH(QString, text);
    QFETCH(bool, address);
    // notAnAddress() gives the complaint, or an empty text when there is none, so an empty result
    // must match the rows marked true.
    QCOMPARE(ConnectModel::notAnAddress(text).isEmpty(), address);
    // Rows with a usable address stop here, so the test does not try to reach the hosts they name.
    if (address)
        return;
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    ConnectWindow *w = shownWindow(program);
    const ConnectControls c(w);
    connectAsClient(program, QStringLiteral("B"), text);
    QVERIFY(!model(w)->isConnecting());
    QVERIFY(!program.rendezvous()->connecting());
    QCOMPARE(program.rendezvous()->attemptsStarted(), 0);
    QVERIFY2(shownStatus(w).startsWith(text.trimmed().isEmpty() ? QStringLiteral("No address given")
                                                                : QStringLiteral("Not an address:")),
             qPrintable(shownStatus(w)));
    QVERIFY(c.txtIP->hasFocus() && !c.txtIP->isReadOnly());
    // The whole text is selected as it was entered, blanks included, so that the next key replaces
    // it.
    QCOMPARE(c.txtIP->selectedText(), text);
    // The warning stands for the text as it was: typing over it takes it away.
    QVERIFY(c.statusMark->isVisible());
    QTest::keyClicks(c.txtIP, QStringLiteral("192.0.2.7"));
    QVERIFY(!c.statusMark->isVisible());
}

// A name the resolver finds no address for is not tried again.
void ConnectTest::nameWithoutAddressStopsTheAttempts()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    ConnectWindow *w = shownWindow(program);
    const ConnectControls c(w);
    connectAsClient(program, QStringLiteral("B"), QStringLiteral("127.0.0.1"));
    // The attempts must be running before the failure is announced, or there would be nothing to
    // stop. The refused local port stands in for the host, so the test needs no resolver.
    QTRY_VERIFY(program.rendezvous()->attemptsStarted() >= 1);
    // As the rendezvous tells it (see the socket control's own test).
    emit program.rendezvous()->attemptFailed(QStringLiteral("127.0.0.1"), AttemptFailure::HostNotFound,
                                             nextAfter(AttemptFailure::HostNotFound));
    // Checked without waiting: the attempts have to be stopped by the time the signal's emission
    // returns.
    QVERIFY(!model(w)->isConnecting());
    QVERIFY(!program.rendezvous()->connecting());
    const int attempts = program.rendezvous()->attemptsStarted();
    QCOMPARE(shownStatus(w), QStringLiteral("127.0.0.1: host not found"));
    QVERIFY(!c.txtIP->isReadOnly());
    QTest::qWait(3 * Rendezvous::kRetryMs);
    // An unchanged count after three retry intervals shows that the timer itself has stopped, and
    // not just the attempt in progress.
    QCOMPARE(program.rendezvous()->attemptsStarted(), attempts);
    QVERIFY(c.statusMark->isVisible());
    // As with text that is no address, the warning belongs to the old text and goes with the first
    // key.
    QTest::keyClicks(c.txtIP, QStringLiteral("x"));
    QVERIFY(!c.statusMark->isVisible());
}

// The hand-off tells this when it closes a client whose address was declined
// within the minute.
// The peer reads the code page's letters alone: the box says what it will read
// as the nickname is typed, and the mark goes with the last such letter.
void ConnectTest::nicknameTellsLettersTheConnectionCannotCarry()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    ConnectWindow *w = shownWindow(program);
    const ConnectControls c(w);
    auto *mark = control<QAction>(w, "nameMark");
    // setText() emits textChanged but not textEdited, so the mark has to follow the text itself
    // and not just the keyboard.
    c.txtName->setText(QStringLiteral("Zo\u00eb"));
    QVERIFY(!mark->isVisible());
    c.txtName->setText(QStringLiteral("Zo\u00eb \u2713"));
    QVERIFY(mark->isVisible());
    QVERIFY2(mark->toolTip().contains(QStringLiteral("\"Zo\u00eb ?\"")), qPrintable(mark->toolTip()));
    QCOMPARE(c.txtName->toolTip(), mark->toolTip());
    c.txtName->setText(QStringLiteral("Zo\u00eb"));
    QVERIFY(!mark->isVisible());
}

void ConnectTest::turnedAwayIsShown()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    listenAsServer(program, QStringLiteral("Alice"));
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    // Tells the model directly, so no second client has to connect and be declined first.
    model(w)->refusedAgain(QStringLiteral("Bob"), QStringLiteral("127.0.0.1"));
    QCOMPARE(shownStatus(w), QStringLiteral("Bob was turned away: declined less than a minute ago"));
    // The line names the client by nickname, so the address moves to the tooltip.
    QVERIFY(c.lblStatus->toolTip().contains(QStringLiteral("127.0.0.1")));
    QVERIFY(model(w)->isConnecting()); // listening goes on
    // Without a nickname the address takes its place in the line itself.
    model(w)->refusedAgain(QString(), QStringLiteral("192.0.2.7"));
    QCOMPARE(shownStatus(w), QStringLiteral("A client at 192.0.2.7 was turned away: declined less than a minute ago"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ConnectTest)
#include "tst_connect.moc"
