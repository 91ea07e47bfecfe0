// The session core on a real connection, without any widget: a hand-written peer
// on the other end sends exact bytes.
#include "MemorySession.h"
#include "RawPeer.h"
#include "ScriptedUser.h"
#include "TestLink.h"
#include "WiredSession.h"

#include "adapters/SocketControl.h"
#include "core/Channel.h"
#include "core/DiskRoom.h"
#include "core/IncomingTransfer.h"
#include "core/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <sys/stat.h>

using namespace TestKit;
using Kind = ScriptedUser::Kind;

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + i / 241);
    return bytes;
}

// A peer that never reads: a raw socket that stops taking what arrives.
void stopReading(RawPeer &raw)
{
    QObject::disconnect(&raw.socket, &QTcpSocket::readyRead, nullptr, nullptr);
    raw.socket.setReadBufferSize(1);
    raw.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

} // namespace

class SessionCoreTest : public QObject
{
    Q_OBJECT
private slots:
    void closedSessionHoldsEverythingUntilItOpens();
    void whatArrivesWhileAskedIsBounded_data();
    void whatArrivesWhileAskedIsBounded();
    void everyEndWhileAQuestionIsOpen_data();
    void everyEndWhileAQuestionIsOpen();
    void bytesWithoutATagAreShown_data();
    void bytesWithoutATagAreShown();
    void theDiskKeepsItsRoomInEveryMode_data();
    void theDiskKeepsItsRoomInEveryMode();
    void quietMeansTheSocketIsEmptyToo();
    void whatArrivedBeforeTheEndComesBeforeTheNotice();
    void peerLeavingWhileTheOfferQuestionIsOpen();
    void peersStopDuringOurSendingLeavesItRunning();
    void arrivalsDuringABoxAreHandledWhenItCloses();
    void bothSidesReportTheSameDigest_data();
    void bothSidesReportTheSameDigest();
    void declinedOfferIsReportedOnBothSides();
    void awaitedAnswersFollowWhatWasSent();
    void receiveGoesIntoAPartUntilWhole_data();
    void receiveGoesIntoAPartUntilWhole();
    void shortChunkKeepsTheEndTextOut_data();
    void shortChunkKeepsTheEndTextOut();
    void endTextInsideASplitChunkIsData();
    void unexpectedChunksEndTheReceive_data();
    void unexpectedChunksEndTheReceive();
    void fileThatCannotBeMadeKeepsNothing();
    void aThousandFilesEndSavingWithoutAQuestion();
    void peerLeavingDuringTheSaveDialog();
    void stallIsToldOnce();
    void unreadAnswersStopTheHandling();
    void acknowledgementsAheadOfTheChunksEndTheTransfer();
    void doubledAcknowledgementsEndTheTransfer();
    void completedOnlyOnceTheEndHasGoneOut_data();
    void completedOnlyOnceTheEndHasGoneOut();
    void aListSendsOnlyWhatWasChosen_data();
    void aListSendsOnlyWhatWasChosen();
};

void SessionCoreTest::quietMeansTheSocketIsEmptyToo()
{
    WiredSession w;
    QVERIFY(w.start());
    Alarm *quiet = w.quietTimer();
    QVERIFY(quiet);
    w.raw.send("ChatHel");
    QTRY_VERIFY(quiet->isActive());

    // The rest reaches the socket, but the session is not told (as when its handler
    // was busy); then the quiet period runs out.
    quiet->stop();
    w.link->blockSignals(true);
    w.raw.send("lo");
    QTRY_VERIFY(w.link->BytesWaiting() >= 2);
    w.link->blockSignals(false);
    QMetaObject::invokeMethod(quiet, "timeout");

    // Bytes were still waiting, so the stream was not quiet: the line goes on.
    w.raw.send("!");
    QTRY_COMPARE(w.lines, QStringList{QStringLiteral("Raw:\tHello!")});
}

void SessionCoreTest::whatArrivedBeforeTheEndComesBeforeTheNotice()
{
    WiredSession w;
    QVERIFY(w.start());
    QSignalSpy left(&w.session, &Session::peerLeft);
    w.raw.send("Chatbye now");
    w.raw.socket.disconnectFromHost();
    QVERIFY(left.wait(5000));
    QCOMPARE(w.lines, QStringList({QStringLiteral("Raw:\tbye now"), QStringLiteral("*** Raw has left.")}));
}

void SessionCoreTest::peerLeavingWhileTheOfferQuestionIsOpen()
{
    WiredSession w;
    QVERIFY(w.start());
    QTemporaryDir dir;
    w.user.answers = {true};
    w.user.savePaths = {dir.filePath(QStringLiteral("x.txt"))};
    w.user.whileAsking = [&] {
        QSignalSpy left(&w.session, &Session::peerLeft);
        w.raw.socket.disconnectFromHost();
        QVERIFY(left.wait(5000));
    };
    w.raw.send("Namex.txt:5");
    QTRY_COMPARE(w.user.count(Kind::Ask), 1);
    // A Yes to a peer that has gone starts nothing.
    QCOMPARE(w.user.count(Kind::Save), 0);
    QCOMPARE(w.session.receivePhase(), Session::ReceivePhase::Idle);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.txt"))));
}

