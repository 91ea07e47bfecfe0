// The terminal peer in the test's process: against the desktop program's windows,
// against a hand-written peer that checks the exact bytes, and its exit statuses.
#include "Files.h"
#include "RawPeer.h"
#include "ScriptedDialogs.h"
#include "TerminalSummary.h"
#include "TestKit.h"
#include "Wait.h"

#include "adapters/SocketControl.h"
#include "adapters/TextCodec.h"
#include "cli/DropBox.h"
#include "cli/ExitStatus.h"
#include "cli/Options.h"
#include "cli/TerminalPeer.h"
#include "cli/TerminalText.h"
#include "core/PeerText.h"
#include "core/Protocol.h"
#include "core/Rendezvous.h"
#include "core/Session.h"
#include "desktop/PeerWindow.h"
#include "desktop/Program.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace TestKit;

namespace {

// A terminal peer whose standard output and error are buffers.
struct Terminal
{
    // The buffers are declared before the peer that writes to them. Members are destroyed in
    // reverse order, so the peer goes first and its two pointers stay valid for as long as it
    // lives.
    QBuffer out;
    QBuffer err;
    std::unique_ptr<TerminalPeer> peer;
    // What parse() returned, empty when the arguments were accepted. The constructor goes on
    // either way and makes the peer, so a test that doubts its arguments has to look here before
    // it calls start().
    QString parseError;

    // Parses the arguments as the command line would be parsed, puts the port in and builds the
    // peer on the two buffers. The peer is not started: a test can still set limits on its
    // rendezvous() first.
    Terminal(const QStringList &arguments, quint16 port, bool terminals = false)
    {
        Options options;
        parseError = options.parse(arguments);
        // Set after parsing, so the port of the test wins over the default and over a --port among
        // the arguments.
        options.port = port;
        // A QBuffer takes no writes until it is open, so both are opened before the peer gets
        // them.
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        peer = std::make_unique<TerminalPeer>(options, &out, &err);
        // One flag serves both parameters. With it on, the tests below see the admission question
        // and the progress bar; with it off, a client is let in unasked and no bar is drawn.
        peer->setTerminals(terminals, terminals);
    }
    // The peer lives in this process and thread, so waiting has to keep the event loop running or
    // the run could not get any further. False means that the time ran out first.
    bool finish(int timeoutMs = 10000)
    {
        return spin([this] { return peer->hasFinished(); }, timeoutMs);
    }
    // The peer's nickname as the session keeps it, empty before the hand-off.
    QString peerNick() const { return peer->session() ? peer->session()->strNick() : QString(); }
    // Standard output first, then standard error, not in the order of writing. It serves checks on
    // what was or was not written at all, not checks on which line came before which.
    QByteArray everything() const { return out.data() + err.data(); }
};

// The terminal peer listening, a raw peer connected and both greeted.
struct RawFixture
{
    // Declared first and so destroyed last: the folder is removed after the raw peer and the
    // terminal peer have gone.
    QTemporaryDir dir;
    quint16 port = freePort();
    std::unique_ptr<Terminal> cli;
    RawPeer raw;
    // Has to be set before start(), which reads it to choose the arguments and the kind of
    // terminal.
    bool terminals = false;

    // Brings both sides to the point where a test can exchange messages, and returns false at the
    // first step that fails. The arguments are those after listen, with $DIR standing for the
    // temporary folder; rawNick goes out as raw bytes, so a test can greet with control characters
    // in it.
    bool start(QStringList arguments, const QByteArray &rawNick = "Raw")
    {
        for (QString &a : arguments)
            a.replace(QLatin1String("$DIR"), dir.path());
        // On a terminal, listen would ask before it lets the peer in.
        if (terminals)
            arguments << QStringLiteral("--from") << QStringLiteral("127.0.0.1");
        // The role is given here already. A test passes what follows it, such as send with files
        // or receive with its options; a second role in its list would be a parse error.
        cli = std::make_unique<Terminal>(
                QStringList{QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen")} + arguments,
                port, terminals);
        if (!cli->parseError.isEmpty())
            return false;
        // The peer has to listen before the raw peer connects. RawPeer makes one attempt of its
        // own here and a refusal would end the fixture.
        cli->peer->start();
        // The listener says nothing before the client has greeted.
        if (!raw.connectTo(port))
            return false;
        // A greeting is the word Nick and the name, with no length and no end mark. The fixture
        // therefore waits for exactly the seven bytes of NickBob and takes them away, so that a
        // test's first next() starts at the message after it.
        raw.send("Nick" + rawNick);
        if (!raw.waitForBytes(7) || raw.take(7) != "NickBob")
            return false;
        // The nickname as the session keeps it: cleaned of what cannot be shown.
        const QString nick = PeerText::nickname(TextCodec::fromWire(rawNick));
        // That NickBob has arrived does not show that the session has taken the raw peer's name.
        // Returning only once it has keeps a test's first message from running into the greeting,
        // as nothing on the wire parts two messages.
        return QTest::qWaitFor([&] { return cli->peerNick() == nick; }, 5000);
    }
    // The next n bytes the terminal peer sends.
    QByteArray next(qsizetype n)
    {
        // The result of the wait is dropped on purpose of simplicity for the callers: when too few
        // bytes come, the comparison they make with the expected text fails and shows what was
        // there.
        raw.waitForBytes(n);
        return raw.take(n);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

using Script = std::function<void(RawFixture &)>;

// The admission question as the terminal prints it.
QByteArray admissionPrompt(const char *address, const char *nickname)
{
    // The text ends without a line break, as the cursor stays behind the question. A test that
    // uses endsWith() with it therefore checks that the question is still open, while contains()
    // checks that it was asked at some time.
    return QByteArray("A client at ") + address + " wants to connect as \u201c" + nickname + "\u201d. Accept? [y/N] ";
}

// A peer from an address of its own, so that a stranger's refusal is not its own;
// it has greeted.
bool connectFromOwnAddress(RawPeer &raw, quint16 port)
{
    if (!raw.socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))) || !raw.connectTo(port))
        return false;
    // The answer is not waited for here: on a terminal none comes until the user has said yes, and
    // the callers do that later.
    raw.send("NickRaw");
    return true;
}

// The real peer that comes after a stranger, greeted: it is asked about, let in,
// chats and sends a file.
bool realPeerGetsANormalSession(Terminal &cli, RawPeer &real, const QString &folder)
{
    if (!QTest::qWaitFor([&] { return cli.err.data().endsWith(admissionPrompt("127.0.0.2", "Raw")); }, 5000))
        return false;
    if (!real.received.isEmpty())
        return false; // nothing before the user's word
    cli.peer->input("y\n");
    if (!real.waitForBytes(7) || real.take(7) != "NickBob")
        return false;
    if (!QTest::qWaitFor([&] { return cli.err.data().contains("*** Connected to Raw (127.0.0.2).\n"); }, 5000))
        return false;
    // Each message is sent after the effect of the one before it has been seen. Sent back to back,
    // two could arrive in one read and be taken for one.
    real.send("Chathello there");
    if (!QTest::qWaitFor([&] { return cli.err.data().contains("<Raw> hello there\n"); }, 5000))
        return false;
    // An offer is Name, the file name, a colon and the size in bytes; the chunk sent further down
    // holds just these three.
    real.send("Namein.bin:3");
    if (!QTest::qWaitFor([&] { return cli.err.data().endsWith("Raw offers in.bin (3 bytes). Receive it? [y/N] "); },
                         5000))
        return false;
    // Two answers at once: y takes the offer, and the empty line takes the path that the next
    // prompt suggests. The acceptance goes to the peer after both.
    cli.peer->input("y\n\n");
    if (!real.waitForBytes(20) || real.take(20) != "OKOK i want the file")
        return false;
    // The file fits into one chunk. It is acknowledged like a longer one, and the end message
    // follows as a step of its own.
    real.send("Fileabc");
    if (!real.waitForBytes(18) || real.take(18) != "OKOK keep sending!")
        return false;
    real.send("Stop the maddness!");
    // The end message gets no answer on the wire, so the new report is the sign that the file is
    // finished and can be read.
    if (!QTest::qWaitFor([&] { return cli.peer->reports().size() == 1; }, 5000))
        return false;
    if (readFile(QDir(folder).filePath(QStringLiteral("in.bin"))) != "abc"
        || cli.peer->reports().first().outcome != TransferReport::Outcome::Completed)
        return false;
    // A receiving run stays for further files until its peer leaves, so the leaving is what ends
    // it. The status then tells that what came was complete.
    real.socket.disconnectFromHost();
    return cli.finish() && cli.peer->exitStatus() == ExitStatus::kCompleted;
}

// The far end went without a byte from us.
bool closedWithoutAByte(RawPeer &raw)
{
    // The close is waited for first. Looking at the received bytes earlier would miss one that was
    // still on its way.
    return raw.waitForClose() && raw.received.isEmpty();
}

// The prompt that is open: what was written since the last line ended.
QByteArray openPrompt(const Terminal &cli)
{
    // With no line break in the buffer lastIndexOf() gives -1, and adding 1 makes the cut start at
    // 0: the whole text is the prompt. With a break as the last byte the result is empty, which
    // means no prompt is open.
    const QByteArray err = cli.err.data();
    return err.mid(err.lastIndexOf('\n') + 1);
}

// How a stranger's turn ends.
enum class Then { Stays, Leaves, DeclinedByUser, DeclinedByLimit };

// A prompt of the terminal, and what ends it.
enum class Prompt { Admission, Offer, SavePath, Replace };
// The first closes the raw peer's socket, the second calls interrupt() and the third endOfInput().
// Of the three, the last leaves the run alive but without anybody who could answer.
enum class End { PeerLeaves, Interrupt, EndOfInput };

} // namespace

// The data tables carry these types from addColumn() to QFETCH inside a QVariant, which needs them
// declared as meta types. The macro specialises a template of Qt and has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(Then)
Q_DECLARE_METATYPE(Prompt)
Q_DECLARE_METATYPE(End)

class TerminalPeerTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot whose name ends in _data before the slot of the same name without it,
    // then runs that one once for each row of the table. The names are the link, so a renamed pair
    // has to change together.
    void commandLine_data();
    void commandLine();
    void chatAndReceiveAgainstTheDesktopProgram();
    void sendToTheDesktopProgram();
    void listenAndSendToTheDesktopClient();
    void exactBytesOfASend();
    void exactBytesOfAReceive();
    void sendOfAFolder_data();
    void sendOfAFolder();
    void exitStatus_data();
    void exitStatus();
    void connectRetriesUntilTheServerListens();
    void connectGivesUp();
    void savingBesideAnExistingFile_data();
    void savingBesideAnExistingFile();
    void danglingLinkIsNoSaveTarget();
    void yesAsksAfterAThousandQuickFiles();
    void longNamesAreSaved_data();
    void longNamesAreSaved();
    void renameIsTold();
    void hostilePeerReachesTheTerminalHarmless();
    void sanitising_data();
    void sanitising();
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();
    void progressShowsRateAndTimeLeft();
    void answersThatArriveTogether_data();
    void answersThatArriveTogether();
    void fileThatCannotBeSent_data();
    void fileThatCannotBeSent();
    void connectionsThatAreNoPeerLeaveListening_data();
    void connectionsThatAreNoPeerLeaveListening();
    void silentConnectionsDoNotKeepThePeerOut_data();
    void silentConnectionsDoNotKeepThePeerOut();
    void onlyTheHostsFrom();
    void admissionOnATerminal_data();
    void admissionOnATerminal();
    void strangersBeforeTheRealPeer_data();
    void strangersBeforeTheRealPeer();
    void endsWhileAPromptIsOpen_data();
    void endsWhileAPromptIsOpen();
    void noOfferIsTakenAfterCtrlC_data();
    void noOfferIsTakenAfterCtrlC();
    void waitingPeerStaysWhenAStrangerAheadGreets();
    void silentAndUnknownConnectionsDelayNobody_data();
    void silentAndUnknownConnectionsDelayNobody();
    void greetingAndChatLineAfterAWaitStayApart_data();
    void greetingAndChatLineAfterAWaitStayApart();
    void nicknameCannotPutAnAddressFirst_data();
    void nicknameCannotPutAnAddressFirst();
    void manyDeclinesPauseTheQuestions();
    void connectTellsWaitingAndDeclined();
    void dropBoxAsksOneQuestionAtATime();
};

