// Once the peer has gone: the Peer window says so, chat and Send File wait with a
// reason, and the same window listens or connects again and carries on with the
// next peer. Also why chat waits during a transfer, and where typing goes after one.
#include "Files.h"
#include "TestKit.h"

#include "core/Rendezvous.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

// Payload bytes in one "File" message. Test sizes are built from it so that a transfer ends in a
// partial chunk: 2 * 2040 + 5 gives two full chunks and a tail of 5 bytes.
constexpr qsizetype kChunk = 2040;

// True only if all four conditions hold, so a negated call proves merely that one of them differs.
// Select stays enabled because a file may be picked before anyone is there to receive it.
bool waitsForAPeer(const PeerWindow *w)
{
    return !ui(w).txtSend->isEnabled() && !ui(w).cmdSendChat->isEnabled() && !ui(w).cmdSend->isEnabled()
            && ui(w).cmdSelect->isEnabled();
}

// Where the transcript's links are, in its viewport, oldest first.
QList<QPoint> links(const PeerWindow *w)
{
    // The points hold only while the transcript neither scrolls nor grows, so callers ask again
    // before each click instead of keeping a list.
    QList<QPoint> places;
    QTextDocument *document = ui(w).txtChat->document();
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorHref().isEmpty())
                continue;
            QTextCursor inside(document);
            // One character into the fragment, so that the point falls inside the link's text and
            // not on its left edge, where a click could miss it.
            inside.setPosition(fragment.fragment().position() + 1);
            places << ui(w).txtChat->cursorRect(inside).center();
        }
    }
    return places;
}

QString lastLine(const PeerWindow *w)
{
    // Without trimming, a trailing newline would make the last element of the split an empty
    // string.
    return transcript(w).trimmed().split(u'\n').last();
}

int occurrences(const QString &text, const QString &part)
{
    return int(text.count(part));
}

} // namespace

// Qt Test runs the private slots in order, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Each row builds its own programs; only the temporary directory
// is shared.
class AgainTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void connectAgainReachesANewPeer_data();
    void connectAgainReachesANewPeer();
    void withoutAPeerChatWaitsWithAReason_data();
    void withoutAPeerChatWaitsWithAReason();
    void listeningAgainWhereThePortIsTaken();
    void chatWaitsForTheTransferThenTypingGoesThere_data();
    void chatWaitsForTheTransferThenTypingGoesThere();

private:
    QTemporaryDir m_dir;
};

void AgainTest::initTestCase()
{
    // A failure here makes Qt Test skip the other tests, so they can build paths in the directory
    // without checking it again.
    QVERIFY(m_dir.isValid());
}

void AgainTest::connectAgainReachesANewPeer_data()
{
    QTest::addColumn<bool>("serverStays");
    QTest::newRow("the server listens again and lets a new client in") << true;
    QTest::newRow("the client connects again to a server that listens again") << false;
}

