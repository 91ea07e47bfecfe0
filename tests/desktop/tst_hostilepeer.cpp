// What a careless, unlucky or hostile peer sends, and what a port scan does, must
// neither freeze nor lock nor fool the program.
#include "Files.h"
#include "TestKit.h"

#include "adapters/SocketControl.h"
#include "adapters/TextCodec.h"
#include "core/PeerText.h"
#include "desktop/ConnectWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

QByteArray bytesOf(qint64 size, int seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xff);
    return bytes;
}

bool idle(const PeerWindow *peer)
{
    return peer->session()->sendPhase() == Session::SendPhase::Idle
            && peer->session()->receivePhase() == Session::ReceivePhase::Idle && peer->takesInput()
            && peer->cmdSend->isEnabled();
}

// The raw peer offers a file of size bytes and the program accepts it into path.
bool acceptedInto(RawSession &s, const QString &path, qint64 size)
{
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {path};
    s.raw.send("Namein.bin:" + QByteArray::number(size));
    return s.next(kWant.size()) == kWant;
}

// Keeps the file size limit of this process for as long as it lives.
struct FileSizeLimit
{
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the test
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }
    rlimit m_old;
    void (*m_oldHandler)(int);
};

} // namespace

class HostilePeerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void crossingOffersEndOnBothSides();
    void crossingWithAPeerThatAnswersAtOnce();
    void answerAfterOwnOfferWaitsForThePeersQuiet();
    void acceptanceIsNoChunkAnswer();
    void unusableSizeDeclinedUnasked_data();
    void unusableSizeDeclinedUnasked();
    void pieceOfATooLongMessageIsNoMessage();
    void connectionsThatSayNothingLeaveListening_data();
    void connectionsThatSayNothingLeaveListening();
    void onlyRegularFilesAreOffered_data();
    void onlyRegularFilesAreOffered();
    void pipeIsNoSaveTarget();
    void longNamesAreSavedAsProposed_data();
    void longNamesAreSavedAsProposed();
    void fullDiskNamesReasonAndBytesInFile();
    void removedTargetIsReported_data();
    void removedTargetIsReported();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void HostilePeerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Both users press Send File at the same moment, again and again: each side ends
// idle, and each user is told that the offers crossed.
void HostilePeerTest::crossingOffersEndOnBothSides()
{
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    const QString a = path(QStringLiteral("from-alice.txt"));
    const QString b = path(QStringLiteral("from-bob.txt"));
    QVERIFY(writeFile(a, bytesOf(3000)));
    QVERIFY(writeFile(b, bytesOf(5000)));
    pair.server()->txtFile->setText(a);
    pair.client()->txtFile->setText(b);
    for (int round = 1; round <= 5; ++round) {
        pair.server()->SendFile();
        pair.client()->SendFile();
        QTRY_VERIFY(pair.serverDialogs.count(Kind::Inform) == round && pair.clientDialogs.count(Kind::Inform) == round);
        QTRY_VERIFY(idle(pair.server()) && idle(pair.client()));
        const QString serverTold = pair.serverDialogs.lastText(Kind::Inform);
        const QString clientTold = pair.clientDialogs.lastText(Kind::Inform);
        QVERIFY2(serverTold.contains(QStringLiteral("[from-alice.txt] crossed Bob's offer of [from-bob.txt]")),
                 qPrintable(serverTold));
        QVERIFY2(clientTold.contains(QStringLiteral("[from-bob.txt] crossed Alice's offer of [from-alice.txt]")),
                 qPrintable(clientTold));
    }
    QCOMPARE(pair.serverDialogs.count(Kind::Ask), 0);
    QCOMPARE(pair.clientDialogs.count(Kind::Ask), 0);
    QVERIFY(transcript(pair.server()).contains(QStringLiteral("*** Bob offered [from-bob.txt] just as you offered")));
    QVERIFY(transcript(pair.client())
                    .contains(QStringLiteral("*** Alice offered [from-alice.txt] just as you offered")));
    QVERIFY(!transcript(pair.server()).contains(QStringLiteral("declined.\n")));
    QVERIFY(transcript(pair.server()).contains(QStringLiteral("it crossed Bob's offer")));
    QVERIFY(transcript(pair.client()).contains(QStringLiteral("it crossed Alice's offer")));

    // And afterwards a file goes through as usual.
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.savePaths = {path(QStringLiteral("after-crossing.txt"))};
    pair.server()->SendFile();
    QTRY_VERIFY(pair.clientDialogs.count(Kind::Ask) == 1 && idle(pair.server()) && idle(pair.client()));
    QTRY_COMPARE(QFileInfo(path(QStringLiteral("after-crossing.txt"))).size(), qint64(3000));
}

