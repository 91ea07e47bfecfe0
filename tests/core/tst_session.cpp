// The session core on a real connection, without any widget: a hand-written peer
// on the other end sends exact bytes.
#include "RawPeer.h"
#include "ScriptedQuestions.h"

#include "core/Session.h"
#include "adapters/SocketControl.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TestKit;
using Kind = ScriptedQuestions::Kind;

namespace {

// A session in the Server role with a raw peer connected and both greeted; what
// the session tells is kept as transcript lines.
struct WiredSession
{
    ScriptedQuestions questions;
    Session session{questions};
    RawPeer raw;
    QStringList lines;
    QList<QPair<qint64, qint64>> progress;

    bool start()
    {
        QObject::connect(&session, &Session::chatLine, [this](const QString &nick, const QString &text) {
            lines << nick + QStringLiteral(":\t") + text;
        });
        QObject::connect(&session, &Session::notice,
                         [this](const QString &text) { lines << QStringLiteral("*** ") + text; });
        QObject::connect(&session, &Session::progressChanged,
                         [this](qint64 done, qint64 total) { progress << qMakePair(done, total); });
        SocketControl *socket = session.Winsock;
        QObject::connect(socket, &SocketControl::ConnectionRequest, socket, [socket](int id) {
            socket->Close(); // accepting ends the listening
            socket->Accept(id);
        });
        const quint16 port = freePort();
        socket->setLocalPort(port);
        if (!socket->Listen() || !raw.connectTo(port))
            return false;
        if (!QTest::qWaitFor([socket] { return socket->State() == SocketControl::sckConnected; }, 5000))
            return false;
        session.greet(QStringLiteral("Alice"));
        if (!raw.waitForBytes(9) || raw.take(9) != "NickAlice")
            return false;
        raw.send("NickRaw");
        return QTest::qWaitFor([this] { return session.strNick == QLatin1String("Raw"); }, 5000);
    }

    QTimer *quietTimer() const { return session.findChild<QTimer *>(QStringLiteral("quietTimer")); }
};

// Two sessions connected over loopback, each with its own scripted questions.
struct SessionPair
{
    ScriptedQuestions serverQuestions;
    ScriptedQuestions clientQuestions;
    Session server{serverQuestions};
    Session client{clientQuestions};
    QList<TransferReport> serverReports;
    QList<TransferReport> clientReports;

    bool connect()
    {
        QObject::connect(&server, &Session::transferEnded, [this](const TransferReport &r) { serverReports << r; });
        QObject::connect(&client, &Session::transferEnded, [this](const TransferReport &r) { clientReports << r; });
        SocketControl *listener = server.Winsock;
        QObject::connect(listener, &SocketControl::ConnectionRequest, listener, [listener](int id) {
            listener->Close();
            listener->Accept(id);
        });
        const quint16 port = freePort();
        listener->setLocalPort(port);
        if (!listener->Listen())
            return false;
        QObject::connect(client.Winsock, &SocketControl::Connected, &client,
                         [this] { client.greet(QStringLiteral("Bob")); });
        QObject::connect(listener, &SocketControl::ConnectionRequest, &server,
                         [this] { server.greet(QStringLiteral("Alice")); });
        client.Winsock->Connect(QStringLiteral("127.0.0.1"), port);
        return QTest::qWaitFor(
                [this] { return server.strNick == QLatin1String("Bob") && client.strNick == QLatin1String("Alice"); },
                5000);
    }
};

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

} // namespace

class SessionCoreTest : public QObject
{
    Q_OBJECT
private slots:
    void quietMeansTheSocketIsEmptyToo();
    void whatArrivedBeforeTheEndComesBeforeTheNotice();
    void peerLeavingWhileTheOfferQuestionIsOpen();
    void peersStopDuringOurSendingLeavesItRunning();
    void arrivalsDuringABoxAreHandledWhenItCloses();
    void bothSidesReportTheSameDigest_data();
    void bothSidesReportTheSameDigest();
    void declinedOfferIsReportedOnBothSides();
    void aThousandFilesEndSavingWithoutAQuestion();
};

