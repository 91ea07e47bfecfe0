// The Server user decides who comes in: raw clients against the desktop program.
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
#include "discovery/FoundServers.h"

#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace TestKit;

class AdmissionTest : public QObject
{
    Q_OBJECT
private slots:
    void answer_data();
    void answer();
    void declinedAddressIsRefusedForAWhile();
    void secondConnectionDuringTheQuestionIsClosed();
    void silentConnectionRaisesNoQuestion();
    void silentConnectionsDoNotKeepThePeerOut();
    void questionTellsTheHostAndDiscovery();
    void questionNamesWhatDiscoveryListed_data();
    void questionNamesWhatDiscoveryListed();
    void clientWaitsAndIsTurnedAway();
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
    QByteArray seenWhileAsking = "<not asked>";
    bool peerWindowWhileAsking = true;
    s.dialogs.whileAdmitting = [&] {
        QTest::qWait(50);
        seenWhileAsking = s.raw.received;
        peerWindowWhileAsking = s.program->activePeer() || s.program->frmServer()->isVisible();
    };
    QVERIFY(s.open());
    s.raw.send("NickBob");
    QTRY_COMPARE(s.dialogs.admissionTexts.size(), 1);
    QVERIFY(s.dialogs.admissionTexts.first().startsWith(QStringLiteral("Bob (127.0.0.1"))); // and the host name
    QVERIFY(s.dialogs.admissionTexts.first().endsWith(QStringLiteral(" wants to connect. Accept?")));
    QCOMPARE(s.dialogs.admissionSeconds, 30);
    QCOMPARE(seenWhileAsking, QByteArray());
    QVERIFY(!peerWindowWhileAsking);

