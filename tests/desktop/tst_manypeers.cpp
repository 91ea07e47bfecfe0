// Several peers at once: the Server listens for another peer behind its
// conversation, each peer let in gets a Peer window of its own, the bound turns
// the ninth away with a word, and a Client opens another run for another server.
#include "Files.h"
#include "TestKit.h"
#include "Wait.h"

#include "core/Rendezvous.h"
#include "core/Words.h"
#include "desktop/QtDialogs.h"
#include "desktop/Runs.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

bool idle(const PeerWindow *peer)
{
    return peer->session() && !peer->session()->isTransferring()
            && peer->session()->sendPhase() == Session::SendPhase::Idle
            && peer->session()->receivePhase() == Session::ReceivePhase::Idle;
}

bool says(const PeerWindow *peer, const QString &text)
{
    return spin([&] { return fullTranscript(peer).contains(text); }, 5000);
}

// Sends a chat line from one window and waits until the other shows it.
bool talks(PeerWindow *from, const PeerWindow *to, const QString &text)
{
    from->presenter().setChatDraft(text);
    from->presenter().sendChat();
    return says(to, text);
}

// The Server's window whose peer greeted as nickname.
PeerWindow *windowWith(const Program &server, const QString &nickname)
{
    for (PeerWindow *peer : server.peers()) {
        if (peer->session() && peer->session()->strNick() == nickname)
            return peer;
    }
    return nullptr;
}

bool letIn(const Program &server, const QString &nickname)
{
    return spin([&] { return windowWith(server, nickname) && windowWith(server, nickname)->hasPeer(); }, 5000);
}

// A raw client from its own address that greets and is let in.
std::unique_ptr<RawPeer> rawComesIn(const Program &server, quint16 port, const QString &nickname, int host)
{
    auto raw = std::make_unique<RawPeer>();
    if (!raw->connectTo(port, QStringLiteral("127.0.0.%1").arg(host)))
        return nullptr;
    raw->send("Nick" + nickname.toLatin1());
    if (!letIn(server, nickname) || !raw->waitForBytes(9))
        return nullptr;
    return raw;
}

} // namespace

class ManyPeersTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eachPeerHasAWindowOfItsOwn();
    void listeningForAnotherStops();
    void aNewcomersQuestionLeavesTheConversationFree();
    void theNinthIsTurnedAwayWithAWord();
    void aWindowThatListensAgainComesFirst();
    void connectToAnotherServerRunsApart();

private:
    QTemporaryDir m_dir;
};

void ManyPeersTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Two clients let in one after the other: a window each, with its own transcript,
// a file each way at the same time, and closing one leaves the other talking.
void ManyPeersTest::eachPeerHasAWindowOfItsOwn()
{
    const quint16 port = freePort();
    ScriptedDialogs serverDialogs, bobDialogs, carolDialogs;
    Program server(serverDialogs, port);
    auto bob = std::make_unique<Program>(bobDialogs, port);
    auto carol = std::make_unique<Program>(carolDialogs, port);
    listenAsServer(server, QStringLiteral("Alice"));
    connectAsClient(*bob, QStringLiteral("Bob"));
    QVERIFY(letIn(server, QStringLiteral("Bob")));
    PeerWindow *first = server.activePeer();
    QCOMPARE(first, server.frmServer());
    const QString caption = first->windowTitle();

    first->anotherPeerAction()->trigger();
    QVERIFY(server.listeningForAnother());
    QVERIFY(first->anotherPeerAction()->isChecked());
    QVERIFY(says(first, Words::listeningForAnother(port)));
    connectAsClient(*carol, QStringLiteral("Carol"));
    QVERIFY(letIn(server, QStringLiteral("Carol")));
    QCOMPARE(serverDialogs.count(Kind::Admission), 2);
    QCOMPARE(server.peers().size(), 2);
    PeerWindow *second = windowWith(server, QStringLiteral("Carol"));
    QVERIFY(second != first && second->isVisible());
    QCOMPARE(second->windowTitle(),
             Words::peerWindowTitle(caption, QStringLiteral("Carol"), QStringLiteral("127.0.0.1")));
    QCOMPARE(first->windowTitle(), caption);
    QVERIFY(second->anotherPeerAction()->isChecked());

    QVERIFY(talks(first, bob->activePeer(), QStringLiteral("for Bob only")));
    QVERIFY(talks(carol->activePeer(), second, QStringLiteral("from Carol only")));
    QVERIFY(!fullTranscript(second).contains(QStringLiteral("for Bob only")));
    QVERIFY(!fullTranscript(first).contains(QStringLiteral("from Carol only")));
    QVERIFY(!fullTranscript(carol->activePeer()).contains(QStringLiteral("for Bob only")));

    // The Server sends to Bob while Carol sends to the Server.
    const QByteArray toBob = randomBytes(3'000'000, 1);
    const QByteArray fromCarol = randomBytes(2'500'000, 2);
    const QString toBobPath = m_dir.filePath(QStringLiteral("toBob.bin"));
    const QString fromCarolPath = m_dir.filePath(QStringLiteral("fromCarol.bin"));
    QVERIFY(writeFile(toBobPath, toBob));
    QVERIFY(writeFile(fromCarolPath, fromCarol));
    bobDialogs.answers.append(Dialogs::Yes);
    bobDialogs.savePaths.append(m_dir.filePath(QStringLiteral("atBob.bin")));
    serverDialogs.answers.append(Dialogs::Yes);
    serverDialogs.savePaths.append(m_dir.filePath(QStringLiteral("atServer.bin")));
    first->presenter().setFilePath(toBobPath);
    first->presenter().sendFile();
    carol->activePeer()->presenter().setFilePath(fromCarolPath);
    carol->activePeer()->presenter().sendFile();
    QVERIFY(spin([&] { return first->session()->isTransferring() && second->session()->isTransferring(); }));
    QVERIFY(spin([&] {
        return bobDialogs.count(Kind::Ask) == 1 && serverDialogs.count(Kind::Ask) == 1 && idle(first) && idle(second)
                && idle(bob->activePeer()) && idle(carol->activePeer());
    }));
    QCOMPARE(sha256(readFile(m_dir.filePath(QStringLiteral("atBob.bin")))), sha256(toBob));
    QCOMPARE(sha256(readFile(m_dir.filePath(QStringLiteral("atServer.bin")))), sha256(fromCarol));

    // Closing the first window ends Bob's conversation only.
    QPointer<PeerWindow> closed = first;
    QVERIFY(first->close());
    QVERIFY(!server.hasEnded());
    QVERIFY(says(bob->activePeer(), QStringLiteral("*** Alice has left.")));
    QTRY_VERIFY(!closed);
    QCOMPARE(server.peers(), QList<PeerWindow *>{second});
    QCOMPARE(server.activePeer(), second);
    QVERIFY(talks(second, carol->activePeer(), QStringLiteral("still here")));
    QVERIFY(talks(carol->activePeer(), second, QStringLiteral("me too")));
    QVERIFY(server.rendezvous()->listening());

    // The run ends with its last window, and its listening with it.
    QVERIFY(second->close());
    QVERIFY(server.hasEnded());
    QVERIFY(!server.rendezvous()->listening());
}

// Turned off, the listening stops: whoever waits for the question goes without a
// byte, nobody more can connect, and the peer in goes on.
void ManyPeersTest::listeningForAnotherStops()
{
    RawSession s;
    QVERIFY(s.start());
    QAction *entry = s.peer()->anotherPeerAction();
    QCOMPARE(entry->shortcut(), QKeySequence(PeerWindow::kListenForAnotherKey));
    QTest::keySequence(s.peer(), QKeySequence(PeerWindow::kListenForAnotherKey));
    QVERIFY(s.program->listeningForAnother());
    QVERIFY(s.program->rendezvous()->listening());

    s.dialogs.keepOpen = true;
    RawPeer late;
    QVERIFY(late.connectTo(s.port, QStringLiteral("127.0.0.9")));
    late.send("NickLate");
    QTRY_COMPARE(s.dialogs.openCount(), 1);
    QVERIFY(s.dialogs.lastText(Kind::Admission).contains(QStringLiteral("127.0.0.9")));

    entry->trigger();
    QVERIFY(!s.program->listeningForAnother());
    QVERIFY(!entry->isChecked());
    QVERIFY(late.waitForClose());
    QVERIFY(late.received.isEmpty());
    QTRY_COMPARE(s.dialogs.openCount(), 0);
    QVERIFY(!s.program->rendezvous()->listening());
    QVERIFY(says(s.peer(), Words::stoppedListeningForAnother()));
    RawPeer later;
    QVERIFY(!later.connectTo(s.port, QStringLiteral("127.0.0.10")));
    QCOMPARE(s.program->peers().size(), 1);
    QVERIFY(s.sync());
}

