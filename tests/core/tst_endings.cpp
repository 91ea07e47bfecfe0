// Each way a transfer can end, on both sides: the ending each report tells, the
// bar's line and the reason in the transcript's summary, as the user reads them.
#include "MemorySession.h"

#include "core/Protocol.h"
#include "core/TransferReport.h"
#include "core/Words.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Ending = TransferReport::Ending;
Q_DECLARE_METATYPE(TransferReport::Ending)

namespace {

constexpr qint64 kChunk = Wire::kChunkSize;

// Two sessions in memory, Alice's and Bob's, each carrying to the other what the
// other sent, one batch a round.
struct EndingPair
{
    MemorySession alice;
    MemorySession bob;
    QList<TransferReport> aliceReports;
    QList<TransferReport> bobReports;

    EndingPair()
    {
        QObject::connect(&alice.session, &Session::transferEnded,
                         [this](const TransferReport &report) { aliceReports << report; });
        QObject::connect(&bob.session, &Session::transferEnded,
                         [this](const TransferReport &report) { bobReports << report; });
        alice.session.greet(QStringLiteral("Alice"));
        bob.session.greet(QStringLiteral("Bob"));
        exchange();
    }
    // Carries the messages each side sent over to the other, for at most rounds
    // rounds or until neither sends more.
    void exchange(int rounds = 10000)
    {
        for (int round = 0; round < rounds; ++round) {
            flush(alice);
            flush(bob);
            const QList<QByteArray> fromAlice = std::exchange(alice.link->messages, {});
            const QList<QByteArray> fromBob = std::exchange(bob.link->messages, {});
            if (fromAlice.isEmpty() && fromBob.isEmpty())
                return;
            for (const QByteArray &message : fromAlice)
                bob.say(message);
            for (const QByteArray &message : fromBob)
                alice.say(message);
        }
    }
    // What a side holds back for its pauses goes out once they have passed.
    static void flush(MemorySession &side)
    {
        for (int i = 0; i < 100 && side.session.hasUnsentOutput(); ++i)
            side.link->clock.advance(Channel::kPaceFloorMs);
    }
    // Bob's side closes: what it sent before reaches Alice, then the end.
    void bobCloses()
    {
        bob.session.close();
        exchange();
        alice.link->hangUp();
    }
};

// Alice offers; Bob's first answer reaches her in the second round, the first
// chunk Bob in the third, and so on: after 2n rounds Alice has sent n chunks and
// the n-th is on its way.
constexpr int roundsForChunks(int n)
{
    return 2 * n;
}

// What happens after Alice's offer; the source file and Bob's folder are given.
using Run = std::function<void(EndingPair &, const QString &source, const QString &folder)>;

} // namespace

Q_DECLARE_METATYPE(Run)

class EndingsTest : public QObject
{
    Q_OBJECT
private slots:
    void eachEndingToldOnBothSides_data();
    void eachEndingToldOnBothSides();
};

