// Standard input as lines: where they end, and how much of one is kept.
#include "cli/InputLines.h"

#include <QTest>

// Feeds byte arrays to one InputLines with a bound of 8 and compares the finished lines and the
// unfinished rest with a table. The arrivals of a row go to the same object in order, so a line
// split over several is joined from what take() kept earlier. The rest is looked at after the last
// arrival.
class InputLinesTest : public QObject
{
    Q_OBJECT
private slots:
    void linesAsTheyCome_data();
    void linesAsTheyCome();
};

void InputLinesTest::linesAsTheyCome_data()
{
    QTest::addColumn<QByteArrayList>("arrivals");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("rest");
    QTest::newRow("one line") << QByteArrayList{"yes\n"} << QStringList{"yes"} << QString();
    QTest::newRow("a line in pieces, then two at once")
            << QByteArrayList{"y", "e", "s\nno\nmay"} << QStringList{"yes", "no"} << QStringLiteral("may");
    QTest::newRow("CR LF, an empty line, UTF-8")
            << QByteArrayList{"a\r\n\r\n", "\xc3\xa9\n"} << QStringList{"a", "", QStringLiteral("\u00e9")} << QString();
    QTest::newRow("a line past the bound is cut, the next is whole")
            << QByteArrayList{"0123456789", "abcdef\nok\n"} << QStringList{"01234567", "ok"} << QString();
    // 200 bytes come without a line break and the bound is 8: the first eight x stay, no y does,
    // and no line is given out.
    QTest::newRow("input without a line break stays bounded")
            << QByteArrayList{QByteArray(100, 'x'), QByteArray(100, 'y')} << QStringList{}
            << QStringLiteral("xxxxxxxx");
}

void InputLinesTest::linesAsTheyCome()
{
    QFETCH(QByteArrayList, arrivals);
    QFETCH(QStringList, lines);
    QFETCH(QString, rest);
    InputLines input(8);
    QStringList taken;
    for (const QByteArray &bytes : arrivals)
        taken << input.take(bytes);
    QCOMPARE(taken, lines);
    QCOMPARE(input.hasRest(), !rest.isEmpty());
    QCOMPARE(input.rest(), rest);
}

QTEST_GUILESS_MAIN(InputLinesTest)
#include "tst_inputlines.moc"
