#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QMessageBox;
class QWidget;

// What a screen reader needs beyond what Qt tells it by itself: names for the
// buttons inside line edits and message boxes, the question of a box before its
// buttons, and news of a status line that changes.
namespace Accessible {

// Names the buttons that the line edits of window show inside themselves (the
// clear button, marks added with addAction), now and whenever their actions
// change: by the action's text, else the first line of its tool tip.
void nameInnerButtons(QWidget *window);

// The status line now reads text: its accessible name stays ("Status"), and its
// description, which a screen reader is told of when it changes, becomes the news;
// what the line is for while it tells nothing.
void statusChanged(QLabel *status, const QString &text);

// Once the box is shown: its question (text and informative text) is its
// description, read before its buttons, and every button has a name.
void describeBox(QMessageBox *box);

} // namespace Accessible
