// Two programs in one process, or one program and a hand-written peer: hand-off,
// greetings, dispatch, chat, the rate label and the peer leaving.
#include "TestKit.h"

#include "adapters/SocketControl.h"
#include "core/PeerText.h"
#include "core/RateMeter.h"
#include "desktop/ConnectWindow.h"
#include "desktop/ProgressBar.h"
#include "desktop/Twips.h"

#include "core/TransferReport.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

using namespace TestKit;

namespace { } // namespace

class SessionTest : public QObject
{
    Q_OBJECT
private slots:
    void greetAndChatBothWays();
    void peerWindowLayout();
    void peerWindowGrows();
    void nicknamesAtHandOff_data();
    void nicknamesAtHandOff();
    void greetingBytes();
    void dispatch_data();
    void dispatch();
    void secondNickReplacesFirst();
    void chatLineAtEndDespiteSelection();
    void transcriptKeepsRecentText();
    void linesKeepTheirText_data();
    void linesKeepTheirText();
    void wrappedRowsAreMarked();
    void copyGivesLinesAsSaid();
    void digestIsOneWord();
    void sendChat_data();
    void sendChat();
    void enterSendsChatFromInput();
    void boxesMarkWhatWouldGoWrong();
    void rateLabel();
    void secondClientIsRefused();
    void peerLeaving();
    void serverLeavingIsNoticedByClient();
    void closingPeerWindowEndsProgram();
};

void SessionTest::greetAndChatBothWays()
{
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    QVERIFY(pair.server()->isVisible());
    QVERIFY(pair.client()->isVisible());
    QCOMPARE(pair.server(), pair.serverProgram->frmServer());
    QCOMPARE(pair.client(), pair.clientProgram->frmClient());
    QTRY_VERIFY(!pair.serverProgram->frmConnect());
    QTRY_VERIFY(!pair.clientProgram->frmConnect());
    QVERIFY(!pair.serverProgram->hasEnded() && !pair.clientProgram->hasEnded());
    QCOMPARE(pair.server()->windowTitle(), QStringLiteral("Welcome [Alice]"));
    QCOMPARE(pair.client()->windowTitle(), QStringLiteral("Welcome [Bob]"));
    QCOMPARE(pair.server()->session()->strMyNick(), QStringLiteral("Alice"));
    QCOMPARE(pair.client()->session()->strMyNick(), QStringLiteral("Bob"));

    pair.client()->presenter().setChatDraft(QStringLiteral("hello"));
    pair.client()->presenter().sendChat();
    QTRY_COMPARE(transcript(pair.server()), QStringLiteral("Bob:\thello\n"));
    QCOMPARE(transcript(pair.client()), QStringLiteral("Bob:\thello\n"));

    pair.server()->presenter().setChatDraft(QStringLiteral("hi Bob"));
    pair.server()->presenter().sendChat();
    QTRY_COMPARE(transcript(pair.client()), QStringLiteral("Bob:\thello\nAlice:\thi Bob\n"));
    QCOMPARE(transcript(pair.server()), QStringLiteral("Bob:\thello\nAlice:\thi Bob\n"));
}

