// A received file's writes stay in the chosen folder whatever links are planted
// there, and the disk keeps its reserve, before and during the receive.
#include "Files.h"
#include "OwnTmpfs.h"

#include "core/DiskRoom.h"
#include "core/IncomingTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace TestKit;
using Created = IncomingTransfer::Created;

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 GiB = 1024 * MiB;

// A folder to receive into, and one beside it that nothing may touch.
struct Folders
{
    QTemporaryDir root;
    QString inbox = root.filePath(QStringLiteral("inbox"));
    QString outside = root.filePath(QStringLiteral("outside"));
    QString secret = root.filePath(QStringLiteral("outside/secret.txt"));
    struct timespec secretTime = {};

    bool make()
    {
        if (!root.isValid() || !QDir().mkpath(inbox) || !QDir().mkpath(outside) || !writeFile(secret, "secret"))
            return false;
        // Long ago: any write would make it now.
        const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        return utimensat(AT_FDCWD, QFile::encodeName(secret).constData(), times, 0) == 0 && modified(&secretTime);
    }
    bool modified(struct timespec *time) const
    {
        struct stat status;
        if (stat(QFile::encodeName(secret).constData(), &status) != 0)
            return false;
        *time = status.st_mtim;
        return true;
    }
    QString in(const QString &name) const { return QDir(inbox).filePath(name); }
    QStringList outsideEntries() const
    {
        return QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Nothing outside the folder was created or changed.
    bool outsideUntouched() const
    {
        struct timespec now = {};
        return outsideEntries() == QStringList{QStringLiteral("secret.txt")} && readFile(secret) == "secret"
                && modified(&now) && now.tv_sec == secretTime.tv_sec && now.tv_nsec == secretTime.tv_nsec;
    }
};

// Receives bytes into target as the session does; the path it was saved as, or
// empty with *why.
QString receive(IncomingTransfer &in, const QString &target, bool replace, const QByteArray &bytes, QString *why)
{
    in.size = bytes.size();
    if (in.create(target, replace, why) != Created::Open || !in.write(bytes) || !in.commit(why))
        return QString();
    return in.target();
}

// Free space as a test sets it, counting its readings.
struct Gauge : FreeSpace
{
    Reading reading;
    mutable int reads = 0;
    std::optional<Reading> read(int) const override
    {
        ++reads;
        return reading;
    }
};

// The part's name chosen first is one where something was planted after the
// check that found it free.
struct PlantedBeforeOpen : IncomingTransfer
{
    QString planted;
    mutable int asked = 0;

protected:
    QString partName(const QString &folder, const QString &targetName) const override
    {
        return asked++ == 0 ? planted : IncomingTransfer::partName(folder, targetName);
    }
};

} // namespace

class IncomingTransferTest : public QObject
{
    Q_OBJECT
private slots:
    void linksAtTheTarget_data();
    void linksAtTheTarget();
    void linkPlantedAtThePartsName_data();
    void linkPlantedAtThePartsName();
    void offerLargerThanTheRoom();
    void oldPartsGiveWay_data();
    void oldPartsGiveWay();
    void namesAcrossReceives_data();
    void namesAcrossReceives();
    void roomRunsOutMidTransfer();
    void realFileSystem();
    void realFileSystemInside();
};

void IncomingTransferTest::linksAtTheTarget_data()
{
    QTest::addColumn<QString>("pointsTo"); // under the outside folder
    QTest::addColumn<bool>("replace");
    for (const bool replace : {true, false}) {
        // --overwrite and the desktop's "replace"; the unasked run and --yes' free names.
        const char *mode = replace ? "replace" : "free name";
        QTest::addRow("to a file outside, %s", mode) << "secret.txt" << replace;
        QTest::addRow("dangling, %s", mode) << "new.txt" << replace;
        QTest::addRow("to a folder outside, %s", mode) << "." << replace;
    }
}

