// The line that ends every transfer: a digest only of bytes that passed.
#include "core/TransferReport.h"

#include <QTest>

// Checks that a transfer's closing line shows a digest only when there is something for it to
// cover. Each row sets a direction, outcome, byte count and path, and the test builds a report
// from them. It then holds hasDigest() and the text of summary() to the same expected answer, so
// the two cannot drift apart.
Q_DECLARE_METATYPE(TransferReport::Direction)
Q_DECLARE_METATYPE(TransferReport::Outcome)

class TransferReportTest : public QObject
{
    Q_OBJECT
private slots:
    void digestOnlyOfWhatPassed_data();
    void digestOnlyOfWhatPassed();
};

void TransferReportTest::digestOnlyOfWhatPassed_data()
{
    using D = TransferReport::Direction;
    using O = TransferReport::Outcome;
    QTest::addColumn<D>("direction");
    QTest::addColumn<O>("outcome");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("digest");
    QTest::newRow("sent, declined") << D::Sent << O::Declined << qint64(0) << "/home/a/x.bin" << false;
    QTest::newRow("sent, stopped before a byte") << D::Sent << O::Stopped << qint64(0) << "/home/a/x.bin" << false;
    QTest::newRow("sent, lost before a byte") << D::Sent << O::Lost << qint64(0) << "/home/a/x.bin" << false;
    QTest::newRow("sent, failed at the first read") << D::Sent << O::Failed << qint64(0) << "/home/a/x.bin" << false;
    QTest::newRow("received, ended before a byte") << D::Received << O::Stopped << qint64(0) << "" << false;
    QTest::newRow("received, failed before a byte") << D::Received << O::Failed << qint64(0) << "/in/x.bin" << false;
    // Zero bytes alone do not rule a digest out: a completed empty file has one, while 0 bytes
    // with any other outcome here has none.
    QTest::newRow("received, an empty file") << D::Received << O::Completed << qint64(0) << "/in/x.bin" << true;
    QTest::newRow("sent, an empty file") << D::Sent << O::Completed << qint64(0) << "/home/a/x.bin" << true;
    // An unfinished transfer keeps its digest once bytes have passed: Stopped with 2040 of 5000
    // gives true, with 0 gives false.
    QTest::newRow("received, stopped after a chunk")
            << D::Received << O::Stopped << qint64(2040) << "/in/x.bin.part" << true;
    QTest::newRow("sent, lost after a chunk") << D::Sent << O::Lost << qint64(2040) << "/home/a/x.bin" << true;
}

void TransferReportTest::digestOnlyOfWhatPassed()
{
    QFETCH(TransferReport::Direction, direction);
    QFETCH(TransferReport::Outcome, outcome);
    QFETCH(qint64, bytes);
    QFETCH(QString, path);
    QFETCH(bool, digest);
    TransferReport report;
    report.direction = direction;
    report.outcome = outcome;
    report.fileName = QStringLiteral("x.bin");
    report.path = path;
    report.bytes = bytes;
    report.size = 5000;
    // Set in every row, so a digest missing from the line comes from the rule and not from an
    // empty field.
    report.sha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    QCOMPARE(report.hasDigest(), digest);
    const QString line = report.summary();
    // Comparing with the flag tests both ways: the label must appear when true and be absent when
    // false.
    QVERIFY2(line.contains(QLatin1String("SHA-256")) == digest, qPrintable(line));
    QVERIFY2(line.contains(QLatin1String(report.sha256)) == digest, qPrintable(line));
}

QTEST_APPLESS_MAIN(TransferReportTest)
#include "tst_transferreport.moc"