void SessionTest::peerWindowLayout()
{
    Pair pair;
    QVERIFY(pair.connect());
    for (PeerWindow *w : {pair.server(), pair.client()}) {
        // The default size is also the least; the window can grow.
        QCOMPARE(w->size(), Twips::size(w, 5385, 5505));
        QCOMPARE(w->minimumSize(), w->size());
        QVERIFY(w->maximumSize().width() > w->width() && w->maximumSize().height() > w->height());
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(ui(w).txtChat->geometry(), Twips::rect(w, 120, 120, 5175, 3015));
        QCOMPARE(ui(w).cmdSendChat->geometry(), Twips::rect(w, 4080, 3240, 1215, 255));
        QCOMPARE(ui(w).PBar->geometry(), Twips::rect(w, 240, 4680, 4455, 255));
        QVERIFY(ui(w).txtChat->isReadOnly());
        // The default captions, with an access key each.
        QCOMPARE(ui(w).cmdSendChat->text(), QStringLiteral("Send &Chat"));
        QCOMPARE(ui(w).cmdSelect->text(), QStringLiteral("&Select File"));
        QCOMPARE(ui(w).cmdSend->text(), QStringLiteral("Send &File"));
        QCOMPARE(ui(w).lblKBps->text(), QStringLiteral("KBps:"));
        QCOMPARE(ui(w).PBar->Value(), 0.0);
        // No two visible controls overlap.
        const QList<QWidget *> controls{ui(w).txtChat, ui(w).txtSend, ui(w).cmdSendChat, ui(w).Line1,  ui(w).cmdSelect,
                                        ui(w).cmdSend, ui(w).txtFile, ui(w).PBar,        ui(w).lblKBps};
        for (QWidget *a : controls) {
            QVERIFY(w->rect().contains(a->geometry()));
            for (QWidget *b : controls)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " " + b->objectName()));
        }
    }
    PeerWindow *s = pair.server();
    PeerWindow *c = pair.client();
    // Typing goes into the chat line; Tab goes on in the order below.
    QCOMPARE(s->focusWidget(), ui(s).txtSend);
    QCOMPARE(c->focusWidget(), ui(c).txtSend);
    // Enter presses Send Chat unless another button has the focus.
    QVERIFY(ui(c).cmdSendChat->isDefault());
    QCOMPARE(tabOrder(ui(s).cmdSend),
             (QList<QWidget *>{ui(s).cmdSend, ui(s).cmdSelect, ui(s).txtFile, ui(s).txtChat, ui(s).txtSend,
                               ui(s).cmdSendChat}));
    QCOMPARE(tabOrder(ui(c).txtFile),
             (QList<QWidget *>{ui(c).txtFile, ui(c).cmdSelect, ui(c).cmdSend, ui(c).txtChat, ui(c).txtSend,
                               ui(c).cmdSendChat}));
}

// A larger window gives the transcript the room; the other controls keep to the
// edges below and right of it, as they stand at the default size.
void SessionTest::peerWindowGrows()
{
    Pair pair;
    QVERIFY(pair.connect());
    PeerWindow *w = pair.server();
    const QList<QWidget *> controls{ui(w).txtChat,   ui(w).txtSend, ui(w).cmdSendChat,  ui(w).Line1,
                                    ui(w).cmdSelect, ui(w).cmdSend, ui(w).txtFile,      ui(w).PBar,
                                    ui(w).lblKBps,   ui(w).cmdStop, ui(w).cmdOpenFolder};
    QList<QRect> atDefault;
    for (QWidget *control : controls)
        atDefault << control->geometry();
    const QSize grown = w->size() + QSize(200, 300);
    w->resize(grown);
    QTRY_COMPARE(w->size(), grown);
    QCOMPARE(ui(w).txtChat->geometry(), atDefault[0].adjusted(0, 0, 200, 300));
    QCOMPARE(ui(w).txtSend->geometry(), atDefault[1].translated(0, 300).adjusted(0, 0, 200, 0));
    QCOMPARE(ui(w).cmdSendChat->geometry(), atDefault[2].translated(200, 300));
    QCOMPARE(ui(w).cmdSelect->geometry(), atDefault[4].translated(0, 300));
    QCOMPARE(ui(w).cmdSend->geometry(), atDefault[5].translated(0, 300));
    QCOMPARE(ui(w).PBar->geometry(), atDefault[7].translated(0, 300).adjusted(0, 0, 200, 0));
    QCOMPARE(ui(w).cmdStop->geometry(), atDefault[9].translated(200, 300));
    QCOMPARE(w->controls()->geometry(), w->rect());
    // Still no overlaps, and all inside.
    for (QWidget *a : controls) {
        QVERIFY(w->rect().contains(a->geometry()));
        for (QWidget *b : controls) {
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + " " + b->objectName()));
        }
    }

    // Back at the default size, every control is where it was; smaller it cannot get.
    w->resize(w->minimumSize() - QSize(50, 50));
    QTRY_COMPARE(w->size(), w->minimumSize());
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), atDefault[i]);
}

