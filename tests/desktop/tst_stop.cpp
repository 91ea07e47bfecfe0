// Stopping a transfer from either side, a peer that stops answering, partial
// files, the result lines and what the window shows meanwhile.
#include "Files.h"
#include "TestKit.h"

#include "core/Units.h"
#include "core/Words.h"
#include "desktop/ProgressBar.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

// Data bytes in a full chunk. On the wire the tag "File" comes before them, 2044 bytes in all.
constexpr qsizetype kChunk = 2040;

// Bytes that look random but depend on size and seed alone, so a test can make the same content
// again instead of keeping it. Each byte is drawn from 0 to 255.
QByteArray content(qint64 size, quint32 seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// Nothing runs in either direction and the window takes input. It does not promise that a new
// offer can be made: after a withdrawn offer this is true while cmdSend is still disabled.
bool idle(const PeerWindow *peer)
{
    return peer->session()->sendPhase() == Session::SendPhase::Idle
            && peer->session()->receivePhase() == Session::ReceivePhase::Idle && peer->takesInput();
}

// The session's clock and its stall watch, driven by hand.
struct HandClock
{
    // The session reads now through this object's address, so the object must not be copied or
    // moved while in use.
    explicit HandClock(Session *session)
        : session(session)
    {
        session->setClock([this] { return now; });
    }
    // Moves the time, then makes the watch look at it once, however long the step. The timer is
    // found by its object name, which the session has to keep.
    void advance(qint64 ms)
    {
        now += ms;
        QMetaObject::invokeMethod(session->findChild<QTimer *>(QStringLiteral("watchTimer")), "timeout");
    }
    Session *session;
    qint64 now = 1000;
};

} // namespace

// Two ways to get a peer: with RawSession the test itself speaks for the other side, message by
// message; Pair connects two whole programs. An offer is "Name", the file's name, a colon and its
// size. kWant accepts it, and each "File" chunk then waits for kKeep before the next one goes.
// kNope declines an offer or refuses a chunk, and kStop from the sender ends the transfer, whole
// or not.
class StopTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void senderStopsOnTheWire_data();
    void senderStopsOnTheWire();
    void receiverStopsOnTheWire_data();
    void receiverStopsOnTheWire();
    void withdrawnOffer_data();
    void withdrawnOffer();
    void stopBetweenTwoProgramsTellsBoth_data();
    void stopBetweenTwoProgramsTellsBoth();
    void stalledPeer_data();
    void stalledPeer();
    void offerShowsItsWait();

    void resultLinesCarryTheDigest_data();
    void resultLinesCarryTheDigest();
    void offerQuestionShowsTheSize_data();
    void offerQuestionShowsTheSize();
    void readableSizes_data();
    void readableSizes();
    void countsAgreeWithTheirNouns_data();
    void countsAgreeWithTheirNouns();
    void progressTellsBytesAndTimeLeft();
    void barWordsAreShownAsTheyAre();
    void openFolderAfterReceiving();
    void dialogsStartWherePeopleKeepFiles_data();
    void dialogsStartWherePeopleKeepFiles();
    void textTheWireCannotCarry();

private:
    // One folder for all tests and rows, not emptied between them, which is why names such as
    // both-%1.bin carry the row's value.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// A failure here skips the tests. The C locale keeps the numbers in the compared texts independent
// of the machine's own locale.
void StopTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale::c());
}

void StopTest::senderStopsOnTheWire_data()
{
    // Chunks that have left when Stop is clicked: with 3, the transcript must tell of 6120 of
    // 10000 bytes. With 4, only the short last chunk is still to come.
    QTest::addColumn<int>("chunksSent");
    // 10000 bytes: four full chunks and one of 1840.
    QTest::newRow("at the first chunk") << 1;
    QTest::newRow("in the middle") << 3;
    QTest::newRow("at the last chunk") << 4;
}

