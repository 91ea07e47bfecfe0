// The bytes of each message, the reading of an offer, the names a received file
// may take and the rate as the windows caption it: the wire's grammar, without
// any widget.
#include "adapters/TextCodec.h"
#include "core/Protocol.h"
#include "core/RateMeter.h"

#include <QTest>

// Checks the functions that build and read wire messages, and the caption of the transfer rate,
// against tables of literal results. For nearly every test a _data slot fills a table and the slot
// of the same name runs once per row, fetching the columns by name; payload() alone has no table.
// The rows share no state, so they can be added or reordered freely. Wire::Tag is made known to
// Qt's meta-type system here because the tag table carries it as a column.
Q_DECLARE_METATYPE(Wire::Tag)

class WireTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, but takes one ending in _data as the table for the
    // slot whose name it extends. Renaming one of a pair without the other parts the test from its
    // rows.
    void messageBytes_data();
    void messageBytes();
    void tags_data();
    void tags();
    void payload();
    void offerParsing_data();
    void offerParsing();
    void offerRoundTrips_data();
    void offerRoundTrips();
    void sizes_data();
    void sizes();
    void safeFileNames_data();
    void safeFileNames();
    void saveFilter_data();
    void saveFilter();
    void rateCaption_data();
    void rateCaption();
};

// The Wire calls run while the table is filled, so messageBytes() has only finished bytes to
// compare. The expected side is spelled out as a literal, never built with Wire, so a change to
// the format shows up here.
void WireTest::messageBytes_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("nick Guest") << Wire::nick(QStringLiteral("Guest")) << QByteArray("NickGuest");
    // An empty nickname still makes a message: the four tag bytes with nothing after them.
    QTest::newRow("nick empty") << Wire::nick(QString()) << QByteArray("Nick");
    QTest::newRow("chat hello") << Wire::chat(QStringLiteral("hello")) << QByteArray("Chathello");
    // Text that spells a tag is plain payload once it stands behind a tag of its own.
    QTest::newRow("chat Nick") << Wire::chat(QStringLiteral("Nick")) << QByteArray("ChatNick");
    QTest::newRow("chat untrimmed") << Wire::chat(QStringLiteral(" hi ")) << QByteArray("Chat hi ");
    QTest::newRow("offer") << Wire::offer(QStringLiteral("report.txt"), 5000) << QByteArray("Namereport.txt:5000");
    QTest::newRow("offer empty") << Wire::offer(QString(), 0) << QByteArray("Name:0");
    // 5 x 2^30 = 5368709120 does not fit in 32 bits, so a size narrowed to int on its way into the
    // message would fail here.
    QTest::newRow("offer past 4 GiB") << Wire::offer(QStringLiteral("big.iso"), 5368709120LL)
                                      << QByteArray("Namebig.iso:5368709120");
    // One byte per letter, with the euro sign at 0x80 as in Windows-1252; Latin-1 has no euro sign
    // and UTF-8 would take three bytes. The expected literal is split after \x80 because the 5
    // that follows would otherwise be read as part of the hex escape.
    QTest::newRow("western letters") << Wire::chat(QStringLiteral("Zo\u00eb \u20ac5 na\u00efve"))
                                     << QByteArray("ChatZo\xeb \x80"
                                                   "5 na\xefve");
    // Each character the code page lacks becomes one question mark. U+1F600 is two UTF-16 units
    // but still gives a single one, so the replacement goes by code point and not by QChar.
    QTest::newRow("missing from code page")
            << Wire::chat(QStringLiteral("a\u6f22b\U0001F600c")) << QByteArray("Chata?b?c");
    QTest::newRow("lone surrogate") << Wire::chat(QString(QChar(0xd800)) + QStringLiteral("x")) << QByteArray("Chat?x");
    QTest::newRow("control kept") << Wire::chat(QStringLiteral("\t\x1a")) << QByteArray("Chat\t\x1a");
}

void WireTest::messageBytes()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built, expected);
}

