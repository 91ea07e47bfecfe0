// File transfer between two programs and against a hand-written peer: the bytes on
// the wire, byte-exact files, declines, refusals, failures and lost connections.
#include "Files.h"
#include "RecutProxy.h"
#include "TestKit.h"
#include "Wait.h"

#include "adapters/SocketControl.h"
#include "core/Units.h"
#include "desktop/ProgressBar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

// Seeded bytes that hold every byte value, with the fixed texts planted where a
// careless receiver would take them for messages.
QByteArray content(qint64 size, quint32 seed = 1)
{
    // The loop below overwrites the whole uninitialized buffer. Equal size and seed give equal
    // bytes, which lets tests call content() again for the expected data instead of keeping a
    // copy.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    // The first 256 bytes count down from 255 to 0, so a file of 256 bytes or more holds every
    // value whatever the seed. A 100-byte file gets only 255 down to 156.
    for (qint64 i = 0; i < qMin<qint64>(size, 256); ++i)
        bytes[i] = char(255 - i);
    // The texts start at 2040, 4087, 6134 and 8181. With 2040 payload bytes to a chunk, the first
    // opens the second chunk, and the others lie 7, 14 and 21 bytes into later ones.
    const QByteArray traps[] = {kStop, kKeep, "File", kNope};
    qint64 at = 2040;
    for (const QByteArray &trap : traps) {
        // A text that would run past the end is left out, and the others replace as many bytes as
        // they have, so the size stays as asked. A 5000-byte file has no room at 6134 or 8181.
        if (at + trap.size() <= size)
            bytes.replace(at, trap.size(), trap);
        at += 2040 + 7;
    }
    return bytes;
}

// Whether this process holds the file open, from the kernel's own list.
bool openInProcess(const QString &path)
{
    // The kernel's links give resolved paths, so the path is resolved too before comparing. For a
    // file that does not exist the result is empty.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return false; // nothing there to hold open
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Each entry is a link named after a descriptor number. QDir::System brings in links to
    // devices such as /dev/full, which the other filters would leave out.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == target)
            return true;
    }
    return false;
}

// A chunk on the wire is the four letters and the payload, with no length field. This is why tests
// read 4 + length bytes, and why an empty chunk is "File" alone.
QByteArray fileMessage(const QByteArray &chunk)
{
    return QByteArrayLiteral("File") + chunk;
}

// The offer of a file as the program sends it.
QByteArray offerOf(const QString &name, qint64 size)
{
    // The size follows the colon in decimal digits: report.txt with 5000 bytes gives
    // "Namereport.txt:5000".
    return QByteArrayLiteral("Name") + name.toLatin1() + ':' + QByteArray::number(size);
}

// Holds the rate counter still so that only the test's own ticks reset it.
void driveRateMeterByHand(PeerWindow *peer)
{
    // The timer is stopped first, then one tick by hand sets the counter to zero, so later checks
    // of strBytes() start from a known value.
    ui(peer).tmrKBps->stop();
    peer->presenter().tickRateMeter();
}

// Between transfers the rate label tells the last one's average.
bool showsLastRate(const PeerWindow *peer)
{
    // The pattern is anchored at both ends and takes a dot or a comma as decimal mark, so "Last
    // transfer: 12.3 KBps on average" matches, while the running text "Transfering at: ..." does
    // not.
    static const QRegularExpression mark(QStringLiteral("^Last transfer: [0-9]+[.,][0-9] KBps on average$"));
    return mark.match(ui(peer).lblKBps->text()).hasMatch();
}

// Taking input is not enough to tell idleness: a program whose offer still waits for an answer
// takes input as well, so both phases are checked.
bool idle(const PeerWindow *peer)
{
    return peer->session()->sendPhase() == Session::SendPhase::Idle
            && peer->session()->receivePhase() == Session::ReceivePhase::Idle && peer->takesInput();
}

// The maximum is checked along with the value, because a transfer that has just begun also stands
// at 0, but with the file's size as maximum.
bool barEmpty(const PeerWindow *peer)
{
    return ui(peer).PBar->Value() == 0 && ui(peer).PBar->Max() == 1;
}

// One file from one program to the other, the receiver answering Yes and saving to
// savePath; waits until both sides are idle again.
bool transfer(PeerWindow *from, PeerWindow *to, ScriptedDialogs &toDialogs, const QString &path,
              const QString &savePath, int timeoutMs = 30000)
{
    // The count of questions is noted before sending. If no offer went out, both sides would
    // simply stay idle and the wait would end at once as if the file had arrived; requiring one
    // more question rules that out.
    const int asked = toDialogs.count(Kind::Ask);
    // The answer and the save path are queued before the offer leaves, since the receiver's
    // dialogs use them as soon as it arrives.
    toDialogs.answers.append(Dialogs::Yes);
    toDialogs.savePaths.append(savePath);
    from->presenter().setFilePath(path);
    from->presenter().sendFile();
    return spin([&] { return toDialogs.count(Kind::Ask) > asked && idle(from) && idle(to); }, timeoutMs);
}

} // namespace

// Two set-ups are used. Pair joins two whole programs and checks files, dialogs and windows;
// RawSession puts a peer driven byte by byte against one program, so the order on the wire shows.
// An offer "Name..." is answered by kWant or kNope. Chunks of at most 2040 payload bytes follow,
// each sent on the answer to the one before, and kStop comes right behind the last without waiting
// for its kKeep.
class TransferTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void byteExactBothWays_data();
    void byteExactBothWays();
    void sendingSideOnTheWire_data();
    void sendingSideOnTheWire();
    void receivingBarReachesFull();

    void declinedOffer();
    void noTargetFileAnswersNope_data();
    void noTargetFileAnswersNope();
    void secondOfferDeclinedWithoutAsking_data();
    void secondOfferDeclinedWithoutAsking();
    void sendFileRefusesUnusablePath_data();
    void sendFileRefusesUnusablePath();
    void sendFileRefusedWhileOfferWaits();
    void lastAcknowledgementIsNotAnAnswer();

    void lateTailOfAnAnswer();
    void throughRecuttingProxy_data();
    void throughRecuttingProxy();

    void peerVanishesWhileSending();
    void peerVanishesWhileReceiving();
    void peerVanishesWhileOfferWaits();
    void shrinkingFileSendsNoFiller_data();
    void shrinkingFileSendsNoFiller();
    void shrinkingFileReportedIncomplete();
    void receiverThatCannotWriteStopsSender_data();
    void receiverThatCannotWriteStopsSender();

    void receivingBeyond4GiB();
    void sendingBeyond4GiB();
    void progressBarBeyond4GiB_data();
    void progressBarBeyond4GiB();
    void progressBarWordsShowRightToLeft_data();
    void progressBarWordsShowRightToLeft();

private:
    // One folder serves all tests and goes with the test object. Names must therefore differ
    // between tests and data rows, or a file left by one would be found by another.
    QTemporaryDir m_dir;
    // Only puts the name together and creates nothing, so the data functions can also use it for
    // files that must not exist.
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TransferTest::initTestCase()
{
    // When this check fails, Qt Test runs none of the other tests, which all rely on the folder.
    QVERIFY(m_dir.isValid());
    // Fixes the decimal mark, so that texts such as "5.0 / KBps" compare equal whatever the
    // machine's language settings.
    QLocale::setDefault(QLocale::c());
}