void StopTest::senderStopsOnTheWire()
{
    QFETCH(int, chunksSent);
    RawSession s;
    QVERIFY(s.start());
    const QString source = path(QStringLiteral("send-stop-%1.bin").arg(chunksSent));
    const QByteArray bytes = content(10000, chunksSent);
    QVERIFY(writeFile(source, bytes));
    QVERIFY(s.offer(source).startsWith("Name"));
    for (int i = 0; i < chunksSent; ++i) {
        // The acceptance releases the first chunk and each kKeep the next, so the loop ends with
        // its last chunk unanswered. That missing answer is the late one sent further down.
        s.raw.send(i == 0 ? kWant : kKeep);
        // Right for full chunks only, so chunksSent stops at 4: the fifth chunk would have 1840
        // bytes, not 2040.
        QCOMPARE(s.next(4 + kChunk), "File" + bytes.mid(i * kChunk, kChunk));
    }
    QVERIFY(!s.peer()->takesInput());
    QVERIFY(ui(s.peer()).cmdStop->isVisible() && ui(s.peer()).cmdStop->isEnabled());

    // The end message goes at once, in place of the next chunk.
    QTest::mouseClick(ui(s.peer()).cmdStop, Qt::LeftButton);
    QCOMPARE(s.next(kStop.size()), kStop);
    QVERIFY(idle(s.peer()));
    QVERIFY(ui(s.peer()).cmdStop->isHidden());
    QVERIFY(ui(s.peer()).cmdSend->isEnabled());
    // A new offer at once: the answer to the chunk sent before the stop, coming
    // late, is no acceptance of it.
    QCOMPARE(s.offer(source), "Name" + QFileInfo(source).fileName().toLatin1() + ":10000");
    s.raw.send(kKeep);
    // The empty result below means something only once the peer has dealt with the message.
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    QCOMPARE(s.peer()->session()->sendPhase(), Session::SendPhase::Offered);
    const QString text = transcript(s.peer());
    // The count takes in the chunk still unanswered at the stop: with 3 sent, only two had their
    // kKeep, yet 6120 bytes count.
    const QString sent = QStringLiteral("%1 of 10000 bytes were sent").arg(chunksSent * kChunk);
    QVERIFY2(text.contains(QStringLiteral("You stopped sending send-stop-%1.bin: %2").arg(chunksSent).arg(sent)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("INCOMPLETE (stopped by you)")), qPrintable(text));
    QVERIFY(text.contains(QString::fromLatin1(sha256(bytes.left(chunksSent * kChunk)))));
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);

    // Its real acceptance starts it from the first byte.
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + kChunk), "File" + bytes.left(kChunk));
}

void StopTest::receiverStopsOnTheWire_data()
{
    // Chunks answered with kKeep before the stop. At 0 the offer is accepted and no data has come
    // yet; at 4 the short last chunk is still missing.
    QTest::addColumn<int>("chunksTaken");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("at the first chunk") << 0 << false;
    QTest::newRow("in the middle") << 2 << true;
    QTest::newRow("at the last chunk") << 4 << false;
}

void StopTest::receiverStopsOnTheWire()
{
    QFETCH(int, chunksTaken);
    QFETCH(bool, byEscape);
    RawSession s;
    QVERIFY(s.start());
    const QString target = path(QStringLiteral("recv-stop-%1.bin").arg(chunksTaken));
    const QByteArray bytes = content(10000, 40 + chunksTaken);
    // Scripted before the offer is sent, because its arrival brings up both dialogs.
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};
    // The offered name and the saved one differ: the transcript's line names recv.bin, the files
    // on disk go by target.
    s.raw.send("Namerecv.bin:10000");
    QCOMPARE(s.next(kWant.size()), kWant);
    for (int i = 0; i < chunksTaken; ++i) {
        s.raw.send("File" + bytes.mid(i * kChunk, kChunk));
        QCOMPARE(s.next(kKeep.size()), kKeep);
    }
    QVERIFY(ui(s.peer()).cmdStop->isVisible());
    if (byEscape)
        QTest::keyClick(s.peer(), Qt::Key_Escape);
    else
        s.peer()->presenter().stop();
    // The window is free before the sender knows of the stop. A receiver speaks only in answer to
    // a chunk, so the refusal has to wait for the next one.
    QVERIFY(idle(s.peer()));

    // The next chunk is answered with the refusal, and nothing else goes out.
    const int next = chunksTaken * kChunk;
    s.raw.send("File" + bytes.mid(next, kChunk));
    QCOMPARE(s.next(kNope.size()), kNope);
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());

    // Data gathers in target.part, and the target's own name appears only for a whole file.
    QVERIFY(!QFile::exists(target));
    const QString text = transcript(s.peer());
    QVERIFY2(text.contains(QStringLiteral("You stopped receiving recv.bin: %1 of 10000 bytes were received").arg(next)),
             qPrintable(text));
    if (chunksTaken == 0) {
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
        QVERIFY2(text.contains(QStringLiteral("nothing arrived, so %1 was removed").arg(target)), qPrintable(text));
    } else {
        // The refused chunk is not in it: with 2 taken, 4080 bytes are kept though 6120 were sent.
        QCOMPARE(readFile(target + QStringLiteral(".part")), bytes.left(next));
        QVERIFY2(text.contains(QStringLiteral("kept as %1.part").arg(target)), qPrintable(text));
    }
    QVERIFY2(text.contains(QStringLiteral("INCOMPLETE (stopped by you)")), qPrintable(text));
}

// A peer that accepts late now waits for data, so it must be told kStop. One that declines late
// waits for nothing and gets no reply.
void StopTest::withdrawnOffer_data()
{
    QTest::addColumn<QByteArray>("lateAnswer");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("late acceptance ends at once") << kWant << kStop;
    QTest::newRow("late decline") << kNope << QByteArray();
}