void WireTest::tags_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<Wire::Tag>("tag");
    // The length is given because the payload starts with a NUL: without it QByteArray would stop
    // there and keep only the four tag bytes.
    QTest::newRow("File") << QByteArray("File\x00\x01", 6) << Wire::Tag::File;
    QTest::newRow("Name") << QByteArray("Namea:1") << Wire::Tag::Name;
    QTest::newRow("Stop") << QByteArray("Stop the maddness!") << Wire::Tag::Stop;
    // Exactly four bytes are enough for a tag; the payload may be empty.
    QTest::newRow("Nick alone") << QByteArray("Nick") << Wire::Tag::Nick;
    QTest::newRow("Nope") << QByteArray("Nope dont want it!") << Wire::Tag::Nope;
    QTest::newRow("OKOK") << QByteArray("OKOK keep sending!") << Wire::Tag::OKOK;
    QTest::newRow("Chat") << QByteArray("Chathi") << Wire::Tag::Chat;
    // Tags match by exact case, so this row and the two after it are Unknown although their
    // letters spell a tag.
    QTest::newRow("lower case") << QByteArray("chathi") << Wire::Tag::Unknown;
    QTest::newRow("upper case") << QByteArray("CHAThi") << Wire::Tag::Unknown;
    QTest::newRow("nick Bob") << QByteArray("nickBob") << Wire::Tag::Unknown;
    // Fewer than four bytes cannot hold a tag. This row, "Hi" and the empty message must give
    // Unknown without a read past the end.
    QTest::newRow("short") << QByteArray("Cha") << Wire::Tag::Unknown;
    QTest::newRow("Hi") << QByteArray("Hi") << Wire::Tag::Unknown;
    QTest::newRow("empty") << QByteArray() << Wire::Tag::Unknown;
    QTest::newRow("Xyzw") << QByteArray("Xyzw") << Wire::Tag::Unknown;
}

void WireTest::tags()
{
    QFETCH(QByteArray, message);
    QFETCH(Wire::Tag, tag);
    QCOMPARE(Wire::tagOf(message), tag);
}

// The payload is what follows the four tag bytes. A message of four bytes or fewer gives an empty
// one, so callers need not check the length first.
void WireTest::payload()
{
    QCOMPARE(Wire::payloadOf("Chathello").toByteArray(), QByteArray("hello"));
    QVERIFY(Wire::payloadOf("Chat").isEmpty());
    QVERIFY(Wire::payloadOf("Hi").isEmpty());
}

// The split is at the last colon if a valid size follows it, otherwise at the first. "a.b:c:10"
// ends in the size 10 and splits into "a.b:c" and "10"; "a:b:c" ends in no size and splits into
// "a" and "b:c".
void WireTest::offerParsing_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("sizeText");
    QTest::newRow("plain") << "report.txt:5000"
                           << "report.txt"
                           << "5000";
    // A name keeps its colons: the size is what follows the last one.
    QTest::newRow("two colons") << "a.b:c:10"
                                << "a.b:c"
                                << "10";
    QTest::newRow("a time in the name") << "minutes 12:30.txt:1500"
                                        << "minutes 12:30.txt"
                                        << "1500";
    QTest::newRow("three colons") << "a:b:c.bin:7"
                                  << "a:b:c.bin"
                                  << "7";
    QTest::newRow("drive letter") << "C:\\x:5"
                                  << "C:\\x"
                                  << "5";
    QTest::newRow("digits after the colon") << "12:30"
                                            << "12"
                                            << "30";
    // No size after the last colon: read at the first one, as before, so that the
    // notice shows what was offered as the size.
    QTest::newRow("last tail no size") << "a:b:c"
                                       << "a"
                                       << "b:c";
    QTest::newRow("empty last tail") << "a:5:"
                                     << "a"
                                     << "5:";
    // Twenty nines exceed the largest qint64, 9223372036854775807, so the tail is no size although
    // it is all digits, and the split falls back to the first colon.
    QTest::newRow("last tail past 64 bits") << "a:1:99999999999999999999"
                                            << "a"
                                            << "1:99999999999999999999";
    QTest::newRow("empty name") << ":10"
                                << ""
                                << "10";
    // With no colon at all, the whole payload becomes the size text and the file name is the fixed
    // word "Name".
    QTest::newRow("no colon") << "notes"
                              << "Name"
                              << "notes";
    QTest::newRow("size 0") << "report.txt:0"
                            << "report.txt"
                            << "0";
    QTest::newRow("empty size") << "x:"
                                << "x"
                                << "";
}