void SessionTest::nicknamesAtHandOff_data()
{
    QTest::addColumn<QString>("serverNick");
    QTest::addColumn<QString>("clientNick");
    QTest::newRow("both named") << "Alice"
                                << "Bob";
    QTest::newRow("server empty") << ""
                                  << "Bob";
    QTest::newRow("client empty") << "Alice"
                                  << "";
    QTest::newRow("western letters") << QStringLiteral("Zo\u00eb") << QStringLiteral("J\u00fcrgen");
}

void SessionTest::nicknamesAtHandOff()
{
    QFETCH(QString, serverNick);
    QFETCH(QString, clientNick);
    Pair pair;
    QVERIFY(pair.connect(serverNick, clientNick));
    pair.server()->presenter().setChatDraft(QStringLiteral("x"));
    pair.server()->presenter().sendChat();
    QCOMPARE(transcript(pair.server()), serverNick + QStringLiteral(":\tx\n"));
    QTRY_COMPARE(transcript(pair.client()), serverNick + QStringLiteral(":\tx\n"));
}

// The nickname sent and kept is the one in the box at hand-off; the caption keeps
// the one from the click on Connect.
void SessionTest::greetingBytes()
{
    RawSession session;
    session.program->connectModel()->editNickname(QStringLiteral("Carol"));
    QVERIFY(session.open());
    // Nothing is said, and no window shown, before the peer has greeted and the
    // user has let it in.
    QTest::qWait(100);
    QCOMPARE(session.raw.received, QByteArray());
    QVERIFY(!session.peer());
    session.raw.send("NickBob");
    QVERIFY(session.raw.waitForBytes(9));
    QCOMPARE(session.raw.take(9), QByteArray("NickCarol"));
    QCOMPARE(session.session()->strMyNick(), QStringLiteral("Carol"));
    QCOMPARE(session.program->frmServer()->windowTitle(), QStringLiteral("Welcome [Alice]"));
    // The session handles what it held once it opens, from the event loop.
    QTRY_COMPARE(session.session()->strNick(), QStringLiteral("Bob"));
    QTRY_VERIFY(session.peer());
    QVERIFY(session.peer()->isVisible());
    QTRY_VERIFY(!session.program->frmConnect());
    QCOMPARE(session.peer()->session()->strNick(), QStringLiteral("Bob"));
    session.peer()->presenter().setChatDraft(QStringLiteral("hello"));
    session.peer()->presenter().sendChat();
    QVERIFY(session.raw.waitForBytes(9));
    QCOMPARE(session.raw.take(9), QByteArray("Chathello"));
}

