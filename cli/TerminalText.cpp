#include "TerminalText.h"

#include <QList>

namespace {

// What is left after the common rules that a terminal alone minds: characters of
// no width, whose column count terminals and shells disagree on.
bool unshownByTerminals(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format;
}

// The character reaches the terminal unchanged.
bool shownAsIs(char32_t c)
{
    const QString one = QString::fromUcs4(&c, 1);
    return TerminalText::forTerminal(one) == one;
}

} // namespace

QString TerminalText::forTerminal(const QString &peerText, qsizetype maxChars)
{
    const QString line = PeerText::inLine(peerText, maxChars);
    QString out;
    out.reserve(line.size());
    // Code points, not UTF-16 units: a lone surrogate arrives as U+FFFD.
    const QList<uint> points = line.toUcs4();
    for (const uint point : points) {
        const char32_t c = point;
        if (!unshownByTerminals(c))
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
        } else if (shownAsIs(c)) {
            out += QString::fromUcs4(&c, 1).toUtf8();
        } else if (c < 0x80) {
            out += "\\x" + QByteArray::number(uint(c), 16).rightJustified(2, '0');
        } else {
            out += "\\u{" + QByteArray::number(uint(c), 16) + '}';
        }
    }
    out += '"';
    return out;
}

QByteArray TerminalText::noticeLine(const QString &text)
{
    return QStringLiteral("*** %1\n").arg(forTerminal(text)).toUtf8();
}

bool TerminalText::isYes(const QString &answer)
{
    const QString a = answer.trimmed().toLower();
    return a == QLatin1String("y") || a == QLatin1String("yes");
}
