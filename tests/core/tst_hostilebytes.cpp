// What a careless, unlucky or hostile peer sends must neither freeze nor lock nor
// fool the session: offers that cross, answers in the wrong place, sizes that are
// no number, a message past its bound. On a real connection, without any widget.
#include "Files.h"
#include "RawPeer.h"
#include "ScriptedUser.h"
#include "TestLink.h"
#include "WiredSession.h"

#include "adapters/SocketControl.h"
#include "core/MessageSplitter.h"
#include "core/Session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TestKit;
using Kind = ScriptedUser::Kind;

namespace {

QByteArray bytesOf(qint64 size, int seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xff);
    return bytes;
}

bool idle(const Session &session)
{
    return session.sendPhase() == Session::SendPhase::Idle && session.receivePhase() == Session::ReceivePhase::Idle
            && !session.asking();
}

} // namespace

class HostileBytesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void crossingOffersEndOnBothSides();
    void crossingWithAPeerThatAnswersAtOnce();
    void answerAfterOwnOfferWaitsForThePeersQuiet();
    void acceptanceIsNoChunkAnswer();
    void unusableSizeDeclinedUnasked_data();
    void unusableSizeDeclinedUnasked();
    void pieceOfATooLongMessageIsNoMessage();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void HostileBytesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Both users press Send File at the same moment, again and again: each side ends
// idle, and each user is told that the offers crossed.
void HostileBytesTest::crossingOffersEndOnBothSides()
{
    SessionPair pair;
    QVERIFY(pair.connect());
    const QString a = path(QStringLiteral("from-alice.txt"));
    const QString b = path(QStringLiteral("from-bob.txt"));
    QVERIFY(writeFile(a, bytesOf(3000)));
    QVERIFY(writeFile(b, bytesOf(5000)));
    for (int round = 1; round <= 5; ++round) {
        pair.server.SendFile(a);
        pair.client.SendFile(b);
        QTRY_VERIFY(pair.serverUser.count(Kind::Inform) == round && pair.clientUser.count(Kind::Inform) == round);
        QTRY_VERIFY(idle(pair.server) && idle(pair.client));
        const QString serverTold = pair.serverUser.lastText(Kind::Inform);
        const QString clientTold = pair.clientUser.lastText(Kind::Inform);
        QVERIFY2(serverTold.contains(QStringLiteral("[from-alice.txt] crossed Bob's offer of [from-bob.txt]")),
                 qPrintable(serverTold));
        QVERIFY2(clientTold.contains(QStringLiteral("[from-bob.txt] crossed Alice's offer of [from-alice.txt]")),
                 qPrintable(clientTold));
    }
    QCOMPARE(pair.serverUser.count(Kind::Ask), 0);
    QCOMPARE(pair.clientUser.count(Kind::Ask), 0);
    const QString server = pair.serverLines.join(u'\n');
    const QString client = pair.clientLines.join(u'\n');
    QVERIFY(server.contains(QStringLiteral("*** Bob offered [from-bob.txt] just as you offered")));
    QVERIFY(client.contains(QStringLiteral("*** Alice offered [from-alice.txt] just as you offered")));
    QVERIFY(!server.contains(QStringLiteral("declined.\n")));
    QVERIFY(server.contains(QStringLiteral("it crossed Bob's offer")));
    QVERIFY(client.contains(QStringLiteral("it crossed Alice's offer")));

    // And afterwards a file goes through as usual.
    pair.clientUser.answers = {true};
    pair.clientUser.savePaths = {path(QStringLiteral("after-crossing.txt"))};
    pair.server.SendFile(a);
    QTRY_VERIFY(pair.clientUser.count(Kind::Ask) == 1 && idle(pair.server) && idle(pair.client));
    QTRY_COMPARE(readFile(path(QStringLiteral("after-crossing.txt"))), bytesOf(3000));
}

// A peer of the older kind sends its decline of our offer right behind its own
// offer, in one piece: both are still seen.
void HostileBytesTest::crossingWithAPeerThatAnswersAtOnce()
{
    WiredSession w;
    QVERIFY(w.start());
    const QString mine = path(QStringLiteral("mine.txt"));
    QVERIFY(writeFile(mine, bytesOf(10)));
    QCOMPARE(w.offer(mine), QByteArray("Namemine.txt:10"));
    w.raw.send("Nametheirs.txt:3" + kNope);
    QCOMPARE(w.next(kNope.size()), kNope);
    QTRY_COMPARE(w.user.count(Kind::Inform), 1);
    QVERIFY2(w.user.lastText(Kind::Inform).contains(QStringLiteral("crossed Raw's offer of [theirs.txt]")),
             qPrintable(w.user.lastText(Kind::Inform)));
    QVERIFY(idle(w.session));
    QCOMPARE(w.user.count(Kind::Ask), 0);
}