void IncomingTransferTest::linksAtTheTarget()
{
    QFETCH(QString, pointsTo);
    QFETCH(bool, replace);
    Folders f;
    QVERIFY(f.make());
    const QString link = f.in(QStringLiteral("link.txt"));
    const QString linkTarget = QDir::cleanPath(QDir(f.outside).filePath(pointsTo));
    QVERIFY(QFile::link(linkTarget, link));

    IncomingTransfer in;
    QString why;
    const QString saved = receive(in, link, replace, "from the peer", &why);
    QVERIFY2(!saved.isEmpty(), qPrintable(why));
    QVERIFY(f.outsideUntouched());
    if (replace) {
        // The link itself is what was replaced.
        QCOMPARE(saved, link);
        QVERIFY(!QFileInfo(link).isSymLink());
    } else {
        QCOMPARE(saved, f.in(QStringLiteral("link (2).txt")));
        QCOMPARE(QFileInfo(link).symLinkTarget(), linkTarget);
    }
    QCOMPARE(readFile(saved), QByteArray("from the peer"));
    // And no part is left beside it.
    QCOMPARE(QDir(f.inbox).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             replace ? 1 : 2);
}

// A link planted at the part's name after it was found free: the part is made new
// elsewhere, never through the link.
void IncomingTransferTest::linkPlantedAtThePartsName_data()
{
    QTest::addColumn<QString>("pointsTo");
    QTest::newRow("to a file outside") << "secret.txt";
    QTest::newRow("dangling") << "new.txt";
}

void IncomingTransferTest::linkPlantedAtThePartsName()
{
    QFETCH(QString, pointsTo);
    Folders f;
    QVERIFY(f.make());
    PlantedBeforeOpen in;
    in.planted = QStringLiteral("x.bin.part");
    QVERIFY(QFile::link(QDir(f.outside).filePath(pointsTo), f.in(in.planted)));
    QString why;
    in.size = 5;
    QCOMPARE(in.create(f.in(QStringLiteral("x.bin")), true, &why), Created::Open);
    QVERIFY(in.path() != f.in(in.planted));
    QVERIFY(in.write("bytes"));
    QVERIFY(f.outsideUntouched());
    QCOMPARE(in.setAside(), QStringLiteral("the part that arrived is kept as %1").arg(in.path()));
    QCOMPARE(readFile(in.path()), QByteArray("bytes"));
    QVERIFY(QFileInfo(f.in(in.planted)).isSymLink());
}

// A new part for a name takes the place of an old part of ours that nothing
// writes; any other file of that name stays, and the words say that it does.
void IncomingTransferTest::oldPartsGiveWay_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("partName");
    QTest::newRow("an old part of ours") << "kept part"
                                         << "x.bin.part";
    QTest::newRow("the user's own file of that name") << "own file"
                                                      << "x.bin (2).part";
    QTest::newRow("a part still being written") << "open part"
                                                << "x.bin (2).part";
}

void IncomingTransferTest::oldPartsGiveWay()
{
    QFETCH(QString, before);
    QFETCH(QString, partName);
    Folders f;
    QVERIFY(f.make());
    const QString target = f.in(QStringLiteral("x.bin"));
    const QString oldPart = f.in(QStringLiteral("x.bin.part"));
    QString why;
    IncomingTransfer first;
    if (before == u"own file") {
        QVERIFY(writeFile(oldPart, "mine"));
    } else {
        first.size = 10;
        QCOMPARE(first.create(target, false, &why), Created::Open);
        QVERIFY(first.write("old") && first.writeOut());
        if (before == u"kept part") {
            QCOMPARE(first.setAside(), QStringLiteral("the part that arrived is kept as %1").arg(oldPart));
            if (::getxattr(QFile::encodeName(oldPart).constData(), "user.tandem.part", nullptr, 0) < 0)
                QSKIP("this file system keeps no marks on files");
        }
    }

    IncomingTransfer next;
    next.size = 10;
    QCOMPARE(next.create(target, false, &why), Created::Open);
    QCOMPARE(next.path(), f.in(partName));
    QVERIFY(next.write("new"));
    const QString kept = next.setAside();
    QCOMPARE(readFile(f.in(partName)), QByteArray("new"));
    if (before == u"kept part") {
        QCOMPARE(QDir(f.inbox).entryList(QDir::Files), QStringList{partName});
        QCOMPARE(kept, QStringLiteral("the part that arrived is kept as %1").arg(f.in(partName)));
    } else {
        QCOMPARE(readFile(oldPart), before == u"own file" ? QByteArray("mine") : QByteArray("old"));
        QCOMPARE(
                kept,
                QStringLiteral("the part that arrived is kept as %1, beside the older x.bin.part").arg(f.in(partName)));
    }
}

