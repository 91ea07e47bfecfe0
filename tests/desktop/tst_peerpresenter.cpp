// The Peer window's presenter without any window: what it shows of a transfer and
// when, and the answers its actions give.
#include "Files.h"
#include "RawPeer.h"
#include "ScriptedDialogs.h"

#include "adapters/SocketControl.h"
#include "core/Protocol.h"
#include "core/Session.h"
#include "core/Units.h"
#include "desktop/PeerPresenter.h"
#include "desktop/QtDialogs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace TestKit;
using Kind = ScriptedDialogs::Kind;

namespace {

// A presenter on a real connection to a raw peer, both greeted, on a clock the
// test moves.
struct Fixture
{
    RawPeer raw;
    ScriptedDialogs dialogs;
    qint64 now = 0;
    // Time stands still unless a test adds to now, so frame pacing doesn't depend on how fast the
    // machine is. The dialogs and now are declared first, so they exist before the presenter that
    // uses them and go after it.
    PeerPresenter presenter{PeerPresenter::Role::Server, dialogs, [this] { return now; }};
    QStringList lines;

    // False as soon as a step fails. The listener is connected before attach(), so lines holds
    // whatever the presenter adds from then on.
    bool start()
    {
        SocketControl *link = acceptFrom(raw);
        if (!link)
            return false;
        auto *session = new Session(link);
        QObject::connect(&presenter, &PeerPresenter::linesAdded, [this](const QStringList &added) { lines << added; });
        presenter.attach(session);
        session->greet(QStringLiteral("Alice"));
        raw.send("NickRaw");
        // Nine bytes: the four of the tag and the five of "Alice". Taking them off leaves the next
        // answer at the head of the buffer. The wait that follows makes sure Raw's own greeting
        // has been handled too.
        return raw.waitForBytes(9) && raw.take(9) == "NickAlice"
                && QTest::qWaitFor([session] { return session->strNick() == QLatin1String("Raw"); }, 5000);
    }
    // Raw offers a file of size bytes, the user takes it into target.
    bool offer(qint64 size, const QString &target)
    {
        // The answers are laid out before the offer goes, because the question comes up while
        // waitForBytes() below runs. A size of 3 sends "Namedata.bin:3".
        dialogs.answers = {Dialogs::Yes};
        dialogs.savePaths = {target};
        raw.send("Namedata.bin:" + QByteArray::number(size));
        return raw.waitForBytes(kWant.size()) && raw.take(kWant.size()) == kWant;
    }
    QString transcript() const { return lines.join(u'\n'); }
};

} // namespace

class PeerPresenterTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aFramePerUpdateAtMost_data();
    void aFramePerUpdateAtMost();
    void receivingTellsWhatArrivesThenOpenFolderTellsWhy();
    void sendFileWithNothingToSendSaysSo();
    void chatLineShowsWhatThePeerReads_data();
    void chatLineShowsWhatThePeerReads();
    void openFolderHearsXdgOpen_data();
    void openFolderHearsXdgOpen();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Shared by all the tests and rows, so each picks a file or folder name of its own in it.
    QTemporaryDir m_dir;
};

void PeerPresenterTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the standard writable locations at test folders, away from the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
}

void PeerPresenterTest::aFramePerUpdateAtMost_data()
{
    QTest::addColumn<qint64>("msPerChunk");
    QTest::addColumn<bool>("everyChunkShown");
    QTest::newRow("chunks within one frame") << qint64(0) << false;
    QTest::newRow("a frame between chunks") << PeerPresenter::kFrameMs << true;
}

// Each chunk waits for its acknowledgement, so 51 chunks are 51 separate arrivals. With 0 ms per
// chunk the clock never moves and at most 3 updates may show; with a whole frame per chunk at
// least 51 must.
void PeerPresenterTest::aFramePerUpdateAtMost()
{
    QFETCH(qint64, msPerChunk);
    QFETCH(bool, everyChunkShown);
    Fixture f;
    QVERIFY(f.start());
    constexpr int kChunks = 51; // a file of 100 KiB
    const qint64 size = kChunks * Wire::kChunkSize;
    QVERIFY(f.offer(size, path(QStringLiteral("frames-%1.bin").arg(msPerChunk))));
    // Watching begins once the offer is taken, so signals from the greeting and the question don't
    // count.
    QSignalSpy shown(&f.presenter, &PeerPresenter::progressShown);
    QSignalSpy captions(&f.presenter, &PeerPresenter::captionShown);
    // Exactly at the end: the bar empty, its words the end's.
    QString captionAtEnd;
    // Neither of the values accepted below, so the last check fails if transferEnded never comes.
    qint64 totalAtEnd = -1;
    QObject::connect(f.presenter.session(), &Session::transferEnded, [&] {
        captionAtEnd = f.presenter.caption();
        totalAtEnd = f.presenter.shownTotal();
    });
    const QByteArray chunk(Wire::kChunkSize, 'x');
    for (int i = 0; i < kChunks; ++i) {
        // Moved before the chunk is sent, so that the presenter already reads the new time when it
        // arrives.
        f.now += msPerChunk;
        f.raw.send("File" + chunk);
        QVERIFY(f.raw.waitForBytes(kKeep.size()));
        QCOMPARE(f.raw.take(kKeep.size()), kKeep);
    }
    f.raw.send(kStop);
    QTRY_VERIFY(f.presenter.session()->receivePhase() == Session::ReceivePhase::Idle);
    if (everyChunkShown)
        QVERIFY2(shown.count() >= kChunks, qPrintable(QString::number(shown.count())));
    else
        QVERIFY2(shown.count() <= 3, qPrintable(QString::number(shown.count()))); // the start, the end
    // Captions are held to the same pace: 3 progress updates allow at most 5 captions.
    QVERIFY(captions.count() <= shown.count() + 2);
    QCOMPARE(captionAtEnd, QStringLiteral("Done \u2013 %1").arg(Units::size(size)));
    QCOMPARE(f.presenter.shownTotal(), 0);
    // While the signal is being delivered the bar may be full or already cleared, but not part
    // way.
    QVERIFY(totalAtEnd == 0 || totalAtEnd == size);
}