void SessionCoreTest::peersStopDuringOurSendingLeavesItRunning()
{
    WiredSession w;
    QVERIFY(w.start());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("five.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();

    w.session.SendFile(path);
    QVERIFY(w.raw.waitForBytes(17));
    QCOMPARE(w.raw.take(17), QByteArray("Namefive.bin:5000"));
    w.raw.send("OKOK i want the file");
    QVERIFY(w.raw.waitForBytes(2044));
    w.raw.take(2044);
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Sending);

    // A peer's end message concerns its own sending, not ours.
    w.raw.send("Stop the maddness!");
    w.raw.send("Chatsync");
    QTRY_VERIFY(w.lines.contains(QStringLiteral("Raw:\tsync")));
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Sending);
    QVERIFY(w.session.isTransferring());
    QCOMPARE(w.progress.last(), qMakePair(qint64(2040), qint64(5000)));

    w.raw.send("OKOK keep sending!");
    QVERIFY(w.raw.waitForBytes(2044));
    QCOMPARE(w.raw.take(4), QByteArray("File"));
}

void SessionCoreTest::arrivalsDuringABoxAreHandledWhenItCloses()
{
    WiredSession w;
    QVERIFY(w.start());
    w.user.answering = ScriptedUser::Answering::WhenTold;
    QTemporaryDir dir;
    w.raw.send("Nametheirs.txt:3");
    QTRY_VERIFY(w.user.questionOpen());
    QVERIFY(w.user.lastText(Kind::Ask).contains(QLatin1String("[theirs.txt]")));

    // While the question is open, what comes is held: shown once it is answered.
    w.raw.send("Chatwhile you think");
    const qint64 handled = w.session.bytesHandled();
    QTest::qWait(50);
    QCOMPARE(w.session.bytesHandled(), handled);
    QVERIFY(!w.lines.contains(QStringLiteral("Raw:\twhile you think")));
    w.user.answerOpen(); // no
    QTRY_VERIFY(w.lines.contains(QStringLiteral("Raw:\twhile you think")));
    QTRY_COMPARE(w.raw.received, QByteArray("Nope dont want it!"));
}

void SessionCoreTest::bothSidesReportTheSameDigest_data()
{
    QTest::addColumn<int>("size");
    for (int size : {0, 1, 2039, 2040, 2041, 5000, 300000})
        QTest::addRow("%d bytes", size) << size;
}

void SessionCoreTest::bothSidesReportTheSameDigest()
{
    QFETCH(int, size);
    SessionPair pair;
    QVERIFY(pair.connect());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < size; ++i)
        file.putChar(char(i * 7 + i / 251));
    file.close();
    pair.clientUser.answers = {true};
    pair.clientUser.savePaths = {target};

    pair.server.SendFile(source);
    QTRY_COMPARE(pair.serverReports.size(), 1);
    QTRY_COMPARE(pair.clientReports.size(), 1);
    const TransferReport sent = pair.serverReports.first();
    const TransferReport received = pair.clientReports.first();
    QCOMPARE(sent.outcome, TransferReport::Outcome::Completed);
    QCOMPARE(received.outcome, TransferReport::Outcome::Completed);
    QCOMPARE(sent.direction, TransferReport::Direction::Sent);
    QCOMPARE(received.direction, TransferReport::Direction::Received);
    QCOMPARE(sent.bytes, qint64(size));
    QCOMPARE(received.bytes, qint64(size));
    QCOMPARE(received.size, std::optional<qint64>(size));
    QCOMPARE(received.path, target);
    QCOMPARE(sent.fileName, QStringLiteral("source.bin"));
    QCOMPARE(sent.sha256, fileDigest(source));
    QCOMPARE(received.sha256, fileDigest(target));
    QCOMPARE(sent.sha256, received.sha256);
}

void SessionCoreTest::declinedOfferIsReportedOnBothSides()
{
    SessionPair pair;
    QVERIFY(pair.connect());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("no.txt"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nope");
    file.close();
    pair.clientUser.answers = {false};
    pair.server.SendFile(source);
    QTRY_COMPARE(pair.serverReports.size(), 1);
    QTRY_COMPARE(pair.clientReports.size(), 1);
    QCOMPARE(pair.serverReports.first().outcome, TransferReport::Outcome::Declined);
    QCOMPARE(pair.clientReports.first().outcome, TransferReport::Outcome::Declined);
    QCOMPARE(pair.serverReports.first().bytes, 0);
}

// Each "OKOK" or "Nope" answers the oldest message of ours still owed an answer.
void SessionCoreTest::awaitedAnswersFollowWhatWasSent()
{
    using A = AwaitedAnswer::Kind;
    WiredSession w;
    QVERIFY(w.start());
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.bin"));
    const QString second = dir.filePath(QStringLiteral("second.bin"));
    QVERIFY(writeBytes(first, QByteArray(5000, 'a')));
    QVERIFY(writeBytes(second, QByteArray(10, 'b')));

    w.session.SendFile(first);
    QVERIFY(w.raw.waitForBytes(18));
    w.raw.take(18);
    QCOMPARE(w.session.awaitedAnswers(), QList<A>{A::Offer});
    w.raw.send("OKOK i want the file");
    QVERIFY(w.raw.waitForBytes(2044));
    w.raw.take(2044);
    QCOMPARE(w.session.awaitedAnswers(), QList<A>{A::Chunk});

    // Our stop: the chunk on its way is still owed its answer, before the new offer's.
    w.session.stop();
    QCOMPARE(w.session.awaitedAnswers(), QList<A>{A::StoppedChunk});
    w.session.SendFile(second);
    QCOMPARE(w.session.awaitedAnswers(), (QList<A>{A::StoppedChunk, A::Offer}));
    QVERIFY(w.raw.waitForBytes(18 + 17));
    QCOMPARE(w.raw.take(18 + 17), QByteArray("Stop the maddness!Namesecond.bin:10"));
    // The peer refuses the stopped chunk: that is no answer to the new offer.
    w.raw.send("Nope dont want it!");
    QTRY_COMPARE(w.session.awaitedAnswers(), QList<A>{A::Offer});
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Offered);
    QCOMPARE(w.user.count(Kind::Inform), 0);

    // Withdrawn: its answer is still owed, and it ends the transfer at once.
    w.session.stop();
    QCOMPARE(w.session.awaitedAnswers(), QList<A>{A::WithdrawnOffer});
    QVERIFY(!w.session.readyToOffer());
    w.raw.send("OKOK i want the file");
    QTRY_VERIFY(w.session.awaitedAnswers().isEmpty());
    QVERIFY(w.raw.waitForBytes(18));
    QCOMPARE(w.raw.take(18), QByteArray("Stop the maddness!"));
    QVERIFY(w.session.readyToOffer());
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Idle);
}

