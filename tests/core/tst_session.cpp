// The session core on a real connection, without any widget: a hand-written peer
// on the other end sends exact bytes.
#include "RawPeer.h"
#include "ScriptedQuestions.h"

#include "adapters/SocketControl.h"
#include "core/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TestKit;
using Kind = ScriptedQuestions::Kind;

namespace {

// A session in the Server role with a raw peer connected and both greeted; what
// the session tells is kept as transcript lines.
struct WiredSession
{
    ScriptedQuestions questions;
    Session session{questions};
    RawPeer raw;
    QStringList lines;
    QList<QPair<qint64, qint64>> progress;

    bool start()
    {
        QObject::connect(&session, &Session::chatLine, [this](const QString &nick, const QString &text) {
            lines << nick + QStringLiteral(":\t") + text;
        });
        QObject::connect(&session, &Session::notice,
                         [this](const QString &text) { lines << QStringLiteral("*** ") + text; });
        QObject::connect(&session, &Session::progressChanged,
                         [this](qint64 done, qint64 total) { progress << qMakePair(done, total); });
        SocketControl *socket = session.Winsock();
        QObject::connect(socket, &SocketControl::ConnectionRequest, socket, [socket](int id) {
            socket->Close(); // accepting ends the listening
            socket->Accept(id);
        });
        const quint16 port = freePort();
        socket->setLocalPort(port);
        if (!socket->Listen() || !raw.connectTo(port))
            return false;
        if (!QTest::qWaitFor([socket] { return socket->State() == SocketControl::sckConnected; }, 5000))
            return false;
        session.greet(QStringLiteral("Alice"));
        if (!raw.waitForBytes(9) || raw.take(9) != "NickAlice")
            return false;
        raw.send("NickRaw");
        if (!QTest::qWaitFor([this] { return session.strNick() == QLatin1String("Raw"); }, 5000))
            return false;
        // The greeting's notice is the fixture's; each test looks at what follows it.
        if (lines != QStringList{QStringLiteral("*** Connected to Raw (127.0.0.1).")})
            return false;
        lines.clear();
        return true;
    }

    QTimer *quietTimer() const { return session.findChild<QTimer *>(QStringLiteral("quietTimer")); }
};

// Two sessions connected over loopback, each with its own scripted questions.
struct SessionPair
{
    ScriptedQuestions serverQuestions;
    ScriptedQuestions clientQuestions;
    Session server{serverQuestions};
    Session client{clientQuestions};
    QList<TransferReport> serverReports;
    QList<TransferReport> clientReports;

    bool connect()
    {
        QObject::connect(&server, &Session::transferEnded, [this](const TransferReport &r) { serverReports << r; });
        QObject::connect(&client, &Session::transferEnded, [this](const TransferReport &r) { clientReports << r; });
        SocketControl *listener = server.Winsock();
        QObject::connect(listener, &SocketControl::ConnectionRequest, listener, [listener](int id) {
            listener->Close();
            listener->Accept(id);
        });
        const quint16 port = freePort();
        listener->setLocalPort(port);
        if (!listener->Listen())
            return false;
        QObject::connect(client.Winsock(), &SocketControl::Connected, &client,
                         [this] { client.greet(QStringLiteral("Bob")); });
        QObject::connect(listener, &SocketControl::ConnectionRequest, &server,
                         [this] { server.greet(QStringLiteral("Alice")); });
        client.Winsock()->Connect(QStringLiteral("127.0.0.1"), port);
        return QTest::qWaitFor(
                [this] {
                    return server.strNick() == QLatin1String("Bob") && client.strNick() == QLatin1String("Alice");
                },
                5000);
    }
};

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
};