// A peer of the older kind sends its decline of our offer right behind its own
// offer, in one piece: both are still seen.
void HostilePeerTest::crossingWithAPeerThatAnswersAtOnce()
{
    RawSession s;
    QVERIFY(s.start());
    const QString mine = path(QStringLiteral("mine.txt"));
    QVERIFY(writeFile(mine, bytesOf(10)));
    QCOMPARE(s.offer(mine), QByteArray("Namemine.txt:10"));
    s.raw.send("Nametheirs.txt:3" + kNope);
    QCOMPARE(s.next(kNope.size()), kNope);
    QTRY_COMPARE(s.dialogs.count(Kind::Inform), 1);
    QVERIFY2(s.dialogs.lastText(Kind::Inform).contains(QStringLiteral("crossed Raw's offer of [theirs.txt]")),
             qPrintable(s.dialogs.lastText(Kind::Inform)));
    QVERIFY(idle(s.peer()));
    QCOMPARE(s.dialogs.count(Kind::Ask), 0);
}

// Our decline of a crossing offer must not reach the peer while our own offer may
// still look unfinished to it: it follows only after the peer's quiet period.
void HostilePeerTest::answerAfterOwnOfferWaitsForThePeersQuiet()
{
    RawSession s;
    QVERIFY(s.start());
    const QString mine = path(QStringLiteral("paced.txt"));
    QVERIFY(writeFile(mine, bytesOf(10)));
    QVERIFY(s.sync());
    QElapsedTimer clock;
    QList<QPair<qint64, qsizetype>> reads; // when, and how much had arrived
    connect(&s.raw.socket, &QTcpSocket::readyRead, this,
            [&] { reads << qMakePair(clock.nsecsElapsed(), s.raw.received.size()); });

    // The peer's offer has arrived and its quiet period is about to run out when
    // our own offer goes out: our answer to theirs would follow ours at once.
    SocketControl *socket = s.session()->Winsock();
    QTimer *quiet = s.session()->findChild<QTimer *>(QStringLiteral("quietTimer"));
    socket->blockSignals(true);
    s.raw.send("Nametheirs.txt:3");
    QTRY_VERIFY(socket->BytesWaiting() > 0);
    socket->blockSignals(false);
    emit socket->DataArrival(socket->BytesWaiting());
    QVERIFY(quiet->isActive());
    quiet->stop();
    clock.start();
    s.peer()->txtFile->setText(mine);
    s.peer()->SendFile();
    QMetaObject::invokeMethod(quiet, "timeout");
    const QByteArray offer = "Namepaced.txt:10";
    // Blocked in the event loop until each read, so that its time is the arrival's.
    QElapsedTimer limit;
    limit.start();
    QTimer wake;
    wake.start(100);
    while (s.raw.received.size() < offer.size() + kNope.size() && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCOMPARE(s.raw.received, offer + kNope);
    qint64 offerDone = -1, answerStart = -1;
    for (const auto &read : reads) {
        if (offerDone < 0 && read.second >= offer.size())
            offerDone = read.first;
        if (answerStart < 0 && read.second > offer.size())
            answerStart = read.first;
    }
    QVERIFY2(offerDone >= 0 && answerStart > offerDone, "the answer came with the offer");
    // Sent twice the quiet period apart, they arrive apart. (Without the wait both
    // are written before the peer reads at all, and arrive as one.)
    const double gapMs = (answerStart - offerDone) / 1e6;
    qInfo("offer and answer arrived %.1f ms apart", gapMs);
}

// The answer to an offer and the answer to a chunk are different texts: neither
// stands in for the other.
void HostilePeerTest::acceptanceIsNoChunkAnswer()
{
    RawSession s;
    QVERIFY(s.start());
    const QString first = path(QStringLiteral("unanswered.bin"));
    const QString second = path(QStringLiteral("next.bin"));
    QVERIFY(writeFile(first, bytesOf(100)));
    QVERIFY(writeFile(second, bytesOf(3000, 2)));

    // A chunk answer while our offer waits accepts nothing.
    QCOMPARE(s.offer(first), QByteArray("Nameunanswered.bin:100"));
    s.raw.send(kKeep);
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    QCOMPARE(s.session()->sendPhase(), Session::SendPhase::Offered);

    // The peer never answers the last chunk and accepts our next offer.
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 100 + kStop.size()), "File" + bytesOf(100) + kStop);
    QTRY_VERIFY(idle(s.peer()));
    QCOMPARE(s.offer(second), QByteArray("Namenext.bin:3000"));
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 2040), "File" + bytesOf(3000, 2).left(2040));

    // During the transfer an acceptance answers no chunk.
    s.raw.send(kWant);
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    s.raw.send(kKeep);
    QCOMPARE(s.next(4 + 960 + kStop.size()), "File" + bytesOf(3000, 2).mid(2040) + kStop);
    QTRY_VERIFY(idle(s.peer()));
    QCOMPARE(s.dialogs.count(Kind::Inform), 0);
}

