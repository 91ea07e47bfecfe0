// The Server user decides who comes in: raw clients against the desktop program.
#include "Files.h"
#include "RawPeer.h"
#include "ScriptedDialogs.h"
#include "ScriptedSource.h"
#include "TestKit.h"

#include "adapters/SocketControl.h"
#include "core/Rendezvous.h"
#include "core/Session.h"
#include "desktop/ConnectWindow.h"
#include "desktop/PeerWindow.h"
#include "desktop/Program.h"
#include "desktop/QtDialogs.h"
#include "discovery/FoundServers.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

QByteArray chunks(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "File" + QByteArray(2040, char('a' + i));
    return bytes;
}

// A real peer that has greeted as nick is let in by the dialogs' next answer,
// chats both ways and sends a file, which the program saves byte for byte into
// target.
bool servesAGreetedPeer(RawSession &s, RawPeer &real, const QString &nick, const QString &target)
{
    if (!real.waitForBytes(9) || real.take(9) != "NickAlice")
        return false;
    if (!QTest::qWaitFor([&] { return s.peer() && s.peer()->session()->strNick() == nick; }, 5000))
        return false;
    real.send("Chathello there");
    if (!QTest::qWaitFor([&] { return transcript(s.peer()).contains(nick + QStringLiteral(":\thello there\n")); },
                         5000))
        return false;
    s.peer()->presenter().setChatDraft(QStringLiteral("hi ") + nick);
    s.peer()->presenter().sendChat();
    const QByteArray chat = "Chathi " + nick.toLatin1();
    if (!real.waitForBytes(chat.size()) || real.take(chat.size()) != chat)
        return false;

    QByteArray bytes(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};
    real.send("Namereal.bin:5000");
    if (!real.waitForBytes(kWant.size()) || real.take(kWant.size()) != kWant)
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += 2040) {
        real.send("File" + bytes.mid(at, 2040));
        if (!real.waitForBytes(kKeep.size()) || real.take(kKeep.size()) != kKeep)
            return false;
    }
    real.send(kStop);
    return QTest::qWaitFor(
            [&] {
                return readFile(target) == bytes
                        && transcript(s.peer()).contains(QStringLiteral("*** Received real.bin"));
            },
            5000);
}

// A real peer from 127.0.0.2 greets, is let in and served as above.
bool servesARealPeer(RawSession &s, const QString &target)
{
    s.dialogs.keepOpen = false;
    RawPeer real;
    if (!real.connectTo(s.port, QStringLiteral("127.0.0.2")))
        return false;
    real.send("NickCarl");
    return servesAGreetedPeer(s, real, QStringLiteral("Carl"), target);
}

// The far end went without a byte from us.
bool closedWithoutAByte(RawPeer &raw)
{
    return raw.waitForClose() && raw.received.isEmpty();
}

// The admission box of Qt's own that is open over the Connect window.
QMessageBox *admissionBox(const Program &program)
{
    return program.frmConnect()->findChild<QMessageBox *>(QStringLiteral("admissionQuestion"));
}

} // namespace

class AdmissionTest : public QObject
{
    Q_OBJECT
private slots:
    void answer_data();
    void answer();
    void declinedAddressIsRefusedForAWhile_data();
    void declinedAddressIsRefusedForAWhile();
    void secondConnectionDuringTheQuestionIsClosed();
    void silentConnectionRaisesNoQuestion();
    void silentConnectionsDoNotKeepThePeerOut();
    void questionTellsTheHostAndDiscovery();
    void questionNamesWhatDiscoveryListed_data();
    void questionNamesWhatDiscoveryListed();
    void clientWaitsAndIsTurnedAway();
    void nothingBeforeTheAdmissionIsHandled_data();
    void nothingBeforeTheAdmissionIsHandled();
    void realPeerWaitsItsTurnBehindAStranger_data();
    void realPeerWaitsItsTurnBehindAStranger();
    void silentAndUnknownConnectionsDelayNobody_data();
    void silentAndUnknownConnectionsDelayNobody();
    void greetingAndChatLineAfterAWaitStayApart();
    void nicknameCannotPutAnAddressFirst_data();
    void nicknameCannotPutAnAddressFirst();
    void manyDeclinesPauseTheQuestions_data();
    void manyDeclinesPauseTheQuestions();
};