void StopTest::withdrawnOffer()
{
    QFETCH(QByteArray, lateAnswer);
    QFETCH(QByteArray, reply);
    RawSession s;
    QVERIFY(s.start());
    const QString source = path(QStringLiteral("withdrawn.bin"));
    QVERIFY(writeFile(source, content(5000)));
    QVERIFY(s.offer(source).startsWith("Name"));
    // An offer alone leaves the window's input open; a running transfer closes it, as
    // senderStopsOnTheWire() checks.
    QVERIFY(s.peer()->takesInput());
    QVERIFY(ui(s.peer()).cmdStop->isVisible());

    QTest::keyClick(s.peer(), Qt::Key_Escape);
    QVERIFY(idle(s.peer()));
    QCOMPARE(s.sentUntilNow(), QByteArray()); // withdrawing says nothing
    // Until the peer answers, a new offer would take that answer for its own.
    QVERIFY(!ui(s.peer()).cmdSend->isEnabled());
    QCOMPARE(s.offer(source), QByteArray());

    s.raw.send(lateAnswer);
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), reply);
    QVERIFY(ui(s.peer()).cmdSend->isEnabled());
    const QString text = transcript(s.peer());
    QVERIFY2(text.contains(QStringLiteral("You withdrew the offer of withdrawn.bin")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Not sent: withdrawn.bin (4.9 KiB): you withdrew the offer.")),
             qPrintable(text));
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);

    // The next offer is answered as usual.
    QVERIFY(s.offer(source).startsWith("Name"));
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + kChunk), "File" + content(5000).left(kChunk));
}

void StopTest::stopBetweenTwoProgramsTellsBoth_data()
{
    QTest::addColumn<bool>("senderStops");
    QTest::newRow("sender stops") << true;
    QTest::newRow("receiver stops") << false;
}

// The server is Alice and sends, the client is Bob and receives. The file of 4194304 bytes takes
// 2057 chunks, so a stop soon after the first 100000 bytes falls well before the end.
void StopTest::stopBetweenTwoProgramsTellsBoth()
{
    QFETCH(bool, senderStops);
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    // The bool becomes 1 or 0 in the name, hence both-1.bin and both-0.bin in the texts below.
    const QString source = path(QStringLiteral("both-%1.bin").arg(senderStops));
    const QString target = path(QStringLiteral("both-target-%1.bin").arg(senderStops));
    const QByteArray bytes = content(4 << 20, 7);
    QVERIFY(writeFile(source, bytes));
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.savePaths = {target};
    // Stopped from the event loop once some of it has arrived, however fast the
    // rest would come: a poll of the bar could find the file whole already.
    PeerWindow *stopping = senderStops ? pair.server() : pair.client();
    // Set once and never cleared: later progress signals queue no second stop, and the second
    // transfer at the end, which sends the same signals, runs through.
    bool stopAsked = false;
    connect(pair.client()->session(), &Session::progressChanged, stopping, [&](qint64 done) {
        if (done > 100000 && !std::exchange(stopAsked, true))
            QMetaObject::invokeMethod(
                    stopping, [stopping] { stopping->presenter().stop(); }, Qt::QueuedConnection);
    });
    pair.server()->presenter().setFilePath(source);
    pair.server()->presenter().sendFile();
    QTRY_VERIFY(stopAsked);
    QTRY_VERIFY(idle(pair.server()) && idle(pair.client()));

    const QString sent = transcript(pair.server());
    const QString received = transcript(pair.client());
    const QString part = target + QStringLiteral(".part");
    QTRY_VERIFY(QFile::exists(part));
    const QByteArray kept = readFile(part);
    QVERIFY(!QFile::exists(target));
    // Fails if the stop came too late or before any data, in which case the checks below would
    // prove little.
    QVERIFY(kept.size() > 0 && kept.size() < bytes.size());
    QVERIFY(kept == bytes.left(kept.size()));
    const QString count = QStringLiteral("%1 of %2 bytes were").arg(kept.size()).arg(bytes.size());
    // Right as it is when the sender stops: what it sent before kStop arrives first, in order, and
    // is kept.
    qint64 sentBytes = kept.size();
    if (senderStops) {
        QVERIFY2(sent.contains(QStringLiteral("You stopped sending both-1.bin: ") + count + " sent"), qPrintable(sent));
        QVERIFY2(received.contains(QStringLiteral("Alice stopped sending both-1.bin: the file is incomplete, ") + count
                                   + " received; the part that arrived is kept as " + part),
                 qPrintable(received));
    } else {
        QVERIFY2(received.contains(QStringLiteral("You stopped receiving both-0.bin: ") + count + " received"),
                 qPrintable(received));
        // The sender counts what left it: what the receiver kept, and the chunk it
        // refused, which was on its way.
        const QRegularExpression told(
                QStringLiteral("Bob stopped the transfer of both-0.bin: (\\d+) of %1 bytes were sent")
                        .arg(bytes.size()));
        const QRegularExpressionMatch match = told.match(sent);
        QVERIFY2(match.hasMatch(), qPrintable(sent));
        sentBytes = match.captured(1).toLongLong();
        // One chunk is under way at a time, so with 102000 bytes kept the sender may tell of
        // 104040 at most.
        QVERIFY2(sentBytes >= kept.size() && sentBytes <= kept.size() + 2040, qPrintable(sent));
    }
    // Either side's stop is a line on both sides, not a box.
    QCOMPARE(pair.serverDialogs.count(Kind::Inform), 0);
    QCOMPARE(pair.clientDialogs.count(Kind::Inform), 0);
    // Each digest is of the bytes that side handled: sent, and kept.
    QVERIFY(sent.contains(QString::fromLatin1(sha256(bytes.left(sentBytes)))));
    QVERIFY(received.contains(QString::fromLatin1(sha256(kept))));

    // The answers still on their way disturb nothing: the next transfer is whole.
    const QString again = path(QStringLiteral("both-again-%1.bin").arg(senderStops));
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.savePaths = {again};
    pair.server()->presenter().setFilePath(source);
    pair.server()->presenter().sendFile();
    // The line "Received both-" can only come from this second transfer, as the first was stopped.
    // The limit is above the usual 5 s, since all 4 MiB have to pass.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(again) && idle(pair.server()) && idle(pair.client())
                                     && transcript(pair.client()).contains(QStringLiteral("Received both-")),
                             30000);
    QVERIFY(readFile(again) == bytes);
}

