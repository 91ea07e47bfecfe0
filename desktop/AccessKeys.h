#pragma once

class QWidget;

// An access key (Alt and a letter) of a control that is disabled does nothing: in
// the text boxes of a window it never types its letter, as it does on every
// desktop. Enabled controls take their keys as shortcuts before any box sees them.
namespace AccessKeys {

// For the text boxes window holds now.
void keepOutOfTyping(QWidget *window);

} // namespace AccessKeys