// Our decline of a crossing offer must not reach the peer while our own offer may
// still look unfinished to it: it follows only after the peer's quiet period.
void HostileBytesTest::answerAfterOwnOfferWaitsForThePeersQuiet()
{
    WiredSession w;
    QVERIFY(w.start());
    const QString mine = path(QStringLiteral("paced.txt"));
    QVERIFY(writeFile(mine, bytesOf(10)));
    QVERIFY(w.sync());
    QElapsedTimer clock;
    QList<QPair<qint64, qsizetype>> reads; // when, and how much had arrived
    connect(&w.raw.socket, &QTcpSocket::readyRead, this,
            [&] { reads << qMakePair(clock.nsecsElapsed(), w.raw.received.size()); });

    // The peer's offer has arrived and its quiet period is about to run out when
    // our own offer goes out: our answer to theirs would follow ours at once.
    Alarm *quiet = w.session.findChild<Alarm *>(QStringLiteral("quietTimer"));
    QVERIFY(quiet);
    w.link->blockSignals(true);
    w.raw.send("Nametheirs.txt:3");
    QTRY_VERIFY(w.link->BytesWaiting() > 0);
    w.link->blockSignals(false);
    emit w.link->arrived();
    QVERIFY(quiet->isActive());
    quiet->stop();
    clock.start();
    w.session.SendFile(mine);
    QMetaObject::invokeMethod(quiet, "timeout");
    const QByteArray offer = "Namepaced.txt:10";
    // Blocked in the event loop until each read, so that its time is the arrival's.
    QElapsedTimer limit;
    limit.start();
    QTimer wake;
    wake.start(100);
    while (w.raw.received.size() < offer.size() + kNope.size() && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCOMPARE(w.raw.received, offer + kNope);
    qint64 offerDone = -1, answerStart = -1;
    for (const auto &read : reads) {
        if (offerDone < 0 && read.second >= offer.size())
            offerDone = read.first;
        if (answerStart < 0 && read.second > offer.size())
            answerStart = read.first;
    }
    QVERIFY2(offerDone >= 0 && answerStart > offerDone, "the answer came with the offer");
    // Sent twice the quiet period apart, they arrive apart. (Without the wait both
    // are written before the peer reads at all, and arrive as one.)
    const double gapMs = (answerStart - offerDone) / 1e6;
    qInfo("offer and answer arrived %.1f ms apart", gapMs);
}

// The answer to an offer and the answer to a chunk are different texts: neither
// stands in for the other.
void HostileBytesTest::acceptanceIsNoChunkAnswer()
{
    WiredSession w;
    QVERIFY(w.start());
    const QString first = path(QStringLiteral("unanswered.bin"));
    const QString second = path(QStringLiteral("next.bin"));
    QVERIFY(writeFile(first, bytesOf(100)));
    QVERIFY(writeFile(second, bytesOf(3000, 2)));

    // A chunk answer while our offer waits accepts nothing.
    QCOMPARE(w.offer(first), QByteArray("Nameunanswered.bin:100"));
    w.raw.send(kKeep);
    QVERIFY(w.sync());
    QCOMPARE(w.sentUntilNow(), QByteArray());
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Offered);

    // The peer never answers the last chunk and accepts our next offer.
    w.raw.send(kWant);
    QCOMPARE(w.next(4 + 100 + kStop.size()), "File" + bytesOf(100) + kStop);
    QTRY_VERIFY(idle(w.session));
    QCOMPARE(w.offer(second), QByteArray("Namenext.bin:3000"));
    w.raw.send(kWant);
    QCOMPARE(w.next(4 + 2040), "File" + bytesOf(3000, 2).left(2040));

    // During the transfer an acceptance answers no chunk.
    w.raw.send(kWant);
    QVERIFY(w.sync());
    QCOMPARE(w.sentUntilNow(), QByteArray());
    w.raw.send(kKeep);
    QCOMPARE(w.next(4 + 960 + kStop.size()), "File" + bytesOf(3000, 2).mid(2040) + kStop);
    QTRY_VERIFY(idle(w.session));
    QCOMPARE(w.user.count(Kind::Inform), 0);
}