// The bytes go into "name.part"; only a whole file takes the chosen name, and a
// file it replaces stays as it was until then.
void SessionCoreTest::receiveGoesIntoAPartUntilWhole_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("replacing");
    for (const char *end : {"complete", "our stop", "their stop", "peer left", "closed here"}) {
        QTest::addRow("%s, new file", end) << QString::fromLatin1(end) << false;
        QTest::addRow("%s, replacing", end) << QString::fromLatin1(end) << true;
    }
}

void SessionCoreTest::receiveGoesIntoAPartUntilWhole()
{
    QFETCH(QString, end);
    QFETCH(bool, replacing);
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.iso"));
    const QString part = target + QStringLiteral(".part");
    const QByteArray old("the old, whole file");
    if (replacing)
        QVERIFY(writeBytes(target, old));
    const QByteArray bytes = patterned(3000);
    w.user.answers = {true};
    w.user.savePaths = {target};
    w.raw.send("Namebig.iso:3000");
    QVERIFY(w.raw.waitForBytes(20));
    QCOMPARE(w.raw.take(20), QByteArray("OKOK i want the file"));
    w.raw.send("File" + bytes.left(2040));
    QVERIFY(w.raw.waitForBytes(18));
    w.raw.take(18);
    QCOMPARE(readBytes(target), replacing ? old : QByteArray("<none>"));
    // Written out in blocks: the part holds the chunk once the receive ends.
    QVERIFY(QFile::exists(part));

    if (end == QLatin1String("complete")) {
        w.raw.send("File" + bytes.mid(2040) + "Stop the maddness!");
        QTRY_COMPARE(reports.size(), 1);
        QCOMPARE(reports.first().outcome, TransferReport::Outcome::Completed);
        QCOMPARE(reports.first().path, target);
        QCOMPARE(readBytes(target), bytes);
        QVERIFY(!QFile::exists(part));
        return;
    }
    if (end == QLatin1String("our stop"))
        w.session.stop();
    else if (end == QLatin1String("their stop"))
        w.raw.send("Stop the maddness!");
    else if (end == QLatin1String("peer left"))
        w.raw.socket.disconnectFromHost();
    else
        w.session.close();
    QTRY_COMPARE(reports.size(), 1);
    QVERIFY(reports.first().outcome != TransferReport::Outcome::Completed);
    QCOMPARE(reports.first().path, part);
    QCOMPARE(readBytes(part), bytes.left(2040));
    QCOMPARE(readBytes(target), replacing ? old : QByteArray("<none>"));
    QVERIFY2(w.lines.join(u'\n').contains(QStringLiteral("kept as %1").arg(part)), qPrintable(w.lines.join(u'\n')));
    QVERIFY2(reports.first().summary().contains(QStringLiteral("kept as %1").arg(part)),
             qPrintable(reports.first().summary()));
}

// A sender that ends inside a chunk: what came before the end text is kept, the
// end text never goes into the file, and the short chunk is not answered.
void SessionCoreTest::shortChunkKeepsTheEndTextOut_data()
{
    QTest::addColumn<int>("tail");
    QTest::newRow("end text overlaps the chunk's length") << 910;
    QTest::newRow("arrival shorter than the chunk") << 820;
    QTest::newRow("nothing of the chunk") << 0;
}

void SessionCoreTest::shortChunkKeepsTheEndTextOut()
{
    QFETCH(int, tail);
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("mid.bin"));
    const QByteArray bytes = patterned(5000);
    w.user.answers = {true};
    w.user.savePaths = {target};
    w.raw.send("Namemid.bin:5000");
    QVERIFY(w.raw.waitForBytes(20));
    w.raw.take(20);
    for (int i = 0; i < 2; ++i) {
        w.raw.send("File" + bytes.mid(qsizetype(i) * 2040, 2040));
        QVERIFY(w.raw.waitForBytes(18));
        QCOMPARE(w.raw.take(18), QByteArray("OKOK keep sending!"));
    }
    w.raw.send("File" + bytes.mid(4080, tail) + "Stop the maddness!");
    QTRY_COMPARE(reports.size(), 1);
    QCOMPARE(reports.first().outcome, TransferReport::Outcome::Stopped);
    QCOMPARE(reports.first().bytes, qint64(4080 + tail));
    QCOMPARE(readBytes(target + QStringLiteral(".part")), bytes.left(4080 + tail));
    QVERIFY(!QFile::exists(target));
    QVERIFY(reports.first().summary().startsWith(QLatin1String("INCOMPLETE")));
    w.raw.socket.waitForReadyRead(50);
    QCOMPARE(w.raw.received, QByteArray());
}