void StopTest::stalledPeer_data()
{
    QTest::addColumn<bool>("weSend");
    QTest::newRow("peer stops answering our chunks") << true;
    QTest::newRow("peer stops sending its chunks") << false;
}

// The raw peer falls silent in the middle of a transfer. Time passes only through clock, so the
// ten seconds are not waited for.
void StopTest::stalledPeer()
{
    QFETCH(bool, weSend);
    RawSession s;
    QVERIFY(s.start());
    HandClock clock(s.peer()->session());
    const QByteArray bytes = content(10000, 3);
    const QString file = path(QStringLiteral("stall-%1.bin").arg(weSend));
    if (weSend) {
        QVERIFY(writeFile(file, bytes));
        QVERIFY(s.offer(file).startsWith("Name"));
        s.raw.send(kWant);
        QCOMPARE(s.next(4 + kChunk), "File" + bytes.left(kChunk));
    } else {
        s.dialogs.answers = {Dialogs::Yes};
        s.dialogs.savePaths = {file};
        s.raw.send("Namestall.bin:10000");
        QCOMPARE(s.next(kWant.size()), kWant);
        s.raw.send("File" + bytes.left(kChunk));
        QCOMPARE(s.next(kKeep.size()), kKeep);
    }
    const QString notice = QStringLiteral("Raw has not answered for 10 s; Stop ends the transfer.");
    // The peer's last message came at 1000 on the hand clock, as nothing had moved it yet. At
    // 10999 there must be no notice, at 11000 there must be one.
    clock.advance(9999);
    QVERIFY(!transcript(s.peer()).contains(notice));
    clock.advance(1);
    QTRY_VERIFY(transcript(s.peer()).contains(notice));
    s.peer()->presenter().tickRateMeter();
    QVERIFY2(ui(s.peer()).PBar->text().endsWith(QStringLiteral("\u2013 no answer")),
             qPrintable(ui(s.peer()).PBar->text()));
    clock.advance(5000);
    QCOMPARE(transcript(s.peer()).count(notice), 1); // told once, not every second

    // The peer answers again: the transcript says so, and the transfer goes on.
    s.raw.send(weSend ? kKeep : "File" + bytes.mid(kChunk, kChunk));
    QCOMPARE(s.next(weSend ? 4 + kChunk : kKeep.size()), weSend ? "File" + bytes.mid(kChunk, kChunk) : kKeep);
    QTRY_VERIFY(transcript(s.peer()).contains(QStringLiteral("Raw answers again.")));
    QVERIFY(!s.peer()->session()->peerStalled());

    // Silent again; meanwhile nothing is sent or retried.
    clock.advance(10000);
    QTRY_COMPARE(transcript(s.peer()).count(notice), 2);
    QCOMPARE(s.raw.received, QByteArray());
    QVERIFY(!s.peer()->takesInput());
    QVERIFY(ui(s.peer()).cmdStop->isEnabled());
    s.peer()->presenter().stop();
    QVERIFY(idle(s.peer()));
    // A stopped sender says so at once. A stopped receiver keeps its two chunks, 4080 bytes, and
    // sends nothing, as there is no chunk to refuse.
    if (weSend) {
        QCOMPARE(s.next(kStop.size()), kStop);
    } else {
        QCOMPARE(readFile(file + QStringLiteral(".part")), bytes.left(2 * kChunk));
        QCOMPARE(s.sentUntilNow(), QByteArray());
    }
    // With nothing running, the watch rests.
    QVERIFY(!s.peer()->session()->findChild<QTimer *>(QStringLiteral("watchTimer"))->isActive());
    // advance() fires the signal even though the timer is stopped; the transcript must stay as it
    // is.
    clock.advance(20000);
    QCOMPARE(transcript(s.peer()).count(notice), 2);
}

