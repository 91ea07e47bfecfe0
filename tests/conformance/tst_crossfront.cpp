// The two front ends with each other and each against a hand-written peer, for
// what must hold in both alike: a name with colons travels as it is, a link in
// the receive folder never leads the bytes out of it, the disk keeps its room,
// a chat line that came in two pieces is shown whole, and a declined transfer
// shows no digest. The desktop program (scripted dialogs) and the terminal peer
// live in the test's process and talk over loopback.
#include "Files.h"
#include "OwnTmpfs.h"
#include "RawPeer.h"
#include "ScriptedDialogs.h"
#include "TerminalSummary.h"
#include "TestKit.h"
#include "Wait.h"

#include "cli/ExitStatus.h"
#include "cli/Options.h"
#include "cli/TerminalPeer.h"
#include "cli/TerminalText.h"
#include "core/DiskRoom.h"
#include "core/FileList.h"
#include "core/IncomingTransfer.h"
#include "core/PeerText.h"
#include "core/Protocol.h"
#include "core/Session.h"
#include "desktop/PeerWindow.h"
#include "desktop/Program.h"
#include "desktop/TranscriptBox.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;
constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 GiB = qint64(1) << 30;

QByteArray quoted(const QString &text)
{
    return TerminalText::quoted(text);
}

// The room on the disk as a test sets it: plenty, until it says otherwise.
struct Gauge : FreeSpace
{
    Reading reading{GiB, 2 * GiB};
    std::optional<Reading> read(int) const override { return reading; }
};

// The room the tests give when an offer must not fit: 1.0 MiB free of 10 MiB
// (a reserve of 100 KiB), so that a file of 1 MiB is too big and a small one fits.
constexpr FreeSpace::Reading kLittleRoom{MiB, 10 * MiB};

// Another writer fills the disk as soon as the file called name is being received
// there: the room's next look stops the receive.
void fillOnceReceiving(Session *session, const std::shared_ptr<Gauge> &gauge, const QString &name)
{
    QObject::connect(session, &Session::phaseChanged, session, [session, gauge, name] {
        if (session->receivePhase() == Session::ReceivePhase::Receiving && session->transferFileName() == name)
            gauge->reading.available = 0;
    });
}

bool desktopIdle(const PeerWindow *peer)
{
    return peer && peer->session()->sendPhase() == Session::SendPhase::Idle
            && peer->session()->receivePhase() == Session::ReceivePhase::Idle;
}

// The terminal peer ("Tee"), its standard output and error in buffers.
struct Cli
{
    QBuffer out;
    QBuffer err;
    std::unique_ptr<TerminalPeer> peer;
    QString parseError;

    Cli(const QStringList &arguments, quint16 port)
    {
        Options options;
        parseError = options.parse(QStringList{QStringLiteral("--nick"), QStringLiteral("Tee")} + arguments);
        options.port = port;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        peer = std::make_unique<TerminalPeer>(options, &out, &err);
    }
    // The session, as soon as the hand-off gives it, reads the room from space;
    // then the gauge is given the session to watch, if asked.
    void readRoomFrom(const std::shared_ptr<Gauge> &space, const QString &fillsAt = QString())
    {
        QObject::connect(&peer->rendezvous(), &Rendezvous::connected, peer.get(), [this, space, fillsAt] {
            if (!peer->session())
                return;
            peer->session()->setFreeSpace(space);
            if (!fillsAt.isEmpty())
                fillOnceReceiving(peer->session(), space, fillsAt);
        });
    }
    QString peerNick() const { return peer->session() ? peer->session()->strNick() : QString(); }
    bool finish()
    {
        return spin([this] { return peer->hasFinished(); });
    }
    QByteArray summary(const char *direction, const char *key) const
    {
        return summaryField(out.data(), direction, key);
    }
};

// The desktop program ("Dee").
struct Desk
{
    ScriptedDialogs dialogs;
    // Before the program, whose sessions report as they close.
    QList<TransferReport> reports;
    std::unique_ptr<Program> program;

    explicit Desk(quint16 port)
        : program(std::make_unique<Program>(dialogs, port))
    {
        for (PeerWindow *window : {program->frmServer(), program->frmClient()}) {
            QObject::connect(window, &PeerWindow::sessionAttached, window, [this](Session *session) {
                QObject::connect(session, &Session::transferEnded, session,
                                 [this](const TransferReport &report) { reports << report; });
            });
        }
    }
    PeerWindow *peer() const { return program->activePeer(); }
    QString peerNick() const { return peer() && peer()->session() ? peer()->session()->strNick() : QString(); }
    QString shown() const { return peer() ? fullTranscript(peer()) : QString(); }
    void sendFiles(const QStringList &paths)
    {
        peer()->presenter().setFilePath(FileList::join(paths));
        peer()->presenter().sendFile();
    }
};

