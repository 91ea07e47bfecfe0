/*
 * Turns text into single Windows-1252 bytes and back. Encoding tries the cheapest way first: a
 * plain copy for ASCII, then the whole string at once, and one code point at a time when that
 * result may have lost something.
 */
#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char *kCodePage = "windows-1252";
constexpr char kSubstitute = 0x1a; // what the converter writes for an unmappable character

QByteArray encodeOne(char32_t codePoint)
{
    QStringEncoder encoder(kCodePage);
    const QString one = QString::fromUcs4(&codePoint, 1);
    QByteArray bytes = encoder.encode(one);
    // Another length or an unexpected substitute byte means there is no mapping. U+001A itself
    // encodes to that byte and passes.
    if (bytes.size() != 1 || (bytes[0] == kSubstitute && codePoint != 0x1a))
        return QByteArrayLiteral("?");
    return bytes;
}

// Character by character, for the rare text that holds something the code page lacks.
QByteArray encodeCarefully(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t codePoint = c.unicode();
        // A valid pair becomes one code point, so an emoji gives one "?", not two; a lone half
        // gives its own.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            out += '?';
            continue;
        }
        out += encodeOne(codePoint);
    }
    return out;
}

} // namespace

QByteArray TextCodec::toWire(const QString &text)
{
    bool plainAscii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            plainAscii = false;
            break;
        }
    }
    if (plainAscii)
        return text.toLatin1();

    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder.encode(text);
    // A genuine U+001A fails this test too, but the slow path keeps it.
    if (bytes.size() == text.size() && !bytes.contains(kSubstitute))
        return bytes;
    return encodeCarefully(text);
}

QString TextCodec::fromWire(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}
