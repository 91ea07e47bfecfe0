// Where a received file may go: free names beside existing files and links, the
// numbering that goes on from where it stopped, and names fitted in bytes.
#include "Files.h"

#include "core/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace TestKit;

class FileNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void takenNamesAreSkipped_data();
    void takenNamesAreSkipped();
    void numberingGoesOnFromTheLastOne();
    void numberedLongNamesFit();
    void saveTargetRule_data();
    void saveTargetRule();

private:
    QTemporaryDir m_dir;
};

void FileNamesTest::takenNamesAreSkipped_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a file") << "link";
    // Opening it would create the file wherever the link points.
    QTest::newRow("dangling link") << "dangling";
}

void FileNamesTest::takenNamesAreSkipped()
{
    QFETCH(QString, what);
    const QDir folder(m_dir.filePath(what));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(QStringLiteral("x.bin"));
    const QString target = m_dir.filePath(what + QStringLiteral("-target"));
    if (what == u"file")
        QVERIFY(writeFile(path, "old"));
    else if (what == u"folder")
        QVERIFY(folder.mkdir(QStringLiteral("x.bin")));
    else
        QVERIFY(QFile::link(target, path));
    if (what == u"link")
        QVERIFY(writeFile(target, "old"));

    QCOMPARE(FileNames::freeName(folder.filePath(QStringLiteral("y.bin"))), folder.filePath(QStringLiteral("y.bin")));
    QCOMPARE(FileNames::freeName(path), folder.filePath(QStringLiteral("x (2).bin")));
    if (what == u"dangling")
        QVERIFY(!QFileInfo::exists(target));
}

void FileNamesTest::numberingGoesOnFromTheLastOne()
{
    const QDir folder(m_dir.filePath(QStringLiteral("many")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(QStringLiteral("x.tar.gz"));
    QVERIFY(writeFile(path, "0"));
    for (int n = 2; n <= 5; ++n) {
        const QString expected = folder.filePath(QStringLiteral("x.tar (%1).gz").arg(n));
        QCOMPARE(FileNames::freeName(path), expected);
        // A name given out but never created is given again.
        QCOMPARE(FileNames::freeName(path), expected);
        QVERIFY(writeFile(expected, "n"));
    }
    // The search does not start over at "(2)": a copy freed below the last one stays free.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("x.tar (2).gz"))));
    QCOMPARE(FileNames::freeName(path), folder.filePath(QStringLiteral("x.tar (6).gz")));
    // Once the name itself is free again, it is taken as it is.
    QVERIFY(QFile::remove(path));
    QCOMPARE(FileNames::freeName(path), path);
}

void FileNamesTest::numberedLongNamesFit()
{
    const QDir folder(m_dir.filePath(QStringLiteral("long")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString e = QStringLiteral("\u00e9");
    // 255 bytes: the longest name there can be.
    const QString longest = e.repeated(125) + QStringLiteral("a.txt");
    QCOMPARE(FileNames::nameBytes(longest), FileNames::kMaxNameBytes);
    QVERIFY(writeFile(folder.filePath(longest), "old"));

    const QString second = FileNames::freeName(folder.filePath(longest));
    QCOMPARE(second, folder.filePath(e.repeated(123) + QStringLiteral(" (2).txt")));
    QVERIFY(writeFile(second, "new"));
    // A part set aside beside it fits too.
    const QString part = FileNames::freeName(folder.filePath(longest) + QStringLiteral(".part"));
    QVERIFY(FileNames::nameBytes(QFileInfo(part).fileName()) <= FileNames::kMaxNameBytes);
    QVERIFY(part.endsWith(QStringLiteral(".part")));
    QVERIFY(writeFile(part, "part"));
    QCOMPARE(readFile(folder.filePath(longest)), QByteArray("old"));
}

// The one rule both front ends follow for the place a user gives to save a file.
void FileNamesTest::saveTargetRule_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("proposed");
    QTest::addColumn<FileNames::SaveTarget>("expected");
    using Target = FileNames::SaveTarget;
    QTest::newRow("free name") << "free" << false << Target::Free;
    QTest::newRow("free name proposed") << "free" << true << Target::Free;
    QTest::newRow("file") << "file" << false << Target::InUse;
    QTest::newRow("folder typed") << "folder" << false << Target::Folder;
    QTest::newRow("folder under the proposed name") << "folder" << true << Target::Folder;
    QTest::newRow("link to a file") << "file link" << false << Target::InUse;
    QTest::newRow("dangling link") << "dangling" << false << Target::InUse;
    QTest::newRow("dangling link proposed") << "dangling" << true << Target::InUse;
    QTest::newRow("link to a folder typed") << "folder link" << false << Target::Folder;
    // Planted under the peer's name, it must not lead the file elsewhere.
    QTest::newRow("link to a folder proposed") << "folder link" << true << Target::InUse;
}

void FileNamesTest::saveTargetRule()
{
    QFETCH(QString, entry);
    QFETCH(bool, proposed);
    QFETCH(FileNames::SaveTarget, expected);
    const QDir folder(m_dir.filePath(QStringLiteral("targets")));
    if (!folder.exists()) {
        QVERIFY(folder.mkpath(QStringLiteral("folder")));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("file")), "old"));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("file")), folder.filePath(QStringLiteral("file link"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("folder")), folder.filePath(QStringLiteral("folder link"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("dangling"))));
    }
    QCOMPARE(FileNames::saveTarget(folder.filePath(entry), proposed), expected);
}

QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_filenames.moc"
