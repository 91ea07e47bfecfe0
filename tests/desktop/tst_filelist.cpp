// Several files in one go: the path box's list, offers in turn against a raw peer,
// and a receiver that takes the next files without a question.
#include "Files.h"
#include "TestKit.h"

#include "core/FileList.h"
#include "core/FileNames.h"
#include "core/Protocol.h"
#include "desktop/ProgressBar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

// Byte i depends on index and i alone, not on size, so bytesOf(0, 3000).left(2040) equals
// bytesOf(0, 2040). The i / 251 term keeps the pattern from repeating every 256 bytes: in file 0,
// byte 0 is 0 and byte 2040 is 16 (63240 + 8, modulo 256), so a block sent twice or at the wrong
// offset fails the comparison.
QByteArray bytesOf(int index, int size)
{
    // Leaving the buffer uninitialized is fine because the loop writes each of its bytes; a size
    // of 0 gives an empty array.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + index * 7 + i / 251);
    return bytes;
}

// Both directions have to be idle and the window has to take input again. Tests wait on this
// before the next offer, or check it at the end to prove that no transfer was left half open.
bool idle(const PeerWindow *peer)
{
    return peer->session()->sendPhase() == Session::SendPhase::Idle
            && peer->session()->receivePhase() == Session::ReceivePhase::Idle && peer->takesInput();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without it. The tests share one temporary folder, so each that writes
// files does so in a sub-folder of its own; a new test needs a new folder name too.
class FileListTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void parsePathBox_data();
    void parsePathBox();
    void folderStandsForItsFiles();
    void treeOffersFlattenedNames();
    void flattenedNamesFit();

    void listGoesAsOffersInTurn_data();
    void listGoesAsOffersInTurn();
    void stopDuringSecondEndsTheRest();
    void peerLeavingEndsTheList();

    void receiverTakesNextFilesWithoutAsking();
    void withoutTheCheckBoxEachOfferAsks();
    void aPauseEndsSavingWithoutAQuestion_data();
    void aPauseEndsSavingWithoutAQuestion();
    void fiveFilesBetweenTwoPrograms();

private:
    // Three files a.bin (3000), b.bin (100), c.bin (5000) in a folder of their own.
    QStringList threeFiles(const QString &folder);
    // Shared by the whole run and removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void FileListTest::initTestCase()
{
    // A failure here keeps the remaining tests from running, since they would have no folder to
    // write to.
    QVERIFY(m_dir.isValid());
    // Fixes the default locale, because the tests compare numbers inside texts literally, such as
    // "7.9 KiB" with its point.
    QLocale::setDefault(QLocale::c());
}

QStringList FileListTest::threeFiles(const QString &folder)
{
    QDir(m_dir.path()).mkpath(folder);
    const QStringList names{QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")};
    // The sizes cover the block cases of the exchange, where a full block carries 2040 bytes: 3000
    // is 2040 + 960, 100 fits in one block, and 5000 is 2040 + 2040 + 920. Together they are 8100
    // bytes, which gives the "7.9 KiB" in the expected texts. Changing a size changes those
    // numbers as well.
    const int sizes[] = {3000, 100, 5000};
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << path(folder + u'/' + names[i]);
        writeFile(paths.last(), bytesOf(i, sizes[i]));
    }
    return paths;
}

void FileListTest::parsePathBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");
    // Text that does not start with a quote is one path, taken whole, so the blank inside it does
    // not split it.
    QTest::newRow("one path as typed") << "/tmp/a b.txt" << QStringList{"/tmp/a b.txt"};
    // Blanks around an unquoted path are kept, as they can be part of a file name; text of nothing
    // but blanks still gives an empty list.
    QTest::newRow("one path with blanks around") << " /tmp/x " << QStringList{" /tmp/x "};
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("blank") << "   " << QStringList();
    QTest::newRow("one quoted") << "\"/tmp/a.txt\"" << QStringList{"/tmp/a.txt"};
    QTest::newRow("several") << "\"/tmp/a.txt\" \"/tmp/b.txt\" \"/tmp/c.png\""
                             << QStringList{"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.png"};
    QTest::newRow("with blanks inside") << "\"/tmp/my photo.jpg\" \"/tmp/x y/z.txt\""
                                        << QStringList{"/tmp/my photo.jpg", "/tmp/x y/z.txt"};
    // The quotes around hi are followed by a letter and by a dot and so do not end the path. The
    // one after .txt is followed by a blank and another quote, and that one does.
    QTest::newRow("a quote inside a name")
            << "\"/tmp/say \"hi\".txt\" \"/tmp/b\"" << QStringList{"/tmp/say \"hi\".txt", "/tmp/b"};
    QTest::newRow("several blanks between") << "\"/a\"   \"/b\"" << QStringList{"/a", "/b"};
    // A missing last quote is tolerated: the path runs to the end of the text.
    QTest::newRow("unclosed last") << "\"/a\" \"/b" << QStringList{"/a", "/b"};
    // Parsing does not look into folders; the path comes back as it is, and FileList::offers turns
    // it into files.
    QTest::newRow("a folder") << "\"/tmp/photos\"" << QStringList{"/tmp/photos"};
}

