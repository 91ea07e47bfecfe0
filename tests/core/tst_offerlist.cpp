// The list of files one Send offers: how it is announced and counted, and that
// each file sent is the entry listed, not what took its name since.
#include "Files.h"

#include "core/OfferList.h"
#include "core/OutgoingTransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace TestKit;

// Runs an offer list over small temporary folders and checks both its words and what it lets
// through. The first test walks one list by hand: start, then next for each file, answered by sent
// or changed, until the closing sentence or an early abandon. The second takes a listed entry,
// alters what lies at its path, and hands path and entry together to an outgoing transfer, which
// must open it or give the expected reason. Its rows come from the data function, and each test
// builds its own folder.
class OfferListTest : public QObject
{
    Q_OBJECT
private slots:
    void countsAndWords();
    void onlyTheEntryListedOpens_data();
    void onlyTheEntryListedOpens();
};

void OfferListTest::countsAndWords()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), "aaaa"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("b.txt")), "b"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("c.txt")), "c"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("d.lnk"))));
    OfferList list;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("empty")));
    // A folder with no files in it starts nothing: there is no announcement, just nullopt. The
    // same folder lies inside the one listed next and adds nothing to its count.
    QCOMPARE(list.start({dir.filePath(QStringLiteral("empty"))}), std::nullopt);
    // 4 + 1 + 1 bytes make the 6; d.lnk points to a.bin but is counted only as left out, so a.bin
    // is not offered twice.
    QCOMPARE(list.start({dir.path()}),
             QStringLiteral("3 files, 6 bytes: a.bin, b.txt, c.txt (1 link or special file left out)."));
    QVERIFY(list.running());
    QCOMPARE(list.place(), QStringLiteral(", file 0 of 3,"));
    QCOMPARE(list.next()->name, QStringLiteral("a.bin"));
    QCOMPARE(list.place(), QStringLiteral(", file 1 of 3,"));
    list.sent();
    QCOMPARE(list.next()->name, QStringLiteral("b.txt"));
    // A changed file uses up its turn without counting as sent, hence 1 of 3 at the end although
    // c.txt gets no answer either.
    list.changed(QStringLiteral("b.txt"));
    QCOMPARE(list.next()->name, QStringLiteral("c.txt"));
    QCOMPARE(list.next(), std::nullopt);
    QCOMPARE(list.through(),
             QStringLiteral("The list is through: 1 of 3 files sent, b.txt changed after it was chosen."));
    QVERIFY(!list.running());
    QCOMPARE(list.abandon(), QString());

    // Ended before its end: what was not sent.
    QVERIFY(list.start({dir.path()}));
    list.next();
    list.sent();
    list.next();
    // One file was answered with sent; the second was only taken, so it counts as unsent along
    // with the third: 3 - 1 = 2.
    QCOMPARE(list.abandon(), QStringLiteral("2 of the 3 files of the list were not sent."));
    QCOMPARE(list.place(), QString());
}

// A file of a folder is sent only while it is the entry listed: swapped for a
// link, a pipe or another file, it is not opened as that.
void OfferListTest::onlyTheEntryListedOpens_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("why");
    using Opened = OutgoingTransfer::Opened;
    QTest::newRow("unchanged") << "none" << int(Opened::Open) << "";
    QTest::newRow("new bytes, same file") << "rewritten" << int(Opened::Open) << "";
    QTest::newRow("a link") << "link" << int(Opened::Changed) << "it is a link now";
    QTest::newRow("a pipe") << "pipe" << int(Opened::Changed) << "it is no regular file now";
    QTest::newRow("another file") << "other" << int(Opened::Changed) << "another file has its name now";
    // Nothing has taken the name here, so this is a failure to open and not a change.
    QTest::newRow("gone") << "gone" << int(Opened::Failed) << "not found";
}

void OfferListTest::onlyTheEntryListedOpens()
{
    QFETCH(QString, change);
    QFETCH(int, opened);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    // The secret lies beside the shared folder, not in it, so b.txt is the only file listed and
    // the first that next gives.
    QVERIFY(QDir().mkpath(shared) && writeFile(secret, "private"));
    const QString path = QDir(shared).filePath(QStringLiteral("b.txt"));
    QVERIFY(writeFile(path, "listed"));
    OfferList list;
    QVERIFY(list.start({shared}));
    const std::optional<FileList::Offer> b = list.next();
    QVERIFY(b && b->listed && b->listed->inFolder);

    if (change == u"rewritten") {
        QVERIFY(writeFile(path, "listed, then written"));
    } else if (change == u"gone" || change == u"link" || change == u"pipe") {
        // The name has to be free first: neither link nor mkfifo replaces an existing file.
        QVERIFY(QFile::remove(path));
        if (change == u"link")
            QVERIFY(QFile::link(secret, path));
        if (change == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (change == u"other") {
        // Made before the old one goes, so that it cannot get its inode.
        QVERIFY(writeFile(path + QStringLiteral(".new"), "another"));
        // The system's rename puts the new file over the old one in one step, where QFile::rename
        // refuses a name that exists.
        QCOMPARE(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                          QFile::encodeName(path).constData()),
                 0);
    }
    OutgoingTransfer out;
    QString reason;
    QCOMPARE(int(out.open(b->path, &reason, b->listed)), opened);
    QCOMPARE(reason, why);
}

QTEST_GUILESS_MAIN(OfferListTest)
#include "tst_offerlist.moc"