// The question about a newcomer stands beside the conversation under it: that
// window stays its user's while the question waits.
void ManyPeersTest::aNewcomersQuestionLeavesTheConversationFree()
{
    RawSession s;
    QVERIFY(s.start());
    QtDialogs qt;
    s.dialogs.boxes = &qt;
    s.peer()->anotherPeerAction()->trigger();
    RawPeer late;
    QVERIFY(late.connectTo(s.port, QStringLiteral("127.0.0.9")));
    late.send("NickLate");
    QMessageBox *box = nullptr;
    QVERIFY(spin([&] { return (box = s.peer()->findChild<QMessageBox *>(QStringLiteral("admissionQuestion"))); }));
    QVERIFY(box->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(s.peer()->isEnabled());
    box->escapeButton()->click(); // Decline
    QVERIFY(late.waitForClose());
    QVERIFY(late.received.isEmpty());
    QVERIFY(s.sync());
}

// Eight peers in: the ninth that greets goes without a byte, and the window that
// listens tells who it was. With as many windows as peers may be in, a newcomer
// takes the window whose peer left.
void ManyPeersTest::theNinthIsTurnedAwayWithAWord()
{
    RawSession s;
    QVERIFY(s.start());
    s.program->listenForAnother(true);
    std::vector<std::unique_ptr<RawPeer>> raws;
    for (int i = 2; i <= Rendezvous::kMaxPeers; ++i) {
        raws.push_back(rawComesIn(*s.program, s.port, QStringLiteral("Peer%1").arg(i), 10 + i));
        QVERIFY(raws.back());
    }
    QCOMPARE(s.program->peers().size(), Rendezvous::kMaxPeers);
    QCOMPARE(s.program->rendezvous()->peersIn(), Rendezvous::kMaxPeers);

    RawPeer ninth;
    QVERIFY(ninth.connectTo(s.port, QStringLiteral("127.0.0.30")));
    ninth.send("NickNinth");
    QVERIFY(ninth.waitForClose());
    QVERIFY(ninth.received.isEmpty());
    QVERIFY(says(s.peer(),
                 Words::refusedFull(QStringLiteral("Ninth"), QStringLiteral("127.0.0.30"), Rendezvous::kMaxPeers)));
    QCOMPARE(s.dialogs.count(Kind::Admission), Rendezvous::kMaxPeers);

    PeerWindow *left = windowWith(*s.program, QStringLiteral("Peer4"));
    raws[2]->socket.close();
    QVERIFY(spin([&] { return !left->hasPeer(); }));
    std::unique_ptr<RawPeer> tenth = rawComesIn(*s.program, s.port, QStringLiteral("Tenth"), 31);
    QVERIFY(tenth);
    QCOMPARE(s.program->peers().size(), Rendezvous::kMaxPeers);
    QCOMPARE(windowWith(*s.program, QStringLiteral("Tenth")), left);
    QVERIFY(left->windowTitle().contains(QStringLiteral("Tenth")));
    QVERIFY(s.sync());

    // The first window carries on with a newcomer as well, and stays one window.
    PeerWindow *first = s.peer();
    s.raw.socket.close();
    QVERIFY(spin([&] { return !first->hasPeer(); }));
    std::unique_ptr<RawPeer> eleventh = rawComesIn(*s.program, s.port, QStringLiteral("Eleventh"), 32);
    QVERIFY(eleventh);
    QCOMPARE(windowWith(*s.program, QStringLiteral("Eleventh")), first);
    const QList<PeerWindow *> windows = s.program->peers();
    QCOMPARE(QSet<PeerWindow *>(windows.cbegin(), windows.cend()).size(), Rendezvous::kMaxPeers);
    QCOMPARE(windows.size(), Rendezvous::kMaxPeers);
}

// While listening for another peer, a window whose peer left and that listens
// again takes the next peer; the one after gets a window of its own.
void ManyPeersTest::aWindowThatListensAgainComesFirst()
{
    RawSession s;
    QVERIFY(s.start());
    s.program->listenForAnother(true);
    s.raw.socket.close();
    QVERIFY(spin([&] { return !s.peer()->hasPeer(); }));
    s.peer()->presenter().connectAgain();
    QVERIFY(s.program->connectingAgain());
    QVERIFY(s.program->rendezvous()->listening());

    std::unique_ptr<RawPeer> next = rawComesIn(*s.program, s.port, QStringLiteral("Next"), 12);
    QVERIFY(next);
    QCOMPARE(windowWith(*s.program, QStringLiteral("Next")), s.peer());
    QCOMPARE(s.program->peers().size(), 1);
    QVERIFY(!s.program->connectingAgain());
    QVERIFY(s.program->rendezvous()->listening());
    std::unique_ptr<RawPeer> after = rawComesIn(*s.program, s.port, QStringLiteral("After"), 13);
    QVERIFY(after);
    QCOMPARE(s.program->peers().size(), 2);
}

// A Client's Peer window opens another Connect window, a run of its own, whose
// connection works while the first goes on; the process ends with its last run.
void ManyPeersTest::connectToAnotherServerRunsApart()
{
    const quint16 port = freePort();
    ScriptedDialogs serverDialogs, clientDialogs;
    Program server(serverDialogs, port);
    listenAsServer(server, QStringLiteral("Alice"));
    Runs runs(clientDialogs, port);
    QSignalSpy ended(&runs, &Runs::ended);
    connectAsClient(*runs.programs().first(), QStringLiteral("Bob"));
    QVERIFY(letIn(server, QStringLiteral("Bob")));
    server.listenForAnother(true);
    Program *firstRun = runs.programs().first();
    QVERIFY(spin([&] { return firstRun->activePeer() && firstRun->activePeer()->hasPeer(); }));
    PeerWindow *firstPeer = firstRun->activePeer();

    QTest::keySequence(firstPeer, QKeySequence(PeerWindow::kConnectToAnotherKey));
    QCOMPARE(runs.programs().size(), 2);
    Program *secondRun = runs.programs().last();
    QVERIFY(secondRun->frmConnect() && secondRun->frmConnect()->isVisible());
    QCOMPARE(secondRun->connectModel()->role(), ConnectModel::Role::Client);
    QCOMPARE(secondRun->connectModel()->nickname(), QStringLiteral("Bob"));
    secondRun->connectModel()->editAddress(QStringLiteral("127.0.0.1"));
    secondRun->connectModel()->connectNow();
    QVERIFY(spin([&] { return server.peers().size() == 2 && server.peers().last()->hasPeer(); }));
    QVERIFY(spin([&] { return secondRun->activePeer() && secondRun->activePeer()->hasPeer(); }));
    QVERIFY(firstPeer->hasPeer());
    QVERIFY(talks(secondRun->activePeer(), server.peers().last(), QStringLiteral("from the second run")));
    QVERIFY(talks(firstPeer, server.peers().first(), QStringLiteral("from the first run")));
    QVERIFY(!fullTranscript(server.peers().first()).contains(QStringLiteral("from the second run")));
    // The runs are bounded: past the bound the window says so.
    for (int open = 2; open < Runs::kMaxRuns; ++open)
        firstPeer->anotherPeerAction()->trigger();
    QCOMPARE(runs.programs().size(), Runs::kMaxRuns);
    QVERIFY(!fullTranscript(firstPeer).contains(Words::runsFull(Runs::kMaxRuns)));
    firstPeer->anotherPeerAction()->trigger();
    QCOMPARE(runs.programs().size(), Runs::kMaxRuns);
    QVERIFY(says(firstPeer, Words::runsFull(Runs::kMaxRuns)));
    for (Program *extra : runs.programs().mid(2))
        extra->frmConnect()->close();
    QTRY_COMPARE(runs.programs().size(), 2);

    QVERIFY(secondRun->activePeer()->close());
    QTRY_COMPARE(runs.programs().size(), 1);
    QCOMPARE(ended.count(), 0);
    QVERIFY(talks(server.peers().first(), firstPeer, QStringLiteral("the first goes on")));
    QVERIFY(firstPeer->close());
    QTRY_COMPARE(ended.count(), 1);
}

QTEST_MAIN(ManyPeersTest)
#include "tst_manypeers.moc"