// Besides the plain comparison, rows whose text starts with a quote are joined and parsed again,
// which must give the same paths. Unquoted and empty rows skip this second step, and so does the
// row with quotes inside a name.
void FileListTest::parsePathBox()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    QCOMPARE(FileList::parse(text), paths);
    // What Select File writes reads back the same.
    if (!paths.isEmpty() && text.trimmed().startsWith(u'"') && !text.contains(QStringLiteral("\"hi\"")))
        QCOMPARE(FileList::parse(FileList::join(paths)), paths);
}

void FileListTest::folderStandsForItsFiles()
{
    const QStringList files = threeFiles(QStringLiteral("folder"));
    QDir(path(QStringLiteral("folder"))).mkpath(QStringLiteral("sub"));
    // The link points to a.bin in the same folder, so following it would offer the same content
    // twice.
    QVERIFY(QFile::link(files[0], path(QStringLiteral("folder/link.bin"))));
    // Starts at -1 so that a count which was not written cannot pass for a real one.
    int leftOut = -1;
    QStringList offered;
    for (const FileList::Offer &offer : FileList::offers({path(QStringLiteral("folder"))}, &leftOut))
        offered << offer.path;
    QCOMPARE(offered, files);
    QCOMPARE(leftOut, 1); // the link; the empty sub-folder adds nothing

    // On the wire: the first offer of the three, after the list line.
    RawSession s;
    QVERIFY(s.start());
    // The folder is put in quotes, the form that the path box uses for a list.
    s.peer()->presenter().setFilePath(u'"' + path(QStringLiteral("folder")) + u'"');
    s.peer()->presenter().sendFile();
    QCOMPARE(s.sentUntilNow(), QByteArray("Namea.bin:3000"));
    const QString text = transcript(s.peer());
    // Sent, a folder is its whole tree: the empty sub-folder adds nothing, and only
    // the link is left out.
    QVERIFY2(text.contains(QStringLiteral("3 files, 7.9 KiB: a.bin, b.bin, c.bin (1 link or special file left out).")),
             qPrintable(text));
}

