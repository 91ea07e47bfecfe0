#include "PeerText.h"

#include "core/Words.h"

namespace PeerText {

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0x0b || c == 0x0c;
}

// Marks that turn the direction of the text around, so that what follows reads
// as something else.
bool isDirectionControl(char16_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f || c == 0x061c;
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || isDirectionControl(c.unicode());
}

// Cuts text to maxChars, with a mark that something was cut.
QString bounded(const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // One place is kept for the ellipsis: with a limit of 5, "abcdefg" becomes "abcd…". A high
    // surrogate left last would be half a character, so it goes too.
    qsizetype keep = maxChars - 1;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + u'\u2026';
}

} // namespace

QString nickname(const QString &raw)
{
    QString clean;
    clean.reserve(qMin(raw.size(), kShortChars * 2));
    for (QChar c : raw) {
        // U+2028 and U+2029 are separators, not controls, so only the line break test catches
        // them.
        if (isControl(c) || c.category() == QChar::Other_Format || isLineBreak(c.unicode()))
            continue;
        clean += c;
        if (clean.size() > kShortChars * 2)
            break;
    }
    // A line of ours begins with the notice marker; a chat line begins with the nickname.
    qsizetype start = 0;
    while (start < clean.size() && (clean.at(start) == u'*' || clean.at(start).isSpace()))
        ++start;
    return bounded(clean.mid(start).trimmed(), kShortChars);
}

QString inLine(const QString &raw, qsizetype maxChars)
{
    QString clean;
    clean.reserve(qMin(raw.size(), maxChars + 1));
    for (QChar c : raw) {
        // Tested before isControl, which would drop a tab or line feed and run the words around it
        // together.
        if (isLineBreak(c.unicode()) || c == u'\t')
            clean += u' ';
        else if (!isControl(c))
            clean += c;
        // One character past the limit is enough for bounded() to see that it must cut.
        if (clean.size() > maxChars)
            break;
    }
    return bounded(clean, maxChars);
}

QStringList chatLines(const QString &nick, const QString &text, qsizetype lineChars)
{
    QString shown = text;
    QString note;
    if (shown.size() > kChatChars) {
        const qsizetype more = text.size() - kChatChars;
        note = Words::charactersNotShown(more);
        shown.truncate(kChatChars);
    }

    QStringList lines;
    QString line = nickname(nick) + QStringLiteral(":\t");
    qsizetype lineStart = line.size();
    auto endLine = [&] {
        lines << line;
        line = kContinuation.toString();
        lineStart = line.size();
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (isLineBreak(c.unicode())) {
            if (c == u'\r' && i + 1 < shown.size() && shown.at(i + 1) == u'\n')
                ++i;
            endLine();
            continue;
        }
        if (isControl(c) && c != u'\t')
            continue;
        // A piece ends before the limit, never between the two halves of a character.
        if (lineChars > 0 && line.size() - lineStart >= lineChars && !c.isLowSurrogate())
            endLine();
        line += c;
    }
    if (!note.isEmpty()) {
        endLine();
        line += note;
    }
    lines << line;
    return lines;
}

QString notice(const QString &text)
{
    return kNoticePrefix.toString() + inLine(text, kChatChars);
}

QStringList continuationLines(const QString &text, qsizetype lineChars)
{
    // An empty nickname leaves just a colon and a tab in front, the two characters mid(2) takes
    // off. At least one line always comes back, so first() is valid.
    QStringList lines = chatLines(QString(), text, lineChars);
    // The first line's "nick:<TAB>" becomes the mark the others carry.
    lines.first() = kContinuation.toString() + lines.first().mid(2);
    return lines;
}

QString nicknameOrNone(const QString &nickname)
{
    return nickname.isEmpty() ? Words::peerWithoutNickname() : nickname;
}

} // namespace PeerText