void TransferTest::byteExactBothWays_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("fromServer");
    // The sizes lie around the chunk limit: just under 2040, exactly on it, one over, and two
    // exact chunks. The last, 1048593 bytes, makes 514 full chunks and a rest of 33.
    const qint64 sizes[] = {0, 1, 100, 2039, 2040, 2041, 4080, 4100, 5000, (1 << 20) + 17};
    for (qint64 size : sizes) {
        QTest::addRow("%lld server to client", size) << size << true;
        QTest::addRow("%lld client to server", size) << size << false;
    }
}

void TransferTest::byteExactBothWays()
{
    QFETCH(qint64, size);
    QFETCH(bool, fromServer);
    Pair pair;
    QVERIFY(pair.connect());
    // All that follows is written in terms of from and to, so one body covers both directions.
    PeerWindow *from = fromServer ? pair.server() : pair.client();
    PeerWindow *to = fromServer ? pair.client() : pair.server();
    ScriptedDialogs &fromDialogs = fromServer ? pair.serverDialogs : pair.clientDialogs;
    ScriptedDialogs &toDialogs = fromServer ? pair.clientDialogs : pair.serverDialogs;

    // Size and direction go into the file names, so no data row meets another row's files.
    const QString tag = QStringLiteral("%1-%2").arg(size).arg(fromServer);
    const QString source = path(QStringLiteral("source-%1.bin").arg(tag));
    const QString target = path(QStringLiteral("target-%1.bin").arg(tag));
    const QByteArray bytes = content(size, quint32(size));
    QVERIFY(writeFile(source, bytes));
    // The target already holds 28 bytes. In the rows of 0 and 1 byte, any of them left behind
    // would show in the size check below.
    QVERIFY(writeFile(target, "old content that must vanish"));

    QVERIFY(transfer(from, to, toDialogs, source, target));
    // The question shows the sender's nickname, the bare file name without its folder, and the
    // size as Units words it.
    QCOMPARE(toDialogs.lastText(Kind::Ask),
             QStringLiteral("%1 wants to send you [%2] (%3).  Do you wish to receive this file?")
                     .arg(from->session()->strMyNick(), QFileInfo(source).fileName(), Units::size(size)));
    // The save dialog starts from a path whose file name is the one offered.
    QCOMPARE(QFileInfo(toDialogs.lastText(Kind::Save)).fileName(), QFileInfo(source).fileName());
    const QByteArray got = readFile(target);
    // Sizes are compared first, so a wrong length is reported with both numbers before the
    // contents are compared as a whole.
    QCOMPARE(got.size(), bytes.size());
    QVERIFY(got == bytes);

    // A success shows no box, leaves no file open and both bars empty.
    QCOMPARE(fromDialogs.count(Kind::Inform), 0);
    QCOMPARE(toDialogs.count(Kind::Inform), 0);
    QVERIFY(!openInProcess(source));
    QVERIFY(!openInProcess(target));
    QVERIFY(barEmpty(from));
    QVERIFY(barEmpty(to));
    QVERIFY(ui(from).cmdSend->isEnabled());
}

void TransferTest::sendingSideOnTheWire_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QList<int>>("chunks");
    // A chunk shorter than 2040 is the last one. A size that divides evenly therefore ends with an
    // empty chunk: 4080 gives 2040, 2040 and 0, and an empty file gives a single 0.
    QTest::newRow("5000: two full chunks and the rest") << qint64(5000) << QList<int>{2040, 2040, 920};
    QTest::newRow("4080: two full chunks and File alone") << qint64(4080) << QList<int>{2040, 2040, 0};
    QTest::newRow("2041: one full chunk and one byte") << qint64(2041) << QList<int>{2040, 1};
    QTest::newRow("0: File alone") << qint64(0) << QList<int>{0};
}

void TransferTest::sendingSideOnTheWire()
{
    QFETCH(qint64, size);
    QFETCH(QList<int>, chunks);
    RawSession s;
    QVERIFY(s.start());
    // Without this the program's own timer could reset the byte counter between a chunk and the
    // check of strBytes().
    driveRateMeterByHand(s.peer());

    // The name offered is the name part of the path typed, not a dialog's title.
    QDir(m_dir.path()).mkpath(QStringLiteral("wire"));
    const QString source = path(QStringLiteral("wire/report.txt"));
    const QByteArray bytes = content(size);
    QVERIFY(writeFile(source, bytes));
    QCOMPARE(s.offer(source), offerOf(QStringLiteral("report.txt"), size));
    // While the offer waits for an answer the window stays usable; input is blocked only once
    // chunks flow, as checked in the loop below.
    QCOMPARE(s.peer()->session()->sendPhase(), Session::SendPhase::Offered);
    QVERIFY(s.peer()->takesInput());

    qint64 sent = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        // kWant asks for the first chunk and each kKeep for the next. For 5000 bytes, sent goes 0,
        // 2040, 4080, 5000.
        s.raw.send(i == 0 ? kWant : kKeep);
        const QByteArray chunk = bytes.mid(sent, chunks[i]);
        QCOMPARE(s.next(4 + chunks[i]), fileMessage(chunk));
        sent += chunks[i];
        // The state in mid-transfer is checked only before the last chunk. After that one the
        // program goes on to its end and empties the bar without further input.
        if (i + 1 < chunks.size()) {
            QVERIFY(!s.peer()->takesInput());
            // The bar follows within a frame.
            QTRY_COMPARE(ui(s.peer()).PBar->Value(), double(sent));
            QCOMPARE(ui(s.peer()).PBar->Max(), double(size));
            // The counter grows by the payload sent.
            QCOMPARE(s.peer()->session()->strBytes(), std::optional<qint64>(sent));
        }
    }
    // The end follows the last chunk without waiting for its answer.
    QCOMPARE(s.next(kStop.size()), kStop);
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(barEmpty(s.peer()));
    QVERIFY(!openInProcess(source));
    // Ending the transfer does not reset the counter; that is left to the next tick, checked
    // further down.
    QCOMPARE(s.peer()->session()->strBytes(), std::optional<qint64>(size));

    // The answer to the last chunk makes nothing go out.
    s.raw.send(kKeep);
    // The sync() comes between sending and the check for silence, which would otherwise be made
    // before the program had dealt with the answer.
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    QVERIFY(idle(s.peer()));
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);

    // The tick starts the count again from zero. The bytes of the transfer's last
    // second are not shown as a rate that runs on: the label tells the transfer's
    // average (an empty file has none).
    const QString lastRate = ui(s.peer()).lblKBps->text();
    // An empty file leaves the label at its plain "KBps:", as there is nothing to take an average
    // of.
    QVERIFY2(size > 0 ? showsLastRate(s.peer()) : lastRate == QLatin1String("KBps:"), qPrintable(lastRate));
    s.peer()->presenter().tickRateMeter();
    QCOMPARE(ui(s.peer()).lblKBps->text(), lastRate);
    QCOMPARE(s.peer()->session()->strBytes(), std::optional<qint64>(0));
}