// A folder with sub-folders: every file of the tree, each offered under its
// relative path as one name.
void FileListTest::treeOffersFlattenedNames()
{
    const QDir root(path(QStringLiteral("tree")));
    // The empty folder is there to show that it yields neither an offer nor a left-out count.
    QVERIFY(root.mkpath(QStringLiteral("photos/2024")) && root.mkpath(QStringLiteral("photos/2023/deep"))
            && root.mkpath(QStringLiteral("photos/empty")));
    const QString photos = root.filePath(QStringLiteral("photos"));
    // The files are written in a different order from the one expected below, so the expected
    // order has to come from FileList::offers. Each file holds its own relative path as content.
    for (const char *file : {"b.jpg", "2024/a.jpg", "2024/c.jpg", "2023/x.jpg", "2023/deep/y.jpg"})
        QVERIFY(writeFile(photos + u'/' + QLatin1String(file), file));
    QVERIFY(writeFile(root.filePath(QStringLiteral("alone.txt")), "alone"));
    QVERIFY(QFile::link(photos + QStringLiteral("/b.jpg"), photos + QStringLiteral("/2024/link.jpg")));
    QVERIFY(QFile::link(photos, photos + QStringLiteral("/2023/loop"))); // never followed
    const QStringList given{photos, root.filePath(QStringLiteral("alone.txt"))};

    int leftOut = -1;
    const QList<FileList::Offer> tree = FileList::offers(given, &leftOut);
    QStringList paths;
    QStringList names;
    for (const FileList::Offer &offer : tree) {
        // Paths are compared relative to the root, as the temporary folder has a different name in
        // each run.
        paths << root.relativeFilePath(offer.path);
        names << offer.name;
        // As the receiver takes it: unchanged.
        QCOMPARE(Wire::safeFileName(offer.name), offer.name);
    }
    // Parts of a relative path are joined by an en dash with a blank on both sides, in place of
    // the slash.
    const QString dash = QStringLiteral(" \u2013 ");
    // The files of a folder come before those of its sub-folders, and both are in name order:
    // 2023/x.jpg precedes 2023/deep/y.jpg. The given entries keep their own order, so alone.txt
    // comes last.
    QCOMPARE(paths,
             (QStringList{"photos/b.jpg", "photos/2023/x.jpg", "photos/2023/deep/y.jpg", "photos/2024/a.jpg",
                          "photos/2024/c.jpg", "alone.txt"}));
    // Names are relative to the given folder, whose own name is left out: photos/2023/deep/y.jpg
    // is offered as 2023, deep and y.jpg joined by dashes.
    QCOMPARE(names,
             (QStringList{"b.jpg", "2023" + dash + "x.jpg", "2023" + dash + "deep" + dash + "y.jpg",
                          "2024" + dash + "a.jpg", "2024" + dash + "c.jpg", "alone.txt"}));
    QCOMPARE(leftOut, 2); // the two links
}

// Unshortened, the three parts and two dashes make 311 characters: 100 + 3 + 100 + 3 + 105. The
// checks want both folder parts whole and the .jpeg ending kept, so a cut to fit the limit may
// fall only within the run of c.
void FileListTest::flattenedNamesFit()
{
    const QString dash = QStringLiteral(" \u2013 ");
    const QString name = FileList::flattened({QString(100, u'a'), QString(100, u'b'), QString(100, u'c') + ".jpeg"});
    QVERIFY(FileNames::nameBytes(name) <= FileNames::kMaxNameBytes);
    QVERIFY(name.startsWith(QString(100, u'a') + dash + QString(100, u'b') + dash + u'c'));
    QVERIFY(name.endsWith(QLatin1String("c.jpeg")));
}

void FileListTest::listGoesAsOffersInTurn_data()
{
    QTest::addColumn<bool>("declineSecond");
    QTest::newRow("all taken") << false;
    QTest::newRow("second declined") << true;
}

