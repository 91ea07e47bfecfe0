// Counts choose their noun in one place: English without a catalogue, a
// catalogue's own plural forms once one is loaded.
#include "core/Words.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// A catalogue of one numerus text, as a loaded .qm would answer.
class GermanFiles : public QTranslator
{
public:
    // A QTranslator with nothing loaded counts as empty, and installTranslator() returns false for
    // an empty one, so the test could not install this class without the override.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int n) const override
    {
        // A null string makes Qt fall back to the source text, which is how Words::bytes(2) stays
        // English.
        if (qstrcmp(context, "Words") != 0 || qstrcmp(sourceText, "%n file(s)") != 0)
            return QString();
        // Only 1 takes the singular, so 0 would give "0 Dateien". The number is already filled in
        // here, leaving no %n for Qt to replace.
        return (n == 1 ? QStringLiteral("%1 Datei") : QStringLiteral("%1 Dateien")).arg(n);
    }
};

} // namespace

class WordsTest : public QObject
{
    Q_OBJECT
private slots:
    void englishCounts_data();
    void englishCounts();
    void catalogueChoosesItsForms();
};

// The texts are made while this table is built, with no catalogue installed; englishCounts() only
// compares them.
void WordsTest::englishCounts_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 files") << Words::files(0) << "0 files";
    QTest::newRow("1 file") << Words::files(1) << "1 file";
    QTest::newRow("2 files") << Words::files(2) << "2 files";
    QTest::newRow("5 files") << Words::files(5) << "5 files";
    // The whole number decides, not its last digit: 21 is plural.
    QTest::newRow("21 files") << Words::files(21) << "21 files";
    QTest::newRow("1 request") << Words::questionsPaused(1, 60)
                               << "1 request declined in the last minute: new requests are ignored for 60 s";
    // The verb follows the first count, the noun the length of the list: 1 of 4 gives "files" with
    // "was".
    QTest::newRow("1 of a list") << Words::listNotSent(1, 4) << "1 of the 4 files of the list was not sent.";
    QTest::newRow("2 of a list") << Words::listNotSent(2, 4) << "2 of the 4 files of the list were not sent.";
    QTest::newRow("a mark inside brackets") << Words::offerPrompt(QStringLiteral("Raw"), QStringLiteral("one.bin"), 1)
                                            << "Raw offers one.bin (1 byte). Receive it? [y/N] ";
    // Cut to 32 bits, this count would be 1 and read "1 byte".
    QTest::newRow("a byte past an int") << Words::bytes((qint64(1) << 32) + 1) << "4294967297 bytes";
    QTest::newRow("one attempt") << Words::attemptsFailedSoFar(4050, 1)
                                 << "on port 4050: 1 attempt failed so far; the attempts go on";
    // A peer's name that looks like a plural mark stays as it is.
    QTest::newRow("a name with marks") << Words::runSaved(QStringLiteral("Bob(s)"), 1, QStringLiteral("in(a|b)"), 0)
                                       << "Bob(s): 1 file saved in in(a|b)";
}

void WordsTest::englishCounts()
{
    QFETCH(QString, made);
    QFETCH(QString, text);
    QCOMPARE(made, text);
}

void WordsTest::catalogueChoosesItsForms()
{
    GermanFiles german;
    QVERIFY(QCoreApplication::installTranslator(&german));
    const QString one = Words::files(1);
    const QString two = Words::files(2);
    const QString other = Words::bytes(2); // not in the catalogue: English
    // Removed before the comparisons, since a failing QCOMPARE returns at once and would skip
    // this.
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(one, QStringLiteral("1 Datei"));
    QCOMPARE(two, QStringLiteral("2 Dateien"));
    QCOMPARE(other, QStringLiteral("2 bytes"));
}

// Provides the QCoreApplication that installTranslator() needs, without a GUI.
QTEST_GUILESS_MAIN(WordsTest)
#include "tst_words.moc"