void StopTest::offerShowsItsWait()
{
    RawSession s;
    QVERIFY(s.start());
    HandClock clock(s.peer()->session());
    const QString source = path(QStringLiteral("waits.bin"));
    QVERIFY(writeFile(source, content(3000)));
    QVERIFY(s.offer(source).startsWith("Name"));
    QVERIFY2(transcript(s.peer()).contains(
                     QStringLiteral("You offer waits.bin (2.9 KiB) to Raw and wait for the answer.")),
             qPrintable(transcript(s.peer())));
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("Waiting for Raw to answer: 0.0 s"));
    // advance() also renews the bar's text. The waits add up: 3000 and 62000 ms make 65 s, shown
    // as 1 min 05 s, where the shorter ones have a decimal.
    clock.advance(3000);
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("Waiting for Raw to answer: 3.0 s"));
    clock.advance(62000);
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("Waiting for Raw to answer: 1 min 05 s"));
    // An offer waits for its user: no stall notice.
    QVERIFY(!transcript(s.peer()).contains(QStringLiteral("has not answered")));
    s.raw.send(kNope);
    QTRY_VERIFY(idle(s.peer()));
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("Declined"));
}

void StopTest::resultLinesCarryTheDigest_data()
{
    QTest::addColumn<int>("size");
    // An empty file, a single byte, exactly one chunk, two chunks and 920 bytes, and 514 chunks
    // and 19 bytes.
    for (int size : {0, 1, 2040, 5000, (1 << 20) + 3})
        QTest::addRow("%d bytes", size) << size;
}

void StopTest::resultLinesCarryTheDigest()
{
    QFETCH(int, size);
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    const QString source = path(QStringLiteral("digest-%1.bin").arg(size));
    const QString target = path(QStringLiteral("digest-target-%1.bin").arg(size));
    const QByteArray bytes = content(size, size);
    QVERIFY(writeFile(source, bytes));
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.savePaths = {target};
    pair.server()->presenter().setFilePath(source);
    pair.server()->presenter().sendFile();
    QTRY_VERIFY(transcript(pair.server()).contains(QStringLiteral("*** Sent ")));
    QTRY_VERIFY(transcript(pair.client()).contains(QStringLiteral("*** Received ")));
    // Taken from the file as it lies on disk, so the digest in both lines is held against what was
    // really saved.
    const QString digest = QString::fromLatin1(sha256(readFile(target)));
    QCOMPARE(digest, QString::fromLatin1(sha256(bytes)));
    const QString sizeText = Units::size(size);
    const QString sent = transcript(pair.server());
    const QString received = transcript(pair.client());
    // Duration and rate cannot be foretold, so they are matched by shape, and the rate may be
    // missing. The size, and below it the path, are escaped, as a dot in them would stand for any
    // character. The last arg() fills its places in one pass, so a % in the path is not taken for
    // a place of its own.
    QVERIFY2(sent.contains(QRegularExpression(
                     QStringLiteral("\\*\\*\\* Sent digest-%1\\.bin: %2 in [0-9.]+ s( \\([^)]+/s\\))?\\. SHA-256 %3\n")
                             .arg(size)
                             .arg(QRegularExpression::escape(sizeText), digest))),
             qPrintable(sent));
    QVERIFY2(received.contains(QRegularExpression(
                     QStringLiteral("\\*\\*\\* Received digest-%1\\.bin: %2 in [0-9.]+ s( \\([^)]+/s\\))?, saved as "
                                    "%3\\. SHA-256 %4\n")
                             .arg(size)
                             .arg(QRegularExpression::escape(sizeText), QRegularExpression::escape(target), digest))),
             qPrintable(received));
    QVERIFY(!sent.contains(QStringLiteral("INCOMPLETE")) && !received.contains(QStringLiteral("INCOMPLETE")));
}

