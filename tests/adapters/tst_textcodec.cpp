// The code page of the wire's text: every byte reads as one character and back.
#include "adapters/TextCodec.h"

#include <QTest>

class TextCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void codePageRoundTripsEveryByte();
};

void TextCodecTest::codePageRoundTripsEveryByte()
{
    QByteArray every(256, '\0');
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    const QString text = TextCodec::fromWire(every);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.left(128), QString::fromLatin1(every.left(128)));
    QCOMPARE(text.at(0x80), QChar(0x20ac));
    QCOMPARE(TextCodec::toWire(text), every);
}

QTEST_APPLESS_MAIN(TextCodecTest)
#include "tst_textcodec.moc"