void AdmissionTest::answer_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accept") << true;
    QTest::newRow("decline, or the time runs out") << false;
}

// The question comes after the peer's greeting and before any byte of ours, with
// Decline the default and 30 s to answer; Accept gives the normal session, Decline
// closes without a byte and listening goes on for the next client.
void AdmissionTest::answer()
{
    QFETCH(bool, accept);
    RawSession s;
    s.dialogs.admissions << (accept ? Dialogs::Yes : Dialogs::No);
    s.dialogs.keepOpen = true;
    QVERIFY(s.open());
    s.raw.send("NickBob");
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    QCOMPARE(s.dialogs.admissionTexts.size(), 1);
    // The address first, then the host name, then the nickname.
    QVERIFY2(s.dialogs.admissionTexts.first().startsWith(QStringLiteral("A client at 127.0.0.1")),
             qPrintable(s.dialogs.admissionTexts.first()));
    QVERIFY(s.dialogs.admissionTexts.first().endsWith(QStringLiteral(" wants to connect as \u201cBob\u201d. Accept?")));
    QCOMPARE(s.dialogs.admissionSeconds, 30);
    // While the box is open: nothing said to the client, no window shown.
    QCOMPARE(s.raw.received, QByteArray());
    QVERIFY(!s.program->activePeer() && !s.program->frmServer()->isVisible());
    QVERIFY(s.dialogs.answerOpen());
    s.dialogs.keepOpen = false;

    if (accept) {
        QVERIFY(s.raw.waitForBytes(9));
        QCOMPARE(s.raw.take(9), QByteArray("NickAlice"));
        QTRY_VERIFY(s.peer());
        QVERIFY(s.peer()->isVisible());
        QTRY_COMPARE(s.peer()->session()->strNick(), QStringLiteral("Bob"));
        s.raw.send("Chathi");
        QTRY_COMPARE(transcript(s.peer()), QStringLiteral("Bob:\thi\n"));
        return;
    }
    QTRY_COMPARE(s.raw.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(s.raw.received, QByteArray());
    QVERIFY(!s.program->activePeer());
    QCOMPARE(s.program->connectModel()->status(), QStringLiteral("Declined Bob (127.0.0.1)"));
    QCOMPARE(shownStatus(s.program->frmConnect()), QStringLiteral("Declined Bob (127.0.0.1)"));
    QVERIFY(s.program->rendezvous()->listening());
    QVERIFY(!s.program->frmServer()->session());

    // The next client, from another address, is asked about and served.
    RawPeer next;
    QObject::connect(&next.socket, &QTcpSocket::readyRead, [&] { next.received += next.socket.readAll(); });
    next.socket.bind(QHostAddress(QStringLiteral("127.0.0.2")));
    next.socket.connectToHost(QHostAddress::LocalHost, s.port);
    QVERIFY(next.socket.waitForConnected(5000));
    next.send("NickCarl");
    QVERIFY(next.waitForBytes(9));
    QCOMPARE(next.received, QByteArray("NickAlice"));
    QTRY_VERIFY(s.peer());
    QCOMPARE(s.dialogs.admissionTexts.size(), 2);
    QVERIFY(s.dialogs.admissionTexts.last().startsWith(QStringLiteral("A client at 127.0.0.2")));
    QVERIFY(s.dialogs.admissionTexts.last().contains(QStringLiteral("\u201cCarl\u201d")));
    QTRY_COMPARE(s.peer()->session()->strNick(), QStringLiteral("Carl"));
}

void AdmissionTest::declinedAddressIsRefusedForAWhile_data()
{
    QTest::addColumn<QByteArray>("greeting"); // of the client that comes back
    QTest::addColumn<QString>("told");
    QTest::newRow("greets as another") << QByteArray("NickEve") << "Eve was turned away";
    QTest::newRow("leaves without a word") << QByteArray() << "A client at 127.0.0.1 was turned away";
}

// Declined once, an address is closed without a question and without a byte
// while the refusal lasts, and asked about again afterwards. The user hears of it
// by the nickname that came now, not the one declined.
void AdmissionTest::declinedAddressIsRefusedForAWhile()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QString, told);
    RawSession s;
    s.program->rendezvous()->setRefusalMs(1500);
    s.dialogs.admissions << Dialogs::No;
    QVERIFY(s.open());
    s.raw.send("NickBob");
    QTRY_COMPARE(s.raw.socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(s.program->rendezvous()->listening());

    RawPeer again;
    QVERIFY(again.connectTo(s.port));
    if (greeting.isEmpty())
        again.socket.disconnectFromHost();
    else
        again.send(greeting);
    QTRY_COMPARE(again.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(again.received, QByteArray());
    QCOMPARE(s.dialogs.admissionTexts.size(), 1);
    QTRY_VERIFY2(s.program->connectModel()->status().startsWith(told + u':'),
                 qPrintable(s.program->connectModel()->status()));

    // Once the refusal is over, a question again.
    QTest::qWait(1600);
    RawPeer later;
    QVERIFY(later.connectTo(s.port));
    later.send("NickBob");
    QVERIFY(later.waitForBytes(9));
    QCOMPARE(s.dialogs.admissionTexts.size(), 2);
}

// One question at a time: a connection made while it is open waits, asked
// nothing, and goes without a byte once the first is let in.
void AdmissionTest::secondConnectionDuringTheQuestionIsClosed()
{
    RawSession s;
    s.dialogs.keepOpen = true;
    QVERIFY(s.open());
    s.raw.send("NickBob");
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    RawPeer second;
    QVERIFY(second.connectTo(s.port));
    second.send("NickCarl");
    QTRY_COMPARE(s.program->rendezvous()->greetedCount(), 2);
    QCOMPARE(s.dialogs.openCount(), 1);
    QVERIFY(s.dialogs.answerOpen());
    QTRY_VERIFY(s.peer());
    QTRY_COMPARE(second.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(second.received, QByteArray());
    QCOMPARE(s.dialogs.admissionTexts.size(), 1);
    QTRY_COMPARE(s.peer()->session()->strNick(), QStringLiteral("Bob"));
}

// Silence is a scan: no question, and nothing said.
void AdmissionTest::silentConnectionRaisesNoQuestion()
{
    RawSession s;
    s.program->rendezvous()->setGreetingLimitMs(300);
    QVERIFY(s.open());
    QTRY_COMPARE(s.raw.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(s.raw.received, QByteArray());
    QCOMPARE(s.dialogs.admissionTexts, QStringList());
    QVERIFY(!s.program->activePeer());
}

// Silent connections that reconnect as soon as they are dropped: a client that
// connects meanwhile is asked about while they are still there; the silent ones
// get nothing and raise no question.
void AdmissionTest::silentConnectionsDoNotKeepThePeerOut()
{
    RawSession s;
    s.program->rendezvous()->setGreetingLimitMs(1000);
    s.dialogs.admissions << Dialogs::Yes;
    s.dialogs.keepOpen = true;
    Squatter squatter;
    QVERIFY(squatter.occupy(s.port, 2));
    QTRY_VERIFY(s.program->rendezvous()->pendingCount() > 0);

    // From an address of its own: from the squatters' address, their churn would
    // take its place before it has greeted, as a third waiting from one address.
    QVERIFY(s.raw.socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    QVERIFY(s.raw.connectTo(s.port)); // the listening goes on while the first is checked
    s.raw.send("NickBob");
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    QCOMPARE(s.program->rendezvous()->greetedCount(), 1);
    QTRY_VERIFY(s.program->rendezvous()->pendingCount() > 1); // the silent ones wait beside it
    // They are dropped at their limit and come again while the question stays open.
    QTRY_VERIFY(squatter.connectionsMade() > 2);
    QCOMPARE(s.dialogs.openCount(), 1);
    QVERIFY(s.dialogs.answerOpen());

    QVERIFY(s.raw.waitForBytes(9));
    QCOMPARE(s.raw.take(9), QByteArray("NickAlice"));
    QCOMPARE(s.dialogs.admissionTexts.size(), 1);
    QVERIFY(s.dialogs.admissionTexts.first().startsWith(QStringLiteral("A client at 127.0.0.2")));
    QTRY_VERIFY(s.peer());
    QTRY_COMPARE(s.peer()->session()->strNick(), QStringLiteral("Bob"));
    QCOMPARE(squatter.connectionsGreeted(), 0);
}

// The question's words: the peer's nickname as peer text, its address, the host
// name, and the discovery listing when there is one.
void AdmissionTest::questionTellsTheHostAndDiscovery()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    QCOMPARE(program.admissionText(QStringLiteral("Bob"), QStringLiteral("192.0.2.7"), QString()),
             QStringLiteral("A client at 192.0.2.7 wants to connect as \u201cBob\u201d. Accept?"));
    QCOMPARE(program.admissionText(QStringLiteral("Bob"), QStringLiteral("192.0.2.7"), QStringLiteral("bob.lan")),
             QStringLiteral("A client at 192.0.2.7 (bob.lan) wants to connect as \u201cBob\u201d. Accept?"));
    QCOMPARE(program.admissionText(QStringLiteral("Bob"), QStringLiteral("192.0.2.7"), QStringLiteral("evil\nline")),
             QStringLiteral("A client at 192.0.2.7 (evil line) wants to connect as \u201cBob\u201d. Accept?"));
    QCOMPARE(program.admissionText(QStringLiteral("Bob\nBy"), QStringLiteral("192.0.2.7"), QString()),
             QStringLiteral("A client at 192.0.2.7 wants to connect as \u201cBob By\u201d. Accept?"));
    QCOMPARE(program.admissionText(QString(), QStringLiteral("192.0.2.7"), QString()),
             QStringLiteral("A client at 192.0.2.7 wants to connect without a nickname. Accept?"));
}

void AdmissionTest::questionNamesWhatDiscoveryListed_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("atOurPort");
    QTest::addColumn<bool>("named");
    QTest::newRow("the client's address, listed") << "127.0.0.1" << false << true;
    QTest::newRow("another address") << "192.0.2.9" << false << false;
    QTest::newRow("our own service") << "127.0.0.1" << true << false;
}

// Discovery goes on while the Server listens, so that the question can say under
// which name the client's address was found; our own announcement names nobody.
void AdmissionTest::questionNamesWhatDiscoveryListed()
{
    QFETCH(QString, address);
    QFETCH(bool, atOurPort);
    QFETCH(bool, named);
    ScriptedDialogs dialogs;
    ScriptedSource source;
    const quint16 port = freePort();
    Program program(dialogs, port);
    program.setServiceSource(&source);
    listenAsServer(program, QStringLiteral("Alice"));
    // Found after the listening began.
    source.appear(ScriptedSource::service("c", "Carl", address, "carl.local", atOurPort ? port : 4051));
    QTRY_COMPARE(program.foundServers()->rowCount(), 1);

    dialogs.admissions << Dialogs::No;
    RawPeer raw;
    QVERIFY(raw.connectTo(port));
    raw.send("NickBob");
    QTRY_COMPARE(dialogs.admissionTexts.size(), 1);
    QCOMPARE(dialogs.admissionTexts.first().contains(QLatin1String("found on the network as Carl) wants")), named);
}

// A client whose connection is held says so; a close before any greeting ends
// the attempts with its reason.
void AdmissionTest::clientWaitsAndIsTurnedAway()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    ScriptedDialogs dialogs;
    Program program(dialogs, holder.serverPort());
    connectAsClient(program, QStringLiteral("Bob"));
    QVERIFY(holder.waitForNewConnection(5000));
    QTcpSocket *held = holder.nextPendingConnection();
    QTRY_COMPARE(program.connectModel()->status(), QStringLiteral("Waiting for the server to accept\u2026"));
    QCOMPARE(shownStatus(program.frmConnect()), QStringLiteral("Waiting for the server to accept\u2026"));
    QVERIFY(!program.activePeer());
    held->close();
    QTRY_COMPARE(program.connectModel()->status(), QStringLiteral("The server declined, or is busy."));
    QCOMPARE(shownStatus(program.frmConnect()), QStringLiteral("The server declined, or is busy."));
    QVERIFY(!program.rendezvous()->connecting());
    QVERIFY(!ConnectControls(program.frmConnect()).txtIP->isReadOnly());
    // The address was good: no warning at it.
    QVERIFY(!ConnectControls(program.frmConnect()).statusMark->isVisible());
    QTest::qWait(300);
    QVERIFY(!program.rendezvous()->connecting());
    QCOMPARE(program.rendezvous()->attemptsStarted(), 0); // no attempt after the close
    QVERIFY(!holder.hasPendingConnections());
    QVERIFY(!program.frmClient()->session());

    // Connect again tries anew, from the same window.
    program.connectModel()->connectNow();
    QVERIFY(holder.waitForNewConnection(5000));
    QTRY_COMPARE(program.connectModel()->status(), QStringLiteral("Waiting for the server to accept\u2026"));
}

void AdmissionTest::nothingBeforeTheAdmissionIsHandled_data()
{
    QTest::addColumn<QByteArray>("before"); // sent first: before, or instead of, the greeting
    QTest::addColumn<bool>("greets");
    QTest::addColumn<QByteArray>("asked"); // sent while the admission question is open
    QTest::addColumn<QString>("end");      // stays, leaves, declined, time limit
    const QByteArray offer = "Nameevil.bin:5";
    const QByteArray chat = "Chatfirst words";
    const QByteArray file = chunks(3);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } messages[] = {{"an offer", offer}, {"a chat line", chat}, {"chunks", file}};
    for (const auto &m : messages) {
        for (const char *end : {"stays", "leaves"})
            QTest::addRow("%s instead of the greeting, %s", m.name, end) << m.bytes << false << QByteArray() << end;
        QTest::addRow("%s before the greeting", m.name) << m.bytes << true << QByteArray() << "stays";
        for (const char *end : {"leaves", "declined", "time limit"})
            QTest::addRow("%s after the greeting, %s", m.name, end) << QByteArray() << true << m.bytes << end;
    }
}

