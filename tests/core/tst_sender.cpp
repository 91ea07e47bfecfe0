// What the sending side counts and tells, on a session over a link in memory.
#include "ScriptedUser.h"
#include "TestLink.h"

#include "core/Session.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SenderTest : public QObject
{
    Q_OBJECT
private slots:
    void refusedChunkCountsAsSent();
};

// The receiver refuses a chunk when its user stopped or it cannot write. That
// chunk had left us, so the sender counts it and its digest takes it in: each
// side tells the bytes it handled, the receiver those it kept.
void SenderTest::refusedChunkCountsAsSent()
{
    auto *link = new TestLink;
    Session session(link, Session::Gate::Open, nullptr, &link->clock);
    ScriptedUser user(session);
    QList<TransferReport> reports;
    connect(&session, &Session::transferEnded, this, [&](const TransferReport &r) { reports << r; });
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("three.bin"));
    const QByteArray bytes(5000, 'x');
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    session.SendFile(source);
    link->arrive("OKOK i want the file");
    link->arrive("OKOK keep sending!"); // the first chunk is kept
    link->arrive("Nope dont want it!"); // the second is refused
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().outcome, TransferReport::Outcome::Stopped);
    QCOMPARE(reports.first().bytes, qint64(qsizetype(2) * 2040));
    QCOMPARE(reports.first().sha256,
             QCryptographicHash::hash(bytes.left(qsizetype(2) * 2040), QCryptographicHash::Sha256).toHex());
}

QTEST_GUILESS_MAIN(SenderTest)
#include "tst_sender.moc"