void TransferTest::receivingBarReachesFull()
{
    RawSession s;
    QVERIFY(s.start());
    driveRateMeterByHand(s.peer());
    const QString target = path(QStringLiteral("bar-target.bin"));
    const QByteArray bytes = content(5000, 9);
    // Both answers must be in place before the offer is sent, because its arrival opens the
    // question and then the save dialog.
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};

    s.raw.send("Nameincoming.bin:5000");
    QCOMPARE(s.next(kWant.size()), kWant);
    // The maximum comes from the size named in the offer, before a single chunk has arrived.
    QCOMPARE(ui(s.peer()).PBar->Max(), 5000.0);
    QCOMPARE(ui(s.peer()).PBar->Value(), 0.0);
    QVERIFY(!s.peer()->takesInput());

    // The bar counts the payload, the rate counter the whole arrival.
    const int lengths[] = {2040, 2040, 920};
    // The two sums drift apart by the four letters of each message: payload goes 2040, 4080, 5000
    // while arrived goes 2044, 4088, 5012.
    qint64 payload = 0, arrived = 0;
    for (int length : lengths) {
        s.raw.send(fileMessage(bytes.mid(payload, length)));
        QCOMPARE(s.next(kKeep.size()), kKeep);
        payload += length;
        arrived += 4 + length;
        QTRY_COMPARE(ui(s.peer()).PBar->Value(), double(payload)); // within a frame
        QCOMPARE(s.peer()->session()->strBytes(), std::optional<qint64>(arrived));
    }
    QCOMPARE(ui(s.peer()).PBar->Value(), ui(s.peer()).PBar->Max());
    // A full bar is not the end: the receiver stays in the transfer until kStop comes.
    QVERIFY(!s.peer()->takesInput());
    // While it runs, the tick shows what was counted and starts again from zero.
    s.peer()->presenter().tickRateMeter();
    // A KB counts as 1000 bytes here: the 5012 bytes counted show as 5.0, where dividing by 1024
    // would give 4.9.
    QCOMPARE(ui(s.peer()).lblKBps->text(), QStringLiteral("Transfering at: 5.0 / KBps"));
    QCOMPARE(s.peer()->session()->strBytes(), std::optional<qint64>(0));
    // Nothing has arrived since the tick before, so a transfer still running shows 0.0 instead of
    // keeping the old figure.
    s.peer()->presenter().tickRateMeter();
    QCOMPARE(ui(s.peer()).lblKBps->text(), QStringLiteral("Transfering at: 0.0 / KBps"));

    s.raw.send(kStop);
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(barEmpty(s.peer()));
    // The target must be closed by the time the session is idle, so that readFile() below sees all
    // that was written.
    QVERIFY(!openInProcess(target));
    QCOMPARE(readFile(target), bytes);
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);
    QCOMPARE(s.sentUntilNow(), QByteArray()); // nothing answers the end

    // Once it has ended, the ticks leave the last transfer's average as it is.
    QVERIFY2(showsLastRate(s.peer()), qPrintable(ui(s.peer()).lblKBps->text()));
    const QString lastRate = ui(s.peer()).lblKBps->text();
    s.peer()->presenter().tickRateMeter();
    s.peer()->presenter().tickRateMeter();
    QCOMPARE(ui(s.peer()).lblKBps->text(), lastRate);

    // The next transfer's ticks show its rate again.
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target + QStringLiteral(".again")};
    s.raw.send("Nameagain.bin:5000");
    QCOMPARE(s.next(kWant.size()), kWant);
    s.raw.send(fileMessage(bytes.left(2040)));
    QCOMPARE(s.next(kKeep.size()), kKeep);
    // One chunk of 2044 bytes shows as 2.0. The 18 bytes of the offer are not counted; with them,
    // 2062 would show as 2.1.
    s.peer()->presenter().tickRateMeter();
    QCOMPARE(ui(s.peer()).lblKBps->text(), QStringLiteral("Transfering at: 2.0 / KBps"));
}

void TransferTest::declinedOffer()
{
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    const QString source = path(QStringLiteral("declined.txt"));
    QVERIFY(writeFile(source, content(3000)));
    // The refusal is queued before the offer goes out, as the question takes its answer when it
    // opens.
    pair.clientDialogs.answers = {Dialogs::No};

    pair.server()->presenter().setFilePath(source);
    pair.server()->presenter().sendFile();
    QTRY_COMPARE(pair.serverDialogs.count(Kind::Inform), 1);
    QCOMPARE(pair.serverDialogs.lastText(Kind::Inform), QStringLiteral("Bob declined your file transfer request."));
    // The box names the peer by the nickname given to Pair, hence the explicit names above.
    QCOMPARE(pair.serverDialogs.lastTitle(Kind::Inform), QStringLiteral("File Transfer Canceled!"));
    QVERIFY(idle(pair.server()));
    QVERIFY(ui(pair.server()).cmdSend->isEnabled());
    QVERIFY(!openInProcess(source));
    // After No the receiver is never asked where to save.
    QCOMPARE(pair.clientDialogs.count(Kind::Save), 0);
    QVERIFY(idle(pair.client()));
    // The offer already set the receiver's maximum to 3000, and declining leaves it there, so
    // barEmpty() does not hold for this side.
    QCOMPARE(ui(pair.client()).PBar->Max(), 3000.0);

    // Send File may be used again at once.
    const QString target = path(QStringLiteral("declined-then-taken.txt"));
    QVERIFY(transfer(pair.server(), pair.client(), pair.clientDialogs, source, target));
    // One question is the declined offer's and the second is this transfer's. The sender's single
    // box below is likewise still the one from the decline.
    QCOMPARE(pair.clientDialogs.count(Kind::Ask), 2);
    QCOMPARE(readFile(target), content(3000));
    QCOMPARE(pair.serverDialogs.count(Kind::Inform), 1);
}

void TransferTest::noTargetFileAnswersNope_data()
{
    QTest::addColumn<QString>("savePath");
    QTest::addColumn<bool>("toldWhy");
    // An empty path is what a cancelled save dialog gives. That user needs no explanation, while a
    // file that cannot be created is reported.
    QTest::newRow("save dialog cancelled") << QString() << false;
    // The folder is never made, so creating a file in it fails.
    QTest::newRow("file cannot be created") << path(QStringLiteral("no-such-folder/x.bin")) << true;
}