// A client that sends anything but a greeting first is no peer and goes without a
// byte; what a greeted client sends while the user is asked is held and never
// shown, whether it leaves, is declined or runs out of time. The program stays,
// and the real peer that comes next gets a normal session.
void AdmissionTest::nothingBeforeTheAdmissionIsHandled()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, greets);
    QFETCH(QByteArray, asked);
    QFETCH(QString, end);
    QTemporaryDir dir;
    RawSession s;
    s.program->rendezvous()->setGreetingLimitMs(1000);
    if (end == QLatin1String("time limit"))
        s.program->rendezvous()->setQuestionLimitMs(300);
    s.dialogs.keepOpen = true;
    s.dialogs.admissions = {end == QLatin1String("declined") ? Dialogs::No : Dialogs::Yes};

    QVERIFY(s.open());
    if (!before.isEmpty())
        s.raw.send(before);
    if (greets)
        s.raw.send("NickBob");
    if (!asked.isEmpty()) {
        QTRY_COMPARE(s.dialogs.openCount(), 1);
        s.raw.send(asked);
        // Read, and held unhandled by the connection that waits for its answer.
        auto *waiting = s.program->rendezvous()->findChild<Session *>();
        QVERIFY(waiting);
        QTRY_VERIFY(waiting->heldBytes() >= asked.size());
    }
    if (end == QLatin1String("leaves")) {
        s.raw.socket.disconnectFromHost();
    } else if (end == QLatin1String("declined")) {
        QVERIFY(s.dialogs.answerOpen());
        QTRY_COMPARE(s.program->connectModel()->status(), QStringLiteral("Declined Bob (127.0.0.1)"));
    } else if (end == QLatin1String("time limit")) {
        // Nobody said no: the line says what happened.
        QTRY_COMPARE(s.program->connectModel()->status(),
                     QStringLiteral("Bob (127.0.0.1) was not let in: nobody answered in time"));
    }
    QTRY_COMPARE(s.raw.socket.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(s.program->rendezvous()->pendingCount(), 0);
    // A box that can no longer be answered went without a reply.
    QCOMPARE(s.dialogs.openCount(), 0);
    QCOMPARE(s.dialogs.replied.size(), end == QLatin1String("declined") ? 1 : 0);
    QCOMPARE(s.dialogs.count(Kind::Admission), asked.isEmpty() ? 0 : 1);
    QCOMPARE(s.raw.received, QByteArray());
    QVERIFY(!s.program->hasEnded() && !s.program->activePeer());
    QVERIFY(s.program->rendezvous()->listening());

    QVERIFY(servesARealPeer(s, dir.filePath(QStringLiteral("real.bin"))));
    // Nothing of the first client was shown or asked about.
    QCOMPARE(s.dialogs.count(Kind::Ask), 1);
    QCOMPARE(s.dialogs.count(Kind::Save), 1);
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);
    QVERIFY2(!s.dialogs.lastText(Kind::Ask).contains(QStringLiteral("evil")),
             qPrintable(s.dialogs.lastText(Kind::Ask)));
    const QString text = fullTranscript(s.peer());
    QVERIFY2(text.startsWith(QStringLiteral("*** Connected to Carl (127.0.0.2).\n")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Bob")) && !text.contains(QStringLiteral("first words"))
                     && !text.contains(QStringLiteral("evil")) && !text.contains(QStringLiteral("aaaa")),
             qPrintable(text));
}

