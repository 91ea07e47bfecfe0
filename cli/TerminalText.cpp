#include "TerminalText.h"

#include <QList>

namespace {

bool dropped(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TerminalText::forTerminal(const QString &peerText)
{
    QString out;
    out.reserve(peerText.size());
    // Code points, not UTF-16 units: a lone surrogate arrives as U+FFFD.
    const QList<uint> points = peerText.toUcs4();
    for (const uint point : points) {
        const char32_t c = point;
        if (c == U'\t')
            out += u' ';
        else if (!dropped(c))
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QByteArray TerminalText::quoted(const QString &text)
{
    QByteArray out = "\"";
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const char32_t c = point;
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += char(c);
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c < 0x80 && dropped(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16).rightJustified(2, '0');
        } else if (dropped(c)) {
            out += "\\u{" + QByteArray::number(uint(c), 16) + '}';
        } else {
            out += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
    out += '"';
    return out;
}