void TransferTest::noTargetFileAnswersNope()
{
    QFETCH(QString, savePath);
    QFETCH(bool, toldWhy);
    RawSession s;
    QVERIFY(s.start());
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {savePath};

    s.raw.send("Namex.bin:5000");
    // The user said Yes, yet the sender gets the same kNope as for a plain No, because there is
    // nowhere to put the file.
    QCOMPARE(s.next(kNope.size()), kNope);
    QCOMPARE(s.dialogs.count(Kind::Save), 1);
    QCOMPARE(s.dialogs.count(Kind::Inform), toldWhy ? 1 : 0);
    if (toldWhy) {
        QVERIFY2(s.dialogs.lastText(Kind::Inform).contains(savePath), qPrintable(s.dialogs.lastText(Kind::Inform)));
        QVERIFY(s.dialogs.lastText(Kind::Inform).contains(QStringLiteral("cannot be created")));
        // Its own title: no longer the question's.
        QCOMPARE(s.dialogs.lastTitle(Kind::Inform), QStringLiteral("File Not Saved"));
    }
    QVERIFY(idle(s.peer()));
    QCOMPARE(s.sentUntilNow(), QByteArray());

    // The sender's side of it: the decline box.
    Pair pair;
    // The same case again with two programs, to see what the sending user is told: both causes
    // read as an ordinary decline.
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    const QString source = path(QStringLiteral("unwanted.bin"));
    QVERIFY(writeFile(source, content(5000)));
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.savePaths = {savePath};
    pair.server()->presenter().setFilePath(source);
    pair.server()->presenter().sendFile();
    QTRY_COMPARE(pair.serverDialogs.count(Kind::Inform), 1);
    QCOMPARE(pair.serverDialogs.lastText(Kind::Inform), QStringLiteral("Bob declined your file transfer request."));
    QVERIFY(idle(pair.server()));
    QVERIFY(idle(pair.client()));
    QVERIFY(!openInProcess(source));
}

void TransferTest::secondOfferDeclinedWithoutAsking_data()
{
    // The name of the phase steers the branches in the test. In the first two the program
    // receives, in the other two it sends.
    QTest::addColumn<QString>("phase");
    QTest::newRow("question open") << QStringLiteral("asking");
    QTest::newRow("receiving") << QStringLiteral("receiving");
    QTest::newRow("own offer waiting") << QStringLiteral("offered");
    QTest::newRow("sending") << QStringLiteral("sending");
}

void TransferTest::secondOfferDeclinedWithoutAsking()
{
    QFETCH(QString, phase);
    RawSession s;
    QVERIFY(s.start());
    const QByteArray bytes = content(5000, 3);
    const QString file = path(QStringLiteral("second-offer-%1.bin").arg(phase));
    const QByteArray secondOffer = "Nameintruder.bin:20";
    // The result is stored and checked at the end, because a failing QVERIFY inside the lambda
    // would leave only the lambda and not the test.
    bool answered = false;
    auto offerAgain = [&] {
        s.raw.send(secondOffer);
        // Exactly the bytes of kNope are taken off, so what the program sends next is again read
        // from its start.
        answered = s.raw.waitForBytes(kNope.size()) && s.raw.take(kNope.size()) == kNope;
    };

    if (phase == QLatin1String("asking") || phase == QLatin1String("receiving")) {
        // The raw peer sends; the program receives into file.
        s.dialogs.answers = {Dialogs::Yes};
        s.dialogs.savePaths = {file};
        if (phase == QLatin1String("asking")) {
            // What comes while the user is asked waits, unhandled, for the answers:
            // the second offer is declined once the first runs.
            s.dialogs.keepOpen = true;
            // With keepOpen set, the question stays on screen until answerOpen() is called, which
            // leaves time for the second offer to arrive.
            s.raw.send("Namefirst.bin:5000");
            QTRY_COMPARE(s.dialogs.openCount(), 1);
            s.raw.send(secondOffer);
            // Held bytes equal to the offer's length show that it has arrived whole and that none
            // of it has been handled.
            QTRY_COMPARE(s.peer()->session()->heldBytes(), secondOffer.size());
            QVERIFY(s.dialogs.answerOpen());
            // The count is 1 again, but for another dialog: answering the question closed it and
            // opened the save dialog. The second offer is still held through that change.
            QTRY_COMPARE(s.dialogs.openCount(), 1); // where to save
            QCOMPARE(s.peer()->session()->heldBytes(), secondOffer.size());
            QCOMPARE(s.raw.received, QByteArray());
            // Switched off before the last answer, so no later dialog is left hanging open.
            s.dialogs.keepOpen = false;
            QVERIFY(s.dialogs.answerOpen());
            // The order matters: the first offer is accepted before the held one is declined, so
            // the peer can tell which answer belongs to which offer.
            QCOMPARE(s.next(kWant.size()), kWant);
            answered = s.next(kNope.size()) == kNope;
        } else {
            s.raw.send("Namefirst.bin:5000");
            QCOMPARE(s.next(kWant.size()), kWant);
        }
        qint64 at = 0;
        for (int length : {2040, 2040, 920}) {
            s.raw.send(fileMessage(bytes.mid(at, length)));
            QCOMPARE(s.next(kKeep.size()), kKeep);
            at += length;
            // After the first chunk, at is 2040 and the transfer is under way. The asking phase
            // skips this, having had its second offer already.
            if (phase == QLatin1String("receiving") && at == 2040) {
                offerAgain();
                QCOMPARE(s.peer()->session()->receivePhase(), Session::ReceivePhase::Receiving);
            }
        }
        s.raw.send(kStop);
        QTRY_VERIFY(idle(s.peer()));
        // An exact file shows that no byte of the second offer was written as file data.
        QCOMPARE(readFile(file), bytes);
    } else {
        // The program sends file to the raw peer.
        QVERIFY(writeFile(file, bytes));
        QCOMPARE(s.offer(file), offerOf(QFileInfo(file).fileName(), 5000));
        if (phase == QLatin1String("offered")) {
            // The program declines the peer's offer while its own still waits, and the kWant in
            // the loop below must still start that one.
            offerAgain();
            QCOMPARE(s.peer()->session()->sendPhase(), Session::SendPhase::Offered);
        }
        QByteArray got;
        for (int i = 0; i < 3; ++i) {
            // The usual exchange for 5000 bytes, 2040 + 2040 + 920, run in both sending phases to
            // show that the declined offer did not disturb it.
            s.raw.send(i == 0 ? kWant : kKeep);
            const int length = i < 2 ? 2040 : 920;
            const QByteArray message = s.next(4 + length);
            QVERIFY(message.startsWith("File"));
            got += message.mid(4);
            // The second offer comes where the program expects a kKeep. It must be answered
            // without being counted as one, and the next turn of the loop sends the real kKeep.
            if (phase == QLatin1String("sending") && i == 0) {
                offerAgain();
                QCOMPARE(s.peer()->session()->sendPhase(), Session::SendPhase::Sending);
            }
        }
        QCOMPARE(s.next(kStop.size()), kStop);
        QCOMPARE(got, bytes);
        QTRY_VERIFY(idle(s.peer()));
    }
    QVERIFY2(answered, "the second offer was not answered with Nope");
    // The one question belongs to the first offer when the program receives; when it sends, nobody
    // is asked.
    QCOMPARE(s.dialogs.count(Kind::Ask),
             phase == QLatin1String("asking") || phase == QLatin1String("receiving") ? 1 : 0);
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);
    QCOMPARE(s.sentUntilNow(), QByteArray());
}

