/*
 * Brings SIGINT and SIGTERM out of the handler into ordinary code: the handler writes one byte,
 * and a notifier owned by the ender reads it in the event loop, runs endAtOnce, closes the windows
 * left and exits with code 0.
 */
#include "EndSignals.h"

#include "desktop/Program.h"
#include "desktop/Runs.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler reaches nothing but what it finds here.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // This end is non-blocking, so a full buffer fails the write instead of hanging the handler;
    // bytes already queued still wake the notifier.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void endOnSignals(QObject &ender, const std::function<void()> &endAtOnce)
{
    // Made once per process, and before the handlers, so that onSignal never writes to -1.
    if (g_signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
            return;
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &ender);
    QObject::connect(notifier, &QSocketNotifier::activated, &ender, [endAtOnce] {
        char bytes[16];
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], bytes, sizeof bytes);
        endAtOnce();
        // The boxes that stand alone go too.
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
}

} // namespace

void endOnSignals(Program &program)
{
    endOnSignals(program, [&program] { program.endAtOnce(); });
}

void endOnSignals(Runs &runs)
{
    endOnSignals(runs, [&runs] { runs.endAtOnce(); });
}