void FileListTest::listGoesAsOffersInTurn()
{
    QFETCH(bool, declineSecond);
    RawSession s;
    QVERIFY(s.start());
    // The flag becomes 0 or 1 in the name, giving the rows the folders turn-0 and turn-1.
    const QStringList files = threeFiles(QStringLiteral("turn-%1").arg(declineSecond));
    // The scripted file dialog hands out this list when selectFile asks, and the path box then
    // shows it in joined form.
    s.dialogs.openLists = {files};
    s.peer()->presenter().selectFile();
    QTRY_COMPARE(ui(s.peer()).txtFile->text(), FileList::join(files));
    s.peer()->presenter().sendFile();
    // The screen follows within a frame while the list runs.
    QTRY_VERIFY2(transcript(s.peer()).contains(QStringLiteral("3 files, 7.9 KiB: a.bin, b.bin, c.bin.")),
                 qPrintable(transcript(s.peer())));

    // a.bin: offered alone; the next offer waits for the end and its acknowledgement.
    QCOMPARE(s.sentUntilNow(), QByteArray("Namea.bin:3000"));
    // The wait tells which file of the list it is.
    QTRY_COMPARE(ui(s.peer()).PBar->text(), QStringLiteral("File 1 of 3: Waiting for Raw to answer: 0.0 s"));
    // From here the raw peer plays the receiver by hand: kWant accepts an offer, kKeep
    // acknowledges a block, kNope declines.
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 2040), "File" + bytesOf(0, 3000).left(2040));
    s.raw.send(kKeep);
    // The remaining 960 bytes and kStop are read together, because the sender puts the end mark
    // behind the last block without waiting for another acknowledgement.
    QCOMPARE(s.next(4 + 960 + kStop.size()), "File" + bytesOf(0, 3000).mid(2040) + kStop);
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray()); // not before the last acknowledgement
    s.raw.send(kKeep);
    // 13 is the length of the whole offer: 4 for Name, 5 for b.bin, 1 for the colon and 3 for 100.
    // The offer of c.bin is one digit longer, hence 14 below.
    QCOMPARE(s.next(13), QByteArray("Nameb.bin:100"));
    QVERIFY2(transcript(s.peer()).contains(QStringLiteral("You offer b.bin (100 bytes), file 2 of 3, to Raw")),
             qPrintable(transcript(s.peer())));

    if (declineSecond) {
        // A declined file sends no blocks, and the list carries on with the next offer instead of
        // ending.
        s.raw.send(kNope);
    } else {
        s.raw.send(kWant);
        s.peer()->presenter().tickRateMeter();
        QCOMPARE(s.next(4 + 100 + kStop.size()), "File" + bytesOf(1, 100) + kStop);
        s.raw.send(kKeep);
    }
    QCOMPARE(s.next(14), QByteArray("Namec.bin:5000"));
    s.raw.send(kWant);
    // Runs for the two full blocks at 0 and 2040; the last 920 bytes from 4080 on come with kStop
    // and are read after the loop.
    for (int at = 0; at < 4080; at += 2040) {
        QCOMPARE(s.next(4 + 2040), "File" + bytesOf(2, 5000).mid(at, 2040));
        if (at == 2040)
            QCOMPARE(ui(s.peer()).PBar->text().left(12), QStringLiteral("File 3 of 3:"));
        s.raw.send(kKeep);
    }
    QCOMPARE(s.next(4 + 920 + kStop.size()), "File" + bytesOf(2, 5000).mid(4080) + kStop);
    s.raw.send(kKeep);
    QTRY_VERIFY(transcript(s.peer()).contains(QStringLiteral("The list is through")));
    // The declined file is missing from the count but stays in the total, so that row reads 2 of
    // 3.
    QVERIFY(transcript(s.peer()).contains(
            QStringLiteral("The list is through: %1 of 3 files sent.").arg(declineSecond ? 2 : 3)));
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    QVERIFY(idle(s.peer()));
    // A decline in a list shows its box as before.
    QCOMPARE(s.dialogs.count(Kind::Inform), declineSecond ? 1 : 0);
}

void FileListTest::stopDuringSecondEndsTheRest()
{
    RawSession s;
    QVERIFY(s.start());
    const QStringList files = threeFiles(QStringLiteral("stop-list"));
    s.peer()->presenter().setFilePath(FileList::join(files));
    s.peer()->presenter().sendFile();
    QCOMPARE(s.sentUntilNow(), QByteArray("Namea.bin:3000"));
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 2040), "File" + bytesOf(0, 3000).left(2040));
    s.raw.send(kKeep);
    QCOMPARE(s.next(4 + 960 + kStop.size()), "File" + bytesOf(0, 3000).mid(2040) + kStop);
    s.raw.send(kKeep);
    QCOMPARE(s.next(13), QByteArray("Nameb.bin:100"));

    // The second is still an open offer: Stop withdraws it, and the third never goes.
    s.peer()->presenter().stop();
    // Withdrawing an open offer puts nothing on the wire, so the peer cannot know of it and may
    // still answer.
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    // Two are unsent: b.bin, whose offer was withdrawn, and c.bin, which was not offered at all.
    // The finished a.bin does not count.
    QVERIFY2(transcript(s.peer()).contains(QStringLiteral("2 of the 3 files of the list were not sent.")),
             qPrintable(transcript(s.peer())));
    // This answer has to be swallowed; taken as a reply within the list, it could bring out the
    // offer of c.bin.
    s.raw.send(kNope); // the late answer to the withdrawn offer
    QVERIFY(s.sync());
    QCOMPARE(s.sentUntilNow(), QByteArray());
    QVERIFY(idle(s.peer()));
}