void TransferTest::sendFileRefusesUnusablePath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("told");
    // With nothing entered the refusal is silent; a path that leads to no file is reported in a
    // box that names it.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("missing") << path(QStringLiteral("does-not-exist.bin")) << true;
    // A folder stands for the files in it; this one holds none.
    QDir(m_dir.path()).mkpath(QStringLiteral("empty-folder"));
    QTest::newRow("folder without files") << path(QStringLiteral("empty-folder")) << true;
}

void TransferTest::sendFileRefusesUnusablePath()
{
    QFETCH(QString, file);
    QFETCH(bool, told);
    RawSession s;
    QVERIFY(s.start());
    // An offer declined here leaves its name behind.
    s.dialogs.answers = {Dialogs::No};
    s.raw.send("Namekept:1");
    QCOMPARE(s.next(kNope.size()), kNope);
    QTRY_VERIFY(idle(s.peer()));
    // Counted here so that the check below sees only boxes caused by the refused path.
    const int informed = s.dialogs.count(Kind::Inform);
    QCOMPARE(s.offer(file), QByteArray()); // no offer goes out
    QCOMPARE(s.dialogs.count(Kind::Inform), informed + (told ? 1 : 0));
    if (told)
        QVERIFY2(s.dialogs.lastText(Kind::Inform).contains(file), qPrintable(s.dialogs.lastText(Kind::Inform)));
    QVERIFY(idle(s.peer()));
    QVERIFY(ui(s.peer()).cmdSend->isEnabled());
    if (!told)
        QCOMPARE(s.peer()->session()->strFileName(), QStringLiteral("kept"));

    // A good file afterwards is offered as usual.
    const QString good = path(QStringLiteral("good.bin"));
    QVERIFY(writeFile(good, "12345"));
    // A refused path must not leave the session stuck, so an ordinary file is still offered, as
    // "Namegood.bin:5".
    QCOMPARE(s.offer(good), offerOf(QStringLiteral("good.bin"), 5));
}

void TransferTest::sendFileRefusedWhileOfferWaits()
{
    RawSession s;
    QVERIFY(s.start());
    // The two sizes differ widely, 100 and 7000, so a mix-up of the files would show in the bytes
    // read below.
    const QString first = path(QStringLiteral("first.bin"));
    const QString second = path(QStringLiteral("second.bin"));
    QVERIFY(writeFile(first, content(100)));
    QVERIFY(writeFile(second, content(7000)));

    QCOMPARE(s.offer(first), offerOf(QStringLiteral("first.bin"), 100));
    QVERIFY(!ui(s.peer()).cmdSend->isEnabled());
    // Nothing goes out for the second file, and the session stays in the first offer's phase.
    QCOMPARE(s.offer(second), QByteArray());
    QCOMPARE(s.peer()->session()->sendPhase(), Session::SendPhase::Offered);

    // The first offer is still whole: accepted, it sends the first file.
    s.raw.send(kWant);
    // A file of 100 bytes fits one chunk, so the end comes straight behind it and both are read in
    // one go.
    QCOMPARE(s.next(4 + 100 + kStop.size()), fileMessage(content(100)) + kStop);
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(ui(s.peer()).cmdSend->isEnabled());
    QVERIFY(!openInProcess(first));
}

void TransferTest::lastAcknowledgementIsNotAnAnswer()
{
    // The answer to a last chunk can arrive after the user has made the next offer;
    // it must not be taken for the peer's acceptance of that offer.
    RawSession s;
    QVERIFY(s.start());
    const QString first = path(QStringLiteral("ack-first.bin"));
    const QString second = path(QStringLiteral("ack-second.bin"));
    QVERIFY(writeFile(first, content(100)));
    QVERIFY(writeFile(second, content(3000, 5)));

    QCOMPARE(s.offer(first), offerOf(QStringLiteral("ack-first.bin"), 100));
    s.raw.send(kWant);
    // The first transfer is over for the sender although its only chunk was never answered. That
    // open answer is the one sent late below.
    QCOMPARE(s.next(4 + 100 + kStop.size()), fileMessage(content(100)) + kStop);
    QTRY_VERIFY(idle(s.peer()));

    QCOMPARE(s.offer(second), offerOf(QStringLiteral("ack-second.bin"), 3000));
    s.raw.send(kKeep); // the last chunk's answer, late
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    // The phase stays Offered: kKeep asks for a next chunk and is no consent to an offer, which
    // only kWant gives.
    QCOMPARE(s.peer()->session()->sendPhase(), Session::SendPhase::Offered);
    QVERIFY(s.peer()->takesInput());

    s.raw.send(kWant);
    // The real acceptance starts the second file from its beginning: 2040 bytes, then 960 with the
    // end behind them.
    QCOMPARE(s.next(4 + 2040), fileMessage(content(3000, 5).left(2040)));
    s.raw.send(kKeep);
    QCOMPARE(s.next(4 + 960 + kStop.size()), fileMessage(content(3000, 5).mid(2040)) + kStop);
    QTRY_VERIFY(idle(s.peer()));
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);
}

void TransferTest::lateTailOfAnAnswer()
{
    // An answer whose start is taken once the stream goes quiet: its tail, coming
    // later and joined to the next answer, must not swallow that answer.
    RawSession s;
    QVERIFY(s.start());
    const QString source = path(QStringLiteral("late-tail.bin"));
    const QByteArray bytes = content(5000, 8);
    QVERIFY(writeFile(source, bytes));
    QCOMPARE(s.offer(source), offerOf(QStringLiteral("late-tail.bin"), 5000));
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 2040), fileMessage(bytes.left(2040)));
    // Only the first 12 bytes of the answer go out. The chunk read next shows that the program
    // took them for a whole answer after waiting in vain for more.
    s.raw.send(kKeep.left(12));
    QCOMPARE(s.next(4 + 2040), fileMessage(bytes.mid(2040, 2040)));
    // The rest of that answer and the following one arrive joined. Exactly one more chunk is due:
    // the old tail must be dropped, and the whole kKeep behind it must count.
    s.raw.send(kKeep.mid(12) + kKeep);
    QCOMPARE(s.next(4 + 920 + kStop.size()), fileMessage(bytes.mid(4080)) + kStop);
    QTRY_VERIFY(idle(s.peer()));
    // This answers the last chunk. The transfer is over, so nothing may follow.
    s.raw.send(kKeep);
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
}

void TransferTest::throughRecuttingProxy_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<quint32>("seed");
    // An empty file, one exact chunk, a few chunks and a long run of 99 (98 full ones and 80
    // bytes), each with three seeds.
    const qint64 sizes[] = {0, 2040, 5000, 200000};
    for (quint32 seed : {1u, 2u, 3u}) {
        for (qint64 size : sizes)
            QTest::addRow("%lld bytes, seed %u", size, seed) << size << seed;
    }
}