// The desktop program and the terminal peer, the desktop in the Server role or
// the Client role: the terminal peer's arguments get listen or connect first.
struct Fronts
{
    quint16 port = freePort();
    Desk desk{port};
    std::unique_ptr<Cli> cli;
    bool desktopServes;

    Fronts(bool serves, const QStringList &cliArguments)
        : desktopServes(serves)
    {
        const QStringList role = serves ? QStringList{QStringLiteral("connect"), QStringLiteral("127.0.0.1")}
                                        : QStringList{QStringLiteral("listen")};
        cli = std::make_unique<Cli>(role + cliArguments, port);
    }
    // Listens on the one side and connects from the other; true once both know
    // each other's nickname.
    bool connect()
    {
        if (!cli->parseError.isEmpty())
            return false;
        if (desktopServes) {
            listenAsServer(*desk.program, QStringLiteral("Dee"));
            cli->peer->start();
        } else {
            cli->peer->start();
            connectAsClient(*desk.program, QStringLiteral("Dee"));
        }
        return spin(
                [this] { return desk.peerNick() == QLatin1String("Tee") && cli->peerNick() == QLatin1String("Dee"); });
    }
    // The one transfer has ended on both sides: the desktop's report first (its
    // offer may be declined without one on the other side), then the terminal's.
    bool bothEnded()
    {
        return spin([this] { return desk.reports.size() == 1 && desktopIdle(desk.peer()); })
                && QTest::qWaitFor([this] { return cli->peer->reports().size() == 1; }, 5000);
    }
};

// The terminal peer listening ("Tee"), a raw peer ("Raw") connected, both greeted.
struct CliAndRaw
{
    quint16 port = freePort();
    std::unique_ptr<Cli> cli;
    RawPeer raw;
    QByteArray typed; // standard input, typed ahead

    bool start(const QStringList &arguments)
    {
        cli = std::make_unique<Cli>(QStringList{QStringLiteral("listen")} + arguments, port);
        if (!cli->parseError.isEmpty())
            return false;
        cli->peer->input(typed);
        cli->peer->start();
        if (!raw.connectTo(port))
            return false;
        raw.send("NickRaw");
        if (!raw.waitForBytes(7) || raw.take(7) != "NickTee")
            return false;
        return QTest::qWaitFor([this] { return cli->peerNick() == QLatin1String("Raw"); }, 5000);
    }
    bool handled() const
    {
        const qint64 all = raw.sentBytes;
        return QTest::qWaitFor([&] { return cli->peer->session()->bytesHandled() >= all; }, 5000);
    }
};

// The raw peer's next bytes are exactly expected.
bool answered(RawPeer &raw, const QByteArray &expected)
{
    return raw.waitForBytes(expected.size()) && raw.take(expected.size()) == expected;
}

// The raw peer sends one small file under name, each message once the answer to
// the one before came as the protocol says.
bool rawSends(RawPeer &raw, const QByteArray &name, const QByteArray &bytes)
{
    raw.send("Name" + name + ':' + QByteArray::number(bytes.size()));
    if (!answered(raw, kWant))
        return false;
    raw.send("File" + bytes);
    if (!answered(raw, kKeep))
        return false;
    raw.send(kStop);
    return true;
}

// Every entry under folder (itself included), links as links: its kind, when it
// last changed to the nanosecond, and its bytes or the link's target.
QMap<QString, QString> snapshot(const QString &folder)
{
    QMap<QString, QString> entries;
    const auto describe = [](const QString &path) {
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return QStringLiteral("<gone>");
        QString what = QStringLiteral("mode %1, changed %2.%3")
                               .arg(status.st_mode, 0, 8)
                               .arg(status.st_mtim.tv_sec)
                               .arg(status.st_mtim.tv_nsec);
        if (S_ISREG(status.st_mode))
            what += QStringLiteral(", bytes ") + QString::fromLatin1(sha256(readFile(path)));
        else if (S_ISLNK(status.st_mode))
            what += QStringLiteral(", to ") + QFileInfo(path).symLinkTarget();
        return what;
    };
    entries.insert(QStringLiteral("."), describe(folder));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(QDir(folder).relativeFilePath(path), describe(path));
    }
    return entries;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

enum class Receiving { CliFreeNames, CliOverwrite, CliAsked, DesktopDialog, DesktopRun };
enum class Front { Desktop, Terminal };
enum class DiskEvent { OfferTooBig, FillsUp };

} // namespace

Q_DECLARE_METATYPE(Receiving)
Q_DECLARE_METATYPE(Front)
Q_DECLARE_METATYPE(DiskEvent)

class CrossFrontTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void namesWithColonsTravel_data();
    void namesWithColonsTravel();
    void chunksEndingInTheEndTextTravel_data();
    void chunksEndingInTheEndTextTravel();
    void linksInTheReceiveFolder_data();
    void linksInTheReceiveFolder();
    void theDiskKeepsItsRoom_data();
    void theDiskKeepsItsRoom();
    void theRealDiskKeepsItsRoom();
    void theRealDiskKeepsItsRoomInside();
    void chatLineInTwoPieces_data();
    void chatLineInTwoPieces();
    void declinedTransferShowsNoDigest_data();
    void declinedTransferShowsNoDigest();
};

void CrossFrontTest::initTestCase()
{
    // The sizes in the notices as the tests spell them.
    QLocale::setDefault(QLocale::c());
}

void CrossFrontTest::namesWithColonsTravel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromDesktop");
    QTest::addColumn<bool>("desktopServes");
    for (const QString &name : {QStringLiteral("minutes 12:30.txt"), QStringLiteral("a:b:c.bin")}) {
        for (const bool fromDesktop : {true, false}) {
            for (const bool serves : {true, false}) {
                QTest::addRow("%s, %s, desktop as %s", qPrintable(name),
                              fromDesktop ? "desktop to terminal" : "terminal to desktop", serves ? "server" : "client")
                        << name << fromDesktop << serves;
            }
        }
    }
}

// A name's colons are its own: only the last one, before the digits of the size,
// parts the offer. Byte for byte under the same name, whichever side sends.
void CrossFrontTest::namesWithColonsTravel()
{
    QFETCH(QString, name);
    QFETCH(bool, fromDesktop);
    QFETCH(bool, desktopServes);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")) && QDir(dir.path()).mkdir(QStringLiteral("in")));
    const QString inbox = dir.filePath(QStringLiteral("in"));
    const QString source = dir.filePath(QStringLiteral("out/") + name);
    // Three chunks, the last one short.
    const QByteArray bytes = randomBytes(5000, quint32(qHash(name)));
    QVERIFY(writeFile(source, bytes));
    const QString saved = QDir(inbox).filePath(name);

    const QStringList mode = fromDesktop
            ? QStringList{QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), inbox}
            : QStringList{QStringLiteral("send"), source};
    Fronts f(desktopServes, mode);
    if (!fromDesktop) {
        // Save is pressed on the name the dialog proposes, in the test's folder.
        f.desk.dialogs.answers = {Dialogs::Yes};
        f.desk.dialogs.whileSaving = [&] {
            f.desk.dialogs.savePaths = {
                    QDir(inbox).filePath(QFileInfo(f.desk.dialogs.lastText(Kind::Save)).fileName())};
        };
    }
    QVERIFY(f.connect());
    if (fromDesktop) {
        f.desk.sendFiles({source});
        QVERIFY(f.bothEnded());
    } else {
        QVERIFY(f.cli->finish());
        QCOMPARE(f.cli->peer->exitStatus(), ExitStatus::kCompleted);
        QCOMPARE(f.desk.dialogs.lastText(Kind::Ask),
                 QStringLiteral("Tee wants to send you [%1] (4.9 KiB).  Do you wish to receive this file?").arg(name));
        QCOMPARE(QFileInfo(f.desk.dialogs.lastText(Kind::Save)).fileName(), name);
    }

    QCOMPARE(entriesOf(inbox), QStringList{name});
    QCOMPARE(readFile(saved), bytes);
    const char *direction = fromDesktop ? "received" : "sent";
    QCOMPARE(f.cli->summary(direction, "name"), quoted(name));
    QCOMPARE(f.cli->summary(direction, "outcome"), QByteArray("completed"));
    QCOMPARE(f.cli->summary(direction, "sha256"), sha256(bytes));
    const QString told = fromDesktop ? QStringLiteral("*** Sent %1: 4.9 KiB in ").arg(name)
                                     : QStringLiteral("*** Received %1: 4.9 KiB in ").arg(name);
    QTRY_VERIFY2(f.desk.shown().contains(told), qPrintable(f.desk.shown()));
    QVERIFY(f.desk.shown().contains(QStringLiteral("SHA-256 ") + QString::fromLatin1(sha256(bytes))));
}

void CrossFrontTest::chunksEndingInTheEndTextTravel_data()
{
    QTest::addColumn<bool>("fromDesktop");
    QTest::addColumn<bool>("desktopServes");
    for (const bool fromDesktop : {true, false}) {
        for (const bool serves : {true, false}) {
            QTest::addRow("%s, desktop as %s", fromDesktop ? "desktop to terminal" : "terminal to desktop",
                          serves ? "server" : "client")
                    << fromDesktop << serves;
        }
    }
}