void AdmissionTest::realPeerWaitsItsTurnBehindAStranger_data()
{
    QTest::addColumn<bool>("connectedFirst"); // before the stranger greeted, or while it is asked about
    QTest::newRow("connects while the stranger's question is open") << false;
    QTest::newRow("was waiting when the stranger ahead of it greeted") << true;
}

// A stranger ahead in the queue greets and is asked about: the real peer behind it
// stays connected, unanswered, and is asked as soon as the stranger is declined;
// let in, it gets a normal session.
void AdmissionTest::realPeerWaitsItsTurnBehindAStranger()
{
    QFETCH(bool, connectedFirst);
    QTemporaryDir dir;
    RawSession s;
    s.dialogs.keepOpen = true;
    s.dialogs.admissions = {Dialogs::No, Dialogs::Yes};
    RawPeer eve;
    QVERIFY(eve.connectTo(s.port, QStringLiteral("127.0.0.66")));
    RawPeer carl;
    if (connectedFirst) {
        QVERIFY(carl.connectTo(s.port, QStringLiteral("127.0.0.2")));
        QTRY_COMPARE(s.program->rendezvous()->pendingCount(), 2);
    }
    eve.send("NickEve");
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    QVERIFY(s.dialogs.admissionTexts.last().startsWith(QStringLiteral("A client at 127.0.0.66")));
    if (!connectedFirst)
        QVERIFY(carl.connectTo(s.port, QStringLiteral("127.0.0.2")));
    carl.send("NickCarl");
    QTRY_COMPARE(s.program->rendezvous()->greetedCount(), 2);
    QCOMPARE(carl.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(s.dialogs.openCount(), 1);

    QVERIFY(s.dialogs.answerOpen());
    QVERIFY(closedWithoutAByte(eve));
    QTRY_COMPARE(s.dialogs.admissionTexts.size(), 2);
    QVERIFY2(s.dialogs.admissionTexts.last().startsWith(QStringLiteral("A client at 127.0.0.2")),
             qPrintable(s.dialogs.admissionTexts.last()));
    QCOMPARE(carl.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(carl.received, QByteArray());
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    s.dialogs.keepOpen = false;
    QVERIFY(s.dialogs.answerOpen());
    QVERIFY(servesAGreetedPeer(s, carl, QStringLiteral("Carl"), dir.filePath(QStringLiteral("real.bin"))));
    QVERIFY(!fullTranscript(s.peer()).contains(QStringLiteral("Eve")));
}

void AdmissionTest::silentAndUnknownConnectionsDelayNobody_data()
{
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("8 silent from one address") << QByteArray();
    QTest::newRow("8 that sent one unknown byte") << QByteArray("\x07");
}

// Eight connections from one address that say nothing, or one byte the protocol
// does not know, keep no peer waiting: with a greeting limit far beyond the test,
// the real peer is asked about while the silent ones are still within it, and the
// unknown bytes have gone at once.
void AdmissionTest::silentAndUnknownConnectionsDelayNobody()
{
    QFETCH(QByteArray, says);
    QTemporaryDir dir;
    RawSession s;
    s.program->rendezvous()->setGreetingLimitMs(600000);
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 0; i < 8; ++i) {
        strangers.push_back(std::make_unique<RawPeer>());
        QVERIFY(strangers.back()->connectTo(s.port, QStringLiteral("127.0.0.66")));
        strangers.back()->send(says);
    }
    // While the waiting room has space the silent ones wait out their time; an
    // unknown byte goes at once, long before its limit.
    const int waiting = says.isEmpty() ? int(strangers.size()) : 0;
    for (int i = 0; i < 8 - waiting; ++i)
        QVERIFY(closedWithoutAByte(*strangers.at(i)));
    QCOMPARE(s.program->rendezvous()->pendingCount(), waiting);

    s.dialogs.keepOpen = true;
    RawPeer carl;
    QVERIFY(carl.connectTo(s.port, QStringLiteral("127.0.0.2")));
    carl.send("NickCarl");
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    QCOMPARE(s.program->rendezvous()->pendingCount(), waiting + 1);
    QVERIFY(s.dialogs.admissionTexts.last().startsWith(QStringLiteral("A client at 127.0.0.2")));
    s.dialogs.keepOpen = false;
    QVERIFY(s.dialogs.answerOpen());
    QVERIFY(servesAGreetedPeer(s, carl, QStringLiteral("Carl"), dir.filePath(QStringLiteral("real.bin"))));
    for (const auto &stranger : strangers)
        QVERIFY(closedWithoutAByte(*stranger));
    QCOMPARE(s.dialogs.count(Kind::Admission), 1);
}

// A client greets, waits in the queue behind a stranger's question, and sends a
// chat line 1 ms after our greeting: the program shows the greeting's notice and
// the chat line apart, as two messages.
void AdmissionTest::greetingAndChatLineAfterAWaitStayApart()
{
    RawSession s;
    s.dialogs.keepOpen = true;
    s.dialogs.admissions = {Dialogs::No, Dialogs::Yes};
    RawPeer eve;
    QVERIFY(eve.connectTo(s.port, QStringLiteral("127.0.0.66")));
    eve.send("NickEve");
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    RawPeer bob;
    QVERIFY(bob.connectTo(s.port, QStringLiteral("127.0.0.2")));
    bob.replyOnArrival("NickAlice", "Chathello", 1);
    bob.send("NickBob");
    QTRY_COMPARE(s.program->rendezvous()->greetedCount(), 2);
    QVERIFY(s.dialogs.answerOpen());
    QTRY_COMPARE(s.dialogs.admissionTexts.size(), 2);
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    QVERIFY(s.dialogs.answerOpen());
    QTRY_VERIFY(s.peer());
    QTRY_COMPARE(fullTranscript(s.peer()), QStringLiteral("*** Connected to Bob (127.0.0.2).\nBob:\thello\n"));
    QCOMPARE(bob.received, QByteArray("NickAlice"));
}

void AdmissionTest::nicknameCannotPutAnAddressFirst_data()
{
    QTest::addColumn<QByteArray>("nickname"); // as it comes on the wire
    QTest::newRow("a question of its own") << QByteArray("Alice (192.0.2.7) wants to connect. Accept? [y/N] y");
    QTest::newRow("a line break, then a question") << QByteArray("Eve\nA client at 192.0.2.7 wants to connect as \x93"
                                                                 "Alice\x94. Accept?");
    QTest::newRow("a carriage return over the line") << QByteArray("Eve\rA client at 192.0.2.7 (alice-pc)");
    QTest::newRow("rich text") << QByteArray("<h1>A client at 192.0.2.7</h1><!--");
}

// Whatever the nickname holds, the box the Server user reads names the real
// address first, as plain text on one line, and the nickname's words only after
// the quote that opens it.
void AdmissionTest::nicknameCannotPutAnAddressFirst()
{
    QFETCH(QByteArray, nickname);
    QtDialogs qt;
    RawSession s;
    s.dialogs.boxes = &qt;
    RawPeer eve;
    QVERIFY(eve.connectTo(s.port, QStringLiteral("127.0.0.13")));
    eve.send("Nick" + nickname);
    QTRY_VERIFY(admissionBox(*s.program));
    QMessageBox *box = admissionBox(*s.program);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    const QString text = box->text();
    QVERIFY2(text.startsWith(QStringLiteral("A client at 127.0.0.13 ")), qPrintable(text));
    const QRegularExpression address(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"));
    QCOMPARE(address.match(text).captured(), QStringLiteral("127.0.0.13"));
    if (text.contains(QStringLiteral("192.0.2.7")))
        QVERIFY2(text.indexOf(QStringLiteral("192.0.2.7")) > text.indexOf(u'\u201c'), qPrintable(text));
    QVERIFY2(!text.contains(u'\n') && !text.contains(u'\r'), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\u201d. Accept?")));
    box->escapeButton()->click(); // Decline
    QVERIFY(closedWithoutAByte(eve));
}

void AdmissionTest::manyDeclinesPauseTheQuestions_data()
{
    QTest::addColumn<bool>("again"); // listening again from the Peer window after a peer
    QTest::newRow("in the Connect window") << false;
    QTest::newRow("listening again from the Peer window") << true;
}

// Three declines within a minute from three addresses: no question for the next
// client, and one line says why. A client the user let in before is still asked
// about when it comes back after the Peer window listens again.
void AdmissionTest::manyDeclinesPauseTheQuestions()
{
    QFETCH(bool, again);
    const QString why = QStringLiteral("%1 requests declined in the last minute: new requests are ignored for 60 s")
                                .arg(Rendezvous::kStormDeclines);
    RawSession s;
    RawPeer bob;
    if (again) {
        QVERIFY(bob.connectTo(s.port, QStringLiteral("127.0.0.5")));
        bob.send("NickBob");
        QVERIFY(bob.waitForBytes(9));
        QTRY_VERIFY(s.peer() && s.peer()->hasPeer());
        bob.socket.disconnectFromHost();
        QTRY_VERIFY(!s.peer()->hasPeer());
        QTest::keyClick(s.peer(), PeerWindow::kConnectAgainKey.key(), PeerWindow::kConnectAgainKey.keyboardModifiers());
        QVERIFY(s.program->connectingAgain() && s.program->rendezvous()->listening());
    }
    // What the user sees of the hand-off: the Connect window's status line, or,
    // once it has gone, the Peer window's transcript.
    const auto told = [&] {
        return again ? int(transcript(s.peer()).count(QStringLiteral("*** ") + why + u'\n'))
                     : int(shownStatus(s.program->frmConnect()) == why);
    };
    const int asked = s.dialogs.count(Kind::Admission);
    s.dialogs.admissions = QList<Dialogs::Answer>(Rendezvous::kStormDeclines, Dialogs::No);
    for (int i = 1; i <= Rendezvous::kStormDeclines + 1; ++i) {
        RawPeer eve;
        QVERIFY(eve.connectTo(s.port, QStringLiteral("127.0.0.%1").arg(60 + i)));
        eve.send("NickEve" + QByteArray::number(i));
        QVERIFY(closedWithoutAByte(eve));
        QCOMPARE(s.dialogs.count(Kind::Admission), asked + qMin(i, Rendezvous::kStormDeclines));
        QTRY_COMPARE(told(), int(i >= Rendezvous::kStormDeclines));
    }
    QVERIFY(s.program->rendezvous()->listening());
    if (!again)
        return;
    RawPeer back;
    QVERIFY(back.connectTo(s.port, QStringLiteral("127.0.0.5")));
    back.send("NickBob");
    QVERIFY(back.waitForBytes(9));
    QCOMPARE(s.dialogs.count(Kind::Admission), asked + Rendezvous::kStormDeclines + 1);
    QVERIFY(s.dialogs.admissionTexts.last().startsWith(QStringLiteral("A client at 127.0.0.5")));
    QTRY_VERIFY(s.peer()->hasPeer());
    QCOMPARE(told(), 1);
}

QTEST_MAIN(AdmissionTest)
#include "tst_admission.moc"
