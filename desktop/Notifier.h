#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// How a window that is not active gets the user's attention: the urgency hint of
// the window and a notification on the desktop. Neither may fail or wait.
class Notifier
{
public:
    struct Notice
    {
        QString summary; // plain text
        QString body;    // plain text
        // The kind of event, as notification services sort them ("im.received",
        // "transfer.complete", ...).
        QString category;
        // A handle notify() gave before: this notice takes that one's place
        // instead of showing beside it. 0 for a notice of its own.
        unsigned replaces = 0;
    };

    virtual ~Notifier() = default;
    virtual void alert(QWidget *window) = 0;
    // The handle of the notice (the one replaced, when it replaces one), or 0 when
    // nothing could be shown.
    virtual unsigned notify(const Notice &notice) = 0;
    // The user dismissed the notice of handle: what it told is not to be raised
    // again. False where nothing tells.
    virtual bool dismissed(unsigned handle) const
    {
        Q_UNUSED(handle);
        return false;
    }
};