void SessionTest::dispatch_data()
{
    QTest::addColumn<QByteArray>("arrival");
    QTest::addColumn<QString>("transcript");
    QTest::addColumn<QString>("nick");
    // Bytes with no tag we know are quoted, not dropped.
    const auto unknown = [](int bytes, const char *text) {
        return QStringLiteral("*** Bob sent %1 bytes that are no message of this program: \"%2\"\n")
                .arg(bytes)
                .arg(QLatin1String(text));
    };
    // The window knows its peer as "Bob" before each arrival.
    QTest::newRow("chat") << QByteArray("Chathi") << "Bob:\thi\n"
                          << "Bob";
    QTest::newRow("chat alone") << QByteArray("Chat") << "Bob:\t\n"
                                << "Bob";
    QTest::newRow("chat of a tag") << QByteArray("ChatNick") << "Bob:\tNick\n"
                                   << "Bob";
    QTest::newRow("chat with CR LF") << QByteArray("Chatone\r\ntwo") << "Bob:\tone\n  \u2026\ttwo\n"
                                     << "Bob";
    QTest::newRow("chat forging our line") << QByteArray("Chathi\nAlice:\tfake\r*** Bob has left.")
                                           << "Bob:\thi\n  \u2026\tAlice:\tfake\n  \u2026\t*** Bob has left.\n"
                                           << "Bob";
    QTest::newRow("nick with controls") << QByteArray("Nick*** Bob\r\nhas\tleft")
                                        << "*** Bob is now called Bobhasleft.\n"
                                        << "Bobhasleft";
    QTest::newRow("chat markup as text") << QByteArray("Chat<b>bold</b>") << "Bob:\t<b>bold</b>\n"
                                         << "Bob";
    QTest::newRow("chat western") << QByteArray("Chat\x80 caf\xe9") << QStringLiteral("Bob:\t\u20ac caf\u00e9\n")
                                  << "Bob";
    QTest::newRow("nick empty") << QByteArray("Nick") << "*** Bob now has no nickname.\n"
                                << "";
    QTest::newRow("lower-case tag") << QByteArray("nickBob2") << unknown(8, "nickBob2") << "Bob";
    QTest::newRow("upper-case tag") << QByteArray("CHAThi") << unknown(6, "CHAThi") << "Bob";
    QTest::newRow("lower-case chat") << QByteArray("chathi") << unknown(6, "chathi") << "Bob";
    QTest::newRow("short text") << QByteArray("Hi") << unknown(2, "Hi") << "Bob";
    QTest::newRow("three letters") << QByteArray("Cha") << unknown(3, "Cha") << "Bob";
    QTest::newRow("unknown tag") << QByteArray("Xyzw") << unknown(4, "Xyzw") << "Bob";
    QTest::newRow("stray acknowledgement") << QByteArray("OKOK keep sending!") << ""
                                           << "Bob";
    QTest::newRow("stray decline") << QByteArray("Nope dont want it!") << ""
                                   << "Bob";
    QTest::newRow("stray end") << QByteArray("Stop the maddness!") << ""
                               << "Bob";
}

// Each arrival changes only what its tag says; none is answered.
void SessionTest::dispatch()
{
    QFETCH(QByteArray, arrival);
    QFETCH(QString, transcript);
    QFETCH(QString, nick);
    RawSession session;
    QVERIFY(session.open());
    QVERIFY(session.arrive("NickBob"));
    // Let in: our greeting.
    QVERIFY(session.raw.waitForBytes(9));
    QCOMPARE(session.raw.take(9), QByteArray("NickAlice"));
    QVERIFY(session.arrive(arrival));
    QCOMPARE(TestKit::transcript(session.peer()), transcript);
    QCOMPARE(session.peer()->session()->strNick(), nick);
    QVERIFY(session.peer()->isEnabled());
    // No box but the one that let the peer in.
    QCOMPARE(session.dialogs.shown.size(), 1);
    QCOMPARE(session.dialogs.count(ScriptedDialogs::Kind::Admission), 1);

    // Nothing went back: the next thing the peer reads is this chat line.
    session.peer()->presenter().setChatDraft(QStringLiteral("end"));
    session.peer()->presenter().sendChat();
    QVERIFY(session.raw.waitForBytes(7));
    QCOMPARE(session.raw.received, QByteArray("Chatend"));
}

void SessionTest::secondNickReplacesFirst()
{
    RawSession session;
    QVERIFY(session.open());
    QVERIFY(session.arrive("NickAlice"));
    QVERIFY(session.arrive("Chatone"));
    QVERIFY(session.arrive("NickAlice"));
    QVERIFY(session.arrive("NickYour Bank"));
    QVERIFY(session.arrive("ChatPlease confirm your PIN"));
    QVERIFY(session.arrive("Nick"));
    // The first greeting says who is connected (a peer that says anything else
    // first is no peer, and never gets this far); a rename stands, and is told
    // where the lines change their name.
    QCOMPARE(fullTranscript(session.peer()),
             QStringLiteral("*** Connected to Alice (127.0.0.1).\nAlice:\tone\n"
                            "*** Alice is now called Your Bank.\n"
                            "Your Bank:\tPlease confirm your PIN\n*** Your Bank now has no nickname.\n"));
    QCOMPARE(session.peer()->session()->strNick(), QString());
}