// Two full chunks, each ending in the end text, as logs and archives may: each is
// data, though its sender then waits in silence for the answer.
void CrossFrontTest::chunksEndingInTheEndTextTravel()
{
    QFETCH(bool, fromDesktop);
    QFETCH(bool, desktopServes);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")) && QDir(dir.path()).mkdir(QStringLiteral("in")));
    const QString inbox = dir.filePath(QStringLiteral("in"));
    const QString name = QStringLiteral("capture.log");
    const QString source = dir.filePath(QStringLiteral("out/") + name);
    QByteArray bytes = randomBytes(int(2 * Wire::kChunkSize), 33);
    for (qsizetype end : {Wire::kChunkSize, 2 * Wire::kChunkSize})
        bytes.replace(end - Wire::kStop.size(), Wire::kStop.size(), Wire::kStop.toByteArray());
    QVERIFY(writeFile(source, bytes));

    const QStringList mode = fromDesktop
            ? QStringList{QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), inbox}
            : QStringList{QStringLiteral("send"), source};
    Fronts f(desktopServes, mode);
    if (!fromDesktop) {
        f.desk.dialogs.answers = {Dialogs::Yes};
        f.desk.dialogs.savePaths = {QDir(inbox).filePath(name)};
    }
    QVERIFY(f.connect());
    if (fromDesktop) {
        f.desk.sendFiles({source});
        QVERIFY(f.bothEnded());
    } else {
        QVERIFY(f.cli->finish());
        QCOMPARE(f.cli->peer->exitStatus(), ExitStatus::kCompleted);
    }
    QCOMPARE(readFile(QDir(inbox).filePath(name)), bytes);
    QCOMPARE(f.cli->summary(fromDesktop ? "received" : "sent", "outcome"), QByteArray("completed"));
}

void CrossFrontTest::linksInTheReceiveFolder_data()
{
    QTest::addColumn<QString>("pointsTo"); // in the folder outside
    QTest::addColumn<Receiving>("receiving");
    const QList<QPair<QString, const char *>> links{
            {QStringLiteral("secret.txt"), "a link to a file outside"},
            {QStringLiteral("new.txt"), "a dangling link"},
            {QStringLiteral("folder"), "a link to a folder outside"},
    };
    const QList<QPair<Receiving, const char *>> modes{
            {Receiving::CliFreeNames, "tandem-cli --yes"},
            {Receiving::CliOverwrite, "tandem-cli --yes --overwrite"},
            {Receiving::CliAsked, "tandem-cli asked, its proposal replaced"},
            {Receiving::DesktopDialog, "the save dialog chose the link"},
            {Receiving::DesktopRun, "the desktop's run without a question"},
    };
    for (const auto &[mode, modeName] : modes) {
        for (const auto &[pointsTo, linkName] : links)
            QTest::addRow("%s, %s", modeName, linkName) << pointsTo << mode;
    }
}