void HostilePeerTest::unusableSizeDeclinedUnasked_data()
{
    QTest::addColumn<QByteArray>("offer");
    QTest::addColumn<QString>("told");
    const QString noNumber = QStringLiteral("which is no number of bytes; it was declined.");
    QTest::newRow("no colon") << QByteArray("Namenotes")
                              << QStringLiteral("offered [notes] with no size; it was declined.");
    QTest::newRow("no size") << QByteArray("Namex.bin:") << noNumber;
    QTest::newRow("negative") << QByteArray("Namex.bin:-5") << noNumber;
    QTest::newRow("blank before") << QByteArray("Namex.bin: 5") << noNumber;
    QTest::newRow("blank after") << QByteArray("Namex.bin:5 ") << noNumber;
    QTest::newRow("not a number") << QByteArray("Namex.bin:abc") << noNumber;
    QTest::newRow("sign") << QByteArray("Namex.bin:+5") << noNumber;
    QTest::newRow("hexadecimal") << QByteArray("Namex.bin:0x10") << noNumber;
    QTest::newRow("exponent") << QByteArray("Namex.bin:1e3") << noNumber;
    QTest::newRow("fraction") << QByteArray("Namex.bin:1.5") << noNumber;
    QTest::newRow("past 64 bits") << QByteArray("Namex.bin:9223372036854775808") << noNumber;
    QTest::newRow("twenty digits") << QByteArray("Namex.bin:99999999999999999999") << noNumber;
    QTest::newRow("colon in the size") << QByteArray("Namea.b:10:c") << noNumber;
    QTest::newRow("end message as size") << QByteArray("Namex.bin:12345678Stop the maddnes") << noNumber;
}

void HostilePeerTest::unusableSizeDeclinedUnasked()
{
    QFETCH(QByteArray, offer);
    QFETCH(QString, told);
    RawSession s;
    QVERIFY(s.start());
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {path(QStringLiteral("never.bin"))};
    s.raw.send(offer);
    QCOMPARE(s.next(kNope.size()), kNope);
    QVERIFY(s.sync());
    QCOMPARE(s.dialogs.count(Kind::Ask), 0);
    QCOMPARE(s.dialogs.count(Kind::Save), 0);
    QVERIFY(!QFile::exists(path(QStringLiteral("never.bin"))));
    QVERIFY(idle(s.peer()));
    QVERIFY2(transcript(s.peer()).contains(told), qPrintable(transcript(s.peer())));
    QCOMPARE(s.sentUntilNow(), QByteArray());
}

// Bytes past the bound of one message are the rest of that message, however they
// look: not an offer, not a chat line.
void HostilePeerTest::pieceOfATooLongMessageIsNoMessage()
{
    RawSession s;
    QVERIFY(s.start());
    QByteArray flood = "Chat" + QByteArray(1 << 20, 'x') + "Namefake.txt:1";
    QVERIFY(s.arrive(flood));
    // What comes before the quiet is part of it too.
    QTimer *quiet = s.session()->findChild<QTimer *>(QStringLiteral("quietTimer"));
    QVERIFY(quiet && quiet->isActive());
    QVERIFY(s.arrive("Chatmore"));
    QTRY_VERIFY(!quiet->isActive());
    QVERIFY(s.arrive("Chatafter"));
    QCOMPARE(s.dialogs.count(Kind::Ask), 0);
    // As written, before the transcript cut it into lines that fit the box.
    const QString text = transcript(s.peer());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    QVERIFY2(text.endsWith(QStringLiteral("\nRaw:\tafter\n")), qPrintable(text.right(200)));
    QVERIFY(text.contains(QStringLiteral("more characters of this line are not shown]")));
    QVERIFY(!text.contains(QStringLiteral("fake")));
    QVERIFY(!text.contains(QStringLiteral("more\n")));
}

void HostilePeerTest::connectionsThatSayNothingLeaveListening_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("connect and close") << QStringLiteral("close");
    QTest::newRow("connect and reset") << QStringLiteral("reset");
    QTest::newRow("a probe of another protocol") << QStringLiteral("probe");
    QTest::newRow("connect and say nothing") << QStringLiteral("silent");
}