void TransferTest::throughRecuttingProxy()
{
    QFETCH(qint64, size);
    QFETCH(quint32, seed);
    // Server listens on P, the proxy on Q and connects to P, the client connects to Q.
    int arrivals = 0;
    // The lambda connected below writes to arrivals, which is declared ahead of both programs and
    // so is destroyed after them.
    ScriptedDialogs serverDialogs, clientDialogs;
    const quint16 serverPort = freePort();
    Program server(serverDialogs, serverPort);
    // The proxy needs the server's port when it is made, and the client needs the proxy's, which
    // fixes the order of these declarations.
    RecutProxy proxy(serverPort, seed);
    QVERIFY(proxy.listen());
    Program client(clientDialogs, proxy.port());
    listenAsServer(server, QStringLiteral("Alice"));
    connectAsClient(client, QStringLiteral("Bob"));
    // Both nicknames are awaited, not just the connections, so the greeting has passed through the
    // proxy in both directions before any file is offered.
    QVERIFY(spin(
            [&] {
                return server.activePeer() && client.activePeer()
                        && server.activePeer()->session()->strNick() == QLatin1String("Bob")
                        && client.activePeer()->session()->strNick() == QLatin1String("Alice");
            },
            5000));
    PeerWindow *s = server.activePeer();
    PeerWindow *c = client.activePeer();

    // The receivers' reads, to show that messages did arrive cut.
    for (PeerWindow *peer : {s, c})
        connect(socketOf(peer->session()), &Link::arrived, this, [&arrivals] { ++arrivals; });

    const QString tag = QStringLiteral("%1-%2").arg(size).arg(seed);
    // Round 0 goes from server to client and round 1 back over the same connection, so anything
    // left over from the first would upset the second.
    for (int round = 0; round < 2; ++round) {
        const bool fromServer = round == 0;
        // Each seed and round gets its own content: seed 2 uses 200 and then 201.
        const QByteArray bytes = content(size, seed * 100 + round);
        const QString source = path(QStringLiteral("proxy-src-%1-%2.bin").arg(tag).arg(round));
        const QString target = path(QStringLiteral("proxy-dst-%1-%2.bin").arg(tag).arg(round));
        QVERIFY(writeFile(source, bytes));
        // Allowed 60 seconds instead of the usual 30, since the stream arrives in pieces.
        QVERIFY(transfer(fromServer ? s : c, fromServer ? c : s, fromServer ? clientDialogs : serverDialogs, source,
                         target, 60000));
        const QByteArray got = readFile(target);
        QCOMPARE(got.size(), bytes.size());
        QVERIFY(got == bytes);
    }
    QCOMPARE(serverDialogs.count(Kind::Inform), 0);
    QCOMPARE(clientDialogs.count(Kind::Inform), 0);
    // Each side receives in one of the two rounds and so is asked once.
    QCOMPARE(serverDialogs.count(Kind::Ask), 1);
    QCOMPARE(clientDialogs.count(Kind::Ask), 1);

    // The stream was cut, and the receivers read the pieces apart.
    const RecutProxy::Stats stats = proxy.stats();
    qInfo("seed %u: %d pieces, %d cut inside a read, %d reads", seed, stats.pieces, stats.cuts, arrivals);
    // More cuts are required than a file has full chunks: over 98 for 200000 bytes, over 2 for
    // 5000. An empty file sends too little to expect any.
    if (size >= 2040)
        QVERIFY(stats.cuts > size / 2040);
    // Pieces may join again before they are read, so the reads need only outnumber half the
    // pieces.
    QVERIFY(arrivals > stats.pieces / 2);
}

void TransferTest::peerVanishesWhileSending()
{
    RawSession s;
    QVERIFY(s.start());
    const QString source = path(QStringLiteral("vanish-send.bin"));
    QVERIFY(writeFile(source, content(10000)));
    QCOMPARE(s.offer(source), offerOf(QStringLiteral("vanish-send.bin"), 10000));
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 2040), fileMessage(content(10000).left(2040)));
    s.raw.send(kKeep);
    QCOMPARE(s.next(4 + 2040), fileMessage(content(10000).mid(2040, 2040)));
    QVERIFY(!s.peer()->takesInput());
    // Checked while the transfer runs, so that the later check for a closed file proves something.
    QVERIFY(openInProcess(source));

    // Two chunks have gone out, but only the first was answered.
    s.raw.socket.abort();
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(barEmpty(s.peer()));
    QVERIFY(!openInProcess(source));
    const QString text = transcript(s.peer());
    // The count is of bytes sent, 4080, and so includes the second chunk, whose answer never came.
    QVERIFY2(text.contains(QStringLiteral("vanish-send.bin")) && text.contains(QStringLiteral("4080 of 10000")),
             qPrintable(text));
    // The window is the user's again; Send File waits for a peer.
    QVERIFY(s.peer()->takesInput());
    QVERIFY(!ui(s.peer()).cmdSend->isEnabled());
}

void TransferTest::peerVanishesWhileReceiving()
{
    RawSession s;
    QVERIFY(s.start());
    const QString target = path(QStringLiteral("vanish-receive.bin"));
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};
    const QByteArray bytes = content(10000, 4);

    s.raw.send("Namevanish.bin:10000");
    QCOMPARE(s.next(kWant.size()), kWant);
    s.raw.send(fileMessage(bytes.left(2040)));
    QCOMPARE(s.next(kKeep.size()), kKeep);
    QVERIFY(!s.peer()->takesInput());
    // The bytes go into the part; nothing stands under the chosen name meanwhile.
    QVERIFY(openInProcess(target + QStringLiteral(".part")));
    QVERIFY(!QFile::exists(target));

    // Part of the next chunk is on its way when the connection goes.
    s.raw.send(fileMessage(bytes.mid(2040, 1000)));
    s.raw.socket.flush();
    // Unlike abort(), this closes only after the pending bytes are written, so the unfinished
    // chunk can still reach the program.
    s.raw.socket.disconnectFromHost();
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(barEmpty(s.peer()));
    // The part that arrived whole is kept, under a name that says it is partial.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!openInProcess(target + QStringLiteral(".part")));
    // The 1000 bytes of the unfinished chunk are not kept: the file and the transcript both stop
    // at 2040, not 3040.
    QCOMPARE(readFile(target + QStringLiteral(".part")), bytes.left(2040));
    const QString text = transcript(s.peer());
    QVERIFY2(text.contains(QStringLiteral("incomplete")) && text.contains(QStringLiteral("2040 of 10000"))
                     && text.contains(QStringLiteral("kept as %1.part").arg(target)),
             qPrintable(text));
}

void TransferTest::peerVanishesWhileOfferWaits()
{
    RawSession s;
    QVERIFY(s.start());
    const QString source = path(QStringLiteral("vanish-offer.bin"));
    QVERIFY(writeFile(source, content(10)));
    QCOMPARE(s.offer(source), offerOf(QStringLiteral("vanish-offer.bin"), 10));
    // Send File is off here because an offer waits, and still off after the loss because there is
    // no peer, although the window takes input again.
    QVERIFY(!ui(s.peer()).cmdSend->isEnabled());
    s.raw.socket.abort();
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(s.peer()->takesInput());
    QVERIFY(!ui(s.peer()).cmdSend->isEnabled());
    QVERIFY(!openInProcess(source));
    QVERIFY2(transcript(s.peer()).contains(QStringLiteral("vanish-offer.bin")), qPrintable(transcript(s.peer())));
}