// A chunk that holds the end text, split by the network just after it: the session
// waits out any split before it takes the end, and the rest makes it data.
void SessionCoreTest::endTextInsideASplitChunkIsData()
{
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("split.bin"));
    QByteArray bytes = patterned(5000);
    bytes.replace(982, 18, "Stop the maddness!");
    w.user.answers = {true};
    w.user.savePaths = {target};
    w.raw.send("Namesplit.bin:5000");
    QVERIFY(w.raw.waitForBytes(20));
    w.raw.take(20);
    w.raw.send("File" + bytes.left(1000));
    Alarm *quiet = w.quietTimer();
    QTRY_VERIFY(quiet->isActive() && quiet->interval() == MessageSplitter::kEndQuietMs);
    w.raw.send(bytes.mid(1000, 1040));
    QVERIFY(w.raw.waitForBytes(18));
    QCOMPARE(w.raw.take(18), QByteArray("OKOK keep sending!"));
    w.raw.send("File" + bytes.mid(2040, 2040));
    QVERIFY(w.raw.waitForBytes(18));
    QCOMPARE(w.raw.take(18), QByteArray("OKOK keep sending!"));
    w.raw.send("File" + bytes.mid(4080) + "Stop the maddness!");
    QTRY_COMPARE(reports.size(), 1);
    QCOMPARE(reports.first().outcome, TransferReport::Outcome::Completed);
    QCOMPARE(readBytes(target), bytes);
}

// Only the chunks the offer announced are answered: anything after the last one
// ends the receive, unanswered.
void SessionCoreTest::unexpectedChunksEndTheReceive_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::newRow("a chunk after the last one") << QByteArray("File");
    QTest::newRow("a full chunk after the last one") << "File" + QByteArray(2040, 'z');
    QTest::newRow("bytes past the offered size") << QByteArray("xyz");
}

void SessionCoreTest::unexpectedChunksEndTheReceive()
{
    QFETCH(QByteArray, extra);
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    w.user.answers = {true};
    w.user.savePaths = {target};
    w.raw.send("Namea.txt:5");
    QVERIFY(w.raw.waitForBytes(20));
    w.raw.take(20);
    w.raw.send("Filehello");
    QVERIFY(w.raw.waitForBytes(18));
    QCOMPARE(w.raw.take(18), QByteArray("OKOK keep sending!"));
    w.raw.send(extra);
    QTRY_COMPARE(reports.size(), 1);
    QCOMPARE(reports.first().outcome, TransferReport::Outcome::Failed);
    QCOMPARE(w.session.receivePhase(), Session::ReceivePhase::Idle);
    QVERIFY2(w.lines.join(u'\n').contains(QLatin1String("against the protocol")), qPrintable(w.lines.join(u'\n')));
    QCOMPARE(readBytes(target + QStringLiteral(".part")), QByteArray("hello"));
    // More of the same is not answered either.
    const qint64 handled = w.session.bytesHandled();
    w.raw.send("File" + QByteArray(2040, 'y'));
    QTRY_VERIFY(w.session.bytesHandled() >= handled + 2044);
    w.raw.send("Chatstill here");
    QTRY_VERIFY2(w.lines.contains(QStringLiteral("Raw:\tstill here")), qPrintable(w.lines.join(u'\n')));
    QCOMPARE(w.raw.received, QByteArray());
}

// A file that could not be made: nothing was received and nothing is kept.
void SessionCoreTest::fileThatCannotBeMadeKeepsNothing()
{
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    w.user.answers = {true};
    w.user.savePaths = {dir.filePath(QStringLiteral("gone/mid.bin"))};
    w.raw.send("Namemid.bin:5");
    QVERIFY(w.raw.waitForBytes(18));
    QCOMPARE(w.raw.take(18), QByteArray("Nope dont want it!"));
    QTRY_COMPARE(reports.size(), 1);
    const QString line = reports.first().summary();
    QVERIFY2(line.contains(QStringLiteral("could not be saved: %1").arg(QString::fromLocal8Bit(strerror(ENOENT))))
                     && !line.contains(QLatin1String("kept")),
             qPrintable(line));
    QVERIFY(reports.first().path.isEmpty());
}

// A flood of quick offers is asked about again after a thousand files. (The
// session on a wire of its own: a thousand round trips would take long on a socket.)
void SessionCoreTest::aThousandFilesEndSavingWithoutAQuestion()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MemorySession m;
    m.say("NickRaw");
    QCOMPARE(m.session.strNick(), QStringLiteral("Raw"));
    m.user.answers = {true};
    m.user.checks = {true};
    m.user.savePaths = {dir.filePath(QStringLiteral("x.bin"))};
    auto offer = [&] {
        m.sent();
        m.say("Namex.bin:1");
        if (m.sent() != "OKOK i want the file|")
            return false;
        m.link->arrive("Filex");
        m.say("Stop the maddness!");
        return m.sent() == "OKOK keep sending!|";
    };
    QVERIFY(offer()); // asked, the box ticked
    for (int n = 1; n <= 1000; ++n)
        QVERIFY2(offer(), qPrintable(QString::number(n) + m.notices.join(u'\n')));
    QCOMPARE(m.user.count(Kind::Ask), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1001);
    QVERIFY(m.notices.filter(QStringLiteral("Saving without a question ends")).isEmpty());

    m.sent();
    m.say("Namex.bin:1"); // asked, and declined
    QCOMPARE(m.sent(), QByteArray("Nope dont want it!|"));
    QCOMPARE(m.user.count(Kind::Ask), 2);
    QCOMPARE(m.notices
                     .filter(QStringLiteral("Saving without a question ends: 1000 files came in one run. This "
                                            "offer is asked about."))
                     .size(),
             1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1001);
}