void FileListTest::peerLeavingEndsTheList()
{
    RawSession s;
    QVERIFY(s.start());
    const QStringList files = threeFiles(QStringLiteral("leave-list"));
    s.peer()->presenter().setFilePath(FileList::join(files));
    s.peer()->presenter().sendFile();
    QCOMPARE(s.sentUntilNow(), QByteArray("Namea.bin:3000"));
    s.raw.send(kWant);
    QCOMPARE(s.next(4 + 2040), "File" + bytesOf(0, 3000).left(2040));
    // The connection goes after 2040 of the 3000 bytes, so a.bin counts as unsent too and the text
    // says 3 of 3.
    s.raw.socket.disconnectFromHost();
    QTRY_VERIFY(idle(s.peer()));
    QTRY_VERIFY(transcript(s.peer()).contains(QStringLiteral("3 of the 3 files of the list were not sent.")));
    // The list is emptied as well, so nothing of it is left for a later connection.
    QCOMPARE(s.peer()->session()->listLength(), 0);
}

void FileListTest::receiverTakesNextFilesWithoutAsking()
{
    RawSession s;
    QVERIFY(s.start());
    QDir(m_dir.path()).mkpath(QStringLiteral("inbox"));
    const QString inbox = path(QStringLiteral("inbox"));
    // Files already there are never touched.
    QVERIFY(writeFile(inbox + QStringLiteral("/photo.jpg"), "old photo"));
    QVERIFY(writeFile(inbox + QStringLiteral("/photo (2).jpg"), "old photo two"));
    // One Yes, one ticked check box and one save path are scripted for the whole test; the counts
    // below show that the later files needed no more.
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.checks = {true};
    s.dialogs.savePaths = {inbox + QStringLiteral("/first.txt")};

    // Plays one complete transfer as sender: offer, kWant, the bytes in a single block, kKeep,
    // kStop. It returns false at the first wrong reply, so the caller's QVERIFY reports the file.
    // Waiting for idle matters, as the next offer must not arrive while this file is still being
    // finished.
    auto receive = [&](const QByteArray &name, const QByteArray &bytes) {
        s.raw.send("Name" + name + ':' + QByteArray::number(bytes.size()));
        if (s.next(kWant.size()) != kWant)
            return false;
        s.raw.send("File" + bytes);
        if (s.next(kKeep.size()) != kKeep)
            return false;
        s.raw.send(kStop);
        return QTest::qWaitFor([&] { return idle(s.peer()); }, 5000);
    };
    QVERIFY(receive("first.txt", "one"));
    QCOMPARE(s.dialogs.checkTexts,
             QStringList{QStringLiteral("Save the next files from Raw in the same folder without asking")});
    // photo.jpg and photo (2).jpg are taken, so this one becomes photo (3).jpg and the next, of
    // the same name, photo (4).jpg.
    QVERIFY(receive("photo.jpg", "new photo"));
    QVERIFY(receive("photo.jpg", "newer photo"));
    // The folder part of an offered name is dropped, so the file lands inside the inbox as
    // escape.txt.
    QVERIFY(receive("../escape.txt", "safe"));

    // One question and one save dialog in all.
    QCOMPARE(s.dialogs.count(Kind::Ask), 1);
    QCOMPARE(s.dialogs.count(Kind::Save), 1);
    QCOMPARE(readFile(inbox + QStringLiteral("/first.txt")), QByteArray("one"));
    QCOMPARE(readFile(inbox + QStringLiteral("/photo.jpg")), QByteArray("old photo"));
    QCOMPARE(readFile(inbox + QStringLiteral("/photo (2).jpg")), QByteArray("old photo two"));
    QCOMPARE(readFile(inbox + QStringLiteral("/photo (3).jpg")), QByteArray("new photo"));
    QCOMPARE(readFile(inbox + QStringLiteral("/photo (4).jpg")), QByteArray("newer photo"));
    QCOMPARE(readFile(inbox + QStringLiteral("/escape.txt")), QByteArray("safe"));
    const QString text = transcript(s.peer());
    QVERIFY2(text.contains(
                     QStringLiteral("Saving photo.jpg from Raw as %1/photo (4).jpg, without a question.").arg(inbox)),
             qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("*** Received ")), 4);

    // An offer past the folder's free space is declined.
    s.raw.send("Namehuge.bin:" + QByteArray::number(qint64(1) << 60));
    QCOMPARE(s.next(kNope.size()), kNope);
    QVERIFY(!QFile::exists(inbox + QStringLiteral("/huge.bin")));
    QVERIFY(transcript(s.peer()).contains(QStringLiteral("huge.bin (1.0 EiB) from Raw is declined")));

    // The user's stop ends it: the next offer asks again.
    s.raw.send("Namelong.bin:5000");
    QCOMPARE(s.next(kWant.size()), kWant);
    s.peer()->presenter().stop();
    // The block arrives after the user's stop and is answered with kNope in place of the usual
    // kKeep, which tells the sender to give up.
    s.raw.send("File" + bytesOf(0, 2040));
    QCOMPARE(s.next(kNope.size()), kNope);
    QVERIFY(transcript(s.peer()).contains(
            QStringLiteral("*** Saving without a question ends: you stopped a transfer. The next offer asks again.")));
    s.dialogs.answers = {Dialogs::No};
    s.raw.send("Nameagain.txt:3");
    QCOMPARE(s.next(kNope.size()), kNope);
    // The two questions are for first.txt and again.txt; huge.bin and long.bin raised none.
    QCOMPARE(s.dialogs.count(Kind::Ask), 2);
}