void TransferTest::shrinkingFileSendsNoFiller_data()
{
    QTest::addColumn<qint64>("shrunkTo");
    QTest::addColumn<int>("wholeChunks");
    // Each row gives how many full chunks the shrunken file can still supply: none from 0 bytes,
    // one from 3000 and one from 2040.
    QTest::newRow("emptied") << qint64(0) << 0;
    QTest::newRow("inside the second chunk") << qint64(3000) << 1;
    QTest::newRow("at a chunk boundary") << qint64(2040) << 1;
}

void TransferTest::shrinkingFileSendsNoFiller()
{
    QFETCH(qint64, shrunkTo);
    QFETCH(int, wholeChunks);
    RawSession s;
    QVERIFY(s.start());
    const QString source = path(QStringLiteral("shrink-%1.bin").arg(shrunkTo));
    const QByteArray bytes = content(5000);
    QVERIFY(writeFile(source, bytes));
    QCOMPARE(s.offer(source), offerOf(QFileInfo(source).fileName(), 5000));
    // The file shrinks after the offer has named 5000 bytes and before the peer accepts.
    QVERIFY(QFile::resize(source, shrunkTo));

    s.raw.send(kWant);
    for (int i = 0; i < wholeChunks; ++i) {
        QCOMPARE(s.next(4 + 2040), fileMessage(bytes.mid(qsizetype(i) * 2040, 2040)));
        s.raw.send(kKeep);
    }
    // In place of the chunk that can no longer be filled comes the end. At 3000 bytes the
    // remaining 960 are not sent either, because a short chunk would pass for the last one.
    QCOMPARE(s.next(kStop.size()), kStop);
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(barEmpty(s.peer()));
    QVERIFY(!openInProcess(source));
    QCOMPARE(s.dialogs.count(Kind::Inform), 1);
    const QString told = s.dialogs.lastText(Kind::Inform);
    // The box counts what was really sent: "0 of 5000" or "2040 of 5000".
    QVERIFY2(told.contains(QFileInfo(source).fileName())
                     && told.contains(QStringLiteral("%1 of 5000").arg(wholeChunks * 2040)),
             qPrintable(told));
    QCOMPARE(s.sentUntilNow(), QByteArray());
}

void TransferTest::shrinkingFileReportedIncomplete()
{
    Pair pair;
    QVERIFY(pair.connect());
    const QString source = path(QStringLiteral("shrink-pair.bin"));
    const QString target = path(QStringLiteral("shrink-pair-target.bin"));
    const QByteArray bytes = content(5000, 6);
    QVERIFY(writeFile(source, bytes));
    // The file shrinks while the receiver's user decides.
    pair.clientDialogs.whileAsking = [&] { QFile::resize(source, 3000); };
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.savePaths = {target};
    pair.server()->presenter().setFilePath(source);
    pair.server()->presenter().sendFile();
    QTRY_VERIFY(pair.serverDialogs.count(Kind::Inform) == 1);
    QTRY_VERIFY(idle(pair.server()) && idle(pair.client()));
    // The receiver learns of the early end in its transcript.
    QCOMPARE(pair.clientDialogs.count(Kind::Inform), 0);
    const QString told = transcript(pair.client());
    QVERIFY2(told.contains(QStringLiteral("incomplete")) && told.contains(QStringLiteral("2040 of 5000")),
             qPrintable(told));
    QVERIFY(!QFile::exists(target));
    // Only the one full chunk arrived, and it stays under the .part name; nothing is put under the
    // name the user chose.
    QCOMPARE(readFile(target + QStringLiteral(".part")), bytes.left(2040));
    QVERIFY(!openInProcess(source));
    QVERIFY(!openInProcess(target + QStringLiteral(".part")));
}

void TransferTest::receiverThatCannotWriteStopsSender_data()
{
    QTest::addColumn<qint64>("size");
    // A refused chunk is told to the sender as the peer's stop, in its transcript;
    // a refused end, that the file is incomplete there, in a box.
    QTest::addColumn<bool>("senderBox");
    QTest::newRow("fails on the first of three chunks") << qint64(5000) << false;
    // With 100 bytes the end follows the only chunk at once, so the sender has nothing left to
    // stop and learns of the failure afterwards.
    QTest::newRow("fails on the only chunk") << qint64(100) << true;
}

void TransferTest::receiverThatCannotWriteStopsSender()
{
    QFETCH(qint64, size);
    QFETCH(bool, senderBox);
    // This device can be opened for writing, but each write fails as on a full disk.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("needs /dev/full");
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    const QString source = path(QStringLiteral("to-full-%1.bin").arg(size));
    QVERIFY(writeFile(source, content(size)));
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.savePaths = {QStringLiteral("/dev/full")};
    pair.server()->presenter().setFilePath(source);
    pair.server()->presenter().sendFile();

    // The receiver gets one box naming the target, and neither side may stay stuck in the
    // transfer.
    QTRY_VERIFY(pair.clientDialogs.count(Kind::Inform) == 1 && idle(pair.server()) && idle(pair.client()));
    const QString receiverTold = pair.clientDialogs.lastText(Kind::Inform);
    QVERIFY2(receiverTold.contains(QStringLiteral("/dev/full")), qPrintable(receiverTold));
    QTRY_COMPARE(pair.serverDialogs.count(Kind::Inform), senderBox ? 1 : 0);
    // The sender's message is looked for where this case puts it, in the box or in the transcript.
    // Either way it must name the file and the peer.
    const QString senderTold = senderBox ? pair.serverDialogs.lastText(Kind::Inform) : transcript(pair.server());
    if (!senderBox)
        QVERIFY2(senderTold.contains(
                         QStringLiteral("*** Bob stopped the transfer of %1").arg(QFileInfo(source).fileName())),
                 qPrintable(senderTold));
    QVERIFY2(senderTold.contains(QFileInfo(source).fileName()) && senderTold.contains(QStringLiteral("Bob")),
             qPrintable(senderTold));
    QVERIFY(barEmpty(pair.server()));
    QVERIFY(barEmpty(pair.client()));
    QVERIFY(!openInProcess(source));
    QVERIFY(!openInProcess(QStringLiteral("/dev/full")));
}

void TransferTest::receivingBeyond4GiB()
{
    // This is 5368709123, above the 32-bit limit of 4294967296; cut to 32 bits it would come out
    // as 1073741827.
    const qint64 size = 5 * (qint64(1) << 30) + 3;
    RawSession s;
    QVERIFY(s.start());
    const QString target = path(QStringLiteral("big-target.bin"));
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};
    // Only the offer claims the large size. Two chunks are sent and then the end, so no large file
    // is ever written.
    s.raw.send(offerOf(QStringLiteral("big.bin"), size));
    QCOMPARE(s.next(kWant.size()), kWant);
    QTRY_COMPARE(ui(s.peer()).PBar->Max(), double(size));
    const QByteArray bytes = content(4080, 2);
    for (int i = 0; i < 2; ++i) {
        s.raw.send(fileMessage(bytes.mid(qsizetype(i) * 2040, 2040)));
        QCOMPARE(s.next(kKeep.size()), kKeep);
    }
    QTRY_COMPARE(ui(s.peer()).PBar->Value(), 4080.0);
    // Value() gives the bytes, value() the widget's own whole number. 4080 bytes of 5 GiB must be
    // well under a thousandth of the bar.
    QVERIFY(ui(s.peer()).PBar->value() < ui(s.peer()).PBar->maximum() / 1000); // a sliver, not a wrapped int
    s.raw.send(kStop);
    QTRY_VERIFY(idle(s.peer()));
    // An end before the promised size leaves the file as a part, with both chunks in it.
    QCOMPARE(readFile(target + QStringLiteral(".part")), bytes);
    const QString told = transcript(s.peer());
    QVERIFY2(told.contains(QStringLiteral("4080 of 5368709123")), qPrintable(told));
}