// parseOffer hands the size back as text and does not reject a bad one; whether it is a number is
// for parseSize to tell, tested in sizes().
void WireTest::offerParsing()
{
    QFETCH(QString, payload);
    QFETCH(QString, fileName);
    QFETCH(QString, sizeText);
    const Wire::Offer offer = Wire::parseOffer(payload);
    QCOMPARE(offer.fileName, fileName);
    QCOMPARE(offer.sizeText, sizeText);
}

// Whatever name our sender offers, as it stands, reads back whole with its size.
void WireTest::offerRoundTrips_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a time") << "minutes 12:30.txt";
    QTest::newRow("three colons") << "a:b:c.bin";
    QTest::newRow("drive letter") << "C:\\x";
    QTest::newRow("digits after a colon") << "x:123";
    QTest::newRow("colon at the end") << "ends with:";
    QTest::newRow("only a colon") << ":";
    QTest::newRow("empty") << "";
}

// Works because the sender appends its own colon and a valid size: ":" goes out as "Name::1500",
// whose last colon is the sender's, so the name ":" comes back.
void WireTest::offerRoundTrips()
{
    QFETCH(QString, name);
    const QByteArray message = Wire::offer(name, 1500);
    // toLatin1() stands in for the wire's encoding only because the names in the table are plain
    // ASCII. A name with a euro sign would need its Windows-1252 byte here.
    QCOMPARE(message, "Name" + name.toLatin1() + ":1500");
    const Wire::Offer offer = Wire::parseOffer(TextCodec::fromWire(Wire::payloadOf(message)));
    QCOMPARE(offer.fileName, name);
    QCOMPARE(offer.sizeText, QStringLiteral("1500"));
}

// A size is ASCII digits only, from 0 up to the largest qint64; signs, blanks, exponents and
// digits of other scripts are refused. In the refused rows the value column is a mere filler that
// sizes() never compares. The numbers are wrapped in qint64 because the type put into a row must
// be that of its column.
void WireTest::sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<qint64>("value");
    QTest::newRow("5000") << "5000" << true << qint64(5000);
    QTest::newRow("0") << "0" << true << qint64(0);
    QTest::newRow("5 GiB") << "5368709120" << true << qint64(5368709120LL);
    QTest::newRow("largest") << "9223372036854775807" << true << qint64(9223372036854775807LL);
    // One more than the largest qint64: it must be refused, not wrapped to a negative number or
    // clamped.
    QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("twenty digits") << "99999999999999999999" << false << qint64(0);
    QTest::newRow("colon") << "c:10" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << " 5" << false << qint64(0);
    QTest::newRow("sign") << "-1" << false << qint64(0);
    QTest::newRow("exponent") << "5e3" << false << qint64(0);
    QTest::newRow("other digits") << QStringLiteral("\u0665") << false << qint64(0);
}

void WireTest::sizes()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(qint64, value);
    // Kept as an optional so that the check of the byte overload below compares presence and value
    // in one step. That check is limited to ASCII text of at most 19 characters, the digit count
    // of the largest qint64; the twenty-digit row is therefore tested as a QString only.
    const std::optional<qint64> size = Wire::parseSize(text);
    QCOMPARE(size.has_value(), isNumber);
    // The bytes of the stream read the same.
    if (text.size() <= 19 && text.toLatin1() == text.toUtf8())
        QVERIFY(Wire::parseSize(QByteArrayView(text.toLatin1())) == size);
    if (isNumber)
        QCOMPARE(*size, value);
}

