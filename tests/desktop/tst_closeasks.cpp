// Closing the Peer window while a transfer runs asks first; signals never ask, and
// a transfer that ends while the question is open lets the window close.
#include "Files.h"
#include "TestKit.h"

#include "desktop/EndSignals.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

constexpr qsizetype kChunk = 2040;

// The program ("Alice") and a raw peer, two of five chunks of big.iso through,
// one minute in by the session's clock: 40 %, a minute and a half left.
struct HalfwayTransfer
{
    HalfwayTransfer(bool weSend, const QTemporaryDir &dir)
        : weSend(weSend)
        , source(dir.filePath(QStringLiteral("big.iso")))
        , target(dir.filePath(QStringLiteral("received-%1.iso").arg(++made)))
        , bytes(randomBytes(5 * kChunk, 5))
    { }

    bool start()
    {
        if (!s.start() || !writeFile(source, bytes))
            return false;
        s.peer()->session()->setClock([this] { return now; });
        if (weSend) {
            s.offer(source);
            s.raw.send(kWant);
            if (s.next(4 + kChunk) != "File" + bytes.left(kChunk))
                return false;
            s.raw.send(kKeep);
            if (s.next(4 + kChunk) != "File" + bytes.mid(kChunk, kChunk))
                return false;
        } else {
            s.dialogs.answers = {Dialogs::Yes};
            s.dialogs.savePaths = {target};
            s.raw.send("Namebig.iso:" + QByteArray::number(bytes.size()));
            if (s.next(kWant.size()) != kWant)
                return false;
            for (int i = 0; i < 2; ++i) {
                s.raw.send("File" + bytes.mid(i * kChunk, kChunk));
                if (s.next(kKeep.size()) != kKeep)
                    return false;
            }
        }
        now += 60000;
        return QTest::qWaitFor([this] { return s.peer()->session()->isTransferring(); });
    }

    // The rest goes as the peer keeps its part of the lock-step.
    bool finish()
    {
        if (weSend) {
            for (int i = 2; i < 5; ++i) {
                s.raw.send(kKeep);
                if (s.next(4 + kChunk) != "File" + bytes.mid(i * kChunk, kChunk))
                    return false;
            }
            // Five whole chunks: an empty one goes before the end.
            s.raw.send(kKeep);
            return s.next(4 + kStop.size()) == "File" + kStop;
        }
        for (int i = 2; i < 5; ++i) {
            s.raw.send("File" + bytes.mid(i * kChunk, kChunk) + (i == 4 ? kStop : QByteArray()));
            if (s.next(kKeep.size()) != kKeep)
                return false;
        }
        return QTest::qWaitFor([this] { return readFile(target) == bytes; });
    }

    static inline int made = 0; // each transfer saves under a name of its own
    bool weSend;
    QString source;
    QString target;
    QByteArray bytes;
    qint64 now = 1000;
    RawSession s;
};

} // namespace

class CloseAsksTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void closingDuringATransferAsks_data();
    void closingDuringATransferAsks();
    void transferEndingWhileAskedCloses_data();
    void transferEndingWhileAskedCloses();
    // Last: a signal ends the test's own event loops too.
    void signalsNeverAsk_data();
    void signalsNeverAsk();

private:
    QTemporaryDir m_dir;
};

void CloseAsksTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale::c());
}

void CloseAsksTest::closingDuringATransferAsks_data()
{
    QTest::addColumn<bool>("weSend");
    QTest::addColumn<bool>("stop");
    QTest::newRow("receiving, Keep the transfer") << false << false;
    QTest::newRow("receiving, Stop and close") << false << true;
    QTest::newRow("sending, Keep the transfer") << true << false;
    QTest::newRow("sending, Stop and close") << true << true;
}

void CloseAsksTest::closingDuringATransferAsks()
{
    QFETCH(bool, weSend);
    QFETCH(bool, stop);
    HalfwayTransfer t(weSend, m_dir);
    QVERIFY(t.start());
    PeerWindow *w = t.s.peer();
    if (stop)
        t.s.dialogs.closeAnswers = {Dialogs::Yes};

    QVERIFY(!w->close());
    QCOMPARE(t.s.dialogs.count(Kind::Close), 1);
    QCOMPARE(t.s.dialogs.lastText(Kind::Close),
             QStringLiteral("A transfer is under way (big.iso, 40 %, 1 min 30 s left). Stop it and close?"));
    QVERIFY(w->askingToClose());
    // A second close while asked asks no second time.
    QVERIFY(!w->close());
    QCOMPARE(t.s.dialogs.count(Kind::Close), 1);
    QTRY_VERIFY(!w->askingToClose());

    if (!stop) {
        QVERIFY(w->isVisible() && !t.s.program->hasEnded());
        QVERIFY(t.finish());
        QVERIFY(w->isVisible() && !t.s.program->hasEnded());
        return;
    }
    QTRY_VERIFY(t.s.program->hasEnded());
    QVERIFY(!w->isVisible());
    QVERIFY(t.s.raw.waitForClose());
    if (weSend) {
        // Told in the protocol's words before the connection went.
        QCOMPARE(t.s.raw.received, kStop);
    } else {
        QVERIFY(!QFile::exists(t.target));
        QCOMPARE(readFile(t.target + QStringLiteral(".part")), t.bytes.left(2 * kChunk));
    }
}

void CloseAsksTest::transferEndingWhileAskedCloses_data()
{
    QTest::addColumn<bool>("weSend");
    QTest::newRow("receiving") << false;
    QTest::newRow("sending") << true;
}

void CloseAsksTest::transferEndingWhileAskedCloses()
{
    QFETCH(bool, weSend);
    HalfwayTransfer t(weSend, m_dir);
    QVERIFY(t.start());
    t.s.dialogs.keepOpen = true;
    QVERIFY(!t.s.peer()->close());
    QCOMPARE(t.s.dialogs.openCount(), 1);

    QVERIFY(t.finish());
    // The question goes unanswered, and closing goes on.
    QTRY_VERIFY(t.s.program->hasEnded());
    QCOMPARE(t.s.dialogs.openCount(), 0);
    QCOMPARE(t.s.dialogs.count(Kind::Close), 1);
    if (!weSend)
        QCOMPARE(readFile(t.target), t.bytes);
}

void CloseAsksTest::signalsNeverAsk_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("asked"); // the signal comes while the question is open
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM while asked") << SIGTERM << true;
}

void CloseAsksTest::signalsNeverAsk()
{
    QFETCH(int, signal);
    QFETCH(bool, asked);
    HalfwayTransfer t(false, m_dir);
    QVERIFY(t.start());
    endOnSignals(*t.s.program);
    if (asked) {
        t.s.dialogs.keepOpen = true;
        QVERIFY(!t.s.peer()->close());
        QCOMPARE(t.s.dialogs.openCount(), 1);
    }

    QCOMPARE(::raise(signal), 0);
    QTRY_VERIFY(t.s.program->hasEnded());
    QCOMPARE(t.s.dialogs.count(Kind::Close), asked ? 1 : 0);
    QCOMPARE(t.s.dialogs.openCount(), 0);
    // As a closed window ends it: the part is kept.
    QVERIFY(t.s.raw.waitForClose());
    QVERIFY(!QFile::exists(t.target));
    QCOMPARE(readFile(t.target + QStringLiteral(".part")), t.bytes.left(2 * kChunk));
}

QTEST_MAIN(CloseAsksTest)
#include "tst_closeasks.moc"
