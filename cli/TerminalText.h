#pragma once

#include "core/PeerText.h"

#include <QByteArray>
#include <QString>

// What may reach a terminal. Text from the peer passes forTerminal() first, so that
// no control sequence of the peer's ever reaches the terminal.
namespace TerminalText {

// One line under the rules for all peer text (PeerText::inLine: no control
// characters or direction controls, line breaks and tabs as spaces, at most
// maxChars characters), and without the format characters (zero-width ones) that
// terminals disagree about; a lone surrogate becomes U+FFFD.
QString forTerminal(const QString &peerText, qsizetype maxChars = PeerText::kChatChars);

// A value of a summary line: in double quotes, with \" \\ and C-style escapes for
// every character forTerminal() would drop or replace, so a line stays one line.
QByteArray quoted(const QString &text);

// A notice of the program's own, as a line of standard error.
QByteArray noticeLine(const QString &text);

// The answer to a y/N question is yes.
bool isYes(const QString &answer);

} // namespace TerminalText