void StopTest::offerQuestionShowsTheSize_data()
{
    QTest::addColumn<QByteArray>("sizeText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << QByteArray("0") << " (0 bytes)";
    QTest::newRow("1") << QByteArray("1") << " (1 byte)";
    QTest::newRow("1023") << QByteArray("1023") << " (1023 bytes)";
    QTest::newRow("1024") << QByteArray("1024") << " (1.0 KiB)";
    QTest::newRow("5000") << QByteArray("5000") << " (4.9 KiB)";
    QTest::newRow("4.2 MiB") << QByteArray("4404019") << " (4.2 MiB)";
    // 1048575 / 1024 is 1023.999, which would round to 1024.0 KiB, so the next unit is used.
    QTest::newRow("just under 1 MiB") << QByteArray("1048575") << " (1.0 MiB)";
    // Three bytes above 5 GiB, too large for 32 bits.
    QTest::newRow("5 GiB") << QByteArray("5368709123") << " (5.0 GiB)";
    // An offer without a usable size is declined before anyone is asked.
    QTest::newRow("no number") << QByteArray("lots") << "(not asked)";
    QTest::newRow("empty") << QByteArray("") << "(not asked)";
}

void StopTest::offerQuestionShowsTheSize()
{
    QFETCH(QByteArray, sizeText);
    QFETCH(QString, shown);
    RawSession s;
    QVERIFY(s.start());
    s.dialogs.answers = {Dialogs::No};
    s.raw.send("Namereport.txt:" + sizeText);
    // The user's No and a refusal without a question look alike on the wire; the number of
    // questions asked tells them apart.
    QCOMPARE(s.next(kNope.size()), kNope);
    if (shown == QLatin1String("(not asked)")) {
        QCOMPARE(s.dialogs.count(Kind::Ask), 0);
        return;
    }
    QCOMPARE(s.dialogs.lastText(Kind::Ask),
             QStringLiteral("Raw wants to send you [report.txt]%1.  Do you wish to receive this file?").arg(shown));
}

void StopTest::readableSizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 bytes";
    QTest::newRow("1") << qint64(1) << "1 byte";
    QTest::newRow("1023") << qint64(1023) << "1023 bytes";
    QTest::newRow("1024") << qint64(1024) << "1.0 KiB";
    QTest::newRow("1536") << qint64(1536) << "1.5 KiB";
    // 1048525 / 1024 is 1023.9502, which rounds to 1024.0 and so moves up a unit; one byte less
    // gives 1023.9492 and stays at 1023.9 KiB.
    QTest::newRow("rounds up to the next unit") << qint64(1048525) << "1.0 MiB";
    QTest::newRow("stays below it") << qint64(1048524) << "1023.9 KiB";
    QTest::newRow("200 MB") << qint64(200000000) << "190.7 MiB";
    // The cast comes before the multiplication, as five times 2^30 does not fit an int; in the row
    // below, 2^40 needs it for the shift already.
    QTest::newRow("5 GiB") << qint64(5) * (1 << 30) << "5.0 GiB";
    QTest::newRow("8 TiB") << qint64(8) * (qint64(1) << 40) << "8.0 TiB";
}

void StopTest::readableSizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(Units::size(bytes), text);
}

// The noun follows the number next to it and the verb the number handled: "1 of 5000 bytes was",
// but "0 of 1 byte were". Zero takes the plural. The texts are made while the table is filled; the
// test function only compares them.
void StopTest::countsAgreeWithTheirNouns_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("text");
    QTest::newRow("no file") << Words::files(0) << "0 files";
    QTest::newRow("one file") << Words::files(1) << "1 file";
    QTest::newRow("two files") << Words::files(2) << "2 files";
    QTest::newRow("one byte of many") << Words::partSent(1, 5000) << "1 of 5000 bytes was sent";
    QTest::newRow("none of one byte") << Words::partReceived(0, 1) << "0 of 1 byte were received";
    QTest::newRow("many of many") << Words::partSent(4080, 5000) << "4080 of 5000 bytes were sent";
    QTest::newRow("one link") << Words::linksOrSpecialFiles(1) << "1 link or special file";
    QTest::newRow("links") << Words::linksOrSpecialFiles(3) << "3 links and special files";
    QTest::newRow("past an int") << Words::bytes(qint64(1) << 40) << "1099511627776 bytes";
    QTest::newRow("one line's end") << Words::charactersNotShown(1) << "[1 more character of this line is not shown]";
    QTest::newRow("lines' ends") << Words::charactersNotShown(7) << "[7 more characters of this line are not shown]";
}

void StopTest::countsAgreeWithTheirNouns()
{
    QFETCH(QString, made);
    QFETCH(QString, text);
    QCOMPARE(made, text);
}