// A link in the receive folder, whoever planted it, never leads the peer's bytes
// out: outside nothing is made or changed, and the link is replaced as a link
// where replacing was asked for, else kept beside the file under a free name.
void CrossFrontTest::linksInTheReceiveFolder()
{
    QFETCH(QString, pointsTo);
    QFETCH(Receiving, receiving);
    QTemporaryDir dir;
    const QDir top(dir.path());
    QVERIFY(top.mkpath(QStringLiteral("inbox")) && top.mkpath(QStringLiteral("outside/folder")));
    const QString inbox = top.filePath(QStringLiteral("inbox"));
    const QString outside = top.filePath(QStringLiteral("outside"));
    QVERIFY(writeFile(outside + QStringLiteral("/secret.txt"), "the secret"));
    QVERIFY(writeFile(outside + QStringLiteral("/folder/kept.txt"), "kept"));
    const QString link = inbox + QStringLiteral("/link.txt");
    const QString linkTarget = outside + u'/' + pointsTo;
    QVERIFY(QFile::link(linkTarget, link));
    const QMap<QString, QString> before = snapshot(outside);
    const QByteArray bytes = "from the peer";

    const bool replaces = receiving != Receiving::CliFreeNames && receiving != Receiving::DesktopRun;
    const QString saved = replaces ? link : inbox + QStringLiteral("/link (2).txt");
    QStringList expected{QFileInfo(saved).fileName()};
    if (!replaces)
        expected << QStringLiteral("link.txt");

    if (receiving == Receiving::CliFreeNames || receiving == Receiving::CliOverwrite
        || receiving == Receiving::CliAsked) {
        CliAndRaw c;
        QStringList arguments{QStringLiteral("receive"), QStringLiteral("--to"), inbox};
        if (receiving == Receiving::CliAsked)
            c.typed = "y\n\ny\n"; // take it, under the name proposed, and replace what is there
        else
            arguments << QStringLiteral("--yes");
        if (receiving == Receiving::CliOverwrite)
            arguments << QStringLiteral("--overwrite");
        QVERIFY(c.start(arguments));
        QVERIFY(rawSends(c.raw, "link.txt", bytes));
        QVERIFY(spin([&] { return c.cli->peer->reports().size() == 1; }));
        // A name in use, whatever its entry is, is replaced only once the user said so.
        if (receiving == Receiving::CliAsked)
            QVERIFY2(c.cli->err.data().contains(link.toUtf8() + " exists. Replace it? [y/N] "),
                     c.cli->err.data().constData());
        QCOMPARE(c.cli->summary("received", "outcome"), QByteArray("completed"));
        QCOMPARE(c.cli->summary("received", "path"), quoted(saved));
    } else {
        RawSession s;
        QVERIFY(s.start());
        s.dialogs.answers = {Dialogs::Yes};
        if (receiving == Receiving::DesktopRun) {
            // The first file is asked about and starts the run; the next comes unasked.
            s.dialogs.checks = {true};
            s.dialogs.savePaths = {inbox + QStringLiteral("/first.txt")};
            QVERIFY(rawSends(s.raw, "first.txt", "first"));
            QVERIFY(spin([&] { return desktopIdle(s.peer()); }));
            expected << QStringLiteral("first.txt");
        } else {
            s.dialogs.savePaths = {link};
        }
        QVERIFY(rawSends(s.raw, "link.txt", bytes));
        const int files = receiving == Receiving::DesktopRun ? 2 : 1;
        QVERIFY(spin([&] { return transcript(s.peer()).count(QStringLiteral("*** Received ")) == files; }));
        QCOMPARE(s.dialogs.count(Kind::Ask), 1);
        QVERIFY2(transcript(s.peer()).contains(QStringLiteral(", saved as %1. SHA-256 ").arg(saved)),
                 qPrintable(transcript(s.peer())));
    }

    QCOMPARE(snapshot(outside), before);
    expected.sort();
    QCOMPARE(entriesOf(inbox), expected);
    QCOMPARE(readFile(saved), bytes);
    if (replaces) {
        QVERIFY(!QFileInfo(link).isSymLink());
    } else {
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), linkTarget);
    }
}

void CrossFrontTest::theDiskKeepsItsRoom_data()
{
    QTest::addColumn<Front>("receiver");
    QTest::addColumn<DiskEvent>("event");
    QTest::newRow("tandem-cli --yes, an offer bigger than the room") << Front::Terminal << DiskEvent::OfferTooBig;
    QTest::newRow("tandem-cli --yes, the disk fills up") << Front::Terminal << DiskEvent::FillsUp;
    QTest::newRow("the desktop's run, an offer bigger than the room") << Front::Desktop << DiskEvent::OfferTooBig;
    QTest::newRow("the desktop's run, the disk fills up") << Front::Desktop << DiskEvent::FillsUp;
}