// The expected names show the steps: take what follows the last slash, drop control and direction
// characters, strip dots and blanks from the end, put an underscore before hidden and device
// names, and cut to 255 bytes. A name with nothing left becomes the default name.
void WireTest::safeFileNames_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("safe");
    const QString fallback = QString::fromLatin1(Wire::kDefaultFileName);
    QTest::newRow("plain") << "report.txt"
                           << "report.txt";
    QTest::newRow("spaces inside") << "my report.txt"
                                   << "my report.txt";
    QTest::newRow("up and out") << "../../etc/passwd"
                                << "passwd";
    // A backslash is a letter of a Linux name, and parts no folders here.
    QTest::newRow("backslash") << "back\\slash.txt"
                               << "back\\slash.txt";
    // There is no slash to cut at, so the whole text stays one name. It begins with a dot and gets
    // the underscore of a hidden name.
    QTest::newRow("backslashes up and out") << "..\\..\\boot.ini"
                                            << "_..\\..\\boot.ini";
    QTest::newRow("colons") << "minutes 12:30.txt"
                            << "minutes 12:30.txt";
    QTest::newRow("drive letter") << "C:\\x"
                                  << "C:\\x";
    QTest::newRow("absolute") << "/etc/shadow"
                              << "shadow";
    QTest::newRow("dot dot") << ".." << fallback;
    QTest::newRow("dot") << "." << fallback;
    QTest::newRow("folder only") << "dir/" << fallback;
    QTest::newRow("empty") << "" << fallback;
    // The literal is broken up because a hex escape takes every hex digit that follows: "\x01b"
    // would be one character instead of a control and a b.
    QTest::newRow("controls") << QStringLiteral("a\x01"
                                                "b\nc\x7f"
                                                "d.txt")
                              << "abcd.txt";
    QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << "ab";
    QTest::newRow("blank") << "   " << fallback;
    QTest::newRow("markup kept as text") << "<i>x.txt"
                                         << "<i>x.txt";
    QTest::newRow("dots at the end") << "report.txt..."
                                     << "report.txt";
    QTest::newRow("dots and blanks at the end") << "report.exe . . "
                                                << "report.exe";
    QTest::newRow("only dots and blanks") << ". . ..." << fallback;
    QTest::newRow("hidden") << ".bashrc"
                            << "_.bashrc";
    QTest::newRow("hidden in a folder") << "home/.ssh"
                                        << "_.ssh";
    QTest::newRow("device") << "CON"
                            << "_CON";
    QTest::newRow("device with a type") << "NUL.txt"
                                        << "_NUL.txt";
    // The part before the first dot decides, without regard to case: "com1" is a device name
    // whatever types follow. In the row below, "CONSOLE" only begins like one and stays as it is.
    QTest::newRow("device in lower case") << "com1.tar.gz"
                                          << "_com1.tar.gz";
    QTest::newRow("not a device") << "CONSOLE.txt"
                                  << "CONSOLE.txt";
    // U+202E makes the text after it display from right to left, so this name would look like
    // "xexe.txt" while its real type is .exe. The mark is removed and the letters keep their
    // order.
    QTest::newRow("direction override") << QStringLiteral("x\u202etxt.exe") << "xtxt.exe";
    // Cut to the 255 bytes a file system takes, at a character's end, the type kept.
    const QString e = QStringLiteral("\u00e9");            // 2 bytes
    const QString euro = QStringLiteral("\u20ac");         // 3 bytes
    const QString accented = QStringLiteral("e\u0301");    // 1 + 2 bytes, one character
    const QString face = QString::fromUcs4(U"\U0001F600"); // 4 bytes, two UTF-16 units
    // The type is set aside first and the stem is cut to the rest: ".jpeg" takes 5 bytes, which
    // leaves 250.
    QTest::newRow("long, type kept") << QString(300, u'n') + ".jpeg" << QString(250, u'n') + ".jpeg";
    QTest::newRow("250 bytes of UTF-8") << e.repeated(125) << e.repeated(125);
    // 83 x 3 + 6 = 255 bytes, exactly the limit, so nothing is cut.
    QTest::newRow("255 bytes, type") << euro.repeated(83) + "tx.txt" << euro.repeated(83) + "tx.txt";
    // 127 letters take 254 bytes and a 128th would make 256; the odd byte stays unused rather than
    // hold half a letter.
    QTest::newRow("130 two-byte letters") << e.repeated(130) << e.repeated(127);
    QTest::newRow("90 three-byte signs") << euro.repeated(90) << euro.repeated(85);
    QTest::newRow("two-byte letters, type") << e.repeated(130) + ".txt" << e.repeated(125) + ".txt";
    // ".txt" leaves 251 bytes and 83 accented letters take 249. A bare e would still fit in the
    // last two bytes, but it would lose its accent, so it goes as well.
    QTest::newRow("accents stay on their letter") << accented.repeated(100) + ".txt" << accented.repeated(83) + ".txt";
    QTest::newRow("surrogate pairs stay whole") << face.repeated(70) << face.repeated(63);
    // Letter and marks are one character of 401 bytes, so no character's end lies within the
    // limit. The cut then falls between marks: 1 + 127 x 2 = 255.
    QTest::newRow("one letter under many marks")
            << "a" + QString(200, QChar(0x0301)) << "a" + QString(127, QChar(0x0301));
    // The cut at 255 bytes leaves the blank as the last character, so blanks must be stripped
    // after the cut too; 254 letters remain.
    QTest::newRow("cut before a blank") << QString(254, u'n') + " nn" << QString(254, u'n');
}

