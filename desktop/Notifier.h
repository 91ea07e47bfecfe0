#pragma once

#include <QString>

class QWidget;

// How a window that is not active gets the user's attention: the urgency hint of
// the window and a notification on the desktop. Neither may fail or wait.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void alert(QWidget *window) = 0;
    // Both texts are plain text.
    virtual void notify(const QString &summary, const QString &body) = 0;
};