// Saving without a question keeps the disk's reserve as asking does: an offer
// bigger than the room is declined with the reason, and a disk that another
// writer fills stops the receive, keeping the part, with the reason, where the
// user reads it. The other front end sends.
void CrossFrontTest::theDiskKeepsItsRoom()
{
    QFETCH(Front, receiver);
    QFETCH(DiskEvent, event);
    QTemporaryDir dir;
    const QDir top(dir.path());
    QVERIFY(top.mkpath(QStringLiteral("inbox")) && top.mkpath(QStringLiteral("out")));
    const QString inbox = top.filePath(QStringLiteral("inbox"));
    // Too big for little room; or past the room's look after so many bytes.
    const qint64 size =
            event == DiskEvent::OfferTooBig ? MiB : IncomingTransfer::kRoomCheckBytes + 5 * Wire::kChunkSize;
    const QByteArray bytes = randomBytes(size, 3);
    const QString big = top.filePath(QStringLiteral("out/big.bin"));
    QVERIFY(writeFile(big, bytes));
    const QString first = top.filePath(QStringLiteral("out/first.txt"));
    QVERIFY(writeFile(first, "first"));
    auto gauge = std::make_shared<Gauge>();
    if (event == DiskEvent::OfferTooBig)
        gauge->reading = kLittleRoom;
    const QString fillsAt = event == DiskEvent::FillsUp ? QStringLiteral("big.bin") : QString();
    const QString part = inbox + QStringLiteral("/big.bin.part");

    if (receiver == Front::Terminal) {
        Fronts f(false, {QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), inbox});
        f.cli->readRoomFrom(gauge, fillsAt);
        QVERIFY(f.connect());
        f.desk.sendFiles({big});
        QVERIFY(f.bothEnded());
        const QByteArray err = f.cli->err.data();
        if (event == DiskEvent::OfferTooBig) {
            QVERIFY2(err.contains("*** big.bin (1.0 MiB) from Dee is declined: " + inbox.toUtf8()
                                  + " has only 1.0 MiB free.\n"),
                     err.constData());
            QCOMPARE(f.cli->summary("received", "outcome"), QByteArray("declined"));
            QCOMPARE(f.cli->summary("received", "reason"), quoted(inbox + QStringLiteral(" has only 1.0 MiB free")));
            QCOMPARE(f.cli->summary("received", "bytes"), QByteArray("0"));
            QCOMPARE(f.cli->summary("received", "sha256"), QByteArray("<no field>"));
            QCOMPARE(entriesOf(inbox), QStringList());
        } else {
            QCOMPARE(f.cli->summary("received", "outcome"), QByteArray("failed"));
            const QByteArray reason = f.cli->summary("received", "reason");
            QVERIFY2(reason.startsWith('"' + inbox.toUtf8() + " has only 0 bytes free"), reason.constData());
            QVERIFY2(err.contains("*** Writing " + inbox.toUtf8() + "/big.bin failed (" + inbox.toUtf8()
                                  + " has only 0 bytes free")
                             && err.contains("The transfer is stopped.") && err.contains("kept as " + part.toUtf8()),
                     err.constData());
            // The part holds what was written, and that is the file's start.
            const qint64 written = f.cli->summary("received", "bytes").toLongLong();
            QVERIFY(written > 0 && written < size);
            QCOMPARE(entriesOf(inbox), QStringList{QStringLiteral("big.bin.part")});
            QCOMPARE(readFile(part), bytes.left(written));
            QCOMPARE(f.cli->summary("received", "sha256"), sha256(bytes.left(written)));
            QVERIFY2(f.desk.shown().contains(QStringLiteral("*** Tee stopped the transfer of big.bin")),
                     qPrintable(f.desk.shown()));
        }
        // The run tells how it went once the desktop has gone.
        f.desk.peer()->close();
        QVERIFY(f.cli->finish());
        QCOMPARE(f.cli->peer->exitStatus(),
                 event == DiskEvent::OfferTooBig ? ExitStatus::kDeclined : ExitStatus::kFailed);
        return;
    }

    // The desktop takes the first file asked, with the run ticked; the next comes unasked.
    Pair pair;
    QObject::connect(pair.serverProgram->frmServer(), &PeerWindow::sessionAttached, [&](Session *session) {
        session->setFreeSpace(gauge);
        if (!fillsAt.isEmpty())
            fillOnceReceiving(session, gauge, fillsAt);
    });
    QVERIFY(pair.connect(QStringLiteral("Dee"), QStringLiteral("Bob")));
    pair.serverDialogs.answers = {Dialogs::Yes};
    pair.serverDialogs.checks = {true};
    pair.serverDialogs.savePaths = {inbox + QStringLiteral("/first.txt")};
    pair.client()->presenter().setFilePath(FileList::join({first, big}));
    pair.client()->presenter().sendFile();
    QVERIFY(spin([&] {
        return pair.client()->session()->listLength() == 0 && desktopIdle(pair.client()) && desktopIdle(pair.server());
    }));
    QCOMPARE(pair.serverDialogs.count(Kind::Ask), 1);
    QCOMPARE(readFile(inbox + QStringLiteral("/first.txt")), QByteArray("first"));
    const QString shown = transcript(pair.server());
    if (event == DiskEvent::OfferTooBig) {
        const QString declined =
                QStringLiteral("*** big.bin (1.0 MiB) from Bob is declined: %1 has only 1.0 MiB free.\n").arg(inbox);
        const QString summary =
                QStringLiteral("*** Not received: big.bin (1.0 MiB): %1 has only 1.0 MiB free.\n").arg(inbox);
        QVERIFY2(shown.contains(declined) && shown.contains(summary), qPrintable(shown));
        QCOMPARE(entriesOf(inbox), QStringList{QStringLiteral("first.txt")});
    } else {
        const QRegularExpression told(
                QStringLiteral("\\*\\*\\* INCOMPLETE \\(%1 has only 0 bytes free[^)]*\\): big\\.bin, [0-9.]+ [KM]iB "
                               "of 4\\.0 MiB in .*, kept as %2\\. SHA-256 ([0-9a-f]{64}) of the bytes written")
                        .arg(QRegularExpression::escape(inbox), QRegularExpression::escape(part)));
        const QRegularExpressionMatch m = told.match(shown);
        QVERIFY2(m.hasMatch(), qPrintable(shown));
        QCOMPARE(entriesOf(inbox), (QStringList{QStringLiteral("big.bin.part"), QStringLiteral("first.txt")}));
        const QByteArray kept = readFile(part);
        QVERIFY(!kept.isEmpty() && kept.size() < size);
        QCOMPARE(kept, bytes.left(kept.size()));
        QCOMPARE(m.captured(1).toLatin1(), sha256(kept));
        // The box says it too, as every failed write does.
        QVERIFY2(pair.serverDialogs.lastText(Kind::Inform)
                         .startsWith(QStringLiteral("Writing %1/big.bin failed (%1 has only 0 bytes free").arg(inbox)),
                 qPrintable(pair.serverDialogs.lastText(Kind::Inform)));
        QVERIFY(transcript(pair.client()).contains(QStringLiteral("*** Dee stopped the transfer of big.bin")));
    }
}