void WireTest::safeFileNames()
{
    QFETCH(QString, offered);
    QFETCH(QString, safe);
    QCOMPARE(Wire::safeFileName(offered), safe);
}

// The filter is a list of caption and pattern pairs separated by bars. The type after the last dot
// gets a pair of its own ahead of "All files"; a name without a usable type gets only the latter.
void WireTest::saveFilter_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filter");
    const QString all = QStringLiteral("All files (*)|*");
    QTest::newRow("txt") << "report.txt"
                         << "File Type (*.txt)|*.txt|" + all;
    QTest::newRow("long type") << "photo.jpeg"
                               << "File Type (*.jpeg)|*.jpeg|" + all;
    QTest::newRow("short type") << "a.c"
                                << "File Type (*.c)|*.c|" + all;
    QTest::newRow("last dot") << "backup.tar.gz"
                              << "File Type (*.gz)|*.gz|" + all;
    QTest::newRow("no type") << "received file" << all;
    QTest::newRow("no type, short") << "ab" << all;
    // A dot in first place starts a hidden name, not a type.
    QTest::newRow("hidden name") << ".profile" << all;
    QTest::newRow("dot at the end") << "x." << all;
    QTest::newRow("empty") << "" << all;
    // A star or a bar inside the type would change the pattern or add a separator to the list, so
    // such a type is left out; so is one with a blank.
    QTest::newRow("pattern characters") << "a.*|x" << all;
    QTest::newRow("blank in type") << "a.b c" << all;
}

void WireTest::saveFilter()
{
    QFETCH(QString, fileName);
    QFETCH(QString, filter);
    QCOMPARE(Wire::saveFilter(fileName), filter);
}

// The rate is in thousands of bytes with one decimal: 1234567 / 1000 = 1234.567, shown as 1234.6.
// The locale sets the decimal sign, but digits are never grouped, not even for en_US. The
// caption's spelling is part of what is compared.
void WireTest::rateCaption_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caption");
    QTest::newRow("nothing") << qint64(0) << "C"
                             << "Transfering at: 0.0 / KBps";
    QTest::newRow("one chunk") << qint64(2044) << "C"
                               << "Transfering at: 2.0 / KBps";
    QTest::newRow("five chunks") << qint64(10220) << "C"
                                 << "Transfering at: 10.2 / KBps";
    QTest::newRow("rounded") << qint64(1234567) << "C"
                             << "Transfering at: 1234.6 / KBps";
    QTest::newRow("five digits") << qint64(12345678) << "C"
                                 << "Transfering at: 12345.7 / KBps";
    QTest::newRow("no grouping") << qint64(123456789) << "en_US"
                                 << "Transfering at: 123456.8 / KBps";
    QTest::newRow("decimal comma") << qint64(2044) << "de_DE"
                                   << "Transfering at: 2,0 / KBps";
}

void WireTest::rateCaption()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, locale);
    QFETCH(QString, caption);
    // The locale is passed in, so the result does not depend on the settings of the machine that
    // runs the test.
    QCOMPARE(RateMeter::caption(bytes, QLocale(locale)), caption);
}

// Runs the tests without creating an application object, so what they call has to work without
// one.
QTEST_APPLESS_MAIN(WireTest)
#include "tst_wire.moc"