void TerminalPeerTest::commandLine_data()
{
    // A row either expects an error or a list of fields. The test stops after the error, so a
    // check text beside an error would go unread.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // a part of the error; empty when it parses
    QTest::addColumn<QString>("check"); // fields after parsing

    // The arguments are split at spaces and empty parts are dropped: no argument in this table can
    // hold a space, and the empty text of the row called nothing becomes an empty list.
    const auto row = [](const char *name, const QString &args, const char *error, const char *check) {
        QTest::newRow(name) << args.split(u' ', Qt::SkipEmptyParts) << QString::fromLatin1(error)
                            << QString::fromLatin1(check);
    };
    row("listen", QStringLiteral("listen"), "", "Guest listen chat");
    row("connect", QStringLiteral("connect host"), "", "Guest connect:host chat");
    row("nick", QStringLiteral("--nick Ann listen"), "", "Ann listen chat");
    row("nick=", QStringLiteral("--nick=Ann listen"), "", "Ann listen chat");
    // Seconds on the command line become whole milliseconds in the options: 2.5 is read as 2500.
    row("send", QStringLiteral("connect h --timeout 2.5 send f.txt"), "", "Guest connect:h timeout:2500 send:f.txt");
    // send takes the words after it as files until the next option, here three of them. connect
    // behind that option is a role again and not a fourth file.
    row("send several", QStringLiteral("send a.txt photos b.txt --chat connect h"), "",
        "Guest connect:h send:a.txt,photos,b.txt chat");
    // After send a word with a single dash is a file name, and ./listen is one too, although
    // listen would be a role.
    row("send a dash name first", QStringLiteral("listen send -a.txt ./listen"), "",
        "Guest listen send:-a.txt,./listen");
    // Naming send or receive turns chat off in the fields, as the rows above show; --chat brings
    // it back beside the transfer.
    row("receive", QStringLiteral("listen receive --to d --yes --overwrite --chat"), "",
        "Guest listen receive:d yes overwrite chat");
    row("options first", QStringLiteral("--chat --nick N listen"), "", "N listen chat");
    row("help", QStringLiteral("--help"), "", "help");
    row("quiet listen", QStringLiteral("listen --no-announce"), "", "Guest listen chat quiet");
    row("quiet connect", QStringLiteral("connect h --no-announce"), "goes with listen", "");
    row("quiet with a value", QStringLiteral("listen --no-announce=yes"), "takes no value", "");
    row("no role", QStringLiteral("send f"), "listen or connect", "");
    row("nothing", QString(), "listen or connect", "");
    row("two roles", QStringLiteral("listen connect h"), "only one of listen", "");
    row("no host", QStringLiteral("connect"), "needs a HOST", "");
    row("no file", QStringLiteral("listen send"), "needs a FILE", "");
    row("send and receive", QStringLiteral("listen send f receive"), "only one of send", "");
    row("timeout on listen", QStringLiteral("listen --timeout 3"), "goes with connect", "");
    row("bad timeout", QStringLiteral("connect h --timeout soon"), "number of seconds", "");
    // The word after --timeout is taken as its value even though it starts with a dash. The error
    // is about the number, not about an unknown option.
    row("negative timeout", QStringLiteral("connect h --timeout -1"), "number of seconds", "");
    row("yes without receive", QStringLiteral("listen send f --yes"), "go with receive", "");
    row("to without receive", QStringLiteral("listen --to d"), "go with receive", "");
    row("no nick value", QStringLiteral("listen --nick"), "needs a value", "");
    row("unknown option", QStringLiteral("listen --bogus 5"), "unknown option --bogus", "");
    row("port", QStringLiteral("--port 4051 connect h"), "", "Guest connect:h chat port:4051");
    row("port=", QStringLiteral("listen --port=5"), "", "Guest listen chat port:5");
    // The two rows here stand just outside the range at either end: 0 is one below the lowest port
    // and 65536 one above the highest.
    row("port zero", QStringLiteral("listen --port 0"), "from 1 to 65535", "");
    row("port too big", QStringLiteral("listen --port 65536"), "from 1 to 65535", "");
    row("port on browse", QStringLiteral("browse --port 5"), "goes with listen or connect", "");
    // 1.5 seconds become 1500 milliseconds. The field shows up because that differs from
    // Rendezvous::kAdmissionMs; a row without it expects that default.
    row("answer within", QStringLiteral("listen --answer-within 1.5"), "", "Guest listen chat answer:1500");
    row("answer within on connect", QStringLiteral("connect h --answer-within 3"), "goes with listen", "");
    row("answer within nothing", QStringLiteral("listen --answer-within 0"), "number of seconds", "");
    row("stray word", QStringLiteral("listen now"), "unexpected", "");
    // --many alone admits eight peers, --max-peers changes the number, and receive without --to
    // saves into the current folder, shown as a dot in the next row.
    row("drop box", QStringLiteral("listen --many receive --to d --yes"), "", "Guest listen receive:d yes many:8");
    row("drop box bound", QStringLiteral("listen --many --max-peers=64 receive"), "", "Guest listen receive:. many:64");
}

void TerminalPeerTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QString, check);
    Options o;
    const QString got = o.parse(arguments);
    if (!error.isEmpty()) {
        // A part of the message is enough, so the wording around it can change without touching
        // the table. An empty message where an error is expected fails here as well.
        QVERIFY2(got.contains(error), qPrintable(got));
        return;
    }
    QVERIFY2(got.isEmpty(), qPrintable(got));
    // The fields are added in a fixed order whatever the order of the arguments was, and the rows
    // are written in that order. Apart from the nickname and the role a field appears when it was
    // set or differs from its default, so a row also proves what was left alone.
    QStringList fields;
    if (o.wantsHelp) {
        fields << QStringLiteral("help");
    } else {
        fields << o.nickname;
        fields << (o.role == Options::Role::Listen ? QStringLiteral("listen") : QStringLiteral("connect:") + o.host);
        // The time limit is optional: without --timeout it has no value at all, which is not the
        // same as a limit of zero.
        if (o.timeoutMs)
            fields << QStringLiteral("timeout:%1").arg(*o.timeoutMs);
        if (o.mode == Options::Mode::Send)
            fields << QStringLiteral("send:") + o.files.join(u',');
        if (o.mode == Options::Mode::Receive)
            fields << QStringLiteral("receive:") + o.folder;
        if (o.yes)
            fields << QStringLiteral("yes");
        if (o.overwrite)
            fields << QStringLiteral("overwrite");
        if (o.chats())
            fields << QStringLiteral("chat");
        if (!o.announce)
            fields << QStringLiteral("quiet");
        if (o.port != Rendezvous::kPort)
            fields << QStringLiteral("port:%1").arg(o.port);
        if (o.answerWithinMs != Rendezvous::kAdmissionMs)
            fields << QStringLiteral("answer:%1").arg(o.answerWithinMs);
        if (o.many)
            fields << QStringLiteral("many:%1").arg(o.maxPeers);
    }
    QCOMPARE(fields.join(u' '), check);
}

// The desktop program is the server and the terminal peer its client, both in this process. The
// run goes through chat both ways, a file from the desktop and the end by closing the window, on
// one connection throughout.
void TerminalPeerTest::chatAndReceiveAgainstTheDesktopProgram()
{
    QTemporaryDir dir;
    const quint16 port = freePort();
    ScriptedDialogs dialogs;
    Program desktop(dialogs, port);
    listenAsServer(desktop, QStringLiteral("Alice"));
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("connect"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("receive"), QStringLiteral("--to"), dir.path(),
                  QStringLiteral("--yes"), QStringLiteral("--chat")},
                 port);
    cli.peer->start();
    // Both ends are waited for, as each learns the other's name from a message of its own.
    // activePeer() is tested first because it is null until the desktop has a connection.
    QVERIFY(QTest::qWaitFor(
            [&] {
                return desktop.activePeer() && desktop.activePeer()->session()->strNick() == QLatin1String("Bob")
                        && cli.peerNick() == QLatin1String("Alice");
            },
            5000));
    PeerWindow *window = desktop.activePeer();

    // Chat both ways; lines typed in a row still arrive one by one.
    cli.peer->input("hello from the terminal\nand a second line\n");
    // The second line is awaited, then the order is checked on one copy of the transcript. Had the
    // two lines been sent in one piece, the second would not have its own Bob: in front.
    QTRY_VERIFY_WITH_TIMEOUT(transcript(window).contains(QStringLiteral("Bob:\tand a second line")), 5000);
    const QString chat = transcript(window);
    QVERIFY2(chat.indexOf(QStringLiteral("Bob:\thello from the terminal\n")) >= 0
                     && chat.indexOf(QStringLiteral("Bob:\thello from the terminal\n"))
                             < chat.indexOf(QStringLiteral("Bob:\tand a second line")),
             qPrintable(chat));
    window->presenter().setChatDraft(QStringLiteral("hi terminal"));
    window->presenter().sendChat();
    QTRY_VERIFY(cli.out.data().contains("<Alice> hi terminal\n"));

    // A file from the desktop, byte for byte.
    const QByteArray bytes = randomBytes(100000, 1);
    const QString source = dir.filePath(QStringLiteral("from-desktop.bin"));
    QVERIFY(writeFile(source, bytes));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in")) || true);
    // The presenter is driven as the window's fields and buttons would drive it: first the path,
    // then the command to send. The answer comes from --yes on the terminal side, so no question
    // has to be typed.
    window->presenter().setFilePath(source);
    window->presenter().sendFile();
    QVERIFY(spin([&] { return cli.peer->reports().size() == 1; }));
    // Saved beside the original, which it must not replace.
    const QString saved = dir.filePath(QStringLiteral("from-desktop (2).bin"));
    // The source lies in the folder that receives, under the same name. from-desktop.bin is taken,
    // so the copy gets the next free name with (2), and both files are compared to show that
    // neither was damaged.
    QCOMPARE(readFile(saved), bytes);
    QCOMPARE(readFile(source), bytes);
    QCOMPARE(summaryField(cli.out.data(), "received", "outcome"), QByteArray("completed"));
    QCOMPARE(summaryField(cli.out.data(), "received", "sha256"), sha256(bytes));
    QCOMPARE(summaryField(cli.out.data(), "received", "path"), '"' + saved.toUtf8() + '"');

    // The desktop user closes the window: the run ends, every transfer complete.
    window->close();
    // This run received with --chat and its input is still open, yet the peer's leaving ends it.
    // The status depends on the transfers, and the single one was completed.
    QVERIFY(cli.finish());
    QCOMPARE(cli.peer->exitStatus(), ExitStatus::kCompleted);
}

void TerminalPeerTest::sendToTheDesktopProgram()
{
    QTemporaryDir dir;
    const quint16 port = freePort();
    ScriptedDialogs dialogs;
    const QString target = dir.filePath(QStringLiteral("saved.bin"));

    // 4080 bytes: two whole chunks and the empty last one.
    for (const qsizetype size : {qsizetype(4080), qsizetype(300001)}) {
        const QByteArray bytes = randomBytes(size, quint32(size));
        const QString source = dir.filePath(QStringLiteral("data-%1.bin").arg(size));
        QVERIFY(writeFile(source, bytes));
        // The answers the desktop user would give: yes to the question, then the path to save to.
        // They are put in before the program runs, since the dialogs are asked while the event
        // loop turns inside finish().
        dialogs.answers = {Dialogs::Yes};
        dialogs.savePaths = {target};
        // Program and terminal are made anew in each round. Both are gone at the end of the loop's
        // body, so the next round can listen on the same port again.
        Program desktop(dialogs, port);
        listenAsServer(desktop, QStringLiteral("Alice"));
        Terminal cli({QStringLiteral("connect"), QStringLiteral("localhost"), QStringLiteral("send"), source}, port);
        cli.peer->start();
        // A run with send and no --chat ends by itself after its last file. Nobody has to close
        // the desktop window.
        QVERIFY(cli.finish(20000));
        QCOMPARE(cli.peer->exitStatus(), ExitStatus::kCompleted);
        QCOMPARE(readFile(target), bytes);
        QVERIFY(dialogs.lastText(ScriptedDialogs::Kind::Ask)
                        .startsWith(QStringLiteral("Guest wants to send you [data-")));
        QCOMPARE(summaryField(cli.out.data(), "sent", "sha256"), sha256(bytes));
        QCOMPARE(summaryField(cli.out.data(), "sent", "bytes"), QByteArray::number(size));
        // The desktop learns of the leaving after the terminal's run is over, so the transcript is
        // polled.
        QTRY_VERIFY(transcript(desktop.activePeer()).contains(QStringLiteral("Guest has left.")));
    }
}

// The terminal peer as server offers as soon as the desktop client has greeted:
// the desktop program reads the greeting and the offer as two messages.
void TerminalPeerTest::listenAndSendToTheDesktopClient()
{
    QTemporaryDir dir;
    const quint16 port = freePort();
    const QByteArray bytes = randomBytes(300001, 17);
    const QString source = dir.filePath(QStringLiteral("mid.bin"));
    const QString target = dir.filePath(QStringLiteral("saved.bin"));
    QVERIFY(writeFile(source, bytes));
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Carl"), QStringLiteral("listen"), QStringLiteral("send"),
                  source},
                 port);
    // The terminal peer listens before the desktop program tries to connect. It is no terminal
    // here, so Dora is let in without a question.
    cli.peer->start();
    ScriptedDialogs dialogs;
    dialogs.answers = {Dialogs::Yes};
    dialogs.savePaths = {target};
    Program desktop(dialogs, port);
    connectAsClient(desktop, QStringLiteral("Dora"));
    QVERIFY(cli.finish(20000));
    QCOMPARE(cli.peer->exitStatus(), ExitStatus::kCompleted);
    QCOMPARE(readFile(target), bytes);
    // Had greeting and offer been read as one message, the nickname would hold the text of the
    // offer and the question below would not have come.
    QCOMPARE(desktop.activePeer()->session()->strNick(), QStringLiteral("Carl"));
    QVERIFY(dialogs.lastText(ScriptedDialogs::Kind::Ask)
                    .startsWith(QStringLiteral("Carl wants to send you [mid.bin]")));
    QVERIFY2(cli.err.data().contains(" to Dora and wait for the answer.\n"), cli.err.data().constData());
}