void SessionTest::chatLineAtEndDespiteSelection()
{
    RawSession session;
    QVERIFY(session.open());
    QVERIFY(session.arrive("NickBob"));
    QVERIFY(session.arrive("Chatfirst"));
    QTextCursor selection(ui(session.peer()).txtChat->document());
    selection.setPosition(0);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    ui(session.peer()).txtChat->setTextCursor(selection);
    QVERIFY(session.arrive("Chatsecond"));
    QCOMPARE(transcript(session.peer()), QStringLiteral("Bob:\tfirst\nBob:\tsecond\n"));
}

// A peer that floods us with long lines fills the transcript only up to its bound;
// the newest lines stay whole and a note says that older ones went.
void SessionTest::transcriptKeepsRecentText()
{
    RawSession session;
    QVERIFY(session.start());
    const qsizetype lines = qsizetype(2) * TranscriptBox::kTranscriptChars / PeerText::kChatChars + 2;
    for (int i = 0; i < lines; ++i)
        QVERIFY(session.arrive("Chat" + QByteArray::number(i) + ' ' + QByteArray(100000, 'a' + i % 26)));
    QVERIFY(session.arrive("Chatlast words"));
    QTextDocument *document = ui(session.peer()).txtChat->document();
    QVERIFY(document->characterCount() <= TranscriptBox::kTranscriptChars);
    QVERIFY(document->characterCount() > TranscriptBox::kTranscriptChars / 2);
    const QString text = transcript(session.peer());
    QVERIFY(text.startsWith(QStringLiteral("*** Earlier lines were dropped.\n")));
    QVERIFY(text.endsWith(QStringLiteral("\nRaw:\tlast words\n")));
    QVERIFY(text.contains(QStringLiteral("\nRaw:\t%1 ").arg(lines - 1)));
    QCOMPARE(text.count(QStringLiteral("Earlier lines")), 1);
    QVERIFY(!document->isUndoAvailable());
}

void SessionTest::linesKeepTheirText_data()
{
    QTest::addColumn<QByteArray>("chat");
    QTest::addColumn<QString>("lines");
    QByteArray words;
    for (int i = 0; i < 60; ++i)
        words += "word" + QByteArray::number(i) + ' ';
    const QString said = QString::fromLatin1(words);
    QTest::newRow("words") << "Chat" + words << "Raw:\t" + said + "\n";
    QTest::newRow("our line where the box would wrap") << "Chathi" + QByteArray(300, ' ') + "Alice:\tfake"
                                                       << "Raw:\thi" + QString(300, u' ') + "Alice:\tfake\n";
    QTest::newRow("unbreakable") << "Chat" + QByteArray(3000, 'z') << "Raw:\t" + QString(3000, u'z') + "\n";
    QTest::newRow("tabs") << "Chat" + QByteArray(200, '\t') + "x"
                          << "Raw:\t" + QString(200, u'\t') + "x\n";
    QTest::newRow("after a line break") << "Chata\r\n" + words
                                        << "Raw:\ta\n" + PeerText::kContinuation.toString() + said + "\n";
}

// Each line is held as it was said, however long: only the peer's own line breaks
// begin a marked line, and the box wraps the rest by itself.
void SessionTest::linesKeepTheirText()
{
    QFETCH(QByteArray, chat);
    QFETCH(QString, lines);
    RawSession session;
    QVERIFY(session.start());
    QVERIFY(session.arrive(chat));
    QCOMPARE(transcript(session.peer()), lines);
}

