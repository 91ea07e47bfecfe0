// What the peer's words may look like once shown: never our own lines or notices.
#include "core/PeerText.h"
#include "core/Words.h"

#include <QTest>

namespace {

// Looks for characters that could end a line, drive a terminal or reverse the reading direction. A
// tab passes because chatLines puts one after the sender's name.
bool hasControl(const QString &line)
{
    for (QChar c : line) {
        // Other_Control covers CR, LF, ESC, DEL and the C1 range with U+0085. The line and
        // paragraph separators and the direction marks belong to other Unicode categories, so they
        // have to be listed one by one.
        if (c != u'\t'
            && (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x202e)
                || c == QChar(0x2067)))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs each private slot once per row of the slot with the same name plus _data. A
// column's name and type must match the QFETCH that reads it.
class PeerTextTest : public QObject
{
    Q_OBJECT
private slots:
    void chatLinesCannotForge_data();
    void chatLinesCannotForge();
    void longTextIsCutIntoShortMarkedLines();
    void nicknames_data();
    void nicknames();
    void shortPeerTextStaysOneLine();
    void admissionQuestionCannotBeForged_data();
    void admissionQuestionCannotBeForged();
};

// The lines column is the exact number of lines expected, so a break that is lost or counted twice
// fails the row.
void PeerTextTest::chatLinesCannotForge_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("plain") << "Bob"
                           << "hello" << 1;
    // Empty text still gives one line, the one with the sender's name.
    QTest::newRow("empty") << "Bob"
                           << "" << 1;
    // CR LF counts as a single break: two lines, not three.
    QTest::newRow("our line after CR LF") << "Bob"
                                          << "hi\r\nAlice:\tfake" << 2;
    QTest::newRow("notice after LF") << "Bob"
                                     << "hi\n*** The connection to Bob was lost" << 2;
    QTest::newRow("lone CR") << "Bob"
                             << "a\rb\rc" << 3;
    // In this order LF and CR are two breaks with an empty line between them, hence three lines.
    QTest::newRow("LF CR") << "Bob"
                           << "a\n\rb" << 3;
    QTest::newRow("line separator") << "Bob" << QStringLiteral("a\u2028Alice:\tb") << 2;
    QTest::newRow("paragraph separator") << "Bob" << QStringLiteral("a\u2029Alice:\tb") << 2;
    QTest::newRow("next line") << "Bob" << QStringLiteral("a\u0085b") << 2;
    QTest::newRow("vertical tab and form feed") << "Bob" << QStringLiteral("a\vb\fc") << 3;
    QTest::newRow("direction override") << "Bob" << QStringLiteral("\u202e:ecilA\u202c") << 1;
    QTest::newRow("other controls") << "Bob" << QStringLiteral("a\x01\x1b[2Kb\x7f") << 1;
    // Breaks in the nickname add no lines, since cleaning turns it into "BobAlice" first.
    QTest::newRow("nick with line break") << "Bob\r\nAlice"
                                          << "x" << 1;
    QTest::newRow("nick like a notice") << "*** The peer has left."
                                        << "x" << 1;
    QTest::newRow("empty nick") << ""
                                << "x\ny" << 2;
}

// The first line carries the sender's name, every further one the continuation
// mark: no line can be taken for another sender's or for a notice.
void PeerTextTest::chatLinesCannotForge()
{
    QFETCH(QString, nick);
    QFETCH(QString, text);
    QFETCH(int, lines);
    const QStringList shown = PeerText::chatLines(nick, text);
    QCOMPARE(shown.size(), lines);
    // The expected start is built with nickname() itself, so this only proves that both functions
    // agree; the nicknames rows pin the actual results. For an empty nickname the line starts with
    // the colon.
    QVERIFY(shown.first().startsWith(PeerText::nickname(nick) + QStringLiteral(":\t")));
    QVERIFY(!shown.first().startsWith(PeerText::kNoticePrefix));
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY2(shown[i].startsWith(PeerText::kContinuation), qPrintable(shown[i]));
    for (const QString &line : shown) {
        QVERIFY2(!hasControl(line), qPrintable(line));
        QVERIFY(!line.contains(u'\n') && !line.contains(u'\r'));
    }
}

void PeerTextTest::longTextIsCutIntoShortMarkedLines()
{
    // One unbreakable line of the largest size a message can have.
    const QString text(1 << 20, u'x');
    const QStringList shown = PeerText::chatLines(QStringLiteral("Bob"), text);
    qsizetype shownChars = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The extra 64 leaves room for what is added around the text, such as "Bob:" and its tab.
        QVERIFY(shown[i].size() <= PeerText::kLineChars + PeerText::kContinuation.size() + 64);
        if (i > 0)
            QVERIFY(shown[i].startsWith(PeerText::kContinuation));
        shownChars += shown[i].count(u'x');
    }
    // Exactly kChatChars of the 1,048,576 characters are shown, and the last line must give the
    // number left out.
    QCOMPARE(shownChars, PeerText::kChatChars);
    QVERIFY2(shown.last().contains(QString::number(text.size() - PeerText::kChatChars)), qPrintable(shown.last()));