// Plays a receiver by hand and fixes each message of a send. 5000 bytes are cut into 2040, 2040
// and 920; each chunk has the four letters of File in front, so the messages are 2044, 2044 and
// 924 bytes long.
void TerminalPeerTest::exactBytesOfASend()
{
    RawFixture f;
    const QByteArray bytes = randomBytes(5000, 7);
    QVERIFY(writeFile(f.path(QStringLiteral("report.txt")), bytes));
    QVERIFY(f.start({QStringLiteral("send"), QStringLiteral("$DIR/report.txt")}));
    // 19 bytes are the four of Name, ten of report.txt, the colon and the four digits of 5000.
    QCOMPARE(f.next(19), QByteArray("Namereport.txt:5000"));
    f.raw.send("OKOK i want the file");
    QCOMPARE(f.next(2044), "File" + bytes.left(2040));
    f.raw.send("OKOK keep sending!");
    QCOMPARE(f.next(2044), "File" + bytes.mid(2040, 2040));
    f.raw.send("OKOK keep sending!");
    // The last chunk is shorter than 2040 bytes, and the end follows it without waiting for an
    // acknowledgement: 924 and 18 bytes are read as one piece. After a full chunk the sender
    // waits, as the two steps before show.
    QCOMPARE(f.next(924 + 18), "File" + bytes.mid(4080) + "Stop the maddness!");
    QVERIFY(!f.cli->peer->hasFinished()); // the end is complete once the peer has taken it
    f.raw.send("OKOK keep sending!");
    QVERIFY(f.cli->finish());
    QCOMPARE(f.cli->peer->exitStatus(), ExitStatus::kCompleted);
    // Everything the sender wrote has been taken by now, so a byte left over would be a message
    // too many.
    QVERIFY(f.raw.received.isEmpty());
    const QByteArray line = f.cli->out.data();
    // The seconds vary from run to run, so the line is compared up to that field, and the digest
    // is then looked up by its name.
    QVERIFY2(line.startsWith("sent name=\"report.txt\" path=\"" + f.path(QStringLiteral("report.txt")).toUtf8()
                             + "\" outcome=completed bytes=5000 size=5000 seconds="),
             line.constData());
    QCOMPARE(summaryField(line, "sent", "sha256"), sha256(bytes));
    // finish() returns when the run is over; the close reaches the raw peer's socket a little
    // later, in the event loop.
    QTRY_COMPARE(f.raw.socket.state(), QAbstractSocket::UnconnectedState);
}

void TerminalPeerTest::sendOfAFolder_data()
{
    QTest::addColumn<bool>("secondGoesMeanwhile");
    QTest::newRow("both files") << false;
    QTest::newRow("the second gone before its offer") << true;
}

// A folder is a run of offers over the one connection; the run ends after its
// last file, and a file that could no longer be offered tells in the exit status.
void TerminalPeerTest::sendOfAFolder()
{
    QFETCH(bool, secondGoesMeanwhile);
    RawFixture f;
    // The argument is the folder, and the offers carry the bare names a.bin and b.bin without tree
    // in front.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("tree")));
    QVERIFY(writeFile(f.path(QStringLiteral("tree/a.bin")), "abc"));
    QVERIFY(writeFile(f.path(QStringLiteral("tree/b.bin")), "de"));
    QVERIFY(f.start({QStringLiteral("send"), QStringLiteral("$DIR/tree")}));
    QCOMPARE(f.next(11), QByteArray("Namea.bin:3"));
    // The first offer has been read, so the run has begun and the folder's list was made. Removing
    // b.bin now hits a file that was found but is not yet offered.
    if (secondGoesMeanwhile)
        QVERIFY(QFile::remove(f.path(QStringLiteral("tree/b.bin"))));
    f.raw.send("OKOK i want the file");
    // Three bytes and the end in one go, as with any last chunk that is not full. The
    // acknowledgement sent next is what lets the sender go on to the second file.
    QCOMPARE(f.next(7 + 18), QByteArray("Fileabc") + "Stop the maddness!");
    f.raw.send("OKOK keep sending!");
    if (!secondGoesMeanwhile) {
        QCOMPARE(f.next(11), QByteArray("Nameb.bin:2"));
        f.raw.send("OKOK i want the file");
        QCOMPARE(f.next(6 + 18), QByteArray("Filede") + "Stop the maddness!");
        f.raw.send("OKOK keep sending!");
    }
    QVERIFY(f.cli->finish());
    // A file that went missing does not undo the one before it: one completed line stays on
    // standard output, while the status is that of a failure.
    QCOMPARE(f.cli->peer->exitStatus(), secondGoesMeanwhile ? ExitStatus::kFailed : ExitStatus::kCompleted);
    QCOMPARE(f.cli->out.data().count("outcome=completed"), secondGoesMeanwhile ? 1 : 2);
    QVERIFY(f.raw.received.isEmpty());
}

// Plays the sender by hand. The name in the offer climbs out of the folder with ../, and the test
// shows that the file lands inside it all the same.
void TerminalPeerTest::exactBytesOfAReceive()
{
    RawFixture f;
    QVERIFY(f.start(
            {QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), QStringLiteral("$DIR")}));
    // (An offer whose size is no number is declined unasked; see the hostile peer tests.)
    f.raw.send("Name../../a.txt:5");
    QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
    f.raw.send("Filehello");
    QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    f.raw.send("Stop the maddness!");
    // The receiver sends nothing for the end message. The test has to wait for the report before
    // it reads the file.
    QTRY_COMPARE(f.cli->peer->reports().size(), 1);
    // The offered name is reduced to a bare name inside the folder.
    const QString saved = f.path(Wire::safeFileName(QStringLiteral("../../a.txt")));
    QCOMPARE(readFile(saved), QByteArray("hello"));
    QCOMPARE(summaryField(f.cli->out.data(), "received", "path"), '"' + saved.toUtf8() + '"');
    QCOMPARE(summaryField(f.cli->out.data(), "received", "size"), QByteArray("5"));
    // One file does not end a receive: further offers may follow on the same connection. The
    // peer's leaving is what ends the run.
    QVERIFY(!f.cli->peer->hasFinished());
    f.raw.socket.disconnectFromHost();
    QVERIFY(f.cli->finish());
    QCOMPARE(f.cli->peer->exitStatus(), ExitStatus::kCompleted);
}

// Each row is a mode, a script that plays the raw peer from the greeting on, the exit status and
// the outcome in the summary. Status and outcome are separate columns because they can differ:
// Ctrl-C before the answer exits as stopped while the offer counts as declined.
void TerminalPeerTest::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("outcome");

    const QStringList send{QStringLiteral("send"), QStringLiteral("$DIR/five.bin")};
    const QStringList receive{QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"),
                              QStringLiteral("$DIR")};
    // Leaves the transfer with the first of three chunks read and not acknowledged. What the
    // script does next, an acknowledgement, a refusal, Ctrl-C or a lost connection, decides how it
    // ends.
    const auto accept = [](RawFixture &f) {
        QCOMPARE(f.next(17), QByteArray("Namefive.bin:5000"));
        f.raw.send("OKOK i want the file");
        QCOMPARE(f.next(2044).left(4), QByteArray("File"));
    };
    // The receiving counterpart: 2040 of 5000 bytes have come and been acknowledged. The scripts
    // that call it go on from a file that is partly written.
    const auto offer = [](RawFixture &f) {
        f.raw.send("Namefive.bin:5000");
        QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
        f.raw.send("File" + QByteArray(2040, 'a'));
        QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    };

    QTest::newRow("sent, completed") << send << Script([=](RawFixture &f) {
        accept(f);
        f.raw.send("OKOK keep sending!");
        f.next(2044);
        f.raw.send("OKOK keep sending!");
        f.next(924 + 18);
        f.raw.send("OKOK keep sending!");
    }) << ExitStatus::kCompleted << QByteArray("completed");
    QTest::newRow("sent, declined") << send << Script([](RawFixture &f) {
        QCOMPARE(f.next(17), QByteArray("Namefive.bin:5000"));
        f.raw.send("Nope dont want it!");
    }) << ExitStatus::kDeclined << QByteArray("declined");
    QTest::newRow("sent, peer leaves before answering") << send << Script([](RawFixture &f) {
        QCOMPARE(f.next(17), QByteArray("Namefive.bin:5000"));
        f.raw.socket.disconnectFromHost();
    }) << ExitStatus::kLost << QByteArray("lost");
    // The same words refuse an offer and stop a transfer. Sent in place of an acknowledgement they
    // give stopped, and in place of the first answer, two rows up, declined.
    QTest::newRow("sent, peer stops it") << send << Script([=](RawFixture &f) {
        accept(f);
        f.raw.send("Nope dont want it!");
    }) << ExitStatus::kStopped << QByteArray("stopped");
    // Ctrl-C sends nothing at once, as a chunk is still waiting for its acknowledgement. The
    // script has to send that before the end message can come.
    QTest::newRow("sent, Ctrl-C") << send << Script([=](RawFixture &f) {
        accept(f);
        f.cli->peer->interrupt();
        f.raw.send("OKOK keep sending!");
        // The end in place of the next chunk.
        QCOMPARE(f.next(18), QByteArray("Stop the maddness!"));
    }) << ExitStatus::kStopped << QByteArray("stopped");
    QTest::newRow("sent, Ctrl-C before the answer") << send << Script([](RawFixture &f) {
        QCOMPARE(f.next(17), QByteArray("Namefive.bin:5000"));
        f.cli->peer->interrupt();
    }) << ExitStatus::kStopped << QByteArray("declined");
    // abort() drops the connection without the orderly close that disconnectFromHost() makes. The
    // outcome is lost for both.
    QTest::newRow("sent, connection lost mid-way") << send << Script([=](RawFixture &f) {
        accept(f);
        f.raw.socket.abort();
    }) << ExitStatus::kLost << QByteArray("lost");
    QTest::newRow("received, completed") << receive << Script([=](RawFixture &f) {
        offer(f);
        f.raw.send("File" + QByteArray(2040, 'b'));
        QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
        f.raw.send("File" + QByteArray(920, 'c'));
        QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
        f.raw.send("Stop the maddness!");
        QTRY_COMPARE(f.cli->peer->reports().size(), 1);
        f.raw.socket.disconnectFromHost();
    }) << ExitStatus::kCompleted << QByteArray("completed");
    QTest::newRow("received, Ctrl-C") << receive << Script([=](RawFixture &f) {
        offer(f);
        f.cli->peer->interrupt();
        f.raw.send("File" + QByteArray(2040, 'b'));
        // A refusal in place of the acknowledgement.
        QCOMPARE(f.next(18), QByteArray("Nope dont want it!"));
    }) << ExitStatus::kStopped << QByteArray("stopped");
    // Ctrl-C ends a run saved without a question: the offer a list sender makes
    // next, right behind the chunk, is not saved.
    QTest::newRow("received, Ctrl-C, the next offer not saved") << receive << Script([=](RawFixture &f) {
        offer(f);
        f.cli->peer->interrupt();
        // Chunk and offer go out in one write, so the receiver may find both in one read. One
        // refusal is expected and then the close, which leaves no moment in which six.bin could be
        // accepted.
        f.raw.send("File" + QByteArray(2040, 'b') + "Namesix.bin:5");
        QCOMPARE(f.next(18), QByteArray("Nope dont want it!"));
        QVERIFY(f.raw.waitForClose());
        QVERIFY(!QFileInfo::exists(QDir(f.dir.path()).filePath(QStringLiteral("six.bin"))));
        QVERIFY(!QFileInfo::exists(QDir(f.dir.path()).filePath(QStringLiteral("six.bin.part"))));
    }) << ExitStatus::kStopped << QByteArray("stopped");
    // The end message comes after 2040 of the 5000 bytes offered. A polite end with bytes missing
    // counts as stopped and not as completed.
    QTest::newRow("received, sender ends early") << receive << Script([=](RawFixture &f) {
        offer(f);
        f.raw.send("Stop the maddness!");
        QTRY_COMPARE(f.cli->peer->reports().size(), 1);
        f.raw.socket.disconnectFromHost();
    }) << ExitStatus::kStopped << QByteArray("stopped");
    QTest::newRow("received, peer leaves mid-way") << receive << Script([=](RawFixture &f) {
        offer(f);
        f.raw.socket.disconnectFromHost();
    }) << ExitStatus::kLost << QByteArray("lost");
    QTest::newRow("received, cannot be written")
            << receive + QStringList{QStringLiteral("--overwrite")} << Script([](RawFixture &f) {
                   // A folder now bears the name of the file to come. --overwrite lets an existing
                   // file be replaced, but a folder cannot be opened for writing, so the offer is
                   // refused before a chunk is sent and the status is that of a failure.
                   QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("taken")));
                   f.raw.send("Nametaken:5");
                   QCOMPARE(f.next(18), QByteArray("Nope dont want it!"));
                   f.raw.socket.disconnectFromHost();
               })
            << ExitStatus::kFailed << QByteArray("failed");
    QTest::newRow("received, declined at the question")
            << QStringList{QStringLiteral("receive")} << Script([](RawFixture &f) {
                   // Typed ahead: the question takes it once it is asked.
                   f.cli->peer->input("n\n");
                   f.raw.send("Namefive.bin:5000");
                   QCOMPARE(f.next(18), QByteArray("Nope dont want it!"));
                   QVERIFY(f.cli->err.data().contains("Raw offers five.bin (5000 bytes). Receive it? [y/N] n\n"));
                   f.raw.socket.disconnectFromHost();
               })
            << ExitStatus::kDeclined << QByteArray("declined");
    // Beside the decline this fixes the singular: a size of 1 is written as 1 byte, where 5000 has
    // bytes.
    QTest::newRow("received, one byte declined at the question")
            << QStringList{QStringLiteral("receive")} << Script([](RawFixture &f) {
                   f.cli->peer->input("n\n");
                   f.raw.send("Nameone.bin:1");
                   QCOMPARE(f.next(18), QByteArray("Nope dont want it!"));
                   QVERIFY(f.cli->err.data().contains("Raw offers one.bin (1 byte). Receive it? [y/N] n\n"));
                   f.raw.socket.disconnectFromHost();
               })
            << ExitStatus::kDeclined << QByteArray("declined");
    QTest::newRow("chat only, offers declined without counting")
            << QStringList{QStringLiteral("--chat")} << Script([](RawFixture &f) {
                   // With --chat alone there is nobody to ask about files: the offer is refused at
                   // once. It has a summary line but leaves the exit status at completed.
                   f.raw.send("Namefive.bin:5000");
                   QCOMPARE(f.next(18), QByteArray("Nope dont want it!"));
                   f.cli->peer->endOfInput();
               })
            << ExitStatus::kCompleted << QByteArray("declined");
    QTest::newRow("chat only, lines typed ahead leave before the end")
            << QStringList{QStringLiteral("--chat")} << Script([](RawFixture &f) {
                   // The session holds the second back for a moment: the end waits for it.
                   f.cli->peer->input("one\ntwo\n");
                   // The input ends while the second line is still held back. Finishing at once
                   // would lose it; the bytes checked below show that both lines left, each with
                   // its own Chat in front.
                   f.cli->peer->endOfInput();
                   QVERIFY(f.cli->finish());
                   QTRY_COMPARE(f.raw.socket.state(), QAbstractSocket::UnconnectedState);
                   QCOMPARE(f.raw.received, QByteArray("ChatoneChattwo"));
               })
            << ExitStatus::kCompleted << QByteArray("<no line>");
}

