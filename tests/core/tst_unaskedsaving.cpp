// Offers saved without a question: where each goes, and when the user is asked
// again, on a clock the test moves.
#include "Files.h"

#include "core/UnaskedSaving.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace TestKit;

class UnaskedSavingTest : public QObject
{
    Q_OBJECT
private slots:
    void aTickedRunEndsAtAPause();
    void everyOfferGoesOnAfterAPause();
};

namespace {
struct Saving
{
    qint64 clock = 0;
    QStringList notices;
    UnaskedSaving saving{[this] { return clock; }, [] { return QStringLiteral("Ann"); }};
    Saving()
    {
        QObject::connect(&saving, &UnaskedSaving::notice, [this](const QString &text) { notices << text; });
    }
};
} // namespace

// The box ticked for one file: the next ones go beside it under free names, until
// a pause longer than the run's; then the offer is asked about, and told why.
void UnaskedSavingTest::aTickedRunEndsAtAPause()
{
    QTemporaryDir dir;
    Saving s;
    QCOMPARE(s.saving.take(QStringLiteral("a.bin")), std::nullopt);
    const QString first = dir.filePath(QStringLiteral("a.bin"));
    QVERIFY(writeFile(first, "a"));
    s.saving.chosen(first, true);
    s.saving.fileEnded();
    QCOMPARE(s.saving.folder(), dir.path());
    QCOMPARE(s.saving.take(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("a (2).bin")));
    s.clock = 1000;
    s.saving.fileEnded();
    s.clock += UnaskedRun::kPauseMs + 1;
    QCOMPARE(s.saving.take(QStringLiteral("b.bin")), std::nullopt);
    QCOMPARE(s.saving.folder(), QString());
    QCOMPARE(s.notices.last(),
             QStringLiteral("Saving without a question ends: nothing came from Ann for 10 s. This "
                            "offer is asked about."));
}

// Every offer (the terminal's --yes): a pause starts a new run; our stop ends it.
void UnaskedSavingTest::everyOfferGoesOnAfterAPause()
{
    QTemporaryDir dir;
    Saving s;
    s.saving.saveEveryOfferIn(dir.path(), true);
    QCOMPARE(s.saving.take(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("a.bin")));
    s.saving.fileEnded();
    s.clock += UnaskedRun::kPauseMs + 1;
    QCOMPARE(s.saving.take(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("a.bin")));
    QVERIFY(s.saving.replaces());
    s.saving.stop();
    QCOMPARE(s.saving.take(QStringLiteral("b.bin")), std::nullopt);
    QVERIFY(s.notices.isEmpty());
}

QTEST_GUILESS_MAIN(UnaskedSavingTest)
#include "tst_unaskedsaving.moc"