void PeerPresenterTest::receivingTellsWhatArrivesThenOpenFolderTellsWhy()
{
    Fixture f;
    QVERIFY(f.start());
    const QString target = path(QStringLiteral("arriving.bin"));
    QVERIFY(f.offer(3, target));
    // As it starts, before any byte: which file, from whom, and where to.
    QTRY_VERIFY2(
            f.transcript().contains(QStringLiteral("*** Receiving data.bin (3 bytes) from Raw into %1.").arg(target)),
            qPrintable(f.transcript()));
    // The tag and exactly the three bytes that were offered.
    f.raw.send("Fileabc");
    f.raw.send(kStop);
    // Waits for the end of the transfer, since openFolder() below needs the folder to be known.
    QTRY_COMPARE(f.presenter.receivedFolder(), m_dir.path());

    // The scripted dialogs report this failure with its reason. The presenter has to put the
    // reason in brackets and add the file's full path, though it asked only for the folder.
    f.dialogs.folderOpens = false;
    f.dialogs.folderFailure = QStringLiteral("the program for folders failed");
    f.presenter.openFolder();
    QCOMPARE(f.dialogs.lastText(Kind::Folder), m_dir.path());
    QVERIFY2(f.transcript().endsWith(
                     QStringLiteral(
                             "*** The folder could not be opened (the program for folders failed). The file is at %1")
                             .arg(target)),
             qPrintable(f.transcript()));
}

void PeerPresenterTest::sendFileWithNothingToSendSaysSo()
{
    Fixture f;
    QVERIFY(f.start());
    QSignalSpy marks(&f.presenter, &PeerPresenter::marksChanged);
    // Blanks alone count as no path. The single change counted below covers both calls: setting
    // the blank path raises no signal, sending raises one.
    f.presenter.setFilePath(QStringLiteral("  "));
    f.presenter.sendFile();
    QVERIFY(f.presenter.fileMark().startsWith(QStringLiteral("Nothing to send")));
    QCOMPARE(marks.count(), 1);
    QCOMPARE(f.dialogs.shown.size(), 0); // no box
    QCOMPARE(f.presenter.session()->sendPhase(), Session::SendPhase::Idle);
    // Typing a path takes the mark away.
    f.presenter.setFilePath(QStringLiteral("/x"));
    QVERIFY(f.presenter.fileMark().isEmpty());
    QCOMPARE(marks.count(), 2);
}

void PeerPresenterTest::chatLineShowsWhatThePeerReads_data()
{
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << QStringLiteral("hello") << QString();
    QTest::newRow("the code page's own letters") << QStringLiteral("Gr\u00fc\u00dfe \u20ac") << QString();
    QTest::newRow("a check mark") << QStringLiteral("done \u2713") << QStringLiteral("done ?");
    QTest::newRow("mixed") << QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9 \u2713 \u65e5\u672c\u8a9e")
                           << QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9 ? ???");
}

// No session is attached: the mark follows from the draft alone.
void PeerPresenterTest::chatLineShowsWhatThePeerReads()
{
    QFETCH(QString, draft);
    QFETCH(QString, read);
    ScriptedDialogs dialogs;
    PeerPresenter presenter(PeerPresenter::Role::Client, dialogs);
    presenter.setChatDraft(draft);
    // Before it goes: the mark quotes the line as the peer will read it.
    if (read.isEmpty())
        QCOMPARE(presenter.chatMark(), QString());
    else
        QVERIFY2(presenter.chatMark().contains(u'"' + read + u'"'), qPrintable(presenter.chatMark()));
    presenter.setChatDraft(QString());
    QCOMPARE(presenter.chatMark(), QString());
}

// The status is what xdg-open exits with. For 3 the reason is empty, but the failure must still be
// reported.
void PeerPresenterTest::openFolderHearsXdgOpen_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("why");
    QTest::newRow("no program for folders") << 3 << QString();
    QTest::newRow("folder gone") << 2 << QStringLiteral("the folder is no longer there");
    QTest::newRow("its program failed") << 4 << QStringLiteral("the program for folders failed");
}

// Runs the real QtDialogs against a small script, so the exit status travels the whole way from
// the process to the callback.
void PeerPresenterTest::openFolderHearsXdgOpen()
{
    QFETCH(int, status);
    QFETCH(QString, why);
    // An xdg-open of the test's own, first on the path, that answers with status.
    const QString bin = path(QStringLiteral("bin-%1").arg(status));
    QVERIFY(QDir().mkpath(bin));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit " + QByteArray::number(status) + "\n");
    // Closed before it is run, so that the whole script is in the file.
    opener.close();
    // Without the execute permission the search along the path would pass this script over.
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + oldPath);
    QtDialogs dialogs;
    // Tells a callback that never came from one that came with an empty reason, as it does for
    // status 3.
    std::optional<QString> failed;
    dialogs.openFolder(m_dir.path(), [&failed](const QString &reason) { failed = reason; });
    // Put back before the checks, because a failing check returns at once and would leave the
    // changed path to later tests. The opener has to be looked up within the call above.
    qputenv("PATH", oldPath);
    QTRY_VERIFY(failed.has_value());
    QCOMPARE(*failed, why);
}

// No GUI application is created, so these tests run without a display.
QTEST_GUILESS_MAIN(PeerPresenterTest)
#include "tst_peerpresenter.moc"