// A port scan while listening: the user sees nothing of it, listening goes on, and
// the real peer that comes next takes over as usual.
void HostilePeerTest::connectionsThatSayNothingLeaveListening()
{
    QFETCH(QString, how);
    RawSession s;
    s.program->setGreetingLimitMs(300);
    const PeerWindow *firstWindow = s.program->frmServer();
    QTcpSocket scan;
    scan.connectToHost(QHostAddress::LocalHost, s.port);
    QVERIFY(scan.waitForConnected(5000));
    if (how == QLatin1String("close")) {
        scan.disconnectFromHost();
    } else if (how == QLatin1String("reset")) {
        scan.abort();
    } else if (how == QLatin1String("probe")) {
        scan.write("GET / HTTP/1.0\r\n\r\n");
        scan.flush();
        QTest::qWait(20);
        scan.disconnectFromHost();
    } else {
        QTRY_COMPARE(scan.state(), QAbstractSocket::UnconnectedState); // the program gave up on it
    }
    // Nothing was said to it, nor asked of the user.
    QCOMPARE(scan.bytesAvailable(), qint64(0));
    QCOMPARE(s.dialogs.admissionTexts, QStringList());
    QTRY_VERIFY(s.program->frmServer() != firstWindow);
    QTRY_COMPARE(s.session()->Winsock()->State(), SocketControl::sckListening);
    QVERIFY(!s.program->activePeer());
    QVERIFY(s.program->frmConnect() && s.program->frmConnect()->isVisible());
    QVERIFY(!s.program->frmServer()->isVisible());
    QCOMPARE(s.program->frmServer()->windowTitle(), QStringLiteral("Welcome [Alice]"));

    // The real peer.
    QVERIFY(s.start());
    QVERIFY(s.peer()->isVisible());
    QCOMPARE(fullTranscript(s.peer()), QStringLiteral("*** Connected to Raw (127.0.0.1).\n"));
    QCOMPARE(s.dialogs.shown.size(), 0);
    s.peer()->txtSend->setText(QStringLiteral("hi"));
    s.peer()->SendChat();
    QVERIFY(s.raw.waitForBytes(6));
    QCOMPARE(s.raw.received, QByteArray("Chathi"));
}

void HostilePeerTest::onlyRegularFilesAreOffered_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("pipe without a writer") << path(QStringLiteral("fifo"));
    QTest::newRow("zeros") << QStringLiteral("/dev/zero");
    QTest::newRow("random") << QStringLiteral("/dev/urandom");
    QTest::newRow("null") << QStringLiteral("/dev/null");
}