void TerminalPeerTest::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(Script, script);
    QFETCH(int, status);
    QFETCH(QByteArray, outcome);
    RawFixture f;
    // Written for receiving rows too, where five.bin is then a name in use. With --yes the
    // incoming file is saved beside it under another name.
    QVERIFY(writeFile(f.path(QStringLiteral("five.bin")), randomBytes(5000, 5)));
    QVERIFY(f.start(arguments));
    script(f);
    // QCOMPARE inside a script returns from the script and not from this function. Without this
    // check a failed script would go on to wait for a run that may never finish.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.cli->finish());
    QCOMPARE(f.cli->peer->exitStatus(), status);
    const char *direction = arguments.contains(QStringLiteral("send")) ? "sent" : "received";
    QCOMPARE(summaryField(f.cli->out.data(), direction, "outcome"), outcome);
    // A digest only where some byte passed, or the file arrived whole: never that of nothing.
    if (outcome != "<no line>") {
        const QByteArray bytes = summaryField(f.cli->out.data(), direction, "bytes");
        // A completed file has a digest even when it is empty, and an unfinished one has it as
        // soon as one byte has passed. An offer that was declined has zero bytes, and the field
        // must be missing.
        const bool passed = outcome == "completed" || bytes.toLongLong() > 0;
        QCOMPARE(summaryField(f.cli->out.data(), direction, "sha256") != "<no field>", passed);
    }
    // The end closes the connection.
    QTRY_COMPARE(f.raw.socket.state(), QAbstractSocket::UnconnectedState);
}

void TerminalPeerTest::connectRetriesUntilTheServerListens()
{
    // Keeps the port in its hands while turning connections away, so no other process can take it
    // before the desktop program listens there.
    RefusingPort refusing;
    const quint16 port = refusing.port();
    QVERIFY(port != 0);
    Terminal cli(
            {QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("connect"), QStringLiteral("127.0.0.1")},
            port);
    cli.peer->start();
    // Nobody listens yet: new attempts follow one another.
    QTRY_VERIFY(cli.peer->rendezvous().attemptsStarted() >= 3);
    // The port has to be free before the desktop program can listen on it. Attempts in between are
    // refused as before and do no harm.
    refusing.release();
    ScriptedDialogs dialogs;
    Program desktop(dialogs, port);
    listenAsServer(desktop, QStringLiteral("Alice"));
    QTRY_VERIFY(desktop.activePeer() && desktop.activePeer()->session()->strNick() == QLatin1String("Bob"));
    QTRY_COMPARE(cli.peerNick(), QStringLiteral("Alice"));
    // Taken once both sides know each other's names. A retry timer that was left running would
    // raise the number during the wait that follows.
    const int attempts = cli.peer->rendezvous().attemptsStarted();
    QTest::qWait(300); // no attempt replaces the connection that stands
    QCOMPARE(cli.peer->rendezvous().attemptsStarted(), attempts);
    cli.peer->endOfInput(); // a chat run ends with its input
    QVERIFY(cli.finish());
    QCOMPARE(cli.peer->exitStatus(), ExitStatus::kCompleted);
}

void TerminalPeerTest::connectGivesUp()
{
    // Nothing listens on the free port, so each attempt is refused. 0.3 seconds become the time
    // limit, after which the reason of the failure is written and the run ends with a status of
    // its own.
    Terminal cli({QStringLiteral("connect"), QStringLiteral("127.0.0.1"), QStringLiteral("--timeout"),
                  QStringLiteral("0.3")},
                 freePort());
    cli.peer->start();
    QVERIFY(cli.finish());
    QCOMPARE(cli.peer->exitStatus(), ExitStatus::kNoConnection);
    QVERIFY2(cli.err.data().contains(": connection refused."), cli.err.data().constData());
}

void TerminalPeerTest::savingBesideAnExistingFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<bool>("oldKept");

    const QString yes = QStringLiteral("--yes");
    const QString overwrite = QStringLiteral("--overwrite");
    QTest::newRow("--yes keeps the old file")
            << QStringList{yes} << QByteArray() << QStringLiteral("f (2).txt") << true;
    QTest::newRow("--yes --overwrite replaces it")
            << QStringList{yes, overwrite} << QByteArray() << QStringLiteral("f.txt") << false;
    // Three answers: y takes the offer, the empty line takes f.txt as suggested, and y agrees to
    // replace it.
    QTest::newRow("asked: replace") << QStringList{} << QByteArray("y\n\ny\n") << QStringLiteral("f.txt") << false;
    // Here n to replacing leads back to the path prompt, which now suggests the free name. The
    // fourth line, empty, takes that one.
    QTest::newRow("asked: keep, take the free name")
            << QStringList{} << QByteArray("y\n\nn\n\n") << QStringLiteral("f (2).txt") << true;
    QTest::newRow("asked: another name") << QStringList{} << QByteArray("yes\n$DIR/other.txt\n")
                                         << QStringLiteral("other.txt") << true;
    // The path is still asked for, which is the second line; the question about replacing is what
    // --overwrite leaves out.
    QTest::newRow("asked: --overwrite asks nothing more")
            << QStringList{overwrite} << QByteArray("y\n\n") << QStringLiteral("f.txt") << false;
}

void TerminalPeerTest::savingBesideAnExistingFile()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, typed);
    QFETCH(QString, savedAs);
    QFETCH(bool, oldKept);
    RawFixture f;
    QVERIFY(writeFile(f.path(QStringLiteral("f.txt")), "old"));
    QVERIFY(f.start(QStringList{QStringLiteral("receive"), QStringLiteral("--to"), QStringLiteral("$DIR")} + options));
    // Answers typed ahead wait for their questions.
    f.cli->peer->input(typed.replace("$DIR", f.dir.path().toUtf8()));
    f.raw.send("Namef.txt:3");
    QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
    f.raw.send("Filenew");
    QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    f.raw.send("Stop the maddness!");
    QTRY_COMPARE(f.cli->peer->reports().size(), 1);
    QCOMPARE(readFile(f.path(savedAs)), QByteArray("new"));
    // For other.txt and f (2).txt the old file has to be as it was. Where f.txt itself was the
    // target, both comparisons look at the same file.
    QCOMPARE(readFile(f.path(QStringLiteral("f.txt"))), oldKept ? QByteArray("old") : QByteArray("new"));
}

// A link whose target is missing is a name in use: writing through it would create
// the file wherever the link points.
void TerminalPeerTest::danglingLinkIsNoSaveTarget()
{
    RawFixture f;
    // The folder the link points into exists, only the file is missing. A write through the link
    // would therefore succeed, and the test could tell it from a refusal by the file found there.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString target = f.path(QStringLiteral("elsewhere/f.txt"));
    QVERIFY(QFile::link(target, f.path(QStringLiteral("f.txt"))));
    QVERIFY(f.start(
            {QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), QStringLiteral("$DIR")}));
    f.raw.send("Namef.txt:3");
    QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
    f.raw.send("Filenew");
    QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    f.raw.send("Stop the maddness!");
    QTRY_COMPARE(f.cli->peer->reports().size(), 1);
    // A plain test for existence follows the link and finds nothing, which would make f.txt look
    // free. The name has to count as taken, so the file goes to the next one.
    QCOMPARE(readFile(f.path(QStringLiteral("f (2).txt"))), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(f.path(QStringLiteral("f.txt"))).isSymLink());
}

// --yes takes every file, but a flood of quick offers is asked about after a
// thousand in one run.
void TerminalPeerTest::yesAsksAfterAThousandQuickFiles()
{
    // Sends a thousand files of one byte, then three more offers: the first is asked about and
    // refused, the second asked about and taken, the third taken unasked. The count of reports
    // tells after each one that the peer is done with it.
    RawFixture f;
    QVERIFY(f.start(
            {QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), QStringLiteral("$DIR")}));
    f.cli->peer->input("n\ny\n"); // typed ahead, for the questions
    // Many small messages go back and forth. Without this option the system may hold a small write
    // back to join it with the next, which would add up over a thousand files.
    f.raw.socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const auto answer = [&f](const QByteArray &sent, const QByteArray &expected) {
        f.raw.send(sent);
        // The event loop's own waits: QTest's would hold each round trip for 10 ms.
        if (!spin([&] { return f.raw.received.size() >= expected.size(); }))
            return false;
        return f.raw.take(expected.size()) == expected;
    };
    // The comma runs the send for its effect and leaves the wait as the value. The number given is
    // that of all reports so far, declined ones included, so callers have to count those too.
    const auto receive = [&](int reports) {
        return answer("Namex.bin:1", "OKOK i want the file") && answer("Filex", "OKOK keep sending!")
                && (f.raw.send("Stop the maddness!"), spin([&] { return f.cli->peer->reports().size() == reports; }));
    };
    for (int n = 1; n <= 1000; ++n)
        QVERIFY2(receive(n), qPrintable(QString::number(n)));
    QVERIFY(!f.cli->err.data().contains("asked about"));
    QVERIFY(answer("Namex.bin:1", "Nope dont want it!")); // asked, and "n" typed
    // The notice belongs to offer 1001. The check before it shows that none came during the first
    // thousand, so the limit is not reached one file early.
    QVERIFY(f.cli->err.data().contains(
            "*** 1000 files came from Raw in one run without a pause; this one is asked about.\n"));
    // A declined offer leaves a report as well, which is why the next file brings the number to
    // 1002.
    QVERIFY(spin([&] { return f.cli->peer->reports().size() == 1001; }));
    QVERIFY(receive(1002)); // asked, and "y" typed: a new run
    // Both typed lines are used up by now. If this offer were asked about, no answer would come
    // and the wait would run out.
    QVERIFY(receive(1003)); // unasked again
    QCOMPARE(f.cli->err.data().count("this one is asked about"), 1);
    // 1000 and two more files were taken and one refused. They all came as x.bin, so 1002 files
    // also mean that none replaced another.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files).size(), 1002);
}

void TerminalPeerTest::longNamesAreSaved_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("saved");
    // The letter is two bytes in UTF-8 and the euro sign three, while on the wire the euro sign is
    // a single byte. A name that is short there can be too long for the file system.
    const QString e = QStringLiteral("\u00e9");
    const QString euro = QStringLiteral("\u20ac");
    // With 255 bytes as the bound, 125 letters make 250 and fit. 130 letters and .txt make 264, so
    // letters go until 125 and the type, 254 bytes, are left. 90 signs make 270 and 85 make 255.
    QTest::newRow("250 bytes of UTF-8") << e.repeated(125) << e.repeated(125);
    QTest::newRow("130 two-byte letters, type") << e.repeated(130) + ".txt" << e.repeated(125) + ".txt";
    QTest::newRow("90 three-byte signs") << euro.repeated(90) << euro.repeated(85);
}

// Names are cut in bytes as the file system counts them, not declined.
void TerminalPeerTest::longNamesAreSaved()
{
    QFETCH(QString, offered);
    QFETCH(QString, saved);
    RawFixture f;
    QVERIFY(f.start(
            {QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), QStringLiteral("$DIR")}));
    // The name goes out in the wire's code page, not in UTF-8, as a peer would send it.
    f.raw.send("Name" + TextCodec::toWire(offered) + ":2");
    QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
    f.raw.send("Filehi");
    QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    f.raw.send("Stop the maddness!");
    QTRY_COMPARE(f.cli->peer->reports().size(), 1);
    QCOMPARE(readFile(f.path(saved)), QByteArray("hi"));
    QCOMPARE(summaryField(f.cli->out.data(), "received", "outcome"), QByteArray("completed"));
}

void TerminalPeerTest::renameIsTold()
{
    RawFixture f;
    QVERIFY(f.start({QStringLiteral("--chat")}, "Alice"));
    // Each line waits until the one before it has shown an effect. A rename sent right behind a
    // chat line could be read as part of its text.
    f.raw.send("ChatHello");
    QTRY_VERIFY(f.cli->out.data().contains("Hello\n"));
    f.raw.send("NickYour Bank");
    QTRY_VERIFY(f.cli->err.data().contains("*** Alice is now called Your Bank.\n"));
    f.raw.send("ChatPlease confirm your PIN");
    QTRY_VERIFY(f.cli->out.data().contains("Please confirm your PIN\n"));
    // The line after the rename has to carry the new name. Together with the notice checked before
    // it, the user can see whose name changed, and to what.
    QVERIFY2(f.cli->out.data().contains("<Your Bank> Please confirm your PIN\n"), f.cli->out.data().constData());
}