void StopTest::progressTellsBytesAndTimeLeft()
{
    RawSession s;
    QVERIFY(s.start());
    HandClock clock(s.peer()->session());
    // With the window's own timer stopped, no tick comes between the messages and adds the time
    // left too early.
    ui(s.peer()).tmrKBps->stop();
    const QString target = path(QStringLiteral("progress.bin"));
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};
    // 8160 bytes are 7.97 KiB, shown as 8.0, and one chunk is 1.99 KiB, shown as 2.0 and exactly
    // 25%.
    const QByteArray bytes = content(4 * kChunk, 5);
    s.raw.send("Nameprogress.bin:" + QByteArray::number(bytes.size()));
    QCOMPARE(s.next(kWant.size()), kWant);
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("0% \u2013 0 bytes of 8.0 KiB"));
    s.raw.send("File" + bytes.left(kChunk));
    QCOMPARE(s.next(kKeep.size()), kKeep);
    // Percentage and bytes from the same reading, also between ticks.
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("25% \u2013 2.0 KiB of 8.0 KiB"));
    // A quarter in 2 s: 6 s left at that rate, shown at the next tick.
    clock.now += 2000;
    // 2040 bytes in 2 s are 1020 a second; the 6120 still missing take 6 s.
    s.peer()->presenter().tickRateMeter();
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("25% \u2013 2.0 KiB of 8.0 KiB \u2013 6.0 s left"));
    // Disabled, the rate label keeps its text and its colours.
    QVERIFY(!ui(s.peer()).lblKBps->isEnabled());
    QCOMPARE(ui(s.peer()).lblKBps->text(), QStringLiteral("KBps:"));
    const QPalette palette = ui(s.peer()).lblKBps->palette();
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::WindowText),
             palette.color(QPalette::Active, QPalette::WindowText));
    // kStop also ends a whole transfer. Only the count tells the two apart: 2040 of 8160 bytes
    // means stopped, 100 of 100 in the next test means done.
    s.raw.send(kStop);
    QTRY_VERIFY(idle(s.peer()));
    // The bar tells how the transfer ended until the next one.
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("Stopped at 25% \u2013 2.0 KiB of 8.0 KiB"));
}

// A completed transfer says so on the bar; a peer's name on it is not read as the
// bar's own placeholders.
void StopTest::barWordsAreShownAsTheyAre()
{
    RawSession s;
    // open() instead of start(), as the test sends the greeting itself, with a nickname made of
    // the placeholders QProgressBar fills in its format.
    QVERIFY(s.open());
    QVERIFY(s.arrive("Nick%p %v %m"));
    // Let in: our greeting.
    QCOMPARE(s.next(9), QByteArray("NickAlice"));
    QVERIFY(s.arrive("Chatready"));
    const QString target = path(QStringLiteral("words.bin"));
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};
    s.raw.send("Namewords.bin:100");
    QCOMPARE(s.next(kWant.size()), kWant);
    s.raw.send("File" + content(100, 3));
    QCOMPARE(s.next(kKeep.size()), kKeep);
    s.raw.send(kStop);
    QTRY_VERIFY(idle(s.peer()));
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("Done \u2013 100 bytes"));

    const QString source = path(QStringLiteral("offered.bin"));
    QVERIFY(writeFile(source, content(10)));
    QVERIFY(s.offer(source).startsWith("Name"));
    QCOMPARE(ui(s.peer()).PBar->text(), QStringLiteral("Waiting for %p %v %m to answer: 0.0 s"));
}

void StopTest::openFolderAfterReceiving()
{
    RawSession s;
    QVERIFY(s.start());
    QVERIFY(ui(s.peer()).cmdOpenFolder->isHidden());
    QDir(m_dir.path()).mkpath(QStringLiteral("inbox"));
    const QString target = path(QStringLiteral("inbox/open.bin"));
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {target};
    s.raw.send("Nameopen.bin:3");
    QCOMPARE(s.next(kWant.size()), kWant);
    s.raw.send("Fileabc");
    QCOMPARE(s.next(kKeep.size()), kKeep);
    s.raw.send(kStop);
    QTRY_VERIFY(idle(s.peer()));
    QVERIFY(!ui(s.peer()).cmdOpenFolder->isHidden());
    QTest::mouseClick(ui(s.peer()).cmdOpenFolder, Qt::LeftButton);
    QCOMPARE(s.dialogs.count(Kind::Folder), 1);
    QCOMPARE(s.dialogs.lastText(Kind::Folder), path(QStringLiteral("inbox")));
    QVERIFY(!transcript(s.peer()).contains(QStringLiteral("No program to open folders")));
    // Without a program to show it, the transcript says where the file is.
    s.dialogs.folderOpens = false;
    QTest::mouseClick(ui(s.peer()).cmdOpenFolder, Qt::LeftButton);
    QVERIFY2(transcript(s.peer()).endsWith(
                     QStringLiteral("*** No program to open folders was found here. The file is at %1\n").arg(target)),
             qPrintable(transcript(s.peer())));
    // The added buttons take free space: none of the window's own controls is covered.
    for (QWidget *control : s.peer()->controls()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A button intersects itself, so the two added ones must not be direct children of
        // controls(), or this fails.
        QVERIFY(!control->geometry().intersects(ui(s.peer()).cmdOpenFolder->geometry()));
        QVERIFY(!control->geometry().intersects(ui(s.peer()).cmdStop->geometry()));
    }
}