// The peer leaves while the save dialog is open: no file is made, and nothing waits.
void SessionCoreTest::peerLeavingDuringTheSaveDialog()
{
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.txt"));
    w.user.answers = {true};
    w.user.savePaths = {target};
    w.user.whileSaving = [&] {
        QSignalSpy left(&w.session, &Session::peerLeft);
        w.raw.socket.disconnectFromHost();
        QVERIFY(left.wait(5000));
    };
    w.raw.send("Namex.txt:5");
    QTRY_COMPARE(reports.size(), 1);
    QCOMPARE(reports.first().outcome, TransferReport::Outcome::Lost);
    QCOMPARE(w.session.receivePhase(), Session::ReceivePhase::Idle);
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
}

// A peer that stays silent is told of once, however long it stays so.
void SessionCoreTest::stallIsToldOnce()
{
    WiredSession w;
    QVERIFY(w.start());
    qint64 clock = 0;
    w.session.setClock([&clock] { return clock; });
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("slow.bin"));
    QVERIFY(writeBytes(source, QByteArray(5000, 's')));
    w.session.SendFile(source);
    QVERIFY(w.raw.waitForBytes(17));
    w.raw.take(17);
    w.raw.send("OKOK i want the file");
    QVERIFY(w.raw.waitForBytes(2044));
    auto *watch = w.session.findChild<QTimer *>(QStringLiteral("watchTimer"));
    QVERIFY(watch);
    int ticks = 0;
    QObject::connect(watch, &QTimer::timeout, [&ticks] { ++ticks; });
    watch->setInterval(1);
    const auto told = [&w] { return w.lines.filter(QStringLiteral("has not answered for")).size(); };
    clock = Session::kStallMs;
    QTRY_COMPARE(told(), 1);
    for (qint64 later : {5000, 20000, 60000}) {
        clock = Session::kStallMs + later;
        const int before = ticks;
        QTRY_VERIFY(ticks >= before + 2);
    }
    QCOMPARE(told(), 1);
    QVERIFY(w.session.peerStalled());
}

// Chunks from a peer that never reads our answers: the answers wait in a small
// buffer, and nothing more is handled until the peer has taken them. The wire
// stand-in plays a kernel that takes 64 KiB and then no more.
void SessionCoreTest::unreadAnswersStopTheHandling()
{
    MemorySession m;
    constexpr qint64 kKernel = qint64(64) * 1024;
    m.link->holdBack(true, kKernel);
    QTemporaryDir dir;
    m.user.answers = {true};
    m.user.savePaths = {dir.filePath(QStringLiteral("flood.bin"))};
    constexpr int kChunks = 20000;
    m.say("Nameflood.bin:" + QByteArray::number(qint64(kChunks) * 2040 + 1));
    QCOMPARE(m.link->sent, QByteArray("OKOK i want the file"));
    const qint64 start = m.session.bytesHandled();
    QByteArray chunks;
    for (int i = 0; i < kChunks; ++i)
        chunks += "File" + QByteArray(2040, 'f');
    m.link->arrive(chunks);
    const qint64 unsent = m.link->bytesUnsent();
    QVERIFY2(unsent > 0 && unsent <= Link::kMaxUnsent + 18, qPrintable(QString::number(unsent)));
    QVERIFY(m.session.bytesHandled() < start + chunks.size());

    // As the peer reads, the rest is handled and answered.
    while (m.session.bytesHandled() < start + chunks.size()) {
        const qint64 before = m.session.bytesHandled();
        m.link->readSome(m.link->sent.size());
        QVERIFY(m.session.bytesHandled() > before);
    }
    QCOMPARE(m.link->sent.size(), 20 + qsizetype(kChunks) * 18);
    QCOMPARE(m.session.receivePhase(), Session::ReceivePhase::Receiving);
}

// A receiver that acknowledges chunks before they can have reached it, and never
// reads: the sender believes no answer to a chunk still in its buffers.
void SessionCoreTest::acknowledgementsAheadOfTheChunksEndTheTransfer()
{
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ahead.bin"));
    constexpr int kChunks = 12000;
    QVERIFY(writeBytes(source, QByteArray(qsizetype(kChunks) * 2040, 'a')));
    w.session.SendFile(source);
    QVERIFY(w.raw.waitForBytes(22));
    QCOMPARE(w.raw.take(22), QByteArray("Nameahead.bin:24480000"));
    stopReading(w.raw);
    QByteArray acks = "OKOK i want the file";
    for (int i = 0; i < kChunks; ++i)
        acks += "OKOK keep sending!";
    w.raw.send(acks);
    QTRY_VERIFY_WITH_TIMEOUT(reports.size() == 1, 20000);
    const TransferReport &report = reports.first();
    QCOMPARE(report.outcome, TransferReport::Outcome::Failed);
    QVERIFY2(report.reason.contains(QLatin1String("had not reached it")), qPrintable(report.reason));
    QVERIFY(report.bytes < qint64(kChunks) * 2040);
    QVERIFY(w.link->BytesToWrite() <= Link::kMaxUnsent + 2044);
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Idle);
    QVERIFY(w.lines.join(u'\n').contains(QLatin1String("against the protocol")));
}

