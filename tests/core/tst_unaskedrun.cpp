// When an offer is saved without a question: within a run of quick offers, and no
// more than so many files in one run.
#include "core/UnaskedRun.h"

#include <QTest>

Q_DECLARE_METATYPE(UnaskedRun::State)

namespace {
// A run that has saved files without a question, the last ending at lastEnd.
UnaskedRun runWith(int files, qint64 lastEnd)
{
    UnaskedRun run;
    run.begin();
    for (int i = 0; i < files; ++i) {
        if (!run.take(lastEnd))
            qFatal("file %d not taken", i);
        run.fileEnded(lastEnd);
    }
    if (files == 0)
        run.fileEnded(lastEnd); // the file that was asked for
    return run;
}
} // namespace

class UnaskedRunTest : public QObject
{
    Q_OBJECT
private slots:
    void nextOffer_data();
    void nextOffer();
    void aLongTransferKeepsTheRun();
    void thePauseEndsItByItself();
    void endedRunsTakeNothing();
};

void UnaskedRunTest::nextOffer_data()
{
    QTest::addColumn<int>("filesBefore");
    QTest::addColumn<qint64>("pauseMs");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<UnaskedRun::State>("state");
    using S = UnaskedRun::State;
    QTest::newRow("first, at once") << 0 << qint64(0) << true << S::Running;
    QTest::newRow("first, after 10 s") << 0 << UnaskedRun::kPauseMs << true << S::Running;
    QTest::newRow("first, after a longer pause") << 0 << UnaskedRun::kPauseMs + 1 << false << S::Paused;
    QTest::newRow("later, after 10 s") << 5 << UnaskedRun::kPauseMs << true << S::Running;
    QTest::newRow("later, after minutes") << 5 << qint64(300000) << false << S::Paused;
    QTest::newRow("the last of a run") << UnaskedRun::kMaxFiles - 1 << qint64(0) << true << S::Running;
    QTest::newRow("one past the last") << UnaskedRun::kMaxFiles << qint64(0) << false << S::Full;
    QTest::newRow("full and paused") << UnaskedRun::kMaxFiles << qint64(60000) << false << S::Paused;
}

void UnaskedRunTest::nextOffer()
{
    QFETCH(int, filesBefore);
    QFETCH(qint64, pauseMs);
    QFETCH(bool, taken);
    QFETCH(UnaskedRun::State, state);
    const qint64 lastEnd = 1000000;
    UnaskedRun run = runWith(filesBefore, lastEnd);
    QCOMPARE(run.take(lastEnd + pauseMs), taken);
    QCOMPARE(run.state(), state);
    QCOMPARE(run.files(), filesBefore + (taken ? 1 : 0));
    // Once ended, a run takes nothing more, however soon; a new one starts afresh.
    if (!taken) {
        QVERIFY(!run.take(lastEnd + pauseMs));
        run.begin();
        QVERIFY(run.take(lastEnd + pauseMs));
        QCOMPARE(run.files(), 1);
    }
}

void UnaskedRunTest::aLongTransferKeepsTheRun()
{
    UnaskedRun run = runWith(3, 0);
    QVERIFY(run.take(5000));
    // The pause counts from the end of a file, not from its offer.
    QVERIFY(!run.deadline());
    QVERIFY(!run.endIfPaused(3600000));
    run.fileEnded(3600000);
    QVERIFY(run.take(3600000 + UnaskedRun::kPauseMs));
}

void UnaskedRunTest::thePauseEndsItByItself()
{
    UnaskedRun run = runWith(2, 1000);
    QCOMPARE(run.deadline(), std::optional<qint64>(1000 + UnaskedRun::kPauseMs));
    QVERIFY(!run.endIfPaused(1000 + UnaskedRun::kPauseMs));
    QVERIFY(run.running());
    QVERIFY(run.endIfPaused(1001 + UnaskedRun::kPauseMs));
    QCOMPARE(run.state(), UnaskedRun::State::Paused);
    QVERIFY(!run.deadline());
    // Told once.
    QVERIFY(!run.endIfPaused(2000 + UnaskedRun::kPauseMs));
    QVERIFY(!run.take(1001 + UnaskedRun::kPauseMs));
}

void UnaskedRunTest::endedRunsTakeNothing()
{
    UnaskedRun never;
    QVERIFY(!never.take(0));
    QCOMPARE(never.state(), UnaskedRun::State::NotStarted);
    UnaskedRun stopped = runWith(1, 0);
    stopped.stop();
    QCOMPARE(stopped.state(), UnaskedRun::State::Stopped);
    QVERIFY(!stopped.take(1));
    QVERIFY(!stopped.endIfPaused(UnaskedRun::kPauseMs * 2));
    // The time since the last file is still known to whoever starts the next run.
    stopped.fileEnded(5);
    QVERIFY(!stopped.pausedAt(5 + UnaskedRun::kPauseMs));
    QVERIFY(stopped.pausedAt(6 + UnaskedRun::kPauseMs));
}

QTEST_GUILESS_MAIN(UnaskedRunTest)
#include "tst_unaskedrun.moc"