// As root: the terminal peer receives onto a small real file system of its own.
void CrossFrontTest::theRealDiskKeepsItsRoom()
{
    const TmpfsRun run = runOnOwnTmpfs("theRealDiskKeepsItsRoomInside", 8, 120000);
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QVERIFY2(run.passed, run.output.constData());
}

// Run by theRealDiskKeepsItsRoom() on the 8 MiB tmpfs it mounted.
void CrossFrontTest::theRealDiskKeepsItsRoomInside()
{
    const QString folder = ownTmpfs();
    if (folder.isEmpty())
        QSKIP("runs inside theRealDiskKeepsItsRoom()");
    const auto freeBytes = [&folder] { return freeBytesOn(folder); };
    CliAndRaw c;
    QVERIFY(c.start({QStringLiteral("receive"), QStringLiteral("--yes"), QStringLiteral("--to"), folder}));

    // Twice the disk: declined under --yes, told why, nothing made.
    c.raw.send("Namehuge.bin:" + QByteArray::number(16 * MiB));
    QVERIFY(answered(c.raw, kNope));
    QVERIFY(spin([&] { return c.cli->peer->reports().size() == 1; }));
    QVERIFY2(c.cli->err.data().contains("*** huge.bin (16.0 MiB) from Raw is declined: " + folder.toUtf8()
                                        + " has only 8.0 MiB free"),
             c.cli->err.data().constData());
    QCOMPARE(c.cli->summary("received", "outcome"), QByteArray("declined"));
    QCOMPARE(c.cli->summary("received", "sha256"), QByteArray("<no field>"));
    QCOMPARE(entriesOf(folder), QStringList());

    // Room for it, until another writer fills the disk mid-way.
    const qint64 size = 6 * MiB;
    c.raw.send("Namebig.bin:" + QByteArray::number(size));
    QVERIFY(answered(c.raw, kWant));
    const QByteArray chunk = "File" + QByteArray(Wire::kChunkSize, 'x');
    const int firstChunks = 520; // about 1 MiB, sent at once, each answered
    c.raw.send(chunk.repeated(firstChunks));
    QVERIFY(answered(c.raw, kKeep.repeated(firstChunks)));
    const qint64 reserve = DiskRoom::reserve(8 * MiB);
    QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("filler")), QByteArray(freeBytes() - reserve / 2, 'f')));
    // Far fewer chunks than the rest of the file: the disk holds no more than half the reserve.
    bool refused = false;
    for (int batch = 0; batch < 20 && !refused; ++batch) {
        c.raw.send(chunk.repeated(20));
        refused = spin([&] { return c.raw.received.contains(kNope) || c.raw.received.size() >= 20 * kKeep.size(); })
                && c.raw.received.contains(kNope);
        if (!refused)
            c.raw.received.remove(0, 20 * kKeep.size());
    }
    QVERIFY(refused);
    QVERIFY(spin([&] { return c.cli->peer->reports().size() == 2; }));
    QCOMPARE(c.cli->summary("received", "outcome"), QByteArray("failed"));
    const qint64 written = c.cli->summary("received", "bytes").toLongLong();
    QVERIFY(written >= firstChunks * Wire::kChunkSize && written < size);
    const QString part = QDir(folder).filePath(QStringLiteral("big.bin.part"));
    QCOMPARE(QFileInfo(part).size(), written);
    QVERIFY2(c.cli->err.data().contains("*** Writing " + QDir(folder).filePath(QStringLiteral("big.bin")).toUtf8()
                                        + " failed (")
                     && c.cli->err.data().contains("kept as " + part.toUtf8()),
             c.cli->err.data().constData());
    c.raw.socket.disconnectFromHost();
    QVERIFY(c.cli->finish());
    QCOMPARE(c.cli->peer->exitStatus(), ExitStatus::kDeclined);
}