void HostileBytesTest::unusableSizeDeclinedUnasked_data()
{
    QTest::addColumn<QByteArray>("offer");
    QTest::addColumn<QString>("told");
    const QString noNumber = QStringLiteral("which is no number of bytes; it was declined.");
    QTest::newRow("no colon") << QByteArray("Namenotes")
                              << QStringLiteral("offered [notes] with no size; it was declined.");
    QTest::newRow("no size") << QByteArray("Namex.bin:") << noNumber;
    QTest::newRow("negative") << QByteArray("Namex.bin:-5") << noNumber;
    QTest::newRow("blank before") << QByteArray("Namex.bin: 5") << noNumber;
    QTest::newRow("blank after") << QByteArray("Namex.bin:5 ") << noNumber;
    QTest::newRow("not a number") << QByteArray("Namex.bin:abc") << noNumber;
    QTest::newRow("sign") << QByteArray("Namex.bin:+5") << noNumber;
    QTest::newRow("hexadecimal") << QByteArray("Namex.bin:0x10") << noNumber;
    QTest::newRow("exponent") << QByteArray("Namex.bin:1e3") << noNumber;
    QTest::newRow("fraction") << QByteArray("Namex.bin:1.5") << noNumber;
    QTest::newRow("past 64 bits") << QByteArray("Namex.bin:9223372036854775808") << noNumber;
    QTest::newRow("twenty digits") << QByteArray("Namex.bin:99999999999999999999") << noNumber;
    QTest::newRow("colon in the size") << QByteArray("Namea.b:10:c") << noNumber;
    QTest::newRow("end message as size") << QByteArray("Namex.bin:12345678Stop the maddnes") << noNumber;
}

void HostileBytesTest::unusableSizeDeclinedUnasked()
{
    QFETCH(QByteArray, offer);
    QFETCH(QString, told);
    WiredSession w;
    QVERIFY(w.start());
    w.user.answers = {true};
    w.user.savePaths = {path(QStringLiteral("never.bin"))};
    w.raw.send(offer);
    QCOMPARE(w.next(kNope.size()), kNope);
    QVERIFY(w.sync());
    QCOMPARE(w.user.count(Kind::Ask), 0);
    QCOMPARE(w.user.count(Kind::Save), 0);
    QVERIFY(!QFile::exists(path(QStringLiteral("never.bin"))));
    QVERIFY(idle(w.session));
    QVERIFY2(w.transcript().contains(told), qPrintable(w.transcript()));
    QCOMPARE(w.sentUntilNow(), QByteArray());
}

// Bytes past the bound of one message are the rest of that message, however they
// look: not an offer, not a chat line.
void HostileBytesTest::pieceOfATooLongMessageIsNoMessage()
{
    WiredSession w;
    QVERIFY(w.start());
    const QByteArray flood = "Chat" + QByteArray(1 << 20, 'x') + "Namefake.txt:1";
    QVERIFY(w.arrive(flood));
    // What comes before the quiet is part of it too.
    Alarm *quiet = w.session.findChild<Alarm *>(QStringLiteral("quietTimer"));
    QVERIFY(quiet && quiet->isActive());
    QVERIFY(w.arrive("Chatmore"));
    QTRY_VERIFY(!quiet->isActive());
    QVERIFY(w.arrive("Chatafter"));
    QCOMPARE(w.user.count(Kind::Ask), 0);
    QCOMPARE(w.sentUntilNow(), QByteArray());
    // The line ends at the bound; the rest, the fake offer and the line before the
    // quiet with it, was that message's and is not shown.
    const QStringList peerLines = w.lines.filter(QRegularExpression(QStringLiteral("^Raw:|^\u2026|^\\*")));
    QCOMPARE(peerLines.size(), 2);
    QCOMPARE(peerLines.first().size(), 5 + MessageSplitter::kMaxMessage - 4);
    QCOMPARE(peerLines.first(), QStringLiteral("Raw:\t") + QString(MessageSplitter::kMaxMessage - 4, u'x'));
    QCOMPARE(peerLines.last(), QStringLiteral("Raw:\tafter"));
}

QTEST_GUILESS_MAIN(HostileBytesTest)
#include "tst_hostilebytes.moc"
