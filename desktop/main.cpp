#include "desktop/Program.h"
#include "desktop/DesktopNotifier.h"
#include "adapters/EventLoop.h"
#include "desktop/QtDialogs.h"
#include "desktop/Remembered.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

// Without a display Qt aborts in the QApplication constructor with advice about
// reinstalling; say what helps instead, before it gets there.
static bool haveDisplay(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform"))
            return true;
    }
    return false;
}

int main(int argc, char *argv[])
{
    if (!haveDisplay(argc, argv)) {
        std::fputs("tandem: there is no display to show its windows on: start it from a desktop session, "
                   "or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to the display to use.\n",
                   stderr);
        return 1;
    }
    EventLoop::choose();
    QtDialogs::preparePortal();
    QApplication app(argc, argv);
    QtDialogs::lookForPortal();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tandem.Tandem"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tandem-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The program ends when its Peer window, or the Connect window before a
    // connection stands, is closed; a hidden window never keeps it alive.
    QApplication::setQuitOnLastWindowClosed(false);

    Remembered::enable();
    QtDialogs dialogs;
    DesktopNotifier notifier;
    Program program(dialogs);
    program.setNotifier(&notifier);
    QObject::connect(&program, &Program::ended, &app, [] { QCoreApplication::exit(0); });
    program.start();
    return app.exec();
}