void AgainTest::connectAgainReachesANewPeer()
{
    QFETCH(bool, serverStays);
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    Program &stayer = serverStays ? *pair.serverProgram : *pair.clientProgram;
    // A reference to the owning pointer, not to the program, so that the reset below really
    // destroys the program held by the pair.
    std::unique_ptr<Program> &leaver = serverStays ? pair.clientProgram : pair.serverProgram;
    PeerWindow *window = stayer.activePeer();
    const QString ownNick = serverStays ? QStringLiteral("Alice") : QStringLiteral("Bob");
    window->presenter().setChatDraft(QStringLiteral("before the break"));
    window->presenter().sendChat();
    QTRY_VERIFY(transcript(leaver->activePeer()).contains(QStringLiteral("before the break")));
    const Session *first = window->session();

    // The peer closes its window; its program ends.
    leaver->activePeer()->close();
    // Checked before the reset, while there is still a program to ask.
    QVERIFY(leaver->hasEnded());
    leaver.reset();
    const QString leftName = serverStays ? QStringLiteral("Bob") : QStringLiteral("Alice");
    QTRY_VERIFY(transcript(window).contains(QStringLiteral("*** %1 has left.").arg(leftName)));
    QVERIFY(waitsForAPeer(window));
    // The offer depends on the role: a server can only wait for somebody, while a client names the
    // address it will try.
    QCOMPARE(lastLine(window),
             serverStays ? QStringLiteral("*** Listen again for a new peer (Ctrl+R)")
                         : QStringLiteral("*** Connect again to 127.0.0.1 (Ctrl+R)"));

    window->presenter().connectAgain();
    QVERIFY(stayer.connectingAgain());
    // Checked without waiting: connectAgain() must have begun listening or connecting by the time
    // it returns.
    QVERIFY(serverStays ? stayer.rendezvous()->listening() : stayer.rendezvous()->connecting());

    // A newcomer takes the other role on the same port.
    ScriptedDialogs newDialogs;
    // Uses the pair's port, where the stayer listens or keeps trying. In the client row the stayer
    // started before anyone listened, so it gets through only by trying again. The dialogs are
    // declared first and so outlive the program that uses them.
    Program newcomer(newDialogs, pair.port);
    if (serverStays)
        connectAsClient(newcomer, QStringLiteral("Carol"));
    else
        listenAsServer(newcomer, QStringLiteral("Carol"));
    // The newcomer has no active peer until the connection is made, so that test must come first
    // in the condition. Both ends are awaited, since they do not become ready at the same moment.
    QTRY_VERIFY_WITH_TIMEOUT(newcomer.activePeer() && newcomer.activePeer()->session()->strNick() == ownNick
                                     && window->session() != first && window->session()->strNick() == "Carol",
                             10000);
    // The same window: it was asked who comes in, and its transcript goes on.
    QCOMPARE(stayer.activePeer(), window);
    QVERIFY(!stayer.connectingAgain());
    // The listening side asks about each arrival. If the server stayed, its dialogs were asked for
    // Bob and then Carol, making 2; otherwise the newcomer's fresh dialogs were asked once, for
    // Bob.
    QCOMPARE((serverStays ? pair.serverDialogs : newDialogs).count(Kind::Admission), serverStays ? 2 : 1);
    const QString carriedOn = transcript(window);
    QVERIFY2(carriedOn.contains(QStringLiteral("before the break")), qPrintable(carriedOn));
    QVERIFY2(carriedOn.contains(QStringLiteral("*** Connected to Carol (127.0.0.1).")), qPrintable(carriedOn));
    QVERIFY(ui(window).txtSend->isEnabled() && ui(window).cmdSend->isEnabled());
    QVERIFY(ui(window).txtSend->placeholderText().isEmpty());

    // Chat both ways.
    PeerWindow *carol = newcomer.activePeer();
    window->presenter().setChatDraft(QStringLiteral("hello Carol"));
    window->presenter().sendChat();
    carol->presenter().setChatDraft(QStringLiteral("hello %1").arg(ownNick));
    carol->presenter().sendChat();
    QTRY_VERIFY(transcript(carol).contains(QStringLiteral("%1:\thello Carol").arg(ownNick)));
    QTRY_VERIFY(transcript(window).contains(QStringLiteral("Carol:\thello %1").arg(ownNick)));

    // A file goes byte for byte.
    const QString source = m_dir.filePath(QStringLiteral("again-%1.bin").arg(serverStays));
    const QString target = m_dir.filePath(QStringLiteral("again-%1-received.bin").arg(serverStays));
    // 3 * 2040 + 77 = 6197 bytes: three full chunks and a short one, so both the repeated step and
    // the end of a transfer are exercised.
    const QByteArray bytes = randomBytes(3 * kChunk + 77, 27);
    QVERIFY(writeFile(source, bytes));
    // The answer and the save path must be in place before sendFile(), because the newcomer's
    // dialogs use them as soon as the offer arrives.
    newDialogs.answers = {Dialogs::Yes};
    newDialogs.savePaths = {target};
    window->presenter().setFilePath(source);
    window->presenter().sendFile();
    QTRY_VERIFY(transcript(carol).contains(QStringLiteral("Received again-")));
    QCOMPARE(readFile(target), bytes);
}

void AgainTest::withoutAPeerChatWaitsWithAReason_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("server role") << true;
    QTest::newRow("client role") << false;
}

