#pragma once

#include <QByteArray>
#include <QString>

// What may reach a terminal. Text from the peer passes forTerminal() first, so that
// no control sequence of the peer's ever reaches the terminal.
namespace TerminalText {

// Drops control characters (C0, DEL, C1, so ESC and CSI too), format characters
// (bidi embeddings, overrides, isolates and marks, zero-width ones) and line and
// paragraph separators; a tab becomes a space.
QString forTerminal(const QString &peerText);

// A value of a summary line: in double quotes, with \" \\ and C-style escapes for
// every character forTerminal() would drop, so a line stays one line.
QByteArray quoted(const QString &text);

} // namespace TerminalText