    if (accept) {
        QVERIFY(s.raw.waitForBytes(9));
        QCOMPARE(s.raw.take(9), QByteArray("NickAlice"));
        QTRY_VERIFY(s.peer());
        QVERIFY(s.peer()->isVisible());
        QCOMPARE(s.peer()->session()->strNick(), QStringLiteral("Bob"));
        s.raw.send("Chathi");
        QTRY_COMPARE(transcript(s.peer()), QStringLiteral("Bob:\thi\n"));
        return;
    }
    QTRY_COMPARE(s.raw.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(s.raw.received, QByteArray());
    QVERIFY(!s.program->activePeer());
    QCOMPARE(s.program->frmConnect()->status(), QStringLiteral("Declined Bob (127.0.0.1)"));
    QCOMPARE(shownStatus(s.program->frmConnect()), QStringLiteral("Declined Bob (127.0.0.1)"));
    QTRY_COMPARE(s.session()->Winsock()->State(), SocketControl::sckListening);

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
    QVERIFY(s.dialogs.admissionTexts.last().startsWith(QStringLiteral("Carl (127.0.0.2")));
}

// Declined once, an address is closed at once without a question while the
// refusal lasts, and asked about again afterwards.
void AdmissionTest::declinedAddressIsRefusedForAWhile()
{
    RawSession s;
    s.program->rendezvous()->setRefusalMs(1500);
    s.dialogs.admissions << Dialogs::No;
    QVERIFY(s.open());
    s.raw.send("NickBob");
    QTRY_COMPARE(s.raw.socket.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(s.session()->Winsock()->State(), SocketControl::sckListening);

    RawPeer again;
    QVERIFY(again.connectTo(s.port));
    again.send("NickBob");
    QTRY_COMPARE(again.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(again.received, QByteArray());
    QCOMPARE(s.dialogs.admissionTexts.size(), 1);

    // Once the refusal is over, a question again.
    QTest::qWait(1600);
    RawPeer later;
    QVERIFY(later.connectTo(s.port));
    later.send("NickBob");
    QVERIFY(later.waitForBytes(9));
    QCOMPARE(s.dialogs.admissionTexts.size(), 2);
}

// One question at a time: a connection made while it is open is closed at once.
void AdmissionTest::secondConnectionDuringTheQuestionIsClosed()
{
    RawSession s;
    QTcpSocket second;
    QAbstractSocket::SocketState secondState = QAbstractSocket::ConnectedState;
    s.dialogs.whileAdmitting = [&] {
        second.connectToHost(QHostAddress::LocalHost, s.port);
        if (QTest::qWaitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }, 5000))
            secondState = second.state();
    };
    QVERIFY(s.open());
    s.raw.send("NickBob");
    QTRY_VERIFY(s.peer());
    QCOMPARE(secondState, QAbstractSocket::UnconnectedState);
    QCOMPARE(second.bytesAvailable(), qint64(0));
    QCOMPARE(s.dialogs.admissionTexts.size(), 1);
}

// Silence is a scan: no question, and nothing said.
void AdmissionTest::silentConnectionRaisesNoQuestion()
{
    RawSession s;
    s.program->setGreetingLimitMs(300);
    QVERIFY(s.open());
    QTRY_COMPARE(s.raw.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(s.raw.received, QByteArray());
    QCOMPARE(s.dialogs.admissionTexts, QStringList());
    QVERIFY(!s.program->activePeer());
}

// Silent connections that reconnect as soon as they are dropped: a client that
// connects meanwhile waits its turn and is then asked about; the silent ones get
// nothing and raise no question.
void AdmissionTest::silentConnectionsDoNotKeepThePeerOut()
{
    RawSession s;
    s.program->setGreetingLimitMs(1000);
    s.dialogs.admissions << Dialogs::Yes;
    Squatter squatter;
    QVERIFY(squatter.occupy(s.port, 2));
    QTRY_VERIFY(s.program->rendezvous()->hasCandidate());

    QVERIFY(s.raw.connectTo(s.port)); // the listening goes on while the first is checked
    s.raw.send("NickBob");
    QTRY_COMPARE(s.program->rendezvous()->waitingCount(), 2);
    QCOMPARE(s.dialogs.admissionTexts, QStringList());

    QVERIFY(s.raw.waitForBytes(9));
    QCOMPARE(s.raw.take(9), QByteArray("NickAlice"));
    QCOMPARE(s.dialogs.admissionTexts.size(), 1);
    QVERIFY(s.dialogs.admissionTexts.first().startsWith(QStringLiteral("Bob (127.0.0.1")));
    QTRY_VERIFY(s.peer());
    QCOMPARE(s.peer()->session()->strNick(), QStringLiteral("Bob"));
    QVERIFY(squatter.connectionsMade() > 2);
    QCOMPARE(squatter.connectionsGreeted(), 0);
}

// The question's words: the peer's nickname as peer text, its address, the host
// name, and the discovery listing when there is one.
void AdmissionTest::questionTellsTheHostAndDiscovery()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    QCOMPARE(program.admissionText(QStringLiteral("Bob"), QStringLiteral("192.0.2.7"), QString()),
             QStringLiteral("Bob (192.0.2.7) wants to connect. Accept?"));
    QCOMPARE(program.admissionText(QStringLiteral("Bob"), QStringLiteral("192.0.2.7"), QStringLiteral("bob.lan")),
             QStringLiteral("Bob (192.0.2.7, bob.lan) wants to connect. Accept?"));
    QCOMPARE(program.admissionText(QStringLiteral("Bob"), QStringLiteral("192.0.2.7"), QStringLiteral("evil\nline")),
             QStringLiteral("Bob (192.0.2.7, evil line) wants to connect. Accept?"));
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
    QCOMPARE(dialogs.admissionTexts.first().contains(QLatin1String(", found on the network as Carl) wants")), named);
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
    QTRY_COMPARE(program.frmConnect()->status(), QStringLiteral("Waiting for the server to accept\u2026"));
    QCOMPARE(shownStatus(program.frmConnect()), QStringLiteral("Waiting for the server to accept\u2026"));
    QVERIFY(!program.activePeer());
    held->close();
    QTRY_COMPARE(program.frmConnect()->status(), QStringLiteral("The server declined, or is busy."));
    QCOMPARE(shownStatus(program.frmConnect()), QStringLiteral("The server declined, or is busy."));
    QVERIFY(!program.frmConnect()->tmrClient->isActive());
    QVERIFY(!program.frmConnect()->txtIP->isReadOnly());
    QTest::qWait(300);
    QCOMPARE(program.frmClient()->session()->Winsock()->AttemptsStarted(), 0); // a fresh window, no attempt
    QVERIFY(!holder.hasPendingConnections());
}

QTEST_MAIN(AdmissionTest)
#include "tst_admission.moc"
