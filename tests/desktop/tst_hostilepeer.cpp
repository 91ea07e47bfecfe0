// What a careless, unlucky or hostile peer sends, and what a port scan does, must
// neither freeze nor lock nor fool the program's windows; how the session core
// takes such bytes is tests/core/tst_hostilebytes.
#include "Files.h"
#include "TestKit.h"

#include "adapters/SocketControl.h"
#include "adapters/TextCodec.h"
#include "core/Clock.h"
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
            && ui(peer).cmdSend->isEnabled();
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

    void crossingOffersAreToldInBothWindows();
    void tooLongChatLineIsShownCut();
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

// Both users press Send File at the same moment: each window tells its user in a
// box and in the transcript, and takes input again.
void HostilePeerTest::crossingOffersAreToldInBothWindows()
{
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    const QString a = path(QStringLiteral("from-alice.txt"));
    const QString b = path(QStringLiteral("from-bob.txt"));
    QVERIFY(writeFile(a, bytesOf(3000)));
    QVERIFY(writeFile(b, bytesOf(5000)));
    pair.server()->presenter().setFilePath(a);
    pair.client()->presenter().setFilePath(b);
    pair.server()->presenter().sendFile();
    pair.client()->presenter().sendFile();
    QTRY_VERIFY(pair.serverDialogs.count(Kind::Inform) == 1 && pair.clientDialogs.count(Kind::Inform) == 1);
    QTRY_VERIFY(idle(pair.server()) && idle(pair.client()));
    QVERIFY2(pair.serverDialogs.lastText(Kind::Inform).contains(QStringLiteral("crossed Bob's offer")),
             qPrintable(pair.serverDialogs.lastText(Kind::Inform)));
    QVERIFY2(pair.clientDialogs.lastText(Kind::Inform).contains(QStringLiteral("crossed Alice's offer")),
             qPrintable(pair.clientDialogs.lastText(Kind::Inform)));
    QVERIFY(transcript(pair.server()).contains(QStringLiteral("*** Bob offered [from-bob.txt] just as you offered")));
    QVERIFY(transcript(pair.client())
                    .contains(QStringLiteral("*** Alice offered [from-alice.txt] just as you offered")));
    QCOMPARE(pair.serverDialogs.count(Kind::Ask) + pair.clientDialogs.count(Kind::Ask), 0);
}

// A chat line past the bound of what is shown: the transcript shows its start and
// says how much more there was, and the next line apart.
void HostilePeerTest::tooLongChatLineIsShownCut()
{
    RawSession s;
    QVERIFY(s.start());
    QVERIFY(s.arrive("Chat" + QByteArray(1 << 20, 'x') + "Namefake.txt:1"));
    Alarm *quiet = s.session()->findChild<Alarm *>(QStringLiteral("quietTimer"));
    QTRY_VERIFY(quiet && !quiet->isActive());
    QVERIFY(s.arrive("Chatafter"));
    // As written, before the transcript cut it into lines that fit the box.
    const QString text = transcript(s.peer());
    QVERIFY2(text.endsWith(QStringLiteral("\nRaw:\tafter\n")), qPrintable(text.right(200)));
    QVERIFY(text.contains(QStringLiteral("more characters of this line are not shown]")));
    QVERIFY(!text.contains(QStringLiteral("fake")));
    QCOMPARE(s.dialogs.count(Kind::Ask), 0);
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
    s.program->rendezvous()->setGreetingLimitMs(300);
    PeerWindow *const window = s.program->frmServer();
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
    // Dropped by the hand-off, which listens on; the window never had it.
    QTRY_COMPARE(s.program->rendezvous()->pendingCount(), 0);
    QVERIFY(s.program->rendezvous()->listening());
    QCOMPARE(s.program->frmServer(), window);
    QVERIFY(!window->session());
    QVERIFY(!s.program->activePeer());
    QVERIFY(s.program->frmConnect() && s.program->frmConnect()->isVisible());
    QVERIFY(!s.program->frmServer()->isVisible());
    QCOMPARE(s.program->frmServer()->windowTitle(), QStringLiteral("Welcome [Alice]"));

    // The real peer.
    QVERIFY(s.start());
    QVERIFY(s.peer()->isVisible());
    QCOMPARE(s.peer(), window);
    QCOMPARE(fullTranscript(s.peer()), QStringLiteral("*** Connected to Raw (127.0.0.1).\n"));
    // Nothing but the real peer's own question.
    QCOMPARE(s.dialogs.shown.size(), 1);
    QCOMPARE(s.dialogs.count(Kind::Admission), 1);
    s.peer()->presenter().setChatDraft(QStringLiteral("hi"));
    s.peer()->presenter().sendChat();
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
        QCOMPARE(s.next(kKeep.size()), kKeep);
        // Written out in blocks: at the latest, the last chunk's answer waits for its write.
        s.raw.send("File" + bytes.mid(4080));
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
