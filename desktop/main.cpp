#include "adapters/EventLoop.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/Program.h"
#include "desktop/QtDialogs.h"
#include "desktop/Remembered.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ctrl-C and SIGTERM reach the event loop through a socket pair: the windows then
// close as if the user had closed them, so a receive under way sets its part aside.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void closeOnSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char bytes[16];
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], bytes, sizeof bytes);
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
}

} // namespace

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
    QApplication app(argc, argv);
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
    closeOnSignals(app);
    program.start();
    return app.exec();
}
