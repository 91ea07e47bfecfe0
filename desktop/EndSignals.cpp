/*
 * A signal writes one byte into a socket pair, and a notifier on the other end closes the windows
 * and leaves the event loop from ordinary code, where Qt calls are allowed.
 */
#include "EndSignals.h"

#include "desktop/Program.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler reaches nothing but what it finds here.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

void endOnSignals(Program &program)
{
    if (g_signalPipe[0] < 0) {
        // If this fails, no handler is installed and both signals keep the action they had.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
            return;
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &program);
    QObject::connect(notifier, &QSocketNotifier::activated, &program, [&program] {
        char bytes[16];
        // Empties the socket, or the notifier would fire again at once; signals close together, up
        // to 16, go in one read.
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], bytes, sizeof bytes);
        program.endAtOnce();
        // The boxes that stand alone go too.
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
}