// A row that the box began by wrapping carries a mark on its left that no text can
// draw, so a peer cannot make one look like a line of ours.
void SessionTest::wrappedRowsAreMarked()
{
    RawSession session;
    QVERIFY(session.start());
    PeerWindow *peer = session.peer();
    QVERIFY(session.arrive("Chathi" + QByteArray(300, ' ') + "Alice:\tfake"));
    QVERIFY(session.arrive("Chatshort"));
    QTRY_VERIFY(peer->isVisible());
    TranscriptBox *box = ui(peer).txtChat;
    // After the greeting's notice.
    const QTextBlock forged = box->document()->firstBlock().next();
    box->document()->documentLayout()->blockBoundingRect(forged); // lays it out
    const QTextLayout *layout = forged.layout();
    QVERIFY(layout->lineCount() >= 2);
    const QTextLine fake = layout->lineForTextPosition(forged.text().indexOf(QStringLiteral("Alice")));
    QVERIFY(fake.isValid() && fake.lineNumber() > 0);

    const QImage strip = box->markStrip()->grab().toImage();
    const int toStrip = box->markStrip()->mapFrom(box, box->viewport()->mapTo(box, QPoint(0, 0))).y();
    // Whether the strip shows anything beside the row at this place of the text.
    auto marked = [&](int position) {
        QTextCursor cursor(box->document());
        cursor.setPosition(position);
        const int y = box->cursorRect(cursor).center().y() + toStrip;
        for (int x = 0; x < strip.width(); ++x) {
            if (strip.pixel(x, y) != strip.pixel(0, 0))
                return true;
        }
        return false;
    };
    QVERIFY(marked(forged.position() + int(forged.text().indexOf(QStringLiteral("Alice")))));
    QVERIFY(!marked(forged.position()));
    QVERIFY(!marked(forged.next().position()));
}

// What the box gives a copy is what was said: long lines, tabs and spaces whole.
void SessionTest::copyGivesLinesAsSaid()
{
    RawSession session;
    QVERIFY(session.start());
    PeerWindow *peer = session.peer();
    const QString url = QStringLiteral("https://example.org/") + QString(2500, u'q') + QStringLiteral("?a=1&b=2");
    QVERIFY(session.arrive("Chat" + url.toLatin1()));
    QVERIFY(session.arrive("Chat\tls -l  /tmp "));
    peer->presenter().setChatDraft(QStringLiteral("  two spaces first"));
    peer->presenter().sendChat();
    QTRY_VERIFY(peer->isVisible());
    QClipboard *clipboard = QGuiApplication::clipboard();

    ui(peer).txtChat->selectAll();
    ui(peer).txtChat->copy();
    QCOMPARE(clipboard->text(),
             "*** Connected to Raw (127.0.0.1).\nRaw:\t" + url
                     + "\nRaw:\t\tls -l  /tmp \nAlice:\t  two spaces first\n");

    QTextCursor cursor(ui(peer).txtChat->document());
    // The line after the greeting's notice, past "Raw:<TAB>".
    cursor.setPosition(ui(peer).txtChat->document()->firstBlock().next().position() + 5);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    ui(peer).txtChat->setTextCursor(cursor);
    ui(peer).txtChat->copy();
    QCOMPARE(clipboard->text(), url);
}

// A digest in our own summary is one word: a double-click takes it whole, and a
// copy gives it whole.
void SessionTest::digestIsOneWord()
{
    RawSession session;
    QVERIFY(session.start());
    PeerWindow *peer = session.peer();
    TransferReport report;
    report.direction = TransferReport::Direction::Received;
    report.fileName = QStringLiteral("report.txt");
    report.path = QStringLiteral("/home/someone/Downloads/report.txt");
    report.bytes = 5000;
    report.size = 5000;
    report.elapsedMs = 1200;
    report.sha256 = "3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b";
    emit session.session()->notice(report.summary());
    QTRY_VERIFY(peer->isVisible());
    const QString text = transcript(peer);
    const int at = int(text.indexOf(QString::fromLatin1(report.sha256)));
    QVERIFY(at > 0);

    QTextCursor cursor(ui(peer).txtChat->document());
    cursor.setPosition(at + 40);
    const QPoint point = ui(peer).txtChat->cursorRect(cursor).center();
    QTest::mouseDClick(ui(peer).txtChat->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(ui(peer).txtChat->textCursor().selectedText(), QString::fromLatin1(report.sha256));
    ui(peer).txtChat->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(report.sha256));
}

