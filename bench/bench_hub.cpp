// A listening program of the core alone, run by the benchmark's driver: one
// Rendezvous that holds up to --max-peers peers at once, each session saving
// every file offered into a folder of its own, and what happened written as one
// line per event on standard output.
//
//   tandem_bench_hub --port N --save DIR [--max-peers N] [--let-in ADDRESS,...] [--decline-ms N]
//
// Those of --let-in are let in at once when they greet; anyone else is declined
// after --decline-ms, as a user quick to say no would, or without it left open
// until its time runs out, as a user who looks away would leave it.
// Commands: mark | rss | quit
#include "BenchCommands.h"
#include "BenchUtil.h"

#include "adapters/EventLoop.h"
#include "core/Rendezvous.h"
#include "core/Session.h"
#include "core/TransferReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdarg>
#include <unistd.h>

namespace {

// Output to a pipe is block-buffered by default, so without the flush an event would sit in the
// buffer while the driver waits for it.
void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
}

// All of it runs on one event loop: the signals of m_rendezvous let peers in and count them,
// takePeer() ties each new session to its output lines, and the notifier on standard input feeds
// command().
class BenchHub : public QObject
{
public:
    BenchHub(quint16 port, int maxPeers, const QString &saveDir, const QStringList &letIn, int declineMs)
        : m_rendezvous(port, this)
        , m_saveDir(saveDir)
        , m_letIn(letIn)
    {
        m_rendezvous.setNickname([] { return QStringLiteral("Hub"); });
        m_rendezvous.setAdmission(Rendezvous::Admission::Ask);
        m_rendezvous.setMaxPeers(maxPeers);
        connect(&m_rendezvous, &Rendezvous::admissionWanted, this,
                [this, declineMs](const Rendezvous::Request &request) {
                    // Counted before the choice below, so m_asked includes the peers that are let
                    // in at once.
                    ++m_asked;
                    // Compared as text, so an entry of --let-in has to be spelled as the listener
                    // reports the address. The delayed answer keeps a copy of the id, because the
                    // request itself is only lent for the length of the signal.
                    if (m_letIn.contains(request.address))
                        m_rendezvous.admit(request.id, true);
                    else if (declineMs > 0)
                        QTimer::singleShot(declineMs, this, [this, id = request.id] { m_rendezvous.admit(id, false); });
                });
        connect(&m_rendezvous, &Rendezvous::declined, this, [this] { ++m_declined; });
        connect(&m_rendezvous, &Rendezvous::refusedAgain, this, [this] { ++m_refusedAgain; });
        connect(&m_rendezvous, &Rendezvous::refusedFull, this, [this] { ++m_refusedFull; });
        connect(&m_rendezvous, &Rendezvous::connected, this, [this] { takePeer(); });

        m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_stdin, &QSocketNotifier::activated, this, [this] { readCommands(); });

        // An empty string means success. After a failure the process still runs and takes
        // commands; the driver notices by the missing "listening" line.
        const QString why = m_rendezvous.listen();
        if (why.isEmpty())
            say("listening max=%d", m_rendezvous.maxPeers());
        else
            say("error listen %s", qPrintable(why));
    }