void TerminalPeerTest::hostilePeerReachesTheTerminalHarmless()
{
    RawFixture f;
    // Escape sequences (colour, title, clear screen), BEL, backspace, DEL, CR and
    // bytes the code page leaves undefined, in the nickname, a chat line and an offer.
    const QByteArray nasty = "\x1b[31mEvil\x1b]0;owned\x07\x1b[2J\b\x7f\r\x81\x8d\x8f\x90\x9d";
    QVERIFY(f.start({QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), QStringLiteral("$DIR"),
                     QStringLiteral("--chat")},
                    nasty));
    f.raw.send("Chat" + nasty + "line");
    QTRY_VERIFY(f.cli->out.data().contains("line\n"));
    f.raw.send("Name" + nasty + ".txt:2");
    // --yes takes the offer although its name holds control characters. The name is cleaned and
    // not refused.
    QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
    f.raw.send("Filehi");
    QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    f.raw.send("Stop the maddness!");
    QTRY_COMPARE(f.cli->peer->reports().size(), 1);
    f.raw.socket.disconnectFromHost();
    QVERIFY(f.cli->finish());

    const QByteArray all = f.cli->everything();
    // The line break is the one control byte let through. A carriage return would count as a
    // failure as well, which holds because this run is no terminal and draws no bar.
    for (const char c : all) {
        const uchar u = uchar(c);
        QVERIFY2(u == '\n' || (u >= 0x20 && u != 0x7f),
                 qPrintable(QStringLiteral("byte %1 reached the terminal").arg(u)));
    }
    // No C1 control as UTF-8 either (U+0080 to U+009F).
    QVERIFY(!QString::fromUtf8(all).contains(QRegularExpression(QStringLiteral("[\\x{80}-\\x{9f}]"))));
    // What is left is still readable.
    QVERIFY2(f.cli->out.data().contains("<[31mEvil]0;owned[2J> [31mEvil]0;owned[2J line\n"),
             f.cli->out.data().constData());
    // Taking out the escape character leaves the rest of its sequence as plain letters, such as
    // [31m. They look odd but no longer steer the terminal.
    QVERIFY2(f.cli->err.data().contains("*** Saving [31mEvil]0;owned[2J.txt from [31mEvil]0;owned[2J as "),
             f.cli->err.data().constData());
    // The saved file's name has no control character either.
    const QStringList files = QDir(f.dir.path()).entryList(QDir::Files);
    // A single file also shows that the name opened no second one and left no part behind.
    QCOMPARE(files.size(), 1);
    for (const QChar c : files.first())
        QVERIFY(c.unicode() >= 0x20 && c.unicode() != 0x7f && (c.unicode() < 0x80 || c.unicode() > 0x9f));
}

void TerminalPeerTest::sanitising_data()
{
    // One text and its two forms: shown is for people, where control characters go or become
    // spaces; quoted is for the summary line, where they are written as escapes so that a program
    // can read the exact text back.
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("quoted");

    QTest::newRow("plain") << QStringLiteral("Grüße, Ünal") << QStringLiteral("Grüße, Ünal")
                           << QByteArray("\"Grüße, Ünal\"");
    // The escape character and the bell vanish, while CR and LF each become a space: two spaces
    // stand between b and c. The quoted form keeps all four, as \x1b, \r, \n and \x07.
    QTest::newRow("C0 and ESC") << QStringLiteral("a\x1b[1mb\r\nc\x07") << QStringLiteral("a[1mb  c")
                                << QByteArray("\"a\\x1b[1mb\\r\\nc\\x07\"");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a b") << QByteArray("\"a\\tb\"");
    QTest::newRow("C1 CSI") << QString(QChar(0x9b)) + QStringLiteral("31m") << QStringLiteral("31m")
                            << QByteArray("\"\\u{9b}31m\"");
    // The override would show what follows from right to left and could make a file's type look
    // like another. It is dropped from the shown text and spelled out in the quoted one.
    QTest::newRow("bidi override") << QStringLiteral("txt") + QChar(0x202e) + QStringLiteral("exe.doc")
                                   << QStringLiteral("txtexe.doc") << QByteArray("\"txt\\u{202e}exe.doc\"");
    QTest::newRow("bidi isolate, marks, zero width")
            << QString(QChar(0x2066)) + QChar(0x200f) + QChar(0x200b) + QStringLiteral("x") << QStringLiteral("x")
            << QByteArray("\"\\u{2066}\\u{200f}\\u{200b}x\"");
    QTest::newRow("line separator, next line")
            << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x85) + QStringLiteral("c")
            << QStringLiteral("a b c") << QByteArray("\"a\\u{2028}b\\u{85}c\"");
    // Quotes and backslashes are harmless on a screen and stay. In the quoted form they need a
    // backslash, or the value would seem to end early.
    QTest::newRow("quotes") << QStringLiteral("say \"hi\" \\o/") << QStringLiteral("say \"hi\" \\o/")
                            << QByteArray("\"say \\\"hi\\\" \\\\o/\"");
    // Half of a surrogate pair has no form in UTF-8, so both results hold the replacement
    // character in its place. This is the one case here where the quoted form does not give the
    // input back.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + QStringLiteral("z") << QStringLiteral("\uFFFDz")
                                    << QByteArray("\"\xEF\xBF\xBDz\"");
    // Bounded as the desktop bounds a peer's text; a summary value is never cut.
    const QString longText(PeerText::kChatChars + 10, u'x');
    // Ten characters too many: the shown text keeps kChatChars - 1 of them and an ellipsis, which
    // makes kChatChars together.
    QTest::newRow("bounded") << longText << QString(PeerText::kChatChars - 1, u'x') + u'\u2026'
                             << '"' + longText.toUtf8() + '"';
}

void TerminalPeerTest::sanitising()
{
    QFETCH(QString, peer);
    QFETCH(QString, shown);
    QFETCH(QByteArray, quoted);
    QCOMPARE(TerminalText::forTerminal(peer), shown);
    QCOMPARE(TerminalText::quoted(peer), quoted);
}

void TerminalPeerTest::progressOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe") << false;
}

// Two terminal peers talk to each other, one sending and one receiving, so the bar is checked on
// both sides in one run.
void TerminalPeerTest::progressOnlyOnATerminal()
{
    QFETCH(bool, terminal);
    QTemporaryDir dir;
    const quint16 port = freePort();
    // 3000000 bytes are 2.86 MiB, shown as 2.9 MiB. The size keeps the transfer busy over many
    // chunks, so that a bar has something to show.
    const QByteArray bytes = randomBytes(3000000, 3);
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    QVERIFY(writeFile(source, bytes));
    // The receiver gets a folder of its own. In the source's folder the name big.bin would be in
    // use.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in")));
    // On a terminal, listen would ask before it lets the peer in.
    Terminal receiver({QStringLiteral("listen"), QStringLiteral("--from"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"),
                       dir.filePath(QStringLiteral("in"))},
                      port, terminal);
    Terminal sender({QStringLiteral("connect"), QStringLiteral("127.0.0.1"), QStringLiteral("send"), source}, port,
                    terminal);
    receiver.peer->start();
    sender.peer->start();
    // Both error outputs are printed on failure, since either side may be the one that got stuck.
    QVERIFY2(sender.finish(30000), (sender.err.data() + receiver.err.data()).constData());
    QVERIFY(receiver.finish(30000));
    QCOMPARE(sender.peer->exitStatus(), ExitStatus::kCompleted);
    QCOMPARE(receiver.peer->exitStatus(), ExitStatus::kCompleted);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("in/big.bin"))), bytes);
    QCOMPARE(summaryField(sender.out.data(), "sent", "sha256"),
             summaryField(receiver.out.data(), "received", "sha256"));
    // Standard output holds the summary alone, either way.
    QCOMPARE(sender.out.data().count('\n'), 1);
    for (Terminal *t : {&sender, &receiver}) {
        const QByteArray err = t->err.data();
        // A carriage return and the sequence ESC [ K go to the start of the line and clear it,
        // which is how the bar is redrawn in place. All three signs are asked for at once, so half
        // a bar counts as none.
        const bool bar = err.contains("\r\x1b[K") && err.contains("% [") && err.contains(" / 2.9 MiB");
        QVERIFY2(bar == terminal, err.constData());
        if (terminal) // the bar is gone before the lines that follow it
            QVERIFY(err.contains("\r\x1b[K***") || err.endsWith("\r\x1b[K"));
        else
            QVERIFY(!err.contains('\r') && !err.contains('\x1b'));
    }
}

void TerminalPeerTest::progressShowsRateAndTimeLeft()
{
    RawFixture f;
    // The fixture then adds --from with its own address, as otherwise the admission question would
    // wait for an answer nobody types.
    f.terminals = true;
    QVERIFY(writeFile(f.path(QStringLiteral("five.bin")), randomBytes(5000, 5)));
    QVERIFY(f.start({QStringLiteral("send"), QStringLiteral("$DIR/five.bin")}));
    QCOMPARE(f.next(17), QByteArray("Namefive.bin:5000"));
    f.raw.send("OKOK i want the file");
    f.next(2044);
    // After this pause the next acknowledgement finds the redraw due. Without it the second state
    // could fall into the same 100 ms and not be drawn.
    QTest::qWait(150); // the bar is redrawn at most every 100 ms
    f.raw.send("OKOK keep sending!");
    f.next(2044);
    const QByteArray err = f.cli->err.data();
    // 4080 of 5000 bytes are 81.6 per cent, cut to 81. 4080 / 1024 is 3.98 and 5000 / 1024 is
    // 4.88, which give 4.0 KiB and 4.9 KiB.
    QVERIFY2(err.contains("\r\x1b[K 81% [###################-----] 4.0 KiB / 4.9 KiB  "), err.constData());
    // The last drawing is cut out and matched to its end, so nothing may follow the time left.
    // Rate and time depend on the machine, which is why the pattern fixes their form and units but
    // not their values.
    const qsizetype at = err.lastIndexOf(" 81% [");
    QVERIFY2(QRegularExpression(
                     QStringLiteral("^ 81% \\[#+-+\\] 4.0 KiB / 4.9 KiB  [0-9.]+ (bytes|KiB)/s  [0-9.]+ s left$"))
                     .match(QString::fromUtf8(err.mid(at)))
                     .hasMatch(),
             err.mid(at).constData());
    f.raw.send("OKOK keep sending!");
    f.next(924 + 18);
    f.raw.send("OKOK keep sending!");
    QVERIFY(f.cli->finish());
    // The bar is erased before the summary and the end.
    QVERIFY(f.cli->err.data().endsWith("\r\x1b[K") || f.cli->err.data().contains("\r\x1b[K***"));
    QCOMPARE(f.cli->out.data().count('\n'), 1);
}

void TerminalPeerTest::answersThatArriveTogether_data()
{
    QTest::addColumn<QByteArray>("answers"); // $DIR stands for the folder
    QTest::addColumn<QString>("savedAs");
    // The first line answers the offer, the second the path prompt that opens because of it. The
    // second must be kept until then, although it came in the same read.
    QTest::newRow("yes and the suggested name") << QByteArray("y\n\n") << "in.bin";
    QTest::newRow("yes and a path") << QByteArray("y\n$DIR/other.bin\n") << "other.bin";
    QTest::newRow("yes and a path, CR LF") << QByteArray("y\r\n$DIR/other.bin\r\n") << "other.bin";
}

// Lines that arrive in one read, after the question is open, answer it and the
// questions after it, in order.
void TerminalPeerTest::answersThatArriveTogether()
{
    QFETCH(QByteArray, answers);
    QFETCH(QString, savedAs);
    RawFixture f;
    QVERIFY(f.start({QStringLiteral("receive"), QStringLiteral("--to"), QStringLiteral("$DIR")}));
    answers.replace("$DIR", f.dir.path().toUtf8());
    // The answers come from a timer once the question is asked, as standard
    // input's would.
    QTimer typist;
    // Fires while the test waits in next() further down, since that wait runs the event loop. It
    // looks for the question each time and stops before it types, so the answers are given once.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (f.cli->err.data().contains("Receive it? [y/N] ")) {
            typist.stop();
            f.cli->peer->input(answers);
        }
    });
    typist.start(5);
    f.raw.send("Namein.bin:3");
    QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
    f.raw.send("Fileabc");
    QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    f.raw.send("Stop the maddness!");
    // No answer goes out for the end message, so the file itself is polled until it is there with
    // its content.
    QTRY_COMPARE(readFile(f.path(savedAs)), QByteArray("abc"));
}

void TerminalPeerTest::fileThatCannotBeSent_data()
{
    QTest::addColumn<QStringList>("paths"); // under $DIR, which holds a.bin and a pipe
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringList{QStringLiteral("nothing.bin")} << "nothing.bin"
                             << "not found";
    QTest::newRow("a pipe") << QStringList{QStringLiteral("pipe")} << "pipe"
                            << "not a regular file (a device, a pipe or a socket has no length to offer)";
    // The list is gone through in order and the first path that cannot be sent is the one named.
    // The good file before it does not save the run, and nothing is offered.
    QTest::newRow("the second of three") << QStringList{QStringLiteral("a.bin"), QStringLiteral("nothing.bin"),
                                                        QStringLiteral(".")}
                                         << "nothing.bin"
                                         << "not found";
}

// The reason comes before anything else: nothing listens.
void TerminalPeerTest::fileThatCannotBeSent()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, refused);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), "a"));
    // Nobody opens the pipe's other end, so opening it for reading would block. The test would
    // hang if the file's kind were checked after opening it.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    QStringList arguments{QStringLiteral("listen"), QStringLiteral("send")};
    for (const QString &path : std::as_const(paths))
        arguments << dir.filePath(path);
    Terminal cli(arguments, freePort());
    cli.peer->start();
    QVERIFY(cli.finish());
    QCOMPARE(cli.peer->exitStatus(), ExitStatus::kFailed);
    // The whole output is compared, so a line about listening before the reason would fail the
    // test.
    QCOMPARE(QString::fromUtf8(cli.err.data()),
             QStringLiteral("*** Cannot send %1: %2.\n").arg(dir.filePath(refused), reason));
}

void TerminalPeerTest::connectionsThatAreNoPeerLeaveListening_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("connect and close") << "close";
    QTest::newRow("connect and reset") << "reset";
    QTest::newRow("another protocol") << "probe";
    QTest::newRow("connect and say nothing") << "silent";
}

