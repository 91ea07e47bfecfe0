#pragma once

#include <QCoreApplication>

namespace EventLoop {

// Chooses the event loop; call before the application object exists.
inline void choose()
{
    // A transfer wakes the loop twice per chunk. Glib's loop signals its wake-up
    // descriptor on every change of a socket notifier, and the socket makes two per
    // message sent: that is two writes, a read and one more poll on each wake-up,
    // which Qt's own loop does not make. QT_NO_GLIB set by the user is left alone.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // A native (GTK) file dialog would run glib's loop, in which ours stands still
    // while it is open; Qt's own dialogs run ours, so events go on under them. The
    // desktop portal's chooser runs in a process of its own while ours waits in a
    // Qt loop, so the windows lift this again where a portal is there.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

} // namespace EventLoop