void CrossFrontTest::chatLineInTwoPieces_data()
{
    QTest::addColumn<Front>("front");
    QTest::newRow("desktop") << Front::Desktop;
    QTest::newRow("terminal") << Front::Terminal;
}

// The peer's chat line comes in two pieces, the second once the first was taken
// for a whole message: both are shown, the second as the line's rest, and a copy
// of the transcript holds every letter.
void CrossFrontTest::chatLineInTwoPieces()
{
    QFETCH(Front, front);
    const QByteArray as(1400, 'A');
    const QByteArray bs(1400, 'B');
    if (front == Front::Terminal) {
        CliAndRaw c;
        QVERIFY(c.start({}));
        c.raw.send("Chat" + as);
        QVERIFY(c.handled());
        c.raw.send(bs);
        QVERIFY(c.handled());
        QCOMPARE(c.cli->out.data(), "<Raw> " + as + "\n<Raw> " + QStringLiteral("\u2026").toUtf8() + bs + '\n');
        return;
    }
    RawSession s;
    QVERIFY(s.start());
    QVERIFY(s.arrive("Chat" + as));
    QVERIFY(transcript(s.peer()).contains(QStringLiteral("Raw:\t") + QLatin1String(as) + u'\n'));
    QVERIFY(s.arrive(bs));
    const QString both = QStringLiteral("Raw:\t") + QLatin1String(as) + u'\n' + PeerText::kContinuation.toString()
            + QLatin1String(bs);
    QVERIFY2(transcript(s.peer()).contains(both), qPrintable(transcript(s.peer())));
    // What a copy gives: each line as it was said, without the box's own breaks.
    ui(s.peer()).txtChat->selectAll();
    ui(s.peer()).txtChat->copy();
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(copied.contains(both), qPrintable(copied));
    QVERIFY(!copied.contains(QChar(TranscriptBox::kBreak)));
}

void CrossFrontTest::declinedTransferShowsNoDigest_data()
{
    QTest::addColumn<bool>("desktopDeclines");
    QTest::addColumn<bool>("desktopServes");
    for (const bool declines : {true, false}) {
        for (const bool serves : {true, false}) {
            QTest::addRow("%s declines, desktop as %s", declines ? "the desktop" : "tandem-cli",
                          serves ? "server" : "client")
                    << declines << serves;
        }
    }
}

// No byte passed: neither side shows a digest, which would be that of nothing.
void CrossFrontTest::declinedTransferShowsNoDigest()
{
    QFETCH(bool, desktopDeclines);
    QFETCH(bool, desktopServes);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("offered.bin"));
    QVERIFY(writeFile(source, randomBytes(3000, 5)));
    const QStringList mode = desktopDeclines
            ? QStringList{QStringLiteral("send"), source}
            : QStringList{QStringLiteral("receive"), QStringLiteral("--to"), dir.path()};
    Fronts f(desktopServes, mode);
    f.desk.dialogs.answers = {Dialogs::No};
    if (!desktopDeclines)
        f.cli->peer->input("n\n"); // typed ahead, for the offer's question
    QVERIFY(f.connect());
    if (!desktopDeclines)
        f.desk.sendFiles({source});
    QVERIFY(f.bothEnded());
    QTRY_VERIFY(f.desk.shown().contains(desktopDeclines ? QStringLiteral("*** Not received: offered.bin (2.9 KiB)")
                                                        : QStringLiteral("*** Not sent: offered.bin (2.9 KiB)")));

    const char *direction = desktopDeclines ? "sent" : "received";
    QCOMPARE(f.cli->summary(direction, "outcome"), QByteArray("declined"));
    QCOMPARE(f.cli->summary(direction, "bytes"), QByteArray("0"));
    QCOMPARE(f.cli->summary(direction, "sha256"), QByteArray("<no field>"));
    const QByteArray ofNothing = sha256(QByteArray());
    QVERIFY(!f.cli->out.data().contains(ofNothing) && !f.cli->err.data().contains(ofNothing));
    QVERIFY2(!f.desk.shown().contains(QStringLiteral("SHA-256")), qPrintable(f.desk.shown()));
    QVERIFY(!f.desk.shown().contains(QString::fromLatin1(ofNothing)));
    if (desktopDeclines) {
        QVERIFY(f.cli->finish());
        QCOMPARE(f.cli->peer->exitStatus(), ExitStatus::kDeclined);
    }
}

QTEST_MAIN(CrossFrontTest)
#include "tst_crossfront.moc"