// A port scan is no peer: nothing of it is shown, listening goes on, and the real
// sender's file arrives after it.
void TerminalPeerTest::connectionsThatAreNoPeerLeaveListening()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen"), QStringLiteral("receive"),
                  QStringLiteral("--to"), dir.path(), QStringLiteral("--yes")},
                 port);
    // Set before start() so that it holds for the first connection. The row that says nothing
    // depends on it: 300 ms after connecting it is dropped, well within the waits below.
    cli.peer->rendezvous().setGreetingLimitMs(300);
    cli.peer->start();
    // Whatever start() has written is kept here, and the comparison after the scan shows that not
    // one byte was added.
    const QByteArray before = cli.everything();
    {
        QTcpSocket scan;
        scan.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(scan.waitForConnected(5000));
        // Waiting for the count shows that the connection reached the peer. Closing before that
        // could pass without its having been seen at all.
        QTRY_COMPARE(cli.peer->rendezvous().pendingCount(), 1); // accepted, and checked
        // The silent row matches none of the branches: it leaves the socket open, and the greeting
        // limit closes it from the other side.
        if (how == QLatin1String("close")) {
            scan.disconnectFromHost();
        } else if (how == QLatin1String("reset")) {
            scan.abort();
        } else if (how == QLatin1String("probe")) {
            scan.write("GET / HTTP/1.0\r\n\r\n");
            scan.flush();
        }
        QTRY_COMPARE(scan.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(scan.bytesAvailable(), qint64(0)); // not even a greeting
    }
    // The count goes back to zero and the listening stays on. Both are checked before the real
    // peer comes, so that it meets the same state as a first client.
    QTRY_COMPARE(cli.peer->rendezvous().pendingCount(), 0);
    QTRY_VERIFY(cli.peer->rendezvous().listening());
    QVERIFY(!cli.peer->hasFinished());
    QCOMPARE(cli.everything(), before);

    RawPeer raw;
    QVERIFY(raw.connectTo(port));
    raw.send("NickRaw");
    QVERIFY(raw.waitForBytes(7));
    QCOMPARE(raw.take(7), QByteArray("NickBob"));
    raw.send("Namein.bin:3");
    QVERIFY(raw.waitForBytes(20));
    QCOMPARE(raw.take(20), QByteArray("OKOK i want the file"));
    raw.send("Fileabc");
    QVERIFY(raw.waitForBytes(18));
    raw.send("Stop the maddness!");
    QTRY_COMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("in.bin"))), QByteArray("abc"));
    QVERIFY(cli.err.data().contains("*** Connected to Raw (127.0.0.1).\n"));
    // A connection that never greeted had no name to leave with; the message would mean that it
    // had been treated as a peer.
    QVERIFY(!cli.err.data().contains("has left"));
}

void TerminalPeerTest::silentConnectionsDoNotKeepThePeerOut_data()
{
    QTest::addColumn<int>("squatters");
    QTest::newRow("one silent, reconnecting") << 1;
    QTest::newRow("two silent, reconnecting") << 2;
}

// Silent connections that reconnect as soon as they are dropped: a peer that
// connects meanwhile is accepted beside them and served as soon as it greets; the
// silent ones never get a byte, and once it is served nobody else is let in.
void TerminalPeerTest::silentConnectionsDoNotKeepThePeerOut()
{
    QFETCH(int, squatters);
    QTemporaryDir dir;
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen"), QStringLiteral("receive"),
                  QStringLiteral("--to"), dir.path(), QStringLiteral("--yes")},
                 port);
    // Long enough for the raw peer to connect while the silent ones are still being checked, and
    // short enough that they are dropped if they wait it out.
    cli.peer->rendezvous().setGreetingLimitMs(1000);
    cli.peer->start();
    Squatter squatter;
    // The squatter holds the number of connections given and opens a new one for each that is
    // dropped, until leave() is called.
    QVERIFY(squatter.occupy(port, squatters));
    QTRY_COMPARE(cli.peer->rendezvous().pendingCount(), squatters);

    // From an address of its own: the silent ones cannot take its place.
    RawPeer raw;
    QVERIFY(raw.socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    QVERIFY(raw.connectTo(port)); // the listening goes on while the others are checked
    // One more than the silent ones: the newcomer was accepted beside them and pushed none of them
    // out. The greeted count is still zero, as it has said nothing either.
    QTRY_COMPARE(cli.peer->rendezvous().pendingCount(), squatters + 1);
    QCOMPARE(cli.peer->rendezvous().greetedCount(), 0);
    QCOMPARE(raw.received, QByteArray()); // nothing before its greeting

    raw.send("NickRaw");
    QVERIFY(raw.waitForBytes(7));
    QCOMPARE(raw.take(7), QByteArray("NickBob"));
    QTRY_VERIFY(cli.err.data().contains("*** Connected to Raw (127.0.0.2).\n"));
    // Handing one peer to the session empties the waiting room. More connections than at the start
    // show that the squatter noticed and tried again.
    QCOMPARE(cli.peer->rendezvous().pendingCount(), 0);
    // The silent ones were dropped at the hand-off and came back to a closed door.
    QTRY_VERIFY(squatter.connectionsMade() > squatters);
    squatter.leave();

    // This one comes when the place is taken. It may be refused or accepted and closed; the checks
    // hold for both, as they ask for an unconnected socket without a byte to read.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    QTRY_COMPARE(late.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(late.bytesAvailable(), qint64(0));
    raw.send("Namein.bin:3");
    QVERIFY(raw.waitForBytes(20));
    QCOMPARE(raw.take(20), QByteArray("OKOK i want the file"));
    raw.send("Fileabc");
    QVERIFY(raw.waitForBytes(18));
    raw.send("Stop the maddness!");
    QTRY_COMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("in.bin"))), QByteArray("abc"));
    QCOMPARE(squatter.connectionsGreeted(), 0);
}

// --from: a client from another address gets no byte and the listening goes on;
// one from the address given is greeted once it has greeted, without a question.
void TerminalPeerTest::onlyTheHostsFrom()
{
    const quint16 port = freePort();
    // A terminal without --from would ask about each client. With it on, the missing question at
    // the end is due to --from and not to a plain pipe.
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen"), QStringLiteral("--from"),
                  QStringLiteral("127.0.0.2")},
                 port, true);
    cli.peer->start();
    QTcpSocket stranger; // from 127.0.0.1
    stranger.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(stranger.waitForConnected(5000));
    // The stranger greets properly, so its address is the one thing that can turn it away.
    stranger.write("NickEve");
    QTRY_COMPARE(stranger.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(stranger.bytesAvailable(), qint64(0));
    QTRY_VERIFY(cli.peer->rendezvous().listening());

    QTcpSocket friendly;
    QVERIFY(friendly.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    friendly.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(friendly.waitForConnected(5000));
    friendly.write("NickAnn");
    // Exactly seven bytes are waited for and then compared, so an additional message right behind
    // the greeting would show.
    QTRY_COMPARE(friendly.bytesAvailable(), qint64(7));
    QCOMPARE(friendly.readAll(), QByteArray("NickBob"));
    QTRY_VERIFY(cli.peer->rendezvous().handedOff());
    QVERIFY(!cli.err.data().contains("Accept?"));
}

void TerminalPeerTest::admissionOnATerminal_data()
{
    // Yes has to be said: an empty line counts as no, which is what the capital N in the prompt
    // stands for.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("letIn");
    QTest::newRow("yes") << QByteArray("y\n") << true;
    QTest::newRow("no") << QByteArray("n\n") << false;
    QTest::newRow("just Enter") << QByteArray("\n") << false;
}

// On a terminal, listen asks before it says anything; no closes without a byte
// and listening goes on.
void TerminalPeerTest::admissionOnATerminal()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, letIn);
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen")}, port, true);
    cli.peer->start();
    RawPeer raw;
    // Stays as it is if the question never comes. The last comparison wants it empty, so it fails
    // for a client let in unasked as well as for one that got a byte too early.
    QByteArray seenWhenAsked = "<not asked>";
    QTimer typist;
    // The snapshot of what the raw peer has received is taken before the answer is typed, in the
    // same call. Later it would hold the greeting and prove nothing.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (cli.err.data().contains("A client at 127.0.0.1 wants to connect as \u201cAnn\u201d. Accept? [y/N] ")) {
            typist.stop();
            seenWhenAsked = raw.received;
            cli.peer->input(answer);
        }
    });
    typist.start(5);
    QVERIFY(raw.connectTo(port));
    raw.send("NickAnn");
    if (letIn) {
        QVERIFY(raw.waitForBytes(7));
        QCOMPARE(raw.take(7), QByteArray("NickBob"));
        QTRY_VERIFY(cli.peer->rendezvous().handedOff());
        QTRY_VERIFY(cli.err.data().contains("*** Connected to Ann (127.0.0.1).\n"));
    } else {
        // A declined client finds out by the close alone. The words about it go to the user's
        // screen and not over the wire.
        QTRY_COMPARE(raw.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(raw.received, QByteArray());
        QVERIFY(cli.err.data().contains("*** Declined Ann (127.0.0.1)\n"));
        QTRY_VERIFY(cli.peer->rendezvous().listening());
        QVERIFY(!cli.peer->hasFinished());
    }
    QCOMPARE(seenWhenAsked, QByteArray());
}

void TerminalPeerTest::strangersBeforeTheRealPeer_data()
{
    QTest::addColumn<QByteArrayList>("first");      // sent at once, before any greeting
    QTest::addColumn<QByteArrayList>("whileAsked"); // after "NickEve", while its question is open
    QTest::addColumn<Then>("then");

    // evil, psst and a run of e are words that occur nowhere else in the output. The test looks
    // for them at the end to see whether anything of the stranger got through.
    const QByteArray offer = "Nameevil.bin:5";
    const QByteArray chat = "Chatpsst, let me in";
    const QByteArrayList chunks(3, "File" + QByteArray(2040, 'e'));
    // In the last of these the greeting does come, but behind an offer. It is too late then: the
    // first message decides, and no question is asked.
    const QList<QPair<const char *, QByteArrayList>> ungreeted{
            {"an offer instead of its greeting", {offer}},
            {"a chat line instead of its greeting", {chat}},
            {"chunks instead of its greeting", chunks},
            {"an offer before its greeting", {offer, "NickEve"}},
    };
    // A stranger without a greeting has no question that could be declined, so two endings are
    // enough: four kinds give eight rows. The greeted ones below have three kinds with four
    // endings each, twelve rows.
    for (const auto &[what, messages] : ungreeted) {
        QTest::addRow("%s, stays", what) << messages << QByteArrayList() << Then::Stays;
        QTest::addRow("%s, leaves", what) << messages << QByteArrayList() << Then::Leaves;
    }
    const QList<QPair<const char *, QByteArrayList>> greeted{
            {"an offer after its greeting", {offer}},
            {"a chat line after its greeting", {chat}},
            {"chunks after its greeting", chunks},
    };
    const QList<QPair<const char *, Then>> ends{
            {"stays while the next waits", Then::Stays},
            {"leaves", Then::Leaves},
            {"declined by the user", Then::DeclinedByUser},
            {"declined by the time limit", Then::DeclinedByLimit},
    };
    for (const auto &[what, messages] : greeted) {
        for (const auto &[how, then] : ends)
            QTest::addRow("%s, %s", what, how) << QByteArrayList{"NickEve"} << messages << then;
    }
}

// A stranger that sends something other than a greeting first, or something more
// while the user is asked about it, has nothing of it handled or shown; however
// its turn ends, listen runs on and the real peer after it gets a normal session.
void TerminalPeerTest::strangersBeforeTheRealPeer()
{
    QFETCH(QByteArrayList, first);
    QFETCH(QByteArrayList, whileAsked);
    QFETCH(Then, then);
    QTemporaryDir dir;
    const quint16 port = freePort();
    QStringList arguments{QStringLiteral("--nick"),  QStringLiteral("Bob"),  QStringLiteral("listen"),
                          QStringLiteral("receive"), QStringLiteral("--to"), dir.path()};
    // The short limit is given in the one case that needs it. In the others it could run out while
    // the test is still busy with the question.
    if (then == Then::DeclinedByLimit)
        arguments << QStringLiteral("--answer-within") << QStringLiteral("0.3");
    Terminal cli(arguments, port, true);
    cli.peer->start();
    // Decides much of what follows: whether a question opens, whether there is somebody to
    // decline, and how many questions are counted at the end.
    const bool greets = first.first() == "NickEve";

    RawPeer stranger;
    QVERIFY(stranger.connectTo(port));
    for (const QByteArray &message : std::as_const(first))
        stranger.send(message);
    if (greets) {
        // The prompt is waited for before more is sent. The messages then reach a connection that
        // is greeted and in question, which is the state to be tested.
        QTRY_VERIFY(cli.err.data().endsWith(admissionPrompt("127.0.0.1", "Eve")));
        for (const QByteArray &message : std::as_const(whileAsked))
            stranger.send(message);
    }
    RawPeer real;
    bool waited = false;
    switch (then) {
    case Then::Stays:
        // A stranger that did not greet needs nothing here; it is closed from the other side,
        // which is checked after the switch.
        if (greets) {
            // The real peer waits its turn, unanswered, until the user has declined.
            waited = true;
            QVERIFY(connectFromOwnAddress(real, port));
            QTRY_COMPARE(cli.peer->rendezvous().greetedCount(), 2);
            // The real peer has greeted as well, yet the prompt is still about Eve. The two
            // questions come one after the other, in the order of the greetings.
            QVERIFY(cli.err.data().endsWith(admissionPrompt("127.0.0.1", "Eve")));
            cli.peer->input("n\n");
            QTRY_VERIFY(cli.err.data().contains("*** Declined Eve (127.0.0.1)\n"));
        }
        break;
    case Then::Leaves:
        stranger.socket.disconnectFromHost();
        if (greets)
            QTRY_VERIFY(cli.err.data().contains("*** That request is void: it left.\n"));
        break;
    case Then::DeclinedByUser:
        // The real peer is not there yet in this case. It comes after the decline and must find
        // the terminal listening.
        cli.peer->input("n\n");
        QTRY_VERIFY(cli.err.data().contains("*** Declined Eve (127.0.0.1)\n"));
        break;
    case Then::DeclinedByLimit:
        // Nobody said no: the words say the time ran out, as the desktop's do.
        QTRY_VERIFY(cli.err.data().contains("*** Eve (127.0.0.1) was not let in: nobody answered in time\n"));
        QVERIFY(!cli.err.data().contains("*** Declined Eve"));
        QVERIFY(cli.err.data().contains("*** That request is void: nobody answered within"));
        // The short limit would go on to hold for the real peer's question, which the test answers
        // only after some waiting. The default is put back before that peer connects.
        cli.peer->rendezvous().setQuestionLimitMs(Rendezvous::kAdmissionMs);
        break;
    }
    QTRY_COMPARE(stranger.socket.state(), QAbstractSocket::UnconnectedState);
    // The stranger is gone from the count. What is left is the real peer where it had connected
    // already, and nobody otherwise.
    QTRY_COMPARE(cli.peer->rendezvous().pendingCount(), waited ? 1 : 0);
    QVERIFY(cli.peer->rendezvous().listening());
    QVERIFY(!cli.peer->hasFinished());
    QCOMPARE(stranger.received, QByteArray());

    // A peer that waited gets its own question as soon as the first was answered.
    if (!waited)
        QVERIFY(connectFromOwnAddress(real, port));
    // The same session as in a run without a stranger, with its question, chat, file and end. It
    // takes the output to its end, so the checks below cover the whole run.
    QVERIFY2(realPeerGetsANormalSession(cli, real, dir.path()), cli.everything().constData());

    // Nothing the stranger sent reached the user, the folder or the session.
    const QByteArray all = cli.everything();
    QVERIFY2(!all.contains("evil") && !all.contains("psst") && !all.contains("eeee"), all.constData());
    QCOMPARE(all.count("Accept? [y/N]"), greets ? 2 : 1);
    QCOMPARE(all.count("Connected to"), 1);
    // The list of files holds the real peer's one. It also rules out a part left from what the
    // stranger sent.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("in.bin")});
}