void SessionCoreTest::quietMeansTheSocketIsEmptyToo()
{
    WiredSession w;
    QVERIFY(w.start());
    QTimer *quiet = w.quietTimer();
    QVERIFY(quiet);
    w.raw.send("ChatHel");
    QTRY_VERIFY(quiet->isActive());

    // The rest reaches the socket, but the session is not told (as when its handler
    // was busy); then the quiet period runs out.
    quiet->stop();
    w.session.Winsock->blockSignals(true);
    w.raw.send("lo");
    QTRY_VERIFY(w.session.Winsock->BytesWaiting() >= 2);
    w.session.Winsock->blockSignals(false);
    QMetaObject::invokeMethod(quiet, "timeout");

    // Bytes were still waiting, so the stream was not quiet: the line goes on.
    w.raw.send("!");
    QTRY_COMPARE(w.lines, QStringList{QStringLiteral("Raw:\tHello!")});
}

void SessionCoreTest::whatArrivedBeforeTheEndComesBeforeTheNotice()
{
    WiredSession w;
    QVERIFY(w.start());
    QSignalSpy left(&w.session, &Session::peerLeft);
    w.raw.send("Chatbye now");
    w.raw.socket.disconnectFromHost();
    QVERIFY(left.wait(5000));
    QCOMPARE(w.lines, QStringList({QStringLiteral("Raw:\tbye now"), QStringLiteral("*** Raw has left.")}));
}

void SessionCoreTest::peerLeavingWhileTheOfferQuestionIsOpen()
{
    WiredSession w;
    QVERIFY(w.start());
    QTemporaryDir dir;
    w.questions.answers = {true};
    w.questions.savePaths = {dir.filePath(QStringLiteral("x.txt"))};
    w.questions.whileAsking = [&] {
        QSignalSpy left(&w.session, &Session::peerLeft);
        w.raw.socket.disconnectFromHost();
        QVERIFY(left.wait(5000));
    };
    w.raw.send("Namex.txt:5");
    QTRY_COMPARE(w.questions.count(Kind::Ask), 1);
    // A Yes to a peer that has gone starts nothing.
    QCOMPARE(w.questions.count(Kind::Save), 0);
    QCOMPARE(w.session.receivePhase(), Session::ReceivePhase::Idle);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.txt"))));
}

void SessionCoreTest::peersStopDuringOurSendingLeavesItRunning()
{
    WiredSession w;
    QVERIFY(w.start());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("five.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();

    w.session.SendFile(path);
    QVERIFY(w.raw.waitForBytes(17));
    QCOMPARE(w.raw.take(17), QByteArray("Namefive.bin:5000"));
    w.raw.send("OKOK i want the file");
    QVERIFY(w.raw.waitForBytes(2044));
    w.raw.take(2044);
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Sending);

    // A peer's end message concerns its own sending, not ours.
    w.raw.send("Stop the maddness!");
    w.raw.send("Chatsync");
    QTRY_VERIFY(w.lines.contains(QStringLiteral("Raw:\tsync")));
    QCOMPARE(w.session.sendPhase(), Session::SendPhase::Sending);
    QVERIFY(w.session.isTransferring());
    QCOMPARE(w.progress.last(), qMakePair(qint64(2040), qint64(5000)));

    w.raw.send("OKOK keep sending!");
    QVERIFY(w.raw.waitForBytes(2044));
    QCOMPARE(w.raw.take(4), QByteArray("File"));
}

void SessionCoreTest::arrivalsDuringABoxAreHandledWhenItCloses()
{
    WiredSession w;
    QVERIFY(w.start());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    w.session.SendFile(path);
    QVERIFY(w.raw.waitForBytes(14));
    QCOMPARE(w.raw.take(14), QByteArray("Namemine.txt:3"));

    // The peer declines ours and offers its own while our decline notice is open.
    w.questions.whileInforming = [&] {
        w.raw.send("Nametheirs.txt:3");
        QTRY_VERIFY(w.session.Winsock->BytesWaiting() > 0);
    };
    w.raw.send("Nope dont want it!");
    QTRY_COMPARE(w.questions.count(Kind::Inform), 1);
    QTRY_COMPARE(w.questions.count(Kind::Ask), 1);
    QVERIFY(w.questions.lastText(Kind::Ask).contains(QLatin1String("[theirs.txt]")));
    QTRY_COMPARE(w.raw.received, QByteArray("Nope dont want it!"));
}