void AgainTest::withoutAPeerChatWaitsWithAReason()
{
    QFETCH(bool, server);
    Pair pair;
    QVERIFY(pair.connect());
    Program &stayer = server ? *pair.serverProgram : *pair.clientProgram;
    std::unique_ptr<Program> &leaver = server ? pair.clientProgram : pair.serverProgram;
    PeerWindow *w = stayer.activePeer();
    w->activateWindow();
    // Activation is asynchronous on many platforms, and the keys and focus checked below depend on
    // the window being active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(!waitsForAPeer(w));
    QVERIFY(ui(w).txtSend->placeholderText().isEmpty() && ui(w).cmdSend->toolTip().isEmpty());
    // Not while the peer is there.
    QTest::keyClick(w, PeerWindow::kConnectAgainKey.key(), PeerWindow::kConnectAgainKey.keyboardModifiers());
    QVERIFY(!stayer.connectingAgain());

    leaver->activePeer()->close();
    leaver.reset();
    // The stayer learns of the departure through its event loop. The checks that follow look at
    // once, so they need this wait.
    QTRY_VERIFY(!w->hasPeer());
    QVERIFY(waitsForAPeer(w));
    const QString key = server ? QStringLiteral("Ctrl+R listens again") : QStringLiteral("Ctrl+R connects again");
    QVERIFY2(ui(w).txtSend->placeholderText().contains(key), qPrintable(ui(w).txtSend->placeholderText()));
    // The three widgets have different classes; the casts give the braced list a single element
    // type.
    for (QWidget *waiting : {static_cast<QWidget *>(ui(w).txtSend), static_cast<QWidget *>(ui(w).cmdSendChat),
                             static_cast<QWidget *>(ui(w).cmdSend)})
        QVERIFY2(waiting->toolTip().startsWith(QStringLiteral("Chat and Send File wait for a peer")),
                 qPrintable(waiting->toolTip()));
    // What the user types next goes nowhere: not into the path box, and Enter
    // presses no button.
    QCOMPARE(w->focusWidget(), ui(w).txtChat);
    // Focus rests on the read-only transcript. Had it moved to a button or the path box, these
    // keys would open a file dialog or leave text behind, which the next checks would show.
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClicks(w, QStringLiteral("typed on"));
    QVERIFY(!transcript(w).contains(QStringLiteral("Not sent")));
    QCOMPARE(pair.serverDialogs.count(Kind::Open) + pair.clientDialogs.count(Kind::Open), 0);
    QVERIFY(ui(w).txtFile->text().isEmpty());

    // The link, the key and Escape start and stop it, each time saying so.
    QCOMPARE(links(w).size(), 1);
    QTest::mouseClick(ui(w).txtChat->viewport(), Qt::LeftButton, {}, links(w).last());
    QVERIFY(stayer.connectingAgain());
    QVERIFY(server ? stayer.rendezvous()->listening() : stayer.rendezvous()->connecting());
    QVERIFY(waitsForAPeer(w));
    QVERIFY2(ui(w).txtSend->placeholderText().endsWith(QStringLiteral("Esc stops")),
             qPrintable(ui(w).txtSend->placeholderText()));
    if (!server) {
        // Nobody listens: the reason is told once, however often it comes.
        const int before = stayer.rendezvous()->attemptsStarted();
        // Three further attempts give a repeated refusal time to be written again. Only then does
        // a count of one show that repeats are suppressed.
        QTRY_VERIFY(stayer.rendezvous()->attemptsStarted() >= before + 3);
        QTRY_COMPARE(occurrences(transcript(w), QStringLiteral("connection refused")), 1);
    }
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!stayer.connectingAgain());
    // Both are tested in either role, so Escape may not leave the other kind of waiting running.
    QVERIFY(!stayer.rendezvous()->listening() && !stayer.rendezvous()->connecting());
    QVERIFY(transcript(w).contains(server ? QStringLiteral("*** Stopped listening.")
                                          : QStringLiteral("*** Stopped trying to reach 127.0.0.1.")));
    QVERIFY(w->isVisible()); // Escape stopped, and closed nothing

    // The same key toggles: the first press starts, the second stops.
    QTest::keyClick(w, PeerWindow::kConnectAgainKey.key(), PeerWindow::kConnectAgainKey.keyboardModifiers());
    QVERIFY(stayer.connectingAgain());
    QTest::keyClick(w, PeerWindow::kConnectAgainKey.key(), PeerWindow::kConnectAgainKey.keyboardModifiers());
    QVERIFY(!stayer.connectingAgain());
    // Only the newest link works: older ones are plain text again.
    QCOMPARE(occurrences(transcript(w), server ? QStringLiteral("Listen again") : QStringLiteral("Connect again")), 3);
    // The offer has been written three times: when the peer left, after Escape and after the
    // second key press. Only the last still carries an address, which is what links() looks for.
    QCOMPARE(links(w).size(), 1);
    QTest::mouseClick(ui(w).txtChat->viewport(), Qt::LeftButton, {}, links(w).last());
    QVERIFY(stayer.connectingAgain());
    stayer.stopConnectingAgain();
}

void AgainTest::listeningAgainWhereThePortIsTaken()
{
    Pair pair;
    QVERIFY(pair.connect());
    PeerWindow *w = pair.server();
    pair.client()->close();
    pair.clientProgram.reset();
    QTRY_VERIFY(!w->hasPeer());
    QTcpServer squatter;
    // This also needs the server to have let go of the port by now, since otherwise the squatter
    // could not take it.
    QVERIFY(squatter.listen(QHostAddress::Any, pair.port));

    w->presenter().connectAgain();
    // A failed listen is known immediately, so the program must not be left in the
    // connecting-again state.
    QVERIFY(!pair.serverProgram->connectingAgain());
    const QStringList lines = transcript(w).trimmed().split(u'\n');
    // The reason stands just above the renewed offer. value() yields an empty string when the
    // index is out of range, so a short transcript fails the test and does not crash it.
    QVERIFY2(lines.value(lines.size() - 2).startsWith(QStringLiteral("*** Not listening on port %1: ").arg(pair.port)),
             qPrintable(transcript(w)));
    QCOMPARE(lines.last(), QStringLiteral("*** Listen again for a new peer (Ctrl+R)"));
    QVERIFY(ui(w).txtSend->placeholderText().contains(QStringLiteral("Ctrl+R listens again")));

    // With the port free, the same call succeeds: the earlier failure leaves nothing behind that
    // blocks another try.
    squatter.close();
    w->presenter().connectAgain();
    QVERIFY(pair.serverProgram->rendezvous()->listening());
}