private:
    void takePeer()
    {
        Session *session = m_rendezvous.takeSession();
        if (!session)
            return;
        // With the hub as parent, the session is deleted with the hub at the latest.
        session->setParent(this);
        // Numbers start at 1 and are not given out again, so a peer that comes back gets a new
        // folder.
        const int index = ++m_peers;
        const QString folder = m_saveDir + QStringLiteral("/peer%1").arg(index);
        QDir().mkpath(folder);
        session->saveEveryOfferIn(folder, true);
        // Each connection has its own t0, which makes the line appear once per transfer: the first
        // phase other than Idle prints and sets it, further phases find it set and do nothing, and
        // Idle puts it back to 0 for the next file.
        connect(session, &Session::phaseChanged, this, [session, index, t0 = int64_t(0)]() mutable {
            if (session->receivePhase() != Session::ReceivePhase::Idle && t0 == 0) {
                t0 = bench::nowNs();
                say("receiving peer=%d t0=%lld", index, (long long)t0);
            } else if (session->receivePhase() == Session::ReceivePhase::Idle) {
                t0 = 0;
            }
        });
        // The cpu figure is the plain reading, not a difference from some start, so a reader has
        // to subtract an earlier one.
        connect(session, &Session::transferEnded, this, [index](const TransferReport &report) {
            say("received peer=%d t1=%lld cpu=%lld bytes=%lld completed=%d path=%s", index, (long long)bench::nowNs(),
                (long long)bench::cpuUs(), (long long)report.bytes,
                int(report.outcome == TransferReport::Outcome::Completed), qPrintable(report.path));
        });
        // Printed after the folder and the handlers are in place: whoever waits for this line may
        // offer a file straight away.
        say("connected peer=%d address=%s rss=%lld", index, qPrintable(session->peerAddress()),
            (long long)bench::statusKb("VmRSS"));
    }

    // m_input outlives the call, so the start of a command can wait there for its rest.
    void readCommands()
    {
        int status = 0;
        if (!bench::readCommands(
                    m_input, [this](const QByteArray &line) { command(line); }, &status))
            QCoreApplication::exit(status); // the driver is gone
    }

    void command(const QByteArray &line)
    {
        if (line == "quit") {
            QCoreApplication::exit(0);
        } else if (line == "mark") {
            // Resetting the peak makes the hwm of later "rss" lines count from here; reset=0 tells
            // that it did not work and the peak still covers the start.
            const bool reset = bench::resetPeakRss();
            say("mark rss=%lld reset=%d", (long long)bench::statusKb("VmRSS"), int(reset));
        } else if (line == "rss") {
            say("rss rss=%lld hwm=%lld fds=%d pending=%d greeted=%d in=%d asked=%d declined=%d again=%d "
                "full=%d",
                (long long)bench::statusKb("VmRSS"), (long long)bench::statusKb("VmHWM"), openDescriptors(),
                m_rendezvous.pendingCount(), m_rendezvous.greetedCount(), m_rendezvous.peersIn(), m_asked, m_declined,
                m_refusedAgain, m_refusedFull);
        } else if (!line.isEmpty()) {
            say("error unknown command %s", line.constData());
        }
    }

    static int openDescriptors()
    {
        // The entries are links, and those of sockets and pipes lead to no ordinary file;
        // QDir::System is what makes them count.
        return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    }

    Rendezvous m_rendezvous;
    QString m_saveDir;
    QStringList m_letIn;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_input;
    int m_peers = 0;
    // Totals since the start; "mark" leaves them as they are.
    int m_asked = 0, m_declined = 0, m_refusedAgain = 0, m_refusedFull = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // Qt fixes its event dispatcher when the application object is made, so the choice has to come
    // first.
    EventLoop::choose();
    QCoreApplication app(argc, argv);

    quint16 port = Rendezvous::kPort;
    int maxPeers = Rendezvous::kMaxPeers;
    QString saveDir = QDir::tempPath();
    QStringList letIn = {QStringLiteral("127.0.0.1")};
    int declineMs = 0;
    const QStringList args = app.arguments();
    // Arguments are read in pairs of name and value: an unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--port"))
            port = quint16(args[i + 1].toUInt());
        else if (args[i] == QLatin1String("--max-peers"))
            maxPeers = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--save"))
            saveDir = args[i + 1];
        else if (args[i] == QLatin1String("--let-in"))
            letIn = args[i + 1].split(u',');
        else if (args[i] == QLatin1String("--decline-ms"))
            declineMs = args[i + 1].toInt();
    }
    BenchHub hub(port, maxPeers, saveDir, letIn, declineMs);
    return app.exec();
}