void SessionCoreTest::bothSidesReportTheSameDigest_data()
{
    QTest::addColumn<int>("size");
    for (int size : {0, 1, 2039, 2040, 2041, 5000, 300000})
        QTest::addRow("%d bytes", size) << size;
}

void SessionCoreTest::bothSidesReportTheSameDigest()
{
    QFETCH(int, size);
    SessionPair pair;
    QVERIFY(pair.connect());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < size; ++i)
        file.putChar(char(i * 7 + i / 251));
    file.close();
    pair.clientQuestions.answers = {true};
    pair.clientQuestions.savePaths = {target};

    pair.server.SendFile(source);
    QTRY_COMPARE(pair.serverReports.size(), 1);
    QTRY_COMPARE(pair.clientReports.size(), 1);
    const TransferReport sent = pair.serverReports.first();
    const TransferReport received = pair.clientReports.first();
    QCOMPARE(sent.outcome, TransferReport::Outcome::Completed);
    QCOMPARE(received.outcome, TransferReport::Outcome::Completed);
    QCOMPARE(sent.direction, TransferReport::Direction::Sent);
    QCOMPARE(received.direction, TransferReport::Direction::Received);
    QCOMPARE(sent.bytes, qint64(size));
    QCOMPARE(received.bytes, qint64(size));
    QCOMPARE(received.size, std::optional<qint64>(size));
    QCOMPARE(received.path, target);
    QCOMPARE(sent.fileName, QStringLiteral("source.bin"));
    QCOMPARE(sent.sha256, fileDigest(source));
    QCOMPARE(received.sha256, fileDigest(target));
    QCOMPARE(sent.sha256, received.sha256);
}

void SessionCoreTest::declinedOfferIsReportedOnBothSides()
{
    SessionPair pair;
    QVERIFY(pair.connect());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("no.txt"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nope");
    file.close();
    pair.clientQuestions.answers = {false};
    pair.server.SendFile(source);
    QTRY_COMPARE(pair.serverReports.size(), 1);
    QTRY_COMPARE(pair.clientReports.size(), 1);
    QCOMPARE(pair.serverReports.first().outcome, TransferReport::Outcome::Declined);
    QCOMPARE(pair.clientReports.first().outcome, TransferReport::Outcome::Declined);
    QCOMPARE(pair.serverReports.first().bytes, 0);
}

// A flood of quick offers is asked about again after a thousand files. (The
// session on a wire of its own: a thousand round trips would take long on a socket.)
void SessionCoreTest::aThousandFilesEndSavingWithoutAQuestion()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedQuestions questions;
    Session session(questions);
    session.strNick = QStringLiteral("Raw");
    QByteArray sent;
    session.setWireForTesting([&sent](QByteArrayView bytes) { sent += bytes.toByteArray() + '|'; });
    QStringList notices;
    QObject::connect(&session, &Session::notice, [&notices](const QString &text) { notices << text; });
    questions.answers = {true};
    questions.checks = {true};
    questions.savePaths = {dir.filePath(QStringLiteral("x.bin"))};
    auto offer = [&] {
        sent.clear();
        session.arriveForTesting("Namex.bin:1");
        session.quietForTesting();
        if (sent != "OKOK i want the file|")
            return false;
        session.arriveForTesting("Filex");
        session.arriveForTesting("Stop the maddness!");
        session.quietForTesting();
        return sent == "OKOK i want the file|OKOK keep sending!|";
    };
    QVERIFY(offer()); // asked, the box ticked
    for (int n = 1; n <= 1000; ++n)
        QVERIFY2(offer(), qPrintable(QString::number(n)));
    QCOMPARE(questions.count(Kind::Ask), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1001);
    QVERIFY(notices.filter(QStringLiteral("Saving without a question ends")).isEmpty());

    QVERIFY(!offer()); // asked, and declined
    QCOMPARE(sent, QByteArray("Nope dont want it!|"));
    QCOMPARE(questions.count(Kind::Ask), 2);
    QCOMPARE(notices.filter(QStringLiteral("Saving without a question ends: 1000 files came in one run. This "
                                           "offer is asked about."))
                     .size(),
             1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1001);
}

QTEST_GUILESS_MAIN(SessionCoreTest)
#include "tst_session.moc"