// The raw peer offers name, and sends bytes once it is accepted unasked.
bool receivedUnasked(RawSession &s, const QByteArray &name, const QByteArray &bytes)
{
    // Only the replies on the wire are looked at, so this also works for a file accepted through
    // the dialogs; that no question came up has to be checked by the caller through the dialog
    // counts.
    s.raw.send("Name" + name + ':' + QByteArray::number(bytes.size()));
    if (s.next(kWant.size()) != kWant)
        return false;
    s.raw.send("File" + bytes);
    if (s.next(kKeep.size()) != kKeep)
        return false;
    s.raw.send(kStop);
    return QTest::qWaitFor([&] { return idle(s.peer()); }, 5000);
}

void FileListTest::aPauseEndsSavingWithoutAQuestion_data()
{
    // The end of the pause can be noticed in two ways: by the session's timer, or by the next
    // offer if the timer has not fired yet. The wording differs, as only in the second case is
    // there an offer to speak of.
    QTest::addColumn<bool>("watchRuns");
    QTest::addColumn<QString>("told");
    QTest::newRow("told when the pause runs out")
            << true << "*** Saving without a question ends: nothing came from Raw for 10 s. The next offer asks again.";
    QTest::newRow("told at the next offer")
            << false
            << "*** Saving without a question ends: nothing came from Raw for 10 s. This offer is asked about.";
}

// Quick offers go on without a question; one after a longer pause asks again.
void FileListTest::aPauseEndsSavingWithoutAQuestion()
{
    QFETCH(bool, watchRuns);
    QFETCH(QString, told);
    const QDir folder(path(QStringLiteral("pause-") + QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    RawSession s;
    QVERIFY(s.start());
    qint64 now = 0;
    // The session reads its time in milliseconds from now, captured by reference, so adding to the
    // variable lets time pass without waiting.
    s.peer()->session()->setClock([&now] { return now; });
    s.dialogs.answers = {Dialogs::Yes};
    s.dialogs.checks = {true};
    s.dialogs.savePaths = {folder.filePath(QStringLiteral("first.txt"))};
    QVERIFY(receivedUnasked(s, "first.txt", "1"));
    // Exactly 10 s is still in time; one millisecond more, as further down, is too long.
    now += 10000;
    QVERIFY(receivedUnasked(s, "second.txt", "2"));
    // The pause counts anew from the latest file: third.txt comes 20 s after the first and is
    // still taken unasked.
    now += 10000;
    QVERIFY(receivedUnasked(s, "third.txt", "3"));
    QCOMPARE(s.dialogs.count(Kind::Ask), 1);
    QCOMPARE(readFile(folder.filePath(QStringLiteral("third.txt"))), QByteArray("3"));

    now += 10001;
    // The timer is found by its object name among the session's children, so renaming it or giving
    // it another parent breaks this test.
    auto *watch = s.peer()->session()->findChild<QTimer *>(QStringLiteral("unaskedTimer"));
    QVERIFY(watch && watch->isActive());
    if (watchRuns) {
        // Emits the timeout signal directly, as the timer runs on real time and knows nothing of
        // the moved clock.
        QMetaObject::invokeMethod(watch, "timeout");
        QVERIFY(transcript(s.peer()).contains(told));
        QVERIFY(!watch->isActive());
    }
    // Matters for the timer row alone, where the text must not speak of an offer before there is
    // one; in the other row the condition holds by itself.
    QVERIFY(!transcript(s.peer()).contains(QStringLiteral("This offer")) || !watchRuns);
    s.raw.send("Namefourth.txt:1");
    // The one scripted Yes went to first.txt, so this second question ends in a refusal.
    QCOMPARE(s.next(kNope.size()), kNope);
    QCOMPARE(s.dialogs.count(Kind::Ask), 2);
    // The end is told once: if the timer has reported it, the next offer asks without repeating
    // the message.
    QCOMPARE(transcript(s.peer()).count(QStringLiteral("*** Saving without a question ends")), 1);
    QVERIFY2(transcript(s.peer()).contains(told), qPrintable(transcript(s.peer())));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("fourth.txt"))));
}