// A peer that answers every chunk twice, both answers read together: the second
// cannot be for the chunk that the first one sent, which had not gone out yet.
void SessionCoreTest::doubledAcknowledgementsEndTheTransfer()
{
    WiredSession w;
    QVERIFY(w.start());
    QList<TransferReport> reports;
    QObject::connect(&w.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("twice.bin"));
    QVERIFY(writeBytes(source, QByteArray(qsizetype(10) * 2040, 'a')));
    w.session.SendFile(source);
    QVERIFY(w.raw.waitForBytes(19));
    QCOMPARE(w.raw.take(19), QByteArray("Nametwice.bin:20400"));
    w.raw.send("OKOK i want the file");
    QVERIFY(w.raw.waitForBytes(2044));
    w.raw.take(2044);
    w.raw.send("OKOK keep sending!OKOK keep sending!");
    QTRY_COMPARE(reports.size(), 1);
    QCOMPARE(reports.first().outcome, TransferReport::Outcome::Failed);
    QVERIFY2(reports.first().reason.contains(QLatin1String("had not reached it")), qPrintable(reports.first().reason));
    QVERIFY(reports.first().bytes <= qint64(2) * 2040);
}

// "Completed" only once the last chunk and the end text have left our buffers: an
// answer that comes before is believed only then, and a peer that leaves first
// leaves the transfer unconfirmed.
void SessionCoreTest::completedOnlyOnceTheEndHasGoneOut_data()
{
    QTest::addColumn<bool>("peerReads");
    QTest::newRow("the end goes out") << true;
    QTest::newRow("the peer leaves first") << false;
}

void SessionCoreTest::completedOnlyOnceTheEndHasGoneOut()
{
    QFETCH(bool, peerReads);
    MemorySession m;
    m.link->holdBack(true);
    QList<TransferReport> reports;
    QObject::connect(&m.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("small.bin"));
    QVERIFY(writeBytes(source, QByteArray(100, 's')));
    m.session.SendFile(source);
    m.link->readSome(m.link->sent.size()); // the offer has gone out
    m.link->arrive("OKOK i want the file");
    QCOMPARE(m.link->bytesUnsent(), qint64(104 + 18));
    m.link->arrive("OKOK keep sending!");
    QVERIFY(m.session.awaitedAnswers().isEmpty());
    QVERIFY(reports.isEmpty());
    if (peerReads) {
        m.link->readSome(m.link->sent.size());
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().outcome, TransferReport::Outcome::Completed);
    } else {
        m.link->hangUp();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().outcome, TransferReport::Outcome::Lost);
        QVERIFY(reports.first().summary().startsWith(QLatin1String("UNCONFIRMED")));
    }
}

// Before the hand-off nothing the peer sends is handled: it is held, and its first
// message is told; once open, the session handles it all, in order.
void SessionCoreTest::closedSessionHoldsEverythingUntilItOpens()
{
    auto *link = new TestLink;
    Session session(link, Session::Gate::Closed, nullptr, &link->clock);
    ScriptedUser user(session);
    // The held offer waits for its answer: what came before it is checked first.
    user.answering = ScriptedUser::Answering::WhenTold;
    QStringList lines;
    QObject::connect(&session, &Session::notice, [&](const QString &text) { lines << QStringLiteral("*** ") + text; });
    QObject::connect(&session, &Session::chatLine,
                     [&](const QString &nick, const QString &text) { lines << nick + u':' + text; });
    QSignalSpy first(&session, &Session::firstHeld);
    link->arrive("NickEve");
    link->quiet();
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().first().value<Wire::Tag>(), Wire::Tag::Nick);
    QCOMPARE(session.pendingNickname(), QStringLiteral("Eve"));
    link->arrive("Chatbefore the door opens");
    link->quiet();
    link->arrive("Nameevil.bin:5");
    link->quiet();
    QCoreApplication::processEvents();
    QCOMPARE(first.size(), 1);
    QVERIFY(lines.isEmpty());
    QCOMPARE(user.count(ScriptedUser::Kind::Ask), 0);
    QCOMPARE(session.strNick(), QString());
    QVERIFY(link->sent.isEmpty());

    session.begin();
    QTRY_COMPARE(user.count(ScriptedUser::Kind::Ask), 1);
    const QStringList beforeTheAnswer{QStringLiteral("*** Connected to Eve (192.0.2.7)."),
                                      QStringLiteral("Eve:before the door opens")};
    QCOMPARE(lines, beforeTheAnswer);
    QVERIFY(link->sent.isEmpty());

    // The answer's own line comes after them.
    user.answerOpen();
    QCOMPARE(lines, beforeTheAnswer + QStringList{QStringLiteral("*** Not received: evil.bin (5 bytes): declined.")});
    QTRY_COMPARE(link->sent, Wire::kDontWant.toByteArray());
}

// While the user is asked, what arrives is kept up to the bound and then no more
// is read: the peer waits in TCP. The answer lets it all in, in order.
void SessionCoreTest::whatArrivesWhileAskedIsBounded_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("offer question") << QStringLiteral("offer");
    QTest::newRow("save dialog") << QStringLiteral("save");
    QTest::newRow("not yet let in") << QStringLiteral("admission");
}