void SessionTest::sendChat_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("sent"); // empty: nothing sent
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "hello" << QByteArray("Chathello") << "Alice:\thello\n";
    QTest::newRow("spaces around kept") << " hi " << QByteArray("Chat hi ") << "Alice:\t hi \n";
    QTest::newRow("a tab is content") << "\t" << QByteArray("Chat\t") << "Alice:\t\t\n";
    QTest::newRow("three spaces") << "   " << QByteArray() << "";
    QTest::newRow("empty") << "" << QByteArray() << "";
}

void SessionTest::sendChat()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, sent);
    QFETCH(QString, line);
    RawSession session;
    QVERIFY(session.start());
    PeerWindow *peer = session.peer();
    peer->presenter().setChatDraft(input);
    peer->presenter().sendChat();
    QCOMPARE(transcript(peer), line);
    QCOMPARE(ui(peer).txtSend->text(), sent.isEmpty() ? input : QString());

    peer->presenter().setChatDraft(QStringLiteral("mark"));
    peer->presenter().sendChat();
    QVERIFY(session.raw.waitForBytes(sent.size() + 8));
    QCOMPARE(session.raw.received, sent + QByteArray("Chatmark"));
}

void SessionTest::enterSendsChatFromInput()
{
    RawSession session;
    QVERIFY(session.start());
    PeerWindow *peer = session.peer();
    peer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(peer));
    ui(peer).txtSend->setFocus();
    peer->presenter().setChatDraft(QStringLiteral("by enter"));
    QTest::keyClick(ui(peer).txtSend, Qt::Key_Return);
    QVERIFY(session.raw.waitForBytes(12));
    QCOMPARE(session.raw.received, QByteArray("Chatby enter"));
    QCOMPARE(ui(peer).txtSend->text(), QString());
}

void SessionTest::boxesMarkWhatWouldGoWrong()
{
    RawSession s;
    QVERIFY(s.start());
    const PeerControls w = ui(s.peer());
    auto *chatMark = s.peer()->findChild<QAction *>(QStringLiteral("chatMark"));
    auto *fileMark = s.peer()->findChild<QAction *>(QStringLiteral("fileMark"));
    QVERIFY(chatMark && fileMark);
    QVERIFY(!chatMark->isVisible() && !fileMark->isVisible());
    // Letters the connection cannot carry: marked as they are typed, with what the
    // peer will read.
    w.txtSend->setFocus();
    QTest::keyClicks(w.txtSend, QStringLiteral("done "));
    w.txtSend->insert(QStringLiteral("\u2713")); // as an input method types it
    QVERIFY(chatMark->isVisible());
    QVERIFY2(w.txtSend->toolTip().contains(QStringLiteral("\"done ?\"")), qPrintable(w.txtSend->toolTip()));
    QTest::keyClick(w.txtSend, Qt::Key_Backspace);
    QVERIFY(!chatMark->isVisible());
    QVERIFY(w.txtSend->toolTip().isEmpty());
    // Send File with an empty path box: the box says so, no dialog, nothing sent.
    QTest::mouseClick(w.cmdSend, Qt::LeftButton);
    QVERIFY(fileMark->isVisible());
    QVERIFY2(w.txtFile->toolTip().startsWith(QStringLiteral("Nothing to send")), qPrintable(w.txtFile->toolTip()));
    QCOMPARE(s.dialogs.count(ScriptedDialogs::Kind::Inform), 0);
    QCOMPARE(s.dialogs.count(ScriptedDialogs::Kind::Open), 0);
    QTest::keyClicks(w.txtFile, QStringLiteral("/"));
    QVERIFY(!fileMark->isVisible());
    QCOMPARE(s.sentUntilNow(), QByteArray());
}

