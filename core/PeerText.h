#pragma once

#include <QString>
#include <QStringList>

// Whatever the peer sends is shown to our user only through these rules, so that
// it can neither pass for our own words or the program's notices nor make the
// display slow: no control characters, bounded lengths, and every line of a
// peer's chat visibly its own.
namespace PeerText {

// The program's own lines begin with this; no line built from peer text can.
inline constexpr QStringView kNoticePrefix = u"*** ";
// Begins every further line of a chat text: a line break in the text, or a line
// too long to show as one.
inline constexpr QStringView kContinuation = u"  \u2026\t";
// Shown lines are cut into pieces of this many characters at most, unless the
// display wraps them itself.
inline constexpr qsizetype kLineChars = 1000;
// At most this much of one chat text is shown; the rest is replaced by a note.
inline constexpr qsizetype kChatChars = qsizetype(64) * 1024;
// Nicknames and other short peer texts (names, sizes) inside our own lines.
inline constexpr qsizetype kShortChars = 64;
inline constexpr qsizetype kNameChars = 200;

// A nickname as we keep and show it: control and formatting characters (line
// breaks, tabs, direction overrides) dropped, no leading notice marker, bounded.
QString nickname(const QString &raw);

// A short piece of peer text inside one of our own lines (a file name, a size):
// one line, no control characters, at most maxChars characters.
QString inLine(const QString &raw, qsizetype maxChars = kShortChars);

// The transcript lines of one chat text: the first begins "nick:<TAB>", every
// further one with kContinuation. Line breaks in the text (CR LF, CR or LF) start
// a new line; other control characters but the tab are dropped. A line longer
// than lineChars is cut into pieces too; with lineChars 0 only the text's own
// line breaks start a new line.
QStringList chatLines(const QString &nick, const QString &text, qsizetype lineChars = kLineChars);

// A notice of the program's own, as one line.
QString notice(const QString &text);

// The rest of a chat line that came apart: lines as chatLines() gives them, every
// one marked as a further line.
QStringList continuationLines(const QString &text, qsizetype lineChars = kLineChars);

// A nickname in our own words, or what stands for none.
QString nicknameOrNone(const QString &nickname);

} // namespace PeerText