void EndingsTest::eachEndingToldOnBothSides_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<Ending>("senderEnding");
    QTest::addColumn<QString>("senderBar");
    QTest::addColumn<QString>("senderReason");
    QTest::addColumn<Ending>("receiverEnding");
    QTest::addColumn<QString>("receiverBar");
    QTest::addColumn<QString>("receiverReason");

    QTest::newRow("completed") << Run([](EndingPair &pair, const QString &, const QString &) { pair.exchange(); })
                               << Ending::Completed << "Done \u2013 10.0 KiB"
                               << "" << Ending::Completed << "Done \u2013 10.0 KiB"
                               << "";
    QTest::newRow("withdrawn") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.bob.user.answering = ScriptedUser::Answering::WhenTold;
        pair.exchange();
        pair.alice.session.stop();
        while (pair.bob.user.questionOpen())
            pair.bob.user.answerOpen(); // yes, and where
        pair.exchange();
    }) << Ending::Withdrawn << "Withdrawn"
                               << "you withdrew the offer" << Ending::Withdrawn << "Withdrawn"
                               << "Alice withdrew the offer";
    QTest::newRow("declined") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.bob.user.answers = {false};
        pair.exchange();
    }) << Ending::Declined << "Declined"
                              << "" << Ending::Declined << "Declined"
                              << "";
    QTest::newRow("unanswered") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.bob.user.answering = ScriptedUser::Answering::WhenTold;
        pair.exchange();
        pair.bobCloses();
    }) << Ending::Unanswered << "No answer: Bob left"
                                << "Bob left before the answer" << Ending::ClosedHere
                                << "Closed at 0% \u2013 0 bytes of 10.0 KiB"
                                << "the connection was closed here";
    QTest::newRow("stopped by the sender") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.exchange(roundsForChunks(2));
        pair.alice.session.stop();
        pair.exchange();
    }) << Ending::StoppedHere << "Stopped at 40% \u2013 4.0 KiB of 10.0 KiB"
                                           << "stopped by you" << Ending::StoppedThere
                                           << "Stopped at 40% \u2013 4.0 KiB of 10.0 KiB"
                                           << "stopped by Alice";
    QTest::newRow("stopped by the receiver") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.exchange(roundsForChunks(2));
        pair.bob.session.stop();
        pair.exchange();
    }) << Ending::StoppedThere << "Stopped at 40% \u2013 4.0 KiB of 10.0 KiB"
                                             << "Bob stopped it" << Ending::StoppedHere
                                             << "Stopped at 20% \u2013 2.0 KiB of 10.0 KiB"
                                             << "stopped by you";
    // The window's "Stop and close": the peer reads that we stopped, not that we left.
    QTest::newRow("stopped by the receiver, who closes") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.exchange(roundsForChunks(2));
        pair.bob.session.stop();
        pair.bobCloses();
    }) << Ending::StoppedThere << "Stopped at 40% \u2013 4.0 KiB of 10.0 KiB"
                                                         << "Bob stopped it" << Ending::StoppedHere
                                                         << "Stopped at 20% \u2013 2.0 KiB of 10.0 KiB"
                                                         << "stopped by you";
    QTest::newRow("peer left") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.exchange(roundsForChunks(2));
        pair.bobCloses();
    }) << Ending::PeerLeft << "Connection lost at 40% \u2013 4.0 KiB of 10.0 KiB"
                               << "Bob left" << Ending::ClosedHere << "Closed at 20% \u2013 2.0 KiB of 10.0 KiB"
                               << "the connection was closed here";
    QTest::newRow("connection lost") << Run([](EndingPair &pair, const QString &, const QString &) {
        pair.exchange(roundsForChunks(2));
        pair.alice.link->hangUp(QStringLiteral("Connection reset by peer"));
        pair.bob.link->hangUp(QStringLiteral("Connection reset by peer"));
    }) << Ending::ConnectionLost << "Connection lost at 40% \u2013 4.0 KiB of 10.0 KiB"
                                     << "Connection reset by peer" << Ending::ConnectionLost
                                     << "Connection lost at 20% \u2013 2.0 KiB of 10.0 KiB"
                                     << "Connection reset by peer";
    // The last chunk finds the receiver's folder gone: the sender learns it from the
    // refusal of the end.
    QTest::newRow("could not write") << Run([](EndingPair &pair, const QString &, const QString &folder) {
        pair.exchange(roundsForChunks(1) + 1);
        QVERIFY(QDir(folder).removeRecursively());
        pair.exchange();
    }) << Ending::CouldNotWrite << "Failed at 100% \u2013 10.0 KiB of 10.0 KiB"
                                     << "Bob could not save the end" << Ending::CouldNotWrite
                                     << "Failed at 100% \u2013 10.0 KiB of 10.0 KiB"
                                     << "the file or its folder was removed";
    // The file shrinks under the sender after its offer, before it is read: the
    // receiver sees an early end.
    QTest::newRow("could not read") << Run([](EndingPair &pair, const QString &source, const QString &) {
        pair.bob.user.answering = ScriptedUser::Answering::WhenTold;
        pair.exchange();
        QVERIFY(QFile::resize(source, 2 * kChunk));
        while (pair.bob.user.questionOpen())
            pair.bob.user.answerOpen(); // yes, and where
        pair.exchange();
    }) << Ending::CouldNotRead << "Failed at 40% \u2013 4.0 KiB of 10.0 KiB"
                                    << "the file ended early" << Ending::StoppedThere
                                    << "Stopped at 40% \u2013 4.0 KiB of 10.0 KiB"
                                    << "stopped by Alice";
}

void EndingsTest::eachEndingToldOnBothSides()
{
    QFETCH(Run, run);
    QFETCH(Ending, senderEnding);
    QFETCH(QString, senderBar);
    QFETCH(QString, senderReason);
    QFETCH(Ending, receiverEnding);
    QFETCH(QString, receiverBar);
    QFETCH(QString, receiverReason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("five.bin"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(5 * kChunk - 7, 'x')) == 5 * kChunk - 7);
    file.close();
    const QString folder = dir.filePath(QStringLiteral("in"));
    QVERIFY(QDir().mkpath(folder));

    EndingPair pair;
    pair.bob.user.answers = {true};
    pair.bob.user.savePaths = {QDir(folder).filePath(QStringLiteral("five.bin"))};
    pair.alice.session.SendFile(source);
    run(pair, source, folder);
    if (QTest::currentTestFailed())
        return;

    const QString told = pair.alice.notices.join(u'\n') + u'\n' + pair.bob.notices.join(u'\n');
    QVERIFY2(pair.aliceReports.size() == 1 && pair.bobReports.size() == 1, qPrintable(told));
    const TransferReport sent = pair.aliceReports.first();
    const TransferReport received = pair.bobReports.first();
    QCOMPARE(sent.ending, senderEnding);
    QCOMPARE(received.ending, receiverEnding);
    QCOMPARE(Words::endingBar(sent), senderBar);
    QCOMPARE(Words::endingBar(received), receiverBar);
    QCOMPARE(sent.reason, senderReason);
    QCOMPARE(received.reason, receiverReason);
    // The summary tells the reason, as the transcript shows it.
    if (!senderReason.isEmpty())
        QVERIFY2(sent.summary().contains(senderReason), qPrintable(sent.summary()));
    if (!receiverReason.isEmpty())
        QVERIFY2(received.summary().contains(receiverReason), qPrintable(received.summary()));
}

QTEST_GUILESS_MAIN(EndingsTest)
#include "tst_endings.moc"