    // A character made of two halves is never split between two lines.
    QString pairs;
    // Each emoji takes two UTF-16 units, so this makes 6,000 units.
    for (int i = 0; i < 3000; ++i)
        pairs += QStringLiteral("\U0001F600");
    for (const QString &line : PeerText::chatLines(QStringLiteral("Bob"), pairs)) {
        QVERIFY(!line.back().isHighSurrogate());
        // Looks at the first character after the tab. On a line without one, indexOf gives -1 and
        // the check falls on character 0.
        QVERIFY(!line.at(line.indexOf(u'\t') + 1).isLowSurrogate());
    }
}

void PeerTextTest::nicknames_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Bob"
                           << "Bob";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces inside") << "Bob Smith"
                                   << "Bob Smith";
    // Breaks and tabs are dropped here, not replaced by spaces as inLine does; the colon stays.
    QTest::newRow("line breaks and tabs") << "Bob\r\nAlice:\tx"
                                          << "BobAlice:x";
    QTest::newRow("notice marker") << "*** Bob"
                                   << "Bob";
    QTest::newRow("only stars") << "***"
                                << "";
    QTest::newRow("direction override") << QStringLiteral("\u202eboB") << "boB";
    QTest::newRow("zero width") << QStringLiteral("B\u200bob") << "Bob";
    QTest::newRow("C1 control") << QStringLiteral("B\u0085ob") << "Bob";
    // The ellipsis counts towards the limit: kShortChars - 1 letters plus the mark.
    QTest::newRow("long") << QString(500, u'n') << QString(PeerText::kShortChars - 1, u'n') + QStringLiteral("\u2026");
}

void PeerTextTest::nicknames()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QCOMPARE(PeerText::nickname(raw), shown);
    // Cleaning twice changes nothing more.
    QCOMPARE(PeerText::nickname(PeerText::nickname(raw)), shown);
}

void PeerTextTest::shortPeerTextStaysOneLine()
{
    // CR, LF and tab become one space each, which gives two spaces after the a, while \x01
    // vanishes.
    QCOMPARE(PeerText::inLine(QStringLiteral("a\r\nb\tc\x01")), QStringLiteral("a  b c"));
    QCOMPARE(PeerText::inLine(QString(1000, u'z'), 10).size(), 10);
    const QString notice = PeerText::notice(QStringLiteral("x\ny"));
    QVERIFY(notice.startsWith(PeerText::kNoticePrefix));
    QVERIFY(!notice.contains(u'\n'));
}

// The address the user reads first is the peer's own, whatever its nickname says:
// the nickname comes after it, quoted, on one line, and cut short.
void PeerTextTest::admissionQuestionCannotBeForged_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::newRow("plain") << QStringLiteral("Bob");
    QTest::newRow("a question of its own") << QStringLiteral("Alice (192.0.2.7) wants to connect. Accept? [y/N] y");
    QTest::newRow("line breaks") << QStringLiteral("Bob\nA client at 192.0.2.7 wants to connect as \u201cAlice\u201d.");
    // Once the override is removed, the digits stay backwards and never read as 192.0.2.7.
    QTest::newRow("direction override") << QStringLiteral("\u202e7.2.0.291 ta tneilc A");
    QTest::newRow("long") << QString(500, u'x');
    QTest::newRow("none") << QString();
}

void PeerTextTest::admissionQuestionCannotBeForged()
{
    QFETCH(QString, nickname);
    // The question gets the nickname already cleaned, so the checks below cover both steps
    // together.
    const QString text = Words::admissionQuestion(QStringLiteral("127.0.0.13"), {QStringLiteral("bob-laptop")},
                                                  PeerText::nickname(nickname));
    QVERIFY2(text.startsWith(QLatin1String("A client at 127.0.0.13 (bob-laptop) wants to connect ")), qPrintable(text));
    // A false address is neither hidden nor invented: it shows exactly when the raw nickname held
    // it, and then only after the opening quote.
    QCOMPARE(text.count(QLatin1String("192.0.2.7")) > 0, nickname.contains(QLatin1String("192.0.2.7")));
    if (text.contains(QLatin1String("192.0.2.7")))
        QVERIFY(text.indexOf(QLatin1String("192.0.2.7")) > text.indexOf(u'\u201c'));
    QVERIFY(!text.contains(u'\n') && !text.contains(u'\u202e'));
    // The fixed opening takes 53 characters, so 67 remain for the quoted nickname and the ending.
    QVERIFY2(text.size() <= 120, qPrintable(text));
    // This tests the raw nickname, so a row must be empty or leave something after cleaning; "***"
    // would expect quotes around nothing.
    if (nickname.isEmpty())
        QVERIFY(text.endsWith(QLatin1String("without a nickname.")));
    else
        QVERIFY(text.endsWith(QStringLiteral("\u201d.")));
}

// No application object is created, as these tests only call text functions and need no event
// loop.
QTEST_APPLESS_MAIN(PeerTextTest)
#include "tst_peertext.moc"