void SessionCoreTest::whatArrivesWhileAskedIsBounded()
{
    QFETCH(QString, box);
    auto *link = new TestLink;
    const bool admission = box == QLatin1String("admission");
    Session session(link, admission ? Session::Gate::Closed : Session::Gate::Open, nullptr, &link->clock);
    ScriptedUser user(session);
    user.answering = ScriptedUser::Answering::WhenTold;
    int lines = 0;
    qint64 letters = 0;
    QObject::connect(&session, &Session::chatLine, [&](const QString &, const QString &text) {
        ++lines;
        letters += text.count(u'f');
    });
    link->arrive("NickRaw");
    link->quiet();
    if (!admission) {
        link->arrive("Namex.bin:5");
        link->quiet();
        QVERIFY(user.questionOpen());
        if (box == QLatin1String("save")) {
            user.answers = {true};
            user.answerOpen();
            QVERIFY(user.questionOpen());
            QCOMPARE(session.receivePhase(), Session::ReceivePhase::Choosing);
        }
    }
    const QByteArray line = "Chat" + QByteArray(1000, 'f');
    constexpr int kLines = 1000;
    for (int i = 0; i < kLines; ++i) {
        link->arrive(line);
        link->quiet();
    }
    QVERIFY(!link->readingOn);
    QVERIFY2(session.heldBytes() <= Channel::kMaxHeld + line.size(), qPrintable(QString::number(session.heldBytes())));
    QVERIFY(link->unread() >= (kLines - 70) * line.size());
    QCOMPARE(lines, 0);

    // The answer: the held lines each as it came, then the rest as it is read
    // (what waited in TCP keeps no quiet between its messages).
    if (admission)
        session.begin();
    else
        user.answerOpen(); // no
    QTRY_VERIFY(link->unread() == 0);
    link->quiet();
    QTRY_COMPARE(letters, qint64(kLines) * 1000);
    QVERIFY2(lines > 60, qPrintable(QString::number(lines)));
    QVERIFY(link->readingOn);
}

// The peer leaving, or the window closing, while each question is open: the question
// becomes void once, its late answer is dropped, and nothing more is sent.
void SessionCoreTest::everyEndWhileAQuestionIsOpen_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("end");
    for (const char *box : {"offer", "save"}) {
        for (const char *end : {"peer leaves", "closed here"})
            QTest::addRow("%s, %s", box, end) << QString::fromLatin1(box) << QString::fromLatin1(end);
    }
}

void SessionCoreTest::everyEndWhileAQuestionIsOpen()
{
    QFETCH(QString, box);
    QFETCH(QString, end);
    QTemporaryDir dir;
    auto *link = new TestLink;
    Session session(link, Session::Gate::Open, nullptr, &link->clock);
    ScriptedUser user(session);
    user.answering = ScriptedUser::Answering::WhenTold;
    QList<TransferReport> reports;
    QObject::connect(&session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QSignalSpy voids(&session, &Session::questionVoid);
    link->arrive("NickRaw");
    link->quiet();
    link->arrive("Namex.bin:5");
    link->quiet();
    user.answers = {true, true};
    user.savePaths = {dir.filePath(QStringLiteral("x.bin"))};
    if (box == QLatin1String("save"))
        user.answerOpen();
    QVERIFY(user.questionOpen());
    const quint64 open = box == QLatin1String("save") ? 2 : 1;

    if (end == QLatin1String("peer leaves"))
        link->hangUp();
    else
        session.close();
    QCOMPARE(voids.size(), 1);
    QCOMPARE(voids.first().first().toULongLong(), open);
    QCOMPARE(user.voided, 1);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().outcome, TransferReport::Outcome::Lost);
    QCOMPARE(session.receivePhase(), Session::ReceivePhase::Idle);

    // An answer that comes anyway finds nothing to answer.
    const QByteArray sent = link->sent;
    session.answerOffer(1, true);
    session.chooseSaveTarget(open, dir.filePath(QStringLiteral("x.bin")));
    QCoreApplication::processEvents();
    QCOMPARE(link->sent, sent);
    QCOMPARE(reports.size(), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Bytes that carry no known tag are shown: right after a chat line as its rest
// (the network delivered it late), otherwise in a notice that quotes them.
void SessionCoreTest::bytesWithoutATagAreShown_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("continues");
    QTest::newRow("after a chat line") << QByteArray("Chat" + QByteArray(1400, 'A')) << true;
    QTest::newRow("after an answer") << QByteArray("Nope dont want it!") << false;
    QTest::newRow("first of all") << QByteArray() << false;
}

void SessionCoreTest::bytesWithoutATagAreShown()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, continues);
    MemorySession m;
    QStringList continued;
    QObject::connect(&m.session, &Session::chatContinued,
                     [&](const QString &, const QString &text) { continued << text; });
    m.say("NickRaw");
    if (!before.isEmpty())
        m.say(before);
    m.notices.clear();
    m.say(QByteArray(1400, 'B'));
    if (continues) {
        QCOMPARE(continued, QStringList{QString(1400, u'B')});
        QVERIFY(m.notices.isEmpty());
    } else {
        QVERIFY(continued.isEmpty());
        QCOMPARE(m.notices.size(), 1);
        QVERIFY2(m.notices.first().contains(QLatin1String("1.4 KiB")) && m.notices.first().contains(u'B'),
                 qPrintable(m.notices.first()));
    }
}