void TransferTest::sendingBeyond4GiB()
{
    const qint64 size = 5 * (qint64(1) << 30) + 3;
    RawSession s;
    QVERIFY(s.start());
    const QString source = path(QStringLiteral("big-source.bin"));
    {
        QFile sparse(source); // holes: no disk space taken
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // Four real bytes and then a hole, which reads as zeros: the first chunk is "head" and
        // 2036 zero bytes.
        QVERIFY(sparse.write("head") == 4);
        QVERIFY(sparse.resize(size));
    }
    QCOMPARE(s.offer(source), offerOf(QStringLiteral("big-source.bin"), size));
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 2040), fileMessage(QByteArray("head") + QByteArray(2036, '\0')));
    QTRY_COMPARE(ui(s.peer()).PBar->Max(), double(size));
    QTRY_COMPARE(ui(s.peer()).PBar->Value(), 2040.0);
    // Broken off after one chunk, so that the 5 GiB are never really sent.
    s.raw.socket.abort();
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(!openInProcess(source));
    QVERIFY2(transcript(s.peer()).contains(QStringLiteral("2040 of 5368709123")), qPrintable(transcript(s.peer())));
    QFile::remove(source);
}

void TransferTest::progressBarBeyond4GiB_data()
{
    // The two bool columns are what the setters must return; the shown columns are what the bar
    // must hold afterwards, which is the former value where a call was refused.
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("maxTaken");
    QTest::addColumn<bool>("valueTaken");
    QTest::addColumn<double>("shownMax");
    QTest::addColumn<double>("shownValue");
    QTest::addColumn<QString>("text");
    const double GiB = 1024.0 * 1024 * 1024;
    // The bar starts at 1 GiB of 100 (values past 100 are refused, so it starts at 40).
    QTest::newRow("5 GiB, half") << 5 * GiB << 2.5 * GiB << true << true << 5 * GiB << 2.5 * GiB << "50%";
    QTest::newRow("5 GiB, full") << 5 * GiB << 5 * GiB << true << true << 5 * GiB << 5 * GiB << "100%";
    // The percentage is rounded down, so 100% appears only when the very last byte is in. A double
    // holds these byte counts exactly.
    QTest::newRow("5 GiB, one byte short") << 5 * GiB << 5 * GiB - 1 << true << true << 5 * GiB << 5 * GiB - 1 << "99%";
    // A value above the maximum is refused and not cut to fit, so the bar keeps its 40, which is
    // 0% of 5 GiB.
    QTest::newRow("5 GiB, past the maximum") << 5 * GiB << 5 * GiB + 1 << true << false << 5 * GiB << 40.0 << "0%";
    QTest::newRow("8 TiB, a quarter") << 8.0 * 1024 * GiB << 2.0 * 1024 * GiB << true << true << 8.0 * 1024 * GiB
                                      << 2.0 * 1024 * GiB << "25%";
    // With the maximum refused, the bar keeps its 100, and a value of 80 is then taken as 80%.
    QTest::newRow("maximum 0 refused") << 0.0 << 80.0 << false << true << 100.0 << 80.0 << "80%";
    QTest::newRow("negative value refused") << 6 * GiB << -1.0 << true << false << 6 * GiB << 40.0 << "0%";
}

void TransferTest::progressBarBeyond4GiB()
{
    QFETCH(double, max);
    QFETCH(double, value);
    QFETCH(bool, maxTaken);
    QFETCH(bool, valueTaken);
    QFETCH(double, shownMax);
    QFETCH(double, shownValue);
    QFETCH(QString, text);
    ProgressBar bar;
    // A known start of 40 out of 100, so that after a refused call the former numbers can be
    // recognised.
    QVERIFY(bar.SetMax(100));
    QVERIFY(bar.SetValue(40));
    QCOMPARE(bar.SetMax(max), maxTaken);
    // The 40 is set once more under the new maximum, so the expected result does not depend on
    // what SetMax() does to a value already there.
    if (maxTaken)
        QVERIFY(bar.SetValue(40));
    QCOMPARE(bar.SetValue(value), valueTaken);
    QCOMPARE(bar.Max(), shownMax);
    QCOMPARE(bar.Value(), shownValue);
    QCOMPARE(bar.text(), text);
    // The widget's whole-number range must hold even at 8 TiB, which is far beyond an int.
    QVERIFY(bar.value() >= bar.minimum() && bar.value() <= bar.maximum());
}

void TransferTest::progressBarWordsShowRightToLeft_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<double>("value");
    // An empty bar, one filled in part and a full one, each in both directions, which makes six
    // rows.
    for (const double value : {0.0, 40.0, 100.0}) {
        QTest::addRow("left to right, %g%%", value) << Qt::LeftToRight << value;
        QTest::addRow("right to left, %g%%", value) << Qt::RightToLeft << value;
    }
}

// The words on the bar can be read in either direction, over the empty part and
// the filled one: the bar with its text differs from the bar without.
void TransferTest::progressBarWordsShowRightToLeft()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(double, value);
    ProgressBar bar;
    bar.setLayoutDirection(direction);
    bar.resize(300, 24);
    QVERIFY(bar.SetValue(value));
    // A row of wide letters, long enough to cover both strips compared below.
    bar.setCaption(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    // grab() draws the widget into a picture without it having to be on screen.
    const QImage withText = bar.grab().toImage();
    bar.setTextVisible(false);
    const QImage without = bar.grab().toImage();
    // The caption spans both parts at 40 %: each must show it.
    const auto differsWithin = [&](int fromX, int toX) {
        // Looks through the columns from fromX up to but not including toX and stops at the first
        // pixel that differs.
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < withText.height(); ++y)
                if (withText.pixel(x, y) != without.pixel(x, y))
                    return true;
        return false;
    };
    // At one picture pixel per unit the middle is 150, so the strips are 90 to 140 and 160 to 210.
    // At 40 % the filled part ends near 120 from the left or, right to left, near 180, so one
    // strip then holds both kinds of background.
    const int middle = withText.width() / 2;
    QVERIFY2(differsWithin(middle - 60, middle - 10), "no words on the left of the middle");
    QVERIFY2(differsWithin(middle + 10, middle + 60), "no words on the right of the middle");
}

// The class with Q_OBJECT stands in this source file, so its generated code is included below,
// after the class is complete.
QTEST_MAIN(TransferTest)
#include "tst_transfer.moc"
