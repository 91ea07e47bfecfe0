// The watch over a peer we wait for, on a clock the test moves: a waiting offer
// tells its time, a silent transfer is told once, and again when it answers.
#include "core/StallWatch.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class StallWatchTest : public QObject
{
    Q_OBJECT
private slots:
    void silenceIsToldOnce();
    void anOfferTellsItsWait();
};

namespace {
struct Watched
{
    qint64 clock = 0;
    StallWatch::Waiting waiting = StallWatch::Waiting::Transfer;
    StallWatch watch{[this] { return clock; }, [this] { return waiting; }, [] { return qint64(500); }};
    QTimer *timer() const { return watch.findChild<QTimer *>(QStringLiteral("watchTimer")); }
    // One look of the watch, as its timer gives it.
    void look() { QMetaObject::invokeMethod(timer(), "timeout"); }
};
} // namespace

void StallWatchTest::silenceIsToldOnce()
{
    Watched w;
    QSignalSpy stalled(&w.watch, &StallWatch::stalledFor);
    QSignalSpy again(&w.watch, &StallWatch::answersAgain);
    w.watch.heard();
    QVERIFY(w.timer()->isActive());
    w.clock = StallWatch::kStallMs - 1;
    w.look();
    QCOMPARE(stalled.size(), 0);
    w.clock = StallWatch::kStallMs + 2500;
    w.look();
    w.clock += 60000;
    w.look();
    QCOMPARE(stalled.size(), 1);
    QCOMPARE(stalled.first().first().toLongLong(), StallWatch::kStallMs + 2500);
    QVERIFY(w.watch.stalled());

    // The peer answers: told, and the silence counts anew.
    w.watch.heard();
    QCOMPARE(again.size(), 1);
    QVERIFY(!w.watch.stalled());
    w.clock += StallWatch::kStallMs - 1;
    w.look();
    QCOMPARE(stalled.size(), 1);

    // Nothing to wait for: the watch rests.
    w.waiting = StallWatch::Waiting::Nothing;
    w.watch.heard();
    QVERIFY(!w.timer()->isActive());
}

void StallWatchTest::anOfferTellsItsWait()
{
    Watched w;
    w.waiting = StallWatch::Waiting::Answer;
    QSignalSpy waited(&w.watch, &StallWatch::offerWaiting);
    QSignalSpy stalled(&w.watch, &StallWatch::stalledFor);
    w.watch.heard();
    w.clock = 3500;
    w.look();
    // An offer is the user's to answer: it never stalls.
    w.clock = 100000;
    w.look();
    QCOMPARE(waited.size(), 2);
    QCOMPARE(waited.first().first().toLongLong(), qint64(3000));
    QCOMPARE(stalled.size(), 0);
}

QTEST_GUILESS_MAIN(StallWatchTest)
#include "tst_stallwatch.moc"