namespace {

// The room on the disk as a test sets it.
struct Gauge : FreeSpace
{
    Reading reading{qint64(1) << 30, qint64(100) << 30};
    std::optional<Reading> read(int) const override { return reading; }
};

} // namespace

// One rule for the room a received file may take, however the file is taken: an
// offer the disk has no room for is declined with the reason, and a disk that
// another writer fills stops the receive, keeping the part.
void SessionCoreTest::theDiskKeepsItsRoomInEveryMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("asked") << QStringLiteral("asked");
    QTest::newRow("a run without a question") << QStringLiteral("run");
    QTest::newRow("every offer (the terminal's --yes)") << QStringLiteral("every");
}

void SessionCoreTest::theDiskKeepsItsRoomInEveryMode()
{
    QFETCH(QString, mode);
    QTemporaryDir dir;
    MemorySession m;
    auto gauge = std::make_shared<Gauge>();
    m.session.setFreeSpace(gauge);
    QList<TransferReport> reports;
    QObject::connect(&m.session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    m.say("NickRaw");
    const QString first = dir.filePath(QStringLiteral("first.bin"));
    if (mode == QLatin1String("every")) {
        m.session.saveEveryOfferIn(dir.path(), false);
    } else {
        m.user.answers = {true, true};
        m.user.checks = {mode == QLatin1String("run")};
        m.user.savePaths = {first, dir.filePath(QStringLiteral("huge.bin"))};
        // A first file starts the run (or is just taken, when asked).
        m.say("Namefirst.bin:1");
        m.link->arrive("Filef");
        m.say("Stop the maddness!");
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.last().outcome, TransferReport::Outcome::Completed);
    }
    m.sent();
    m.notices.clear();

    // More than the room, less the reserve: declined, with the reason.
    m.say("Namehuge.bin:" + QByteArray::number(qint64(2) << 30));
    QCOMPARE(m.sent(), QByteArray("Nope dont want it!|"));
    QCOMPARE(reports.last().outcome, TransferReport::Outcome::Declined);
    QVERIFY2(m.notices.join(u'\n').contains(QLatin1String("huge.bin"))
                     && m.notices.join(u'\n').contains(QLatin1String("free")),
             qPrintable(m.notices.join(u'\n')));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("huge.bin.part"))));

    // Room for it, until another writer takes it: the next chunk is refused.
    m.user.answers = {true};
    m.user.savePaths = {dir.filePath(QStringLiteral("big.bin"))};
    m.say("Namebig.bin:" + QByteArray::number(qint64(100) * 2040));
    QCOMPARE(m.sent(), QByteArray("OKOK i want the file|"));
    m.link->arrive("File" + QByteArray(2040, 'b'));
    QCOMPARE(m.sent(), QByteArray("OKOK keep sending!|"));
    gauge->reading.available = 0;
    // The room is looked at now and then, not at every chunk: chunks go on until it is.
    bool refused = false;
    for (int chunk = 2; chunk < 100 && !refused; ++chunk) {
        m.link->arrive("File" + QByteArray(2040, 'b'));
        refused = m.sent() == "Nope dont want it!|";
        if (!refused)
            QTest::qWait(IncomingTransfer::kRoomCheckMs / 4);
    }
    QVERIFY(refused);
    QCOMPARE(reports.last().outcome, TransferReport::Outcome::Failed);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("big.bin.part"))));
    QVERIFY2(reports.last().reason.contains(QLatin1String("free")), qPrintable(reports.last().reason));
}

// A folder's file that becomes a link, a pipe or another file while the list runs
// is not sent, and the notice and the list's count name it.
void SessionCoreTest::aListSendsOnlyWhatWasChosen_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a link to a private file") << "link";
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("another file") << "other";
}

void SessionCoreTest::aListSendsOnlyWhatWasChosen()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    const QString b = QDir(shared).filePath(QStringLiteral("b.txt"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(writeBytes(QDir(shared).filePath(QStringLiteral("a.bin")), "aaaaaaaaaa"));
    QVERIFY(writeBytes(b, "chosen"));
    QVERIFY(writeBytes(secret, "private"));
    MemorySession m;
    m.session.SendFiles({shared});
    QCOMPARE(m.sent(), QByteArray("Namea.bin:10|"));

    // While a.bin travels.
    if (change == u"other") {
        QVERIFY(writeBytes(b + QStringLiteral(".new"), "private"));
        QCOMPARE(::rename(QFile::encodeName(b + QStringLiteral(".new")).constData(), QFile::encodeName(b).constData()),
                 0);
    } else {
        QVERIFY(QFile::remove(b));
        if (change == u"link")
            QVERIFY(QFile::link(secret, b));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(b).constData(), 0600), 0);
    }
    m.link->arrive("OKOK i want the file");
    m.link->arrive("OKOK keep sending!");
    QTRY_VERIFY(!m.notices.filter(QStringLiteral("The list is through")).isEmpty());
    QCOMPARE(m.sent(), QByteArray("Fileaaaaaaaaaa|Stop the maddness!|"));
    QVERIFY(!m.link->sent.contains("private"));
    QCOMPARE(m.notices.filter(QStringLiteral("b.txt is not sent: it changed after it was chosen")).size(), 1);
    QCOMPARE(m.notices.last(),
             QStringLiteral("The list is through: 1 of 2 files sent, b.txt changed after it was chosen."));
}

QTEST_GUILESS_MAIN(SessionCoreTest)
#include "tst_session.moc"