void FileListTest::withoutTheCheckBoxEachOfferAsks()
{
    RawSession s;
    QVERIFY(s.start());
    QDir(m_dir.path()).mkpath(QStringLiteral("asked"));
    // No check box state is scripted here, so the Yes answers hold for a single file each, and
    // each needs its own save path.
    s.dialogs.answers = {Dialogs::Yes, Dialogs::Yes};
    s.dialogs.savePaths = {path(QStringLiteral("asked/1.txt")), path(QStringLiteral("asked/2.txt"))};
    for (const QByteArray &name : {QByteArray("1.txt"), QByteArray("2.txt")}) {
        s.raw.send("Name" + name + ":1");
        QCOMPARE(s.next(kWant.size()), kWant);
        s.raw.send("Filex");
        QCOMPARE(s.next(kKeep.size()), kKeep);
        s.raw.send(kStop);
        // The second offer has to wait until the first transfer is completely over.
        QTRY_VERIFY(idle(s.peer()));
    }
    QCOMPARE(s.dialogs.count(Kind::Ask), 2);
    QCOMPARE(s.dialogs.count(Kind::Save), 2);
    // Without the tick, no folder is remembered for later files.
    QVERIFY(s.peer()->session()->autoSaveFolder().isEmpty());
}

void FileListTest::fiveFilesBetweenTwoPrograms()
{
    // Here two real windows talk to each other, the server sending and the client receiving, so
    // both halves of the exchange are checked together.
    Pair pair;
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    QDir(m_dir.path()).mkpath(QStringLiteral("five-from"));
    QDir(m_dir.path()).mkpath(QStringLiteral("five-to"));
    QStringList files;
    for (int i = 0; i < 5; ++i) {
        files << path(QStringLiteral("five-from/f%1.bin").arg(i));
        // The sizes run from 1000 to 13000 bytes in steps of 3000, so the list mixes files of one
        // block with files of several.
        QVERIFY(writeFile(files.last(), bytesOf(i, 1000 + i * 3000)));
    }
    pair.serverDialogs.openLists = {files};
    pair.server()->presenter().selectFile();
    QTRY_COMPARE(ui(pair.server()).txtFile->text(), FileList::join(files));
    pair.clientDialogs.answers = {Dialogs::Yes};
    pair.clientDialogs.checks = {true};
    // Only f0.bin gets a path from the dialog; the other four have to reach the same folder under
    // their offered names.
    pair.clientDialogs.savePaths = {path(QStringLiteral("five-to/f0.bin"))};
    pair.server()->presenter().sendFile();
    QTRY_VERIFY_WITH_TIMEOUT(
            transcript(pair.server()).contains(QStringLiteral("The list is through: 5 of 5 files sent.")), 20000);
    // The sender's closing line does not prove that the receiver has finished its last file, so
    // both are waited for before the files are read.
    QTRY_VERIFY(idle(pair.client()) && idle(pair.server()));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(readFile(path(QStringLiteral("five-to/f%1.bin").arg(i))), bytesOf(i, 1000 + i * 3000));
    QCOMPARE(pair.clientDialogs.count(Kind::Ask), 1);
    QCOMPARE(transcript(pair.client()).count(QStringLiteral("*** Received ")), 5);
}

// The class is defined in this source file and not in a header, so the generated moc code has to
// be included below, after the definition.
QTEST_MAIN(FileListTest)
#include "tst_filelist.moc"