void AgainTest::chatWaitsForTheTransferThenTypingGoesThere_data()
{
    QTest::addColumn<bool>("weSend");
    QTest::newRow("sending") << true;
    QTest::newRow("receiving") << false;
}

void AgainTest::chatWaitsForTheTransferThenTypingGoesThere()
{
    QFETCH(bool, weSend);
    // The test plays the peer by hand: raw.send() writes the peer's bytes and next() takes the
    // given number of bytes from the program. It can therefore hold a transfer still at any step.
    RawSession s;
    QVERIFY(s.start());
    PeerWindow *w = s.peer();
    QCOMPARE(w->focusWidget(), ui(w).txtSend);
    const QByteArray bytes = randomBytes(2 * kChunk + 5, 9);
    const QString source = m_dir.filePath(QStringLiteral("chat-waits.bin"));
    const QString target = m_dir.filePath(QStringLiteral("chat-waits-received-%1.bin").arg(weSend));
    QVERIFY(writeFile(source, bytes));
    if (weSend) {
        QVERIFY(s.offer(source).startsWith("Name"));
        // Accepting the offer releases the first chunk, 4 + 2040 = 2044 bytes with its prefix. The
        // program then waits for kKeep, which is held back while the widgets are checked.
        s.raw.send(kWant);
        QCOMPARE(s.next(4 + kChunk), "File" + bytes.left(kChunk));
    } else {
        s.dialogs.answers = {Dialogs::Yes};
        s.dialogs.savePaths = {target};
        // An offer is the prefix, the file name, a colon and the size in decimal, here
        // "Namechat-waits.bin:4085".
        s.raw.send("Namechat-waits.bin:" + QByteArray::number(bytes.size()));
        QCOMPARE(s.next(kWant.size()), kWant);
        s.raw.send("File" + bytes.left(kChunk));
        QCOMPARE(s.next(kKeep.size()), kKeep);
    }
    QTRY_VERIFY(w->session()->isTransferring());
    QVERIFY(!ui(w).txtSend->isEnabled() && !ui(w).cmdSendChat->isEnabled());
    QCOMPARE(ui(w).txtSend->placeholderText(), QStringLiteral("Chat waits until the transfer ends"));
    const QString why = QStringLiteral("Chat waits until the transfer ends:\nthe other side might read a line sent "
                                       "between\nthe file's chunks as part of the file.");
    QCOMPARE(ui(w).txtSend->toolTip(), why);
    QCOMPARE(ui(w).cmdSendChat->toolTip(), why);
    // The chat line had the focus and is now disabled, so the focus has to go somewhere harmless
    // to typed text.
    QCOMPARE(w->focusWidget(), ui(w).cmdStop);

    if (weSend) {
        s.raw.send(kKeep);
        QCOMPARE(s.next(4 + kChunk), "File" + bytes.mid(kChunk, kChunk));
        s.raw.send(kKeep);
        // The tail and the closing marker come together: 4 bytes of prefix, 5 of data, then kStop,
        // with no kKeep asked for in between.
        QCOMPARE(s.next(4 + 5 + kStop.size()), "File" + bytes.mid(2 * kChunk) + kStop);
    } else {
        s.raw.send("File" + bytes.mid(kChunk, kChunk));
        QCOMPARE(s.next(kKeep.size()), kKeep);
        s.raw.send("File" + bytes.mid(2 * kChunk) + kStop);
        // The last chunk brings no kKeep to wait for, so the finished file itself is awaited.
        QTRY_COMPARE(readFile(target), bytes);
    }
    QTRY_VERIFY(!w->session()->isTransferring() && ui(w).cmdStop->isHidden());
    // Typing goes to the chat line again, which no longer waits.
    QCOMPARE(w->focusWidget(), ui(w).txtSend);
    QVERIFY(ui(w).txtSend->isEnabled() && ui(w).txtSend->placeholderText().isEmpty()
            && ui(w).txtSend->toolTip().isEmpty());
}

// Supplies main() with an application object, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AgainTest)
#include "tst_again.moc"