void StopTest::dialogsStartWherePeopleKeepFiles_data()
{
    QTest::addColumn<bool>("downloadsExist");
    QTest::newRow("with a download folder") << true;
    QTest::newRow("without one") << false;
}

void StopTest::dialogsStartWherePeopleKeepFiles()
{
    QFETCH(bool, downloadsExist);
    // A home of the test's own, without a user-dirs file: downloads go to ~/Downloads.
    const QString home = path(QStringLiteral("home-%1").arg(downloadsExist));
    QDir().mkpath(home);
    // The variables belong to the whole process. The guard below puts them back also when a check
    // fails and returns early, or the later tests would run in this home.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    if (downloadsExist)
        QDir().mkpath(home + QStringLiteral("/Downloads"));
    // Qt names ~/Downloads whether or not it exists, so the program has to look for itself and
    // fall back to home, as first expects in the second row.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), home + QStringLiteral("/Downloads"));
    const QString first = downloadsExist ? home + QStringLiteral("/Downloads") : home;
    RawSession s;
    QVERIFY(s.start());
    QDir(m_dir.path()).mkpath(QStringLiteral("chosen"));
    const QString target = path(QStringLiteral("chosen/one.txt"));
    s.dialogs.answers = {Dialogs::Yes, Dialogs::Yes};
    // An empty save path is a cancelled dialog: the second offer gets a Yes and is declined all
    // the same, with kNope.
    s.dialogs.savePaths = {target, QString()};
    s.raw.send("Nameone.txt:0");
    QCOMPARE(s.next(kWant.size()), kWant);
    QCOMPARE(s.dialogs.lastText(Kind::Save), QDir(first).filePath(QStringLiteral("one.txt")));
    // An empty file is sent here as one chunk without data, and it is answered like any other.
    s.raw.send("File");
    QCOMPARE(s.next(kKeep.size()), kKeep);
    s.raw.send(kStop);
    QTRY_VERIFY(idle(s.peer()));
    s.raw.send("Nametwo.txt:0");
    QCOMPARE(s.next(kNope.size()), kNope);
    // one.txt was saved in chosen/, so the next proposal is that folder with the new name.
    QCOMPARE(s.dialogs.lastText(Kind::Save), path(QStringLiteral("chosen/two.txt")));

    // Select File: home, then the file last chosen; a cancel keeps it.
    const QString picked = path(QStringLiteral("chosen/picked.bin"));
    s.dialogs.openPaths = {picked};
    s.peer()->presenter().selectFile();
    QCOMPARE(s.dialogs.lastText(Kind::Open), home);
    QTRY_COMPARE(ui(s.peer()).txtFile->text(), picked);
    s.peer()->presenter().selectFile();
    QCOMPARE(s.dialogs.lastText(Kind::Open), picked);
    // Waits for the cancel to be reported; the path in the box could otherwise be compared before
    // the reply had any effect.
    QTRY_COMPARE(s.dialogs.replied.count(Kind::Open), 2);
    QCOMPARE(ui(s.peer()).txtFile->text(), picked);
}

void StopTest::textTheWireCannotCarry()
{
    RawSession s;
    QVERIFY(s.start());
    s.peer()->presenter().setChatDraft(QStringLiteral("na\u0109e \u20ac \u4e2d"));
    s.peer()->presenter().sendChat();
    QVERIFY(s.raw.waitForBytes(12));
    QCOMPARE(s.raw.take(12), QByteArray("Chatna?e \x80 ?"));
    QCOMPARE(transcript(s.peer()),
             QStringLiteral("Alice:\tna?e \u20ac ?\n"
                            "*** Some characters of that line cannot be sent; Raw reads it as shown above.\n"));
    // A line the code page carries whole gets no notice.
    s.peer()->presenter().setChatDraft(QStringLiteral("caf\u00e9"));
    s.peer()->presenter().sendChat();
    QVERIFY(s.raw.waitForBytes(8));
    QCOMPARE(s.raw.take(8), QByteArray("Chatcaf\xe9"));
    // Ending with the line itself means that no notice came after it.
    QVERIFY(transcript(s.peer()).endsWith(QStringLiteral("Alice:\tcaf\u00e9\n")));
}

QTEST_MAIN(StopTest)
#include "tst_stop.moc"
