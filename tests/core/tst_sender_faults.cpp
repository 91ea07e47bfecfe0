// Faults of the session core that the desktop's tests found, each the smallest
// case that shows it, on a session over a link in memory. Each is expected to
// fail until the core is mended; then its mark goes.
#include "ScriptedUser.h"
#include "TestLink.h"

#include "core/Session.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SenderFaultsTest : public QObject
{
    Q_OBJECT
private slots:
    void refusedChunkIsNotCountedAsSent();
};

// The receiver refuses a chunk when its user stopped or it cannot write: that
// chunk was never kept there, so the sender's count and digest leave it out, and
// both sides tell the same digest.
void SenderFaultsTest::refusedChunkIsNotCountedAsSent()
{
    auto *link = new TestLink;
    Session session(link);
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
    // TODO(lead): the Sender counts the refused chunk as sent (2 x 2040 bytes, and
    // its digest); the receiver kept 2040. Remove these marks once it leaves it out.
    QEXPECT_FAIL("", "the refused chunk is counted as sent", Continue);
    QCOMPARE(reports.first().bytes, qint64(2040));
    QEXPECT_FAIL("", "the refused chunk is in the digest", Continue);
    QCOMPARE(reports.first().sha256, QCryptographicHash::hash(bytes.left(2040), QCryptographicHash::Sha256).toHex());
}

QTEST_GUILESS_MAIN(SenderFaultsTest)
#include "tst_sender_faults.moc"
