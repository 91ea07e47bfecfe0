// Where messages end and when ours leave, on links in memory that keep no
// boundaries, on a clock the test moves: the real quiet and pacing code runs.
#include "Files.h"
#include "MemorySession.h"

#include "core/Channel.h"
#include "core/MessageSplitter.h"
#include "core/Protocol.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestKit;

namespace {

// A greeted session whose own greeting's pause has passed.
struct Greeted : MemorySession
{
    Greeted()
    {
        session.greet(QStringLiteral("Me"));
        say("NickRaw");
        link->clock.advance(Channel::kGreetingPaceMs);
        sent();
    }
};

} // namespace

class ChannelTest : public QObject
{
    Q_OBJECT
private slots:
    void chunksEndingInTheEndTextTravel_data();
    void chunksEndingInTheEndTextTravel();
    void lineSplitByTheNetworkStaysWhole();
    void quietFollowsTheLeastRoundTrip_data();
    void quietFollowsTheLeastRoundTrip();
    void answerToTheOfferEndsItsPause_data();
    void answerToTheOfferEndsItsPause();
    void greetingKeepsItsPause();
};

void ChannelTest::chunksEndingInTheEndTextTravel_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("fromServer");
    const qint64 chunk = Wire::kChunkSize;
    for (const qint64 size : {chunk, 2 * chunk, 2 * chunk + 920}) {
        for (const bool fromServer : {true, false})
            QTest::addRow("%lld bytes, %s", size, fromServer ? "server sends" : "client sends") << size << fromServer;
    }
}

// Every chunk, full or short, ends in the end text: each sender waits in silence for
// the answer after it, and the file arrives whole.
void ChannelTest::chunksEndingInTheEndTextTravel()
{
    QFETCH(qint64, size);
    QFETCH(bool, fromServer);
    QTemporaryDir dir;
    QByteArray bytes = randomBytes(size, 5);
    for (qint64 at = 0; at < size; at += Wire::kChunkSize) {
        const qsizetype end = qsizetype(qMin(size, at + Wire::kChunkSize));
        bytes.replace(end - Wire::kStop.size(), Wire::kStop.size(), Wire::kStop.toByteArray());
    }
    const QString source = dir.filePath(QStringLiteral("capture.log"));
    const QString target = dir.filePath(QStringLiteral("saved.log"));
    QVERIFY(writeFile(source, bytes));

    MemoryPair pair;
    QVERIFY(pair.greet());
    Session &sender = fromServer ? pair.server : pair.client;
    ScriptedUser &receiving = fromServer ? pair.clientUser : pair.serverUser;
    receiving.answers = {true};
    receiving.savePaths = {target};
    sender.SendFile(source);
    QVERIFY(pair.run([&] { return pair.serverReports.size() == 1 && pair.clientReports.size() == 1; }));
    QCOMPARE(pair.serverReports.first().outcome, TransferReport::Outcome::Completed);
    QCOMPARE(pair.clientReports.first().outcome, TransferReport::Outcome::Completed);
    QCOMPARE(readFile(target), bytes);
}

// A line the network held back in the middle for 10 ms is still one line.
void ChannelTest::lineSplitByTheNetworkStaysWhole()
{
    Greeted m;
    QStringList lines;
    QObject::connect(&m.session, &Session::chatLine, [&](const QString &, const QString &text) { lines << text; });
    QObject::connect(&m.session, &Session::chatContinued,
                     [&](const QString &, const QString &text) { lines << QStringLiteral("...") + text; });
    m.link->arrive("Chatone line, ");
    m.link->clock.advance(10);
    m.link->arrive("in two pieces");
    m.link->clock.advance(Channel::kQuietMs);
    QCOMPARE(lines, QStringList{QStringLiteral("one line, in two pieces")});
}

void ChannelTest::quietFollowsTheLeastRoundTrip_data()
{
    QTest::addColumn<qint64>("smoothed");
    QTest::addColumn<qint64>("least");
    QTest::addColumn<int>("quietMs");
    QTest::newRow("nothing measured") << qint64(-1) << qint64(-1) << Channel::kQuietMs;
    // In a conversation the smoothed round trip grows with our own quiet: it counts not.
    QTest::newRow("a conversation on a LAN") << qint64(28000) << qint64(20) << Channel::kQuietMs;
    QTest::newRow("a long path") << qint64(90000) << qint64(80000) << Channel::kQuietMs + 120;
    QTest::newRow("only the smoothed one known") << qint64(80000) << qint64(-1) << Channel::kQuietMs + 120;
    QTest::newRow("a very long path") << qint64(9000000) << qint64(8000000) << Channel::kMaxQuietMs;
}

void ChannelTest::quietFollowsTheLeastRoundTrip()
{
    QFETCH(qint64, smoothed);
    QFETCH(qint64, least);
    QFETCH(int, quietMs);
    MemorySession m;
    m.link->smoothedRoundTrip = smoothed;
    m.link->leastRoundTrip = least;
    QCOMPARE(m.session.quietMs(), quietMs);
    // And a line ends after that quiet, not before.
    QStringList lines;
    QObject::connect(&m.session, &Session::chatLine, [&](const QString &, const QString &text) { lines << text; });
    m.link->arrive("Chathello");
    m.link->clock.advance(quietMs - 1);
    QVERIFY(lines.isEmpty());
    m.link->clock.advance(1);
    QCOMPARE(lines, QStringList{QStringLiteral("hello")});
}

void ChannelTest::answerToTheOfferEndsItsPause_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("next"); // what leaves at once
    QTest::newRow("accepted: the first chunk") << kWant << QByteArray("File") + QByteArray(100, 'a');
    QTest::newRow("declined: the next offer") << kNope << QByteArray("Nameb.bin:10");
}

// The answer proves that the peer found the offer's end: what follows goes at once,
// without waiting out the pause.
void ChannelTest::answerToTheOfferEndsItsPause()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, next);
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.bin"));
    const QString b = dir.filePath(QStringLiteral("b.bin"));
    QVERIFY(writeFile(a, QByteArray(100, 'a')) && writeFile(b, QByteArray(10, 'b')));
    Greeted m;
    m.session.SendFiles({a, b});
    QCoreApplication::processEvents();
    QVERIFY(m.link->messages.endsWith(QByteArray("Namea.bin:100")));
    m.link->messages.clear();
    const qint64 answeredAt = m.link->clock.nowMs();
    m.link->arrive(answer);
    QTRY_VERIFY(!m.link->messages.isEmpty()); // a list offers its next one from the event loop
    QCOMPARE(m.link->messages.first(), next);
    QCOMPARE(m.link->clock.nowMs(), answeredAt);
}

// The peer's greeting proves nothing about ours, nor does a chat line: what we
// send after our greeting waits for its whole pause.
void ChannelTest::greetingKeepsItsPause()
{
    MemorySession m;
    m.session.greet(QStringLiteral("Me"));
    m.link->arrive("NickRaw");
    m.session.SendChat(QStringLiteral("hello"));
    QCOMPARE(m.link->messages, QList<QByteArray>{"NickMe"});
    m.link->clock.advance(Channel::kGreetingPaceMs - 1);
    QCOMPARE(m.link->messages, QList<QByteArray>{"NickMe"});
    m.link->clock.advance(1);
    QCOMPARE(m.link->messages, (QList<QByteArray>{"NickMe", "Chathello"}));
}

QTEST_GUILESS_MAIN(ChannelTest)
#include "tst_channel.moc"
