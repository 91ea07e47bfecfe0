/*
 * Turns the command line into one run and its exit status. Usage errors, help and version are
 * answered before any run exists. Otherwise a browse, a drop box or a single peer is built over
 * standard output and error, and the Qt event loop runs until its finished signal supplies the
 * exit code. For the latter two, signals and standard input arrive as descriptor events, so their
 * handling runs in the event loop.
 */
#include "adapters/EventLoop.h"
#include "cli/Browse.h"
#include "cli/DropBox.h"
#include "cli/ExitStatus.h"
#include "cli/Options.h"
#include "cli/TerminalPeer.h"
#include "translations/Language.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ctrl-C and SIGTERM reach the event loop through a socket pair: a signal handler
// may do no more than write a byte.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    const int saved = errno;
    // The write end is non-blocking, so a full socket buffer drops the byte instead of hanging the
    // handler. errno is put back because the handler may interrupt code that is about to read it.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void catchSignals()
{
    // On failure both descriptors stay -1: no handler is installed, and run() makes no notifier
    // for them.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    fwrite(bytes.constData(), 1, bytes.size(), stream);
}

// Feeds a run (a peer, or a drop box of peers) standard input and the signals,
// and returns its exit status.
template<typename Run>
int run(QCoreApplication &app, Run &peer)
{
    // Checked separately, since either can be redirected: with input from a file and errors on a
    // terminal this passes false, true.
    peer.setTerminals(::isatty(STDIN_FILENO), ::isatty(STDERR_FILENO));
    QObject::connect(&peer, &Run::finished, &app, [](int status) { QCoreApplication::exit(status); });

    catchSignals();
    if (g_signalPipe[0] >= 0) {
        auto *signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(signalNotifier, &QSocketNotifier::activated, &peer, [&peer] {
            char bytes[16];
            const ssize_t n = ::read(g_signalPipe[0], bytes, sizeof bytes);
            // One byte is one signal, so two quick Ctrl-C read together still count as two
            // interrupts. More than 16 waiting bytes make the notifier fire again.
            for (ssize_t i = 0; i < n; ++i)
                peer.interrupt();
        });
    }

    // Fails when the program was started with standard input closed; the run then sees its end at
    // once.
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1) {
        peer.endOfInput();
    } else {
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &peer, [&peer, input] {
            char buffer[65536];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0) {
                peer.input(QByteArrayView(buffer, n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // At its end the descriptor stays readable, so an enabled notifier would fire
                // without pause. EINTR and EAGAIN are no end: the next activation reads again.
                input->setEnabled(false);
                peer.endOfInput();
            }
        });
    }

    peer.start();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    EventLoop::choose();
    QCoreApplication app(argc, argv);
    Language::install(app);

    Options options;
    const QString error = options.parse(QCoreApplication::arguments().mid(1));
    if (!error.isEmpty()) {
        print(stderr,
              QCoreApplication::translate("main", "tandem-cli: %1\n").arg(error) + Options::usage()
                      + QCoreApplication::translate("main", "Try 'tandem-cli --help' for more.\n"));
        return ExitStatus::kUsage;
    }
    if (options.wantsHelp) {
        print(stdout, Options::helpText());
        return ExitStatus::kCompleted;
    }
    if (options.wantsVersion) {
        print(stdout, QStringLiteral("tandem-cli " TANDEM_VERSION "\n"));
        return ExitStatus::kCompleted;
    }
    QFile out;
    QFile err;
    // Unbuffered, so bytes written go straight to the descriptor. Both files are declared before
    // the run that holds pointers to them, and so outlive it.
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (options.role == Options::Role::Browse) {
        ServerBrowse browse(options, &out, &err);
        QObject::connect(&browse, &ServerBrowse::finished, &app, [](int status) { QCoreApplication::exit(status); });
        browse.start();
        return app.exec();
    }
    if (options.many) {
        DropBox dropBox(options, &out, &err);
        return run(app, dropBox);
    }
    TerminalPeer peer(options, &out, &err);
    return run(app, peer);
}