void SessionCoreTest::quietMeansTheSocketIsEmptyToo()
{
    WiredSession w;
    QVERIFY(w.start());
    QTimer *quiet = w.quietTimer();
    QVERIFY(quiet);
    w.raw.send("ChatHel");
    QTRY_VERIFY(quiet->isActive());

    // The rest reaches the socket, but the session is not told (as when its handler
    // was busy); then the quiet period runs out.
    quiet->stop();
    w.session.Winsock()->blockSignals(true);
    w.raw.send("lo");
    QTRY_VERIFY(w.session.Winsock()->BytesWaiting() >= 2);
    w.session.Winsock()->blockSignals(false);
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
    w.questions.answers = {true};
    w.questions.savePaths = {dir.filePath(QStringLiteral("x.txt"))};
    w.questions.whileAsking = [&] {
        QSignalSpy left(&w.session, &Session::peerLeft);
        w.raw.socket.disconnectFromHost();
        QVERIFY(left.wait(5000));
    };
    w.raw.send("Namex.txt:5");
    QTRY_COMPARE(w.questions.count(Kind::Ask), 1);
    // A Yes to a peer that has gone starts nothing.
    QCOMPARE(w.questions.count(Kind::Save), 0);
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
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    w.session.SendFile(path);
    QVERIFY(w.raw.waitForBytes(14));
    QCOMPARE(w.raw.take(14), QByteArray("Namemine.txt:3"));

    // The peer declines ours and offers its own while our decline notice is open.
    w.questions.whileInforming = [&] {
        w.raw.send("Nametheirs.txt:3");
        QTRY_VERIFY(w.session.Winsock()->BytesWaiting() > 0);
    };
    w.raw.send("Nope dont want it!");
    QTRY_COMPARE(w.questions.count(Kind::Inform), 1);
    QTRY_COMPARE(w.questions.count(Kind::Ask), 1);
    QVERIFY(w.questions.lastText(Kind::Ask).contains(QLatin1String("[theirs.txt]")));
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
    pair.clientQuestions.answers = {true};
    pair.clientQuestions.savePaths = {target};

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
    pair.clientQuestions.answers = {false};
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
    QCOMPARE(w.questions.count(Kind::Inform), 0);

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
    w.questions.answers = {true};
    w.questions.savePaths = {target};
    w.raw.send("Namebig.iso:3000");
    QVERIFY(w.raw.waitForBytes(20));
    QCOMPARE(w.raw.take(20), QByteArray("OKOK i want the file"));
    w.raw.send("File" + bytes.left(2040));
    QVERIFY(w.raw.waitForBytes(18));
    w.raw.take(18);
    QCOMPARE(readBytes(target), replacing ? old : QByteArray("<none>"));
    QCOMPARE(readBytes(part), bytes.left(2040));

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
    w.questions.answers = {true};
    w.questions.savePaths = {target};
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
    w.questions.answers = {true};
    w.questions.savePaths = {target};
    w.raw.send("Namesplit.bin:5000");
    QVERIFY(w.raw.waitForBytes(20));
    w.raw.take(20);
    w.raw.send("File" + bytes.left(1000));
    QTimer *quiet = w.quietTimer();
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
    w.questions.answers = {true};
    w.questions.savePaths = {target};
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
    w.questions.answers = {true};
    w.questions.savePaths = {dir.filePath(QStringLiteral("gone/mid.bin"))};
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
    ScriptedQuestions questions;
    Session session(questions);
    QByteArray sent;
    session.setWireForTesting([&sent](QByteArrayView bytes) { sent += bytes.toByteArray() + '|'; });
    session.arriveForTesting("NickRaw");
    session.quietForTesting();
    QCOMPARE(session.strNick(), QStringLiteral("Raw"));
    QStringList notices;
    QObject::connect(&session, &Session::notice, [&notices](const QString &text) { notices << text; });
    questions.answers = {true};
    questions.checks = {true};
    questions.savePaths = {dir.filePath(QStringLiteral("x.bin"))};
    auto offer = [&] {
        sent.clear();
        session.arriveForTesting("Namex.bin:1");
        session.quietForTesting();
        if (sent != "OKOK i want the file|")
            return false;
        session.arriveForTesting("Filex");
        session.arriveForTesting("Stop the maddness!");
        session.quietForTesting();
        return sent == "OKOK i want the file|OKOK keep sending!|";
    };
    QVERIFY(offer()); // asked, the box ticked
    for (int n = 1; n <= 1000; ++n)
        QVERIFY2(offer(), qPrintable(QString::number(n)));
    QCOMPARE(questions.count(Kind::Ask), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1001);
    QVERIFY(notices.filter(QStringLiteral("Saving without a question ends")).isEmpty());

    QVERIFY(!offer()); // asked, and declined
    QCOMPARE(sent, QByteArray("Nope dont want it!|"));
    QCOMPARE(questions.count(Kind::Ask), 2);
    QCOMPARE(notices.filter(QStringLiteral("Saving without a question ends: 1000 files came in one run. This "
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
    w.questions.answers = {true};
    w.questions.savePaths = {target};
    w.questions.whileSaving = [&] {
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
    ScriptedQuestions questions;
    Session session{questions};
    QByteArray sent;
    qint64 read = 0;
    constexpr qint64 kKernel = qint64(64) * 1024;
    session.setWireForTesting([&sent](QByteArrayView bytes) { sent += bytes; });
    session.holdBackForTesting([&] { return qMax<qint64>(0, sent.size() - read - kKernel); });
    QTemporaryDir dir;
    questions.answers = {true};
    questions.savePaths = {dir.filePath(QStringLiteral("flood.bin"))};
    constexpr int kChunks = 20000;
    session.arriveForTesting("Nameflood.bin:" + QByteArray::number(qint64(kChunks) * 2040 + 1));
    session.quietForTesting();
    QCOMPARE(sent, QByteArray("OKOK i want the file"));
    const qint64 start = session.bytesHandled();
    QByteArray chunks;
    for (int i = 0; i < kChunks; ++i)
        chunks += "File" + QByteArray(2040, 'f');
    session.arriveForTesting(chunks);
    const qint64 unread = sent.size() - read - kKernel;
    QVERIFY2(unread > 0 && unread <= SocketControl::kMaxUnsent + 18, qPrintable(QString::number(unread)));
    QVERIFY(session.bytesHandled() < start + chunks.size());

    // As the peer reads, the rest is handled and answered.
    while (session.bytesHandled() < start + chunks.size()) {
        const qint64 before = session.bytesHandled();
        read = sent.size();
        session.wireReadForTesting();
        QVERIFY(session.bytesHandled() > before);
    }
    QCOMPARE(sent.size(), 20 + qsizetype(kChunks) * 18);
    QCOMPARE(session.receivePhase(), Session::ReceivePhase::Receiving);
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
    QVERIFY(w.session.Winsock()->BytesToWrite() <= SocketControl::kMaxUnsent + 2044);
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
    ScriptedQuestions questions;
    Session session{questions};
    qint64 written = 0;
    qint64 read = 0;
    session.setWireForTesting([&written](QByteArrayView bytes) { written += bytes.size(); });
    session.holdBackForTesting([&] { return written - read; });
    QList<TransferReport> reports;
    QObject::connect(&session, &Session::transferEnded, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("small.bin"));
    QVERIFY(writeBytes(source, QByteArray(100, 's')));
    session.SendFile(source);
    read = written; // the offer has gone out
    session.arriveForTesting("OKOK i want the file");
    QCOMPARE(written - read, qint64(104 + 18));
    session.arriveForTesting("OKOK keep sending!");
    QVERIFY(session.awaitedAnswers().isEmpty());
    QVERIFY(reports.isEmpty());
    if (peerReads) {
        read = written;
        session.wireReadForTesting();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().outcome, TransferReport::Outcome::Completed);
    } else {
        session.peerLeftForTesting();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().outcome, TransferReport::Outcome::Lost);
        QVERIFY(reports.first().summary().startsWith(QLatin1String("UNCONFIRMED")));
    }
}

QTEST_GUILESS_MAIN(SessionCoreTest)
#include "tst_session.moc"