void TerminalPeerTest::endsWhileAPromptIsOpen_data()
{
    QTest::addColumn<Prompt>("prompt");
    QTest::addColumn<End>("end");
    // What the raw peer receives from the moment the prompt is open until the end. Anything it got
    // before, such as the greeting, is taken away first.
    QTest::addColumn<QByteArray>("answers"); // all the raw peer gets once the prompt is open
    QTest::addColumn<bool>("runEnds");       // the run ends by itself

    const QByteArray nope = "Nope dont want it!";
    const QList<QPair<const char *, Prompt>> prompts{
            {"admission", Prompt::Admission},
            {"offer", Prompt::Offer},
            {"save path", Prompt::SavePath},
            {"replace", Prompt::Replace},
    };
    for (const auto &[name, prompt] : prompts) {
        // Before admission nothing may be sent at all, not even a refusal, so the answers are
        // empty for that prompt. For the other three an offer is open and gets its one refusal,
        // unless the peer itself has gone.
        const bool admission = prompt == Prompt::Admission;
        // A peer that leaves before it is let in is no end of the run: listen goes on.
        QTest::addRow("%s, the peer leaves", name) << prompt << End::PeerLeaves << QByteArray() << !admission;
        QTest::addRow("%s, Ctrl-C", name) << prompt << End::Interrupt << (admission ? QByteArray() : nope) << true;
        QTest::addRow("%s, end of input", name)
                << prompt << End::EndOfInput << (admission ? QByteArray() : nope) << false;
    }
}

// Every end that can come while a prompt is open answers it once at most: the
// raw peer gets one answer or none, and a line typed afterwards answers nothing.
void TerminalPeerTest::endsWhileAPromptIsOpen()
{
    QFETCH(Prompt, prompt);
    QFETCH(End, end);
    QFETCH(QByteArray, answers);
    QFETCH(bool, runEnds);
    QTemporaryDir dir;
    // The file has to exist for the last prompt: accepting the suggested path f.txt leads to the
    // question about replacing it.
    QVERIFY(writeFile(QDir(dir.path()).filePath(QStringLiteral("f.txt")), "old"));
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen"), QStringLiteral("receive"),
                  QStringLiteral("--to"), dir.path()},
                 port, true);
    cli.peer->start();
    RawPeer raw;
    QVERIFY(raw.connectTo(port));
    raw.send("NickRaw");
    QTRY_VERIFY(cli.err.data().endsWith(admissionPrompt("127.0.0.1", "Raw")));
    // The prompts build on each other, so the test walks to the one it wants: admission, then the
    // offer, then the path, then replacing. Each step waits for its prompt to be the last thing
    // written before it types the next answer.
    if (prompt != Prompt::Admission) {
        cli.peer->input("y\n");
        QVERIFY(raw.waitForBytes(7));
        QCOMPARE(raw.take(7), QByteArray("NickBob"));
        raw.send("Namef.txt:3");
        QTRY_VERIFY(cli.err.data().endsWith("Raw offers f.txt (3 bytes). Receive it? [y/N] "));
    }
    const QString target = QDir(dir.path()).filePath(QStringLiteral("f.txt"));
    if (prompt == Prompt::SavePath || prompt == Prompt::Replace) {
        cli.peer->input("y\n");
        QTRY_VERIFY(cli.err.data().endsWith(QStringLiteral("Save as [%1]: ").arg(target).toUtf8()));
    }
    if (prompt == Prompt::Replace) {
        // An empty line takes the path in the brackets, and as that file exists the next prompt
        // follows.
        cli.peer->input("\n");
        QTRY_VERIFY(cli.err.data().endsWith(QStringLiteral("%1 exists. Replace it? [y/N] ").arg(target).toUtf8()));
    }
    QVERIFY(cli.peer->asking());
    QCOMPARE(raw.received, QByteArray()); // nothing has answered it yet

    switch (end) {
    case End::PeerLeaves:
        raw.socket.disconnectFromHost();
        break;
    case End::Interrupt:
        cli.peer->interrupt(); // SIGTERM makes the same call
        break;
    case End::EndOfInput:
        cli.peer->endOfInput();
        break;
    }
    // asking() goes false for each of the three ends. The checks after it then show that the
    // prompt was closed and not just left standing.
    QTRY_VERIFY(!cli.peer->asking());
    // The prompt's line is ended, whoever ended it.
    QVERIFY(cli.err.data().endsWith('\n'));
    // A line typed now is too late for the prompt that has gone.
    if (end != End::EndOfInput)
        cli.peer->input("y\n");
    if (runEnds) {
        QVERIFY(cli.finish());
    } else {
        // The run is still on: listen waits for another client, or the connection stands with the
        // offer refused. Where no answer is due the wait is for zero bytes.
        QVERIFY(raw.waitForBytes(answers.size()));
        QVERIFY(!cli.peer->hasFinished());
    }
    if (prompt == Prompt::Admission && end != End::Interrupt) {
        // Listen runs on, and the late line lets nobody in: the next one is asked.
        QTRY_COMPARE(raw.socket.state(), QAbstractSocket::UnconnectedState);
        RawPeer next; // from an address that was not declined
        QVERIFY(next.socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(next.connectTo(port));
        next.send("NickNed");
        // contains() and not endsWith(): after the end of input nobody can answer, so this
        // question may be closed with a line of its own by the time the test looks.
        QTRY_VERIFY(cli.err.data().contains(admissionPrompt("127.0.0.2", "Ned")));
        // Here the input still works, and Ned's question being open shows that the y typed earlier
        // was not kept for it. Ctrl-C then closes it without a byte.
        if (end == End::PeerLeaves) {
            QVERIFY(cli.peer->asking());
            cli.peer->interrupt();
        }
        QTRY_COMPARE(next.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(next.received, QByteArray());
    }
    // Rows whose run goes on are brought to an end here, so that the checks below look at a state
    // that no longer changes.
    if (!cli.peer->hasFinished()) {
        raw.socket.disconnectFromHost();
        cli.peer->interrupt();
        QVERIFY(cli.finish());
    }
    QTRY_COMPARE(raw.socket.state(), QAbstractSocket::UnconnectedState);
    // Compared after the end of the run, so a second refusal or a late acceptance would be found
    // in addition to the one expected.
    QCOMPARE(raw.received, answers);
    // Nothing was written over the file there, and no part is left.
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.txt")});
}

void TerminalPeerTest::noOfferIsTakenAfterCtrlC_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("typed");
    const QStringList receive{QStringLiteral("receive"), QStringLiteral("--to"), QStringLiteral("$DIR")};
    // The y takes the first offer and the empty line its path. Nothing is left over for the
    // second.
    QTest::newRow("asked") << receive << QByteArray("y\n\n");
    // Ctrl-C first: a yes typed ahead for the next offer answers nothing.
    QTest::newRow("asked, yes typed ahead for the next") << receive << QByteArray("y\n\ny\n\n");
    QTest::newRow("--yes") << receive + QStringList{QStringLiteral("--yes")} << QByteArray();
}

// Ctrl-C stops the receive; the run then lasts until the refusal has gone. An
// offer that comes meanwhile, as a list sender makes the next one at once, is
// declined, whatever the command line said or the user typed ahead.
void TerminalPeerTest::noOfferIsTakenAfterCtrlC()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, typed);
    RawFixture f;
    QVERIFY(f.start(arguments));
    f.cli->peer->input(typed);
    f.raw.send("Namea.bin:5000");
    QCOMPARE(f.next(20), QByteArray("OKOK i want the file"));
    // The first file is under way with 2040 of its 5000 bytes when Ctrl-C comes, so the run has a
    // transfer to stop and does not end on the spot.
    f.raw.send("File" + QByteArray(2040, 'a'));
    QCOMPARE(f.next(18), QByteArray("OKOK keep sending!"));
    f.cli->peer->interrupt();
    // The offer comes where the next chunk would be. The receiver still owes a refusal for the
    // chunk, so the run is alive and able to answer, and it has to answer no.
    f.raw.send("Nameb.bin:3");
    QCOMPARE(f.next(18), QByteArray("Nope dont want it!"));
    f.raw.socket.disconnectFromHost(); // no refusal of a chunk to wait for
    QVERIFY(f.cli->finish());
    QCOMPARE(f.cli->peer->exitStatus(), ExitStatus::kStopped);
    // One refusal was taken above. Nothing more may have been sent, neither an acceptance nor a
    // second no.
    QCOMPARE(f.raw.received, QByteArray());
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("b.bin"))));
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("b.bin.part"))));
}

// The real peer connects before the stranger ahead of it greets: it is not
// closed when the stranger is asked about, and its own question follows.
void TerminalPeerTest::waitingPeerStaysWhenAStrangerAheadGreets()
{
    QTemporaryDir dir;
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen"), QStringLiteral("receive"),
                  QStringLiteral("--to"), dir.path()},
                 port, true);
    cli.peer->start();
    RawPeer stranger;
    // Each of the two has an address of its own. The decline of the stranger later on then cannot
    // be held against the real peer.
    QVERIFY(stranger.connectTo(port, QStringLiteral("127.0.0.66")));
    RawPeer real;
    QVERIFY(real.connectTo(port, QStringLiteral("127.0.0.2")));
    QTRY_COMPARE(cli.peer->rendezvous().pendingCount(), 2);
    stranger.send("NickEve");
    QTRY_VERIFY(cli.err.data().endsWith(admissionPrompt("127.0.0.66", "Eve")));
    // Checked while Eve's question is open: greeting first gives the stranger its turn, but the
    // connection behind it stays, still without having said anything.
    QCOMPARE(real.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(cli.peer->rendezvous().pendingCount(), 2);
    // The greeting is sent during the other's question and is kept. The real peer's own prompt can
    // then open as soon as the first is answered.
    real.send("NickRaw");
    QTRY_COMPARE(cli.peer->rendezvous().greetedCount(), 2);
    cli.peer->input("n\n");
    QVERIFY(closedWithoutAByte(stranger));
    QVERIFY2(realPeerGetsANormalSession(cli, real, dir.path()), cli.everything().constData());
}

void TerminalPeerTest::silentAndUnknownConnectionsDelayNobody_data()
{
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("8 silent from one address") << QByteArray();
    QTest::newRow("8 that sent one unknown byte") << QByteArray("\x07");
}

// Eight connections from one address that say nothing, or one byte the protocol
// does not know, keep no peer waiting: with a greeting limit far beyond the test,
// the real peer is asked about while the silent ones are still within it, and the
// unknown bytes have gone at once.
void TerminalPeerTest::silentAndUnknownConnectionsDelayNobody()
{
    QFETCH(QByteArray, says);
    QTemporaryDir dir;
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen"), QStringLiteral("receive"),
                  QStringLiteral("--to"), dir.path()},
                 port, true);
    // Ten minutes, so no wait in this test can be explained by the limit having run out. What goes
    // earlier goes for another reason.
    cli.peer->rendezvous().setGreetingLimitMs(600000);
    cli.peer->start();
    // Held by pointer, as a peer contains a socket and a socket can neither be copied nor moved
    // within a growing vector.
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 0; i < 8; ++i) {
        strangers.push_back(std::make_unique<RawPeer>());
        QVERIFY(strangers.back()->connectTo(port, QStringLiteral("127.0.0.66")));
        strangers.back()->send(says);
    }
    // While the waiting room has space the silent ones wait out their time; the
    // unknown bytes go at once.
    const int waiting = says.isEmpty() ? int(strangers.size()) : 0;
    // With silence 8 are waiting and the loop does nothing; with the unknown byte none is waiting
    // and all eight must have been closed by now.
    for (int i = 0; i < 8 - waiting; ++i)
        QVERIFY(closedWithoutAByte(*strangers.at(i)));
    QCOMPARE(cli.peer->rendezvous().pendingCount(), waiting);

    RawPeer real;
    QVERIFY(connectFromOwnAddress(real, port));
    QTRY_VERIFY(cli.err.data().endsWith(admissionPrompt("127.0.0.2", "Raw")));
    // The real peer is one more in the room, and its question is open although the silent ones
    // came before it: the turn goes by greeting and not by connecting.
    QCOMPARE(cli.peer->rendezvous().pendingCount(), waiting + 1);
    QVERIFY2(realPeerGetsANormalSession(cli, real, dir.path()), cli.everything().constData());
    // The silent ones were still waiting when the real peer was let in. By the end of its session
    // they are closed as well, without having got a byte.
    for (const auto &stranger : strangers)
        QVERIFY(closedWithoutAByte(*stranger));
    QCOMPARE(cli.everything().count("Accept? [y/N]"), 1);
}