void HostilePeerTest::onlyRegularFilesAreOffered()
{
    QFETCH(QString, file);
    if (file.endsWith(QLatin1String("fifo")) && !QFile::exists(file))
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    if (!QFile::exists(file))
        QSKIP("not on this system");
    RawSession s;
    QVERIFY(s.start());
    QCOMPARE(s.offer(file), QByteArray()); // nothing offered, and the window went on
    QCOMPARE(s.dialogs.count(Kind::Inform), 1);
    QVERIFY2(s.dialogs.lastText(Kind::Inform).contains(file)
                     && s.dialogs.lastText(Kind::Inform).contains(QStringLiteral("not a regular file")),
             qPrintable(s.dialogs.lastText(Kind::Inform)));
    QVERIFY(idle(s.peer()));

    // A link to a regular file is that file.
    const QString target = path(QStringLiteral("linked.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    QVERIFY(writeFile(target, "abc"));
    QFile::remove(link);
    QVERIFY(QFile::link(target, link));
    QCOMPARE(s.offer(link), QByteArray("Namelink.txt:3"));
}

// Saving into a pipe would hold the window until some reader came.
void HostilePeerTest::pipeIsNoSaveTarget()
{
    const QString pipe = path(QStringLiteral("save-fifo"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    RawSession s;
    QVERIFY(s.start());
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.savePaths = {pipe};
    s.raw.send("Namein.bin:10");
    QCOMPARE(s.next(kNope.size()), kNope);
    QTRY_COMPARE(s.dialogs.count(Kind::Inform), 1);
    QVERIFY2(s.dialogs.lastText(Kind::Inform).contains(QStringLiteral("not a regular file")),
             qPrintable(s.dialogs.lastText(Kind::Inform)));
    QVERIFY(idle(s.peer()));
}

void HostilePeerTest::longNamesAreSavedAsProposed_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("saved");
    const QString e = QStringLiteral("\u00e9");
    const QString euro = QStringLiteral("\u20ac");
    QTest::newRow("250 bytes of UTF-8") << e.repeated(123) + ".txt" << e.repeated(123) + ".txt";
    QTest::newRow("130 two-byte letters") << e.repeated(130) << e.repeated(127);
    QTest::newRow("90 three-byte signs, type") << euro.repeated(90) + ".pdf" << euro.repeated(83) + ".pdf";
}

// A name longer than the file system takes is offered cut to fit, and saves.
void HostilePeerTest::longNamesAreSavedAsProposed()
{
    QFETCH(QString, offered);
    QFETCH(QString, saved);
    const QDir folder(path(QStringLiteral("long-") + QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    RawSession s;
    QVERIFY(s.start());
    s.dialogs.answers = {Dialogs::Yes};
    // The user takes the proposed name, in a folder of the test's.
    s.dialogs.whileSaving = [&] {
        s.dialogs.savePaths = {folder.filePath(QFileInfo(s.dialogs.shown.last().text).fileName())};
    };
    s.raw.send("Name" + TextCodec::toWire(offered) + ":3");
    QCOMPARE(s.next(kWant.size()), kWant);
    QCOMPARE(QFileInfo(s.dialogs.shown.last().text).fileName(), saved);
    s.raw.send("Fileabc");
    QCOMPARE(s.next(kKeep.size()), kKeep);
    s.raw.send(kStop);
    QTRY_VERIFY(idle(s.peer()));
    QCOMPARE(readFile(folder.filePath(saved)), QByteArray("abc"));
    QVERIFY2(transcript(s.peer()).contains(QStringLiteral("*** Received ")), qPrintable(transcript(s.peer())));
}

// The write that fails part way through a chunk: the reason is the system's, and
// the count is what the file really holds.
void HostilePeerTest::fullDiskNamesReasonAndBytesInFile()
{
    RawSession s;
    QVERIFY(s.start());
    const QString target = path(QStringLiteral("limited.bin"));
    const QByteArray bytes = bytesOf(5000);
    QVERIFY(acceptedInto(s, target, 5000));
    {
        FileSizeLimit limit(3000);
        s.raw.send("File" + bytes.left(2040));
        QCOMPARE(s.next(kKeep.size()), kKeep);
        s.raw.send("File" + bytes.mid(2040, 2040));
        QCOMPARE(s.next(kNope.size()), kNope);
        QTRY_COMPARE(s.dialogs.count(Kind::Inform), 1);
    }
    const QString told = s.dialogs.lastText(Kind::Inform);
    QVERIFY2(told.contains(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("3000 of 5000 bytes")), qPrintable(told));
    // What arrived is kept, under the name the notice gives.
    const QString kept = QFileInfo::exists(target) ? target : target + QStringLiteral(".part");
    QVERIFY2(told.contains(kept) || kept == target, qPrintable(told));
    QCOMPARE(QFileInfo(kept).size(), qint64(3000));
    QVERIFY(idle(s.peer()));
}

void HostilePeerTest::removedTargetIsReported_data()
{
    QTest::addColumn<bool>("beforeTheEnd");
    QTest::newRow("during the transfer") << false;
    QTest::newRow("after the last chunk") << true;
}

void HostilePeerTest::removedTargetIsReported()
{
    QFETCH(bool, beforeTheEnd);
    RawSession s;
    QVERIFY(s.start());
    const QString folder = path(QStringLiteral("going-%1").arg(beforeTheEnd));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray bytes = bytesOf(3000);
    QVERIFY(acceptedInto(s, folder + QStringLiteral("/x.bin"), 3000));
    s.raw.send("File" + bytes.left(2040));
    QCOMPARE(s.next(kKeep.size()), kKeep);
    if (beforeTheEnd) {
        s.raw.send("File" + bytes.mid(2040));
        QCOMPARE(s.next(kKeep.size()), kKeep);
    }
    QVERIFY(QDir(folder).removeRecursively());
    if (beforeTheEnd) {
        s.raw.send(kStop);
    } else {
        s.raw.send("File" + bytes.mid(2040));
        QCOMPARE(s.next(kNope.size()), kNope);
    }
    QTRY_COMPARE(s.dialogs.count(Kind::Inform), 1);
    const QString told = s.dialogs.lastText(Kind::Inform);
    QVERIFY2(told.contains(QStringLiteral("removed")) && told.contains(QStringLiteral("x.bin")), qPrintable(told));
    QVERIFY(idle(s.peer()));
}

QTEST_MAIN(HostilePeerTest)
#include "tst_hostilepeer.moc"