void IncomingTransferTest::offerLargerThanTheRoom()
{
    Folders f;
    QVERIFY(f.make());
    auto gauge = std::make_shared<Gauge>();
    gauge->reading = {112 * MiB, GiB}; // a reserve of 10.2 MiB
    IncomingTransfer in(gauge);
    in.size = 113 * MiB;
    QString why;
    QCOMPARE(in.create(f.in(QStringLiteral("big.iso")), false, &why), Created::NoRoom);
    QCOMPARE(why, QStringLiteral("%1 has only 112.0 MiB free").arg(f.inbox));
    QVERIFY(QDir(f.inbox).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QVERIFY(in.path().isEmpty());
    QCOMPARE(in.setAside(), QString());

    // What fits is made.
    IncomingTransfer fits(gauge);
    fits.size = 100 * MiB;
    QCOMPARE(fits.create(f.in(QStringLiteral("big.iso")), false, &why), Created::Open);
}

// Someone else fills the disk during the receive: the write fails with the reason
// before the reserve is gone, and the part stays.
// Receives of one program share the names in flight: two files of one name never
// take the same name, neither as parts nor at the end, and nothing there is replaced.
void IncomingTransferTest::namesAcrossReceives_data()
{
    QTest::addColumn<QString>("before");   // what holds report.pdf when the receive begins
    QTest::addColumn<QString>("inFlight"); // the name it takes while it is written
    QTest::addColumn<QString>("target");   // and where it lands
    QTest::addRow("free") << "nothing"
                          << "report.pdf"
                          << "report.pdf";
    QTest::addRow("a finished file") << "file"
                                     << "report (2).pdf"
                                     << "report (2).pdf";
    QTest::addRow("another receive in flight") << "receive"
                                               << "report (2).pdf"
                                               << "report (2).pdf";
    QTest::addRow("a file appears before the rename") << "appears"
                                                      << "report.pdf"
                                                      << "report (2).pdf";
}

void IncomingTransferTest::namesAcrossReceives()
{
    QFETCH(QString, before);
    QFETCH(QString, inFlight);
    QFETCH(QString, target);
    Folders f;
    QVERIFY(f.make());
    const QString wanted = f.in(QStringLiteral("report.pdf"));
    auto names = std::make_shared<NamesInFlight>();
    QString why;
    IncomingTransfer other(nullptr, names);
    if (before == u"file") {
        QVERIFY(writeFile(wanted, "finished"));
    } else if (before == u"receive") {
        other.size = 5;
        QCOMPARE(other.create(wanted, false, &why), Created::Open);
        QVERIFY(other.write("other"));
    }
    // The name a session would announce is the one the receive takes.
    QCOMPARE(names->freeName(wanted), f.in(inFlight));

    IncomingTransfer in(nullptr, names);
    in.size = 4;
    QCOMPARE(in.create(wanted, false, &why), Created::Open);
    QCOMPARE(in.target(), f.in(inFlight));
    QCOMPARE(in.path(), f.in(inFlight + QStringLiteral(".part")));
    QVERIFY(in.write("mine"));
    if (before == u"receive") {
        QVERIFY(other.path() != in.path());
        QVERIFY2(other.commit(&why), qPrintable(why));
        QCOMPARE(other.target(), wanted);
    } else if (before == u"appears") {
        QVERIFY(writeFile(wanted, "came first"));
    }
    QVERIFY2(in.commit(&why), qPrintable(why));
    QCOMPARE(in.target(), f.in(target));
    QCOMPARE(readFile(f.in(target)), QByteArray("mine"));
    if (before != u"nothing")
        QVERIFY(readFile(wanted) != "mine");
    QCOMPARE(names->count(), 0); // each name is let go once its file is there
    QVERIFY(f.outsideUntouched());
}

void IncomingTransferTest::roomRunsOutMidTransfer()
{
    Folders f;
    QVERIFY(f.make());
    auto gauge = std::make_shared<Gauge>();
    gauge->reading = {GiB, 10 * GiB};
    IncomingTransfer in(gauge);
    in.size = 16 * MiB;
    QString why;
    QCOMPARE(in.create(f.in(QStringLiteral("movie.mkv")), false, &why), Created::Open);
    const QByteArray chunk(2040, 'm');
    while (in.written < 5 * MiB)
        QVERIFY(in.write(chunk));
    // A reading now and then, not one per chunk.
    QVERIFY2(gauge->reads <= 1 + int(5 * MiB / IncomingTransfer::kRoomCheckBytes) + 2,
             qPrintable(QString::number(gauge->reads)));

    gauge->reading.available = 40 * MiB; // under the reserve of 102.4 MiB
    const qint64 before = in.written;
    while (in.write(chunk))
        QVERIFY(in.written - before <= IncomingTransfer::kRoomCheckBytes);
    QCOMPARE(in.errorString(), QStringLiteral("%1 has only 40.0 MiB free").arg(f.inbox));
    const qint64 kept = in.written;
    QCOMPARE(in.setAside(), QStringLiteral("the part that arrived is kept as %1").arg(in.path()));
    QCOMPARE(QFileInfo(in.path()).size(), kept);
}

// As root: the same on a real file system of 8 MiB, in a mount namespace of the
// test's own, so that the machine's disks never fill.
void IncomingTransferTest::realFileSystem()
{
    const TmpfsRun run = runOnOwnTmpfs("realFileSystemInside", 8, 60000);
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QVERIFY2(run.passed, run.output.constData());
}

// Run by realFileSystem() on the tmpfs it mounted.
void IncomingTransferTest::realFileSystemInside()
{
    const QString folder = ownTmpfs();
    if (folder.isEmpty())
        QSKIP("runs inside realFileSystem()");
    const auto freeBytes = [&folder] { return freeBytesOn(folder); };
    const qint64 reserve = DiskRoom::reserve(8 * MiB);
    QString why;

    // Twice the disk: refused, and nothing is made.
    IncomingTransfer huge;
    huge.size = 16 * MiB;
    QCOMPARE(huge.create(QDir(folder).filePath(QStringLiteral("huge.bin")), false, &why), Created::NoRoom);
    QVERIFY2(why.startsWith(folder + QStringLiteral(" has only 8.0 MiB free")), qPrintable(why));
    QVERIFY(QDir(folder).isEmpty());

    // Another writer fills the disk during a receive: the next look at the room stops it.
    IncomingTransfer in;
    in.size = 4 * MiB;
    QCOMPARE(in.create(QDir(folder).filePath(QStringLiteral("in.bin")), false, &why), Created::Open);
    const QByteArray chunk(2040, 'i');
    while (in.written < MiB)
        QVERIFY(in.write(chunk));
    QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("filler")), QByteArray(freeBytes() - reserve / 2, 'f')));
    QElapsedTimer sinceFilled;
    sinceFilled.start();
    QVERIFY(QTest::qWaitFor([&] { return sinceFilled.elapsed() > IncomingTransfer::kRoomCheckMs; }));
    const qint64 before = in.written;
    QVERIFY(!in.write(chunk));
    QCOMPARE(in.written, before);
    QVERIFY2(in.errorString().startsWith(folder + QStringLiteral(" has only ")), qPrintable(in.errorString()));
    // What was taken goes out as far as the disk lets it; the count is what the part holds.
    in.setAside();
    QVERIFY(in.written <= before && in.written >= before - IncomingTransfer::kWriteBlock);
    QCOMPARE(QFileInfo(QDir(folder).filePath(QStringLiteral("in.bin.part"))).size(), in.written);
    QVERIFY(freeBytes() > 0);
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("filler"))));
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("in.bin.part"))));

    // A flood of small files stops where the reserve begins.
    int saved = 0;
    for (;; ++saved) {
        IncomingTransfer small;
        const QString saveAs = QDir(folder).filePath(QStringLiteral("small %1.bin").arg(saved));
        small.size = 64 * KiB;
        const Created created = small.create(saveAs, false, &why);
        if (created == Created::NoRoom)
            break;
        QCOMPARE(created, Created::Open);
        QVERIFY(small.write(QByteArray(64 * KiB, 's')));
        QVERIFY2(small.commit(&why), qPrintable(why));
    }
    QVERIFY(saved > 0);
    QVERIFY2(freeBytes() >= reserve, qPrintable(QString::number(freeBytes())));
    qInfo("%d files of 64 KiB saved, %lld bytes left free (reserve %lld)", saved, freeBytes(), reserve);
}

QTEST_GUILESS_MAIN(IncomingTransferTest)
#include "tst_incomingtransfer.moc"