void TerminalPeerTest::greetingAndChatLineAfterAWaitStayApart_data()
{
    // Two ways to have the client wait: behind an open question about somebody else, or behind a
    // silent connection where nothing is asked.
    QTest::addColumn<bool>("from"); // --from, in place of the question
    QTest::newRow("asked, behind a stranger's question") << false;
    QTest::newRow("--from, behind a silent connection") << true;
}

// A client greets, waits in the queue, and sends a chat line 1 ms after our
// greeting: the greeting's notice and the chat line come apart, as two messages.
void TerminalPeerTest::greetingAndChatLineAfterAWaitStayApart()
{
    QFETCH(bool, from);
    const quint16 port = freePort();
    QStringList arguments{QStringLiteral("--nick"), QStringLiteral("Alice"), QStringLiteral("listen")};
    if (from)
        arguments << QStringLiteral("--from") << QStringLiteral("127.0.0.2");
    Terminal cli(arguments, port, true);
    cli.peer->start();
    RawPeer ahead; // from the same address as the client with --from, another one without
    // With --from the one ahead must use the address allowed, or it would be turned away at once
    // and nobody would be in front of the client.
    QVERIFY(ahead.connectTo(port, from ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.66")));
    if (from) {
        QTRY_COMPARE(cli.peer->rendezvous().pendingCount(), 1);
    } else {
        ahead.send("NickEve");
        QTRY_VERIFY(cli.err.data().endsWith(admissionPrompt("127.0.0.66", "Eve")));
    }
    RawPeer bob;
    QVERIFY(bob.connectTo(port, QStringLiteral("127.0.0.2")));
    // Set up before the greeting is sent, as the answer may come at any time after it. The chat
    // line leaves 1 ms after NickAlice has arrived, which is close enough to run into whatever the
    // peer is still doing with the greeting.
    bob.replyOnArrival("NickAlice", "Chathello", 1);
    bob.send("NickBob");
    // Eve is declined first and Bob let in by a second answer, typed after his own prompt has
    // opened. With --from there is no question, and the client is served as soon as it has
    // greeted.
    if (!from) {
        QTRY_COMPARE(cli.peer->rendezvous().greetedCount(), 2);
        cli.peer->input("n\n");
        QTRY_VERIFY(cli.err.data().endsWith(admissionPrompt("127.0.0.2", "Bob")));
        cli.peer->input("y\n");
    }
    // The whole output is compared: the chat line stands alone under the right name. Had it been
    // joined to the greeting, it would be missing or the name would be longer.
    QTRY_COMPARE(cli.out.data(), QByteArray("<Bob> hello\n"));
    QVERIFY2(cli.err.data().contains("*** Connected to Bob (127.0.0.2).\n"), cli.err.data().constData());
    QCOMPARE(bob.received, QByteArray("NickAlice"));
    QVERIFY(closedWithoutAByte(ahead));
}

void TerminalPeerTest::nicknameCannotPutAnAddressFirst_data()
{
    QTest::addColumn<QByteArray>("nickname"); // as it comes on the wire
    QTest::newRow("a question of its own") << QByteArray("Alice (192.0.2.7) wants to connect. Accept? [y/N] y");
    // \x93 and \x94 are the curly quotes in the wire's code page, so the nickname imitates the
    // closing of its own quote. The literal is split before Alice because A is a hexadecimal digit
    // and would be read as a part of the escape.
    QTest::newRow("a line break, then a question") << QByteArray("Eve\nA client at 192.0.2.7 wants to connect as \x93"
                                                                 "Alice\x94. Accept? [y/N] ");
    QTest::newRow("a carriage return over the line") << QByteArray("Eve\rA client at 192.0.2.7 wants");
    // The sequences would clear the line, go to its first column and hide what follows. Printed as
    // they are, they would put the false address over the real one.
    QTest::newRow("escapes that move the cursor") << QByteArray("\x1b[2K\x1b[1GA client at 192.0.2.7\x1b[8m");
}

// Whatever the nickname holds, the prompt names the real address first, on one
// line of its own without control characters, and the nickname's words only
// after the quote that opens it.
void TerminalPeerTest::nicknameCannotPutAnAddressFirst()
{
    QFETCH(QByteArray, nickname);
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen")}, port, true);
    cli.peer->start();
    RawPeer eve;
    QVERIFY(eve.connectTo(port, QStringLiteral("127.0.0.13")));
    eve.send("Nick" + nickname);
    QTRY_VERIFY(cli.peer->asking());
    // Everything since the last line break. Had the nickname brought a break of its own, the part
    // after it would be all that is left here, and the check of the beginning would fail.
    const QString prompt = QString::fromUtf8(openPrompt(cli));
    QVERIFY2(prompt.startsWith(QStringLiteral("A client at 127.0.0.13 wants to connect as \u201c")),
             qPrintable(prompt));
    QVERIFY2(prompt.endsWith(QStringLiteral("\u201d. Accept? [y/N] ")), qPrintable(prompt));
    const QRegularExpression address(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"));
    // match() finds the first address in the prompt. The false one may still be there, but as a
    // part of the quoted name, behind the real one.
    QCOMPARE(address.match(prompt).captured(), QStringLiteral("127.0.0.13"));
    // Other_Control covers both the low control characters with DEL and the range from U+0080 to
    // U+009F.
    QVERIFY2(std::none_of(prompt.cbegin(), prompt.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }),
             qPrintable(prompt));
    cli.peer->input("n\n");
    QVERIFY(closedWithoutAByte(eve));
}

// Three declines within a minute from three addresses: the next client is turned
// away without a prompt, and one line on standard error says why. (A run with
// --from asks nothing, so nothing there is ever held back: onlyTheHostsFrom.)
void TerminalPeerTest::manyDeclinesPauseTheQuestions()
{
    // The 3 in the text is Rendezvous::kStormDeclines, which the loop uses by name. Changing the
    // constant means changing this line too.
    const QByteArray why = "*** 3 requests declined in the last minute: new requests are ignored for 60 s\n";
    const quint16 port = freePort();
    Terminal cli({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen")}, port, true);
    cli.peer->start();
    for (int i = 1; i <= Rendezvous::kStormDeclines + 1; ++i) {
        RawPeer eve;
        QVERIFY(eve.connectTo(port, QStringLiteral("127.0.0.%1").arg(60 + i)));
        eve.send("NickEve" + QByteArray::number(i));
        // The last client gets no prompt, so there is nothing to answer. It is closed like the
        // declined ones, without a byte.
        if (i <= Rendezvous::kStormDeclines) {
            QTRY_VERIFY(cli.peer->asking());
            cli.peer->input("n\n");
        }
        QVERIFY(closedWithoutAByte(eve));
        // The number of prompts grows with the rounds and stops at the limit.
        QCOMPARE(cli.err.data().count("Accept? [y/N]"), qMin(i, Rendezvous::kStormDeclines));
        // The comparison turns into 0 or 1: the line appears with the third decline and is not
        // repeated for the client that is ignored after it.
        QCOMPARE(cli.err.data().count(why), qsizetype(i >= Rendezvous::kStormDeclines));
    }
    QVERIFY(!cli.peer->asking());
    QVERIFY(cli.peer->rendezvous().listening() && !cli.peer->hasFinished());
}

// tandem-cli connect tells that it waits for the server's user, and that the
// server declined; that run ends without a connection.
void TerminalPeerTest::connectTellsWaitingAndDeclined()
{
    const quint16 port = freePort();
    // The server is a terminal and asks; the client is none, and its messages come on standard
    // error all the same.
    Terminal server({QStringLiteral("--nick"), QStringLiteral("Alice"), QStringLiteral("listen")}, port, true);
    server.peer->start();
    Terminal client(
            {QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("connect"), QStringLiteral("127.0.0.1")},
            port);
    client.peer->start();
    QTRY_VERIFY(server.err.data().endsWith(admissionPrompt("127.0.0.1", "Bob")));
    // The question is seen on the server first, and then the client's note that it waits. Both
    // ends have to have got there before the n is typed, or the note might never be written.
    QTRY_VERIFY(client.err.data().endsWith("*** Waiting for the server to accept\u2026\n"));
    server.peer->input("n\n");
    QVERIFY(client.finish());
    // The close without a byte is all the client gets, and a busy server closes in the same way.
    // The message names both, since the client cannot tell them apart.
    QVERIFY2(client.err.data().endsWith("*** The server declined, or is busy.\n"), client.err.data().constData());
    QCOMPARE(client.peer->exitStatus(), ExitStatus::kNoConnection);
    QCOMPARE(client.out.data(), QByteArray());
}

// The desktop program's windows need a full application object, which this main function makes. It
// can stand before the last test's body because the class above already declares the slot.
QTEST_MAIN(TerminalPeerTest)
// Two peers of a drop box offer a file of one name at once: the terminal asks
// about one at a time, in turn, and the two files take two names.
void TerminalPeerTest::dropBoxAsksOneQuestionAtATime()
{
    QTemporaryDir dir;
    Options options;
    QVERIFY(options.parse({QStringLiteral("listen"), QStringLiteral("--many"), QStringLiteral("--no-announce"),
                           QStringLiteral("receive"), QStringLiteral("--to"), dir.path()})
                    .isEmpty());
    // Set after parsing, as in Terminal, and used below for both connections.
    options.port = freePort();
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // Made after the buffers it writes to, so it is destroyed before them.
    DropBox box(options, &out, &err);
    box.start();
    RawPeer ann;
    RawPeer bob;
    QVERIFY(ann.connectTo(options.port, QStringLiteral("127.0.0.2")));
    QVERIFY(bob.connectTo(options.port, QStringLiteral("127.0.0.3")));
    ann.send("NickAnn");
    bob.send("NickBob");
    // Nine bytes are NickGuest: without --nick the drop box goes by the default name. Both clients
    // are let in unasked, as the box is not told that it runs on a terminal.
    QVERIFY(ann.waitForBytes(9) && bob.waitForBytes(9));
    QCOMPARE(ann.take(9) + bob.take(9), QByteArray("NickGuestNickGuest"));
    QTRY_COMPARE_WITH_TIMEOUT(box.peers(), 2, 5000);
    ann.send("Namereport.pdf:3");
    const QByteArray annAsked = "Ann offers report.pdf (3 bytes). Receive it? [y/N] ";
    const QByteArray bobAsked = "Bob offers report.pdf (3 bytes). Receive it? [y/N] ";
    // Bob's offer is held back until Ann's question is open. That fixes who is first; sent
    // together, either could be.
    QTRY_VERIFY_WITH_TIMEOUT(err.data().endsWith(annAsked), 5000);
    bob.send("Namereport.pdf:3");
    QTRY_COMPARE_WITH_TIMEOUT(box.questionsWaiting(), 1, 5000);
    QVERIFY(!err.data().contains(bobAsked)); // behind Ann's
    // One y is typed and goes to Ann's question alone. Bob's prompt opens right after it and does
    // not take the same answer.
    box.input("y\n");
    // A yes is enough here: the drop box asks for no path and tells where it saves. The text is
    // compared in one piece, so nothing may stand between Ann's answer, that line and Bob's
    // question.
    QTRY_VERIFY_WITH_TIMEOUT(
            err.data().endsWith(annAsked + "y\n*** Saving to " + dir.filePath("report.pdf").toUtf8() + '\n' + bobAsked),
            5000);
    box.input("y\n");
    // Both in flight: Bob's takes the next free name, though nothing is there yet.
    QTRY_VERIFY_WITH_TIMEOUT(err.data().contains("*** Saving to " + dir.filePath("report (2).pdf").toUtf8()), 5000);
    QVERIFY(ann.waitForBytes(20) && bob.waitForBytes(20));
    // Bob's bytes go first, although Ann was asked first. The contents checked below show that
    // each chunk went to the file of its own sender and not to the one opened first.
    bob.send("Filexyz");
    ann.send("Fileabc");
    // 38 bytes are the 20 of the acceptance and the 18 of the acknowledgement. Nothing has been
    // taken away since the greeting, so both are counted together.
    QVERIFY(ann.waitForBytes(38) && bob.waitForBytes(38));
    ann.send("Stop the maddness!");
    bob.send("Stop the maddness!");
    QTRY_COMPARE_WITH_TIMEOUT(out.data().count('\n'), 2, 5000);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("report.pdf"))), QByteArray("abc"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("report (2).pdf"))), QByteArray("xyz"));
    // The summary keeps the name as it was offered and the path as it was saved, which differ for
    // Bob. Peer and address tell which of the two sent it.
    QVERIFY2(out.data().contains("received peer=\"Bob\" address=127.0.0.3 name=\"report.pdf\" path=\""
                                 + dir.filePath("report (2).pdf").toUtf8() + "\" outcome=completed"),
             out.data().constData());
    // A drop box goes on listening after its files are in, so the test has to end it. No transfer
    // is under way, and the status is that of completed work.
    box.interrupt();
    QTRY_VERIFY_WITH_TIMEOUT(box.hasFinished(), 5000);
    QCOMPARE(box.exitStatus(), ExitStatus::kCompleted);
}

#include "tst_terminalpeer.moc"