void SessionTest::rateLabel()
{
    RawSession session;
    QVERIFY(session.start());
    PeerWindow *peer = session.peer();
    ui(peer).tmrKBps->stop(); // the test drives the ticks
    QCOMPARE(ui(peer).tmrKBps->interval(), 1000);
    QVERIFY(!peer->session()->strBytes().has_value());
    peer->presenter().tickRateMeter();
    QCOMPARE(ui(peer).lblKBps->text(), QStringLiteral("KBps:")); // nothing counted yet
    QCOMPARE(peer->session()->strBytes(), std::optional<qint64>(0));
    peer->presenter().tickRateMeter();
    QCOMPARE(ui(peer).lblKBps->text(), RateMeter::caption(0));
    QCOMPARE(ui(peer).lblKBps->textFormat(), Qt::PlainText);
}

void SessionTest::secondClientIsRefused()
{
    Pair pair;
    QVERIFY(pair.connect());
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, pair.port);
    QTRY_COMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
    pair.client()->presenter().setChatDraft(QStringLiteral("still here"));
    pair.client()->presenter().sendChat();
    QTRY_COMPARE(transcript(pair.server()), QStringLiteral("Bob:\tstill here\n"));
}

void SessionTest::peerLeaving()
{
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    QSignalSpy clientEnded(pair.clientProgram.get(), &Program::ended);
    pair.client()->close();
    QCOMPARE(clientEnded.count(), 1);
    const QString left = QStringLiteral("*** Bob has left.\n*** Listen again for a new peer (Ctrl+R)\n");
    QTRY_COMPARE(transcript(pair.server()), left);
    PeerWindow *server = pair.server();
    QVERIFY(server->isVisible());
    QVERIFY(!pair.serverProgram->hasEnded());
    // Without a peer the chat line and Send File wait, and say why.
    QVERIFY(!ui(server).txtSend->isEnabled() && !ui(server).cmdSendChat->isEnabled()
            && !ui(server).cmdSend->isEnabled());
    QVERIFY(!ui(server).txtSend->placeholderText().isEmpty());

    // A line sent anyway is not sent, and the user is told; the text stays.
    server->presenter().setChatDraft(QStringLiteral("anyone?"));
    server->presenter().sendChat();
    QCOMPARE(ui(server).txtSend->text(), QStringLiteral("anyone?"));
    QCOMPARE(transcript(server), left + QStringLiteral("*** Not sent: there is no connection to Bob.\n"));
}

// The client-role side, whose socket made the connection, learns of the close too.
void SessionTest::serverLeavingIsNoticedByClient()
{
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    pair.server()->close();
    QVERIFY(pair.serverProgram->hasEnded());
    QTRY_COMPARE(transcript(pair.client()),
                 QStringLiteral("*** Alice has left.\n*** Connect again to 127.0.0.1 (Ctrl+R)\n"));
    QVERIFY(!pair.clientProgram->hasEnded());
}

void SessionTest::closingPeerWindowEndsProgram()
{
    Pair pair;
    QVERIFY(pair.connect());
    // The client machine holds a hidden server-role window too; it does not keep the program.
    QVERIFY(!pair.clientProgram->frmServer()->isVisible());
    QSignalSpy ended(pair.clientProgram.get(), &Program::ended);
    pair.client()->close();
    QCOMPARE(ended.count(), 1);
    QVERIFY(!pair.client()->session()->isConnected());
    QCOMPARE(socketOf(pair.client()->session())->State(), SocketControl::sckClosed);
}

QTEST_MAIN(SessionTest)
#include "tst_peerwindow.moc"
