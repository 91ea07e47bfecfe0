// The benchmark's driver: a table of named scenarios. Each starts the program's two
// sides (tandem_bench_peer) or the reference pair (tandem_ref_send and
// tandem_ref_receive) as processes of their own through Harness.h, checks every
// received file's SHA-256, and adds its figures and targets to the table printed
// at the end.
//
//   tandem_bench [--only loopback,veth,idle,memory,large,chat,delay,small,perconn,cli,peers,peers-veth,flood]
//                [--large] [--repeat N] [--size-mib N] [--memory-mib N] [--delay-mib N]
//                [--delay-ms N] [--flood-mib N] [--dir DIR] [--peer-env NAME=VALUE]...
#include "Harness.h"

#include "core/Channel.h"
#include "core/Rendezvous.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <deque>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace harness;

namespace {

// Not the program's own link, which the header below names too.
using harness::Link;

// The least quiet after which a receiver takes a message of free length as
// whole: the reference pair waits it too after each offer, as any receiver must.
constexpr int kQuietMs = Channel::kQuietMs;

// Sizes are in MiB; delayMs is the delay in one direction, so a round trip takes at least twice
// that. main() raises any value from the command line to at least 1.
struct Options
{
    qint64 repeat = 3, sizeMiB = 256, memoryMiB = 1024, delayMiB = 4, delayMs = 1, floodMiB = 512;
};
// The command line's names of them.
const std::pair<const char *, qint64 Options::*> kOptions[] = {
        {"--repeat", &Options::repeat},      {"--size-mib", &Options::sizeMiB}, {"--memory-mib", &Options::memoryMiB},
        {"--delay-mib", &Options::delayMiB}, {"--delay-ms", &Options::delayMs}, {"--flood-mib", &Options::floodMiB},
};

// The throughput and waiting file, made once for all the scenarios that use it.
const Source &randomFile(const Options &o)
{
    // The static makes the file on the first call and hands out the same one afterwards, whatever
    // options are passed later. g_logDir has to be set before that first call, and the file goes
    // with the work folder.
    static const Source source = makeFile(g_logDir + QStringLiteral("/random.bin"), o.sizeMiB * kMiB);
    return source;
}

// ---- the scenarios ----

// Loopback and veth: our pair both ways, the blocking and the spinning reference
// pair, in turn; the median of each.
void throughput(const Link &link, const Options &o)
{
    const Source &source = randomFile(o);
    static const char *const kWays[] = {"client sends", "server sends"};
    Series ours[2], ref, spin;
    // Does one transfer, adds it to its series and reports it, so that a long run shows where it
    // is.
    auto step = [&](Series &series, qint64 i, const QString &what, const std::function<Transfer()> &transfer) {
        series.runs << transfer();
        progress(QStringLiteral("%1 run %2/%3: %4 %5")
                         .arg(link.name)
                         .arg(i + 1)
                         .arg(o.repeat)
                         .arg(what, describe(series.runs.last())));
    };
    // The kinds take turns within each repeat instead of running in blocks, so a machine that
    // slows down or warms up affects all of them alike.
    for (qint64 i = 0; i < o.repeat; ++i) {
        // Way 1 is the server sending, matching the order of kWays.
        for (int way = 0; way < 2; ++way)
            step(ours[way], i, QLatin1String(kWays[way]), [&] { return transferOurs(link, source, way == 1); });
        step(ref, i, QStringLiteral("blocking reference"), [&] { return transferReference(link, source); });
        step(spin, i, QStringLiteral("spinning reference"), [&] { return transferReference(link, source, true); });
    }
    // Rates are in units of 10^6 bytes, CPU time is scaled to 100 MiB. For the default 256 MiB, mb
    // is 268.4 and per100 is 100 / 256 = 0.39, so 2 s of CPU become 0.78 s per 100 MiB.
    const double mb = double(source.size) / 1e6, per100 = double(100 * kMiB) / double(source.size);
    // Calling a Series with a member of Transfer gives the median of that figure over its runs.
    // Each figure has its own median, so two of them need not come from the same run.
    const double refCpu = ref(&Transfer::cpu) * per100, refRate = mb / ref(&Transfer::seconds);
    row("blocking reference: throughput", "MB/s", "-", fmt(refRate, 1));
    row("blocking reference: CPU, both sides", "s/100 MiB", "-", fmt(refCpu, 2));
    row("spinning reference: throughput", "MB/s", "-", fmt(mb / spin(&Transfer::seconds), 1));
    row("spinning reference: CPU, both sides", "s/100 MiB", "-", fmt(spin(&Transfer::cpu) * per100, 2));
    note(QStringLiteral("round trip p50: blocking reference %1 us, spinning reference %2 us")
                 .arg(fmt(ref(&Transfer::p50), 0), fmt(spin(&Transfer::p50), 0)));
    for (int way = 0; way < 2; ++way) {
        const Series &s = ours[way];
        const QString prefix = QLatin1String(kWays[way]) + QStringLiteral(": ");
        // A ratio of times, so lower is better: 0.70 means the transfer takes 70 % of the
        // reference's time.
        const double ratio = s(&Transfer::seconds) / ref(&Transfer::seconds);
        const double spinRatio = s(&Transfer::seconds) / spin(&Transfer::seconds);
        const double cpu = s(&Transfer::cpu) * per100;
        row(prefix + "throughput", "MB/s", fmt(mb / s(&Transfer::seconds), 1), fmt(refRate, 1));
        row(prefix + "time / blocking reference", "ratio", fmt(ratio, 2), {}, "<= 0.70", ratio <= 0.70);
        row(prefix + "time / spinning reference", "ratio", fmt(spinRatio, 2), {}, "<= 1.6", spinRatio <= 1.6);
        row(prefix + "CPU, both sides", "s/100 MiB", fmt(cpu, 2), fmt(refCpu, 2), "<= ref", cpu <= refCpu);
        // The percentiles are in microseconds, hence 5000 for the limit of 5 ms.
        row(prefix + "round trip p50 / p99", "us",
            QStringLiteral("%1 / %2").arg(fmt(s(&Transfer::p50), 0), fmt(s(&Transfer::p99), 0)),
            QStringLiteral("%1 / %2").arg(fmt(ref(&Transfer::p50), 0), fmt(ref(&Transfer::p99), 0)), "p99 < 5 ms",
            s(&Transfer::p99) < 5000);
        // Reported without a target: a single slow round trip anywhere in a run decides this
        // figure.
        row(prefix + "slowest round trip", "ms", fmt(s(&Transfer::max) / 1000, 3), fmt(ref(&Transfer::max) / 1000, 3));
    }
}

// The lock-step pays one round trip per chunk whatever the program does; the
// blocking reference pair measures that bound on the link. The poll for answers
// must give up here: our CPU against the same binary with TANDEM_NO_SPIN=1.
void delayed(const Link &link, const Options &o)
{
    // A file of its own, much smaller than the others, because each chunk waits for the full delay
    // of the link.
    const Source source = makeFile(g_logDir + QStringLiteral("/random-small.bin"), o.delayMiB * kMiB);
    Series ours, plain, ref;
    for (qint64 i = 0; i < o.repeat; ++i) {
        ours.runs << transferOurs(link, source);
        // The same binary and the same transfer with one more variable in the environment, so a
        // difference between ours and plain comes from the polling alone.
        plain.runs << transferOurs(link, source, false, false, g_peerEnv + QStringList{"TANDEM_NO_SPIN=1"});
        ref.runs << transferReference(link, source);
        progress(QStringLiteral("delay run %1/%2: ours %3; ours, no spin %4; blocking reference %5")
                         .arg(i + 1)
                         .arg(o.repeat)
                         .arg(describe(ours.runs.last()), describe(plain.runs.last()), describe(ref.runs.last())));
    }
    const double per100 = double(100 * kMiB) / double(source.size);
    // One round trip per 2040 bytes, rounded up. The default 4 MiB gives 4,194,305 / 2040 =
    // 2056.03 and so 2057 round trips; at 2 ms each that is about 4.1 s, however fast the two
    // programs are.
    const double chunks = std::ceil(double(source.size + 1) / 2040.0);
    // The bound is measured and not computed, so it holds what the link really costs, queues and
    // timers included.
    const double bound = ref(&Transfer::seconds), ratio = ours(&Transfer::seconds) / bound;
    const double cpu = ours(&Transfer::cpu) * per100, cpuPlain = plain(&Transfer::cpu) * per100;
    row("round-trip bound (blocking reference)", "s", "-", fmt(bound, 3));
    note(QStringLiteral("%1 round trips of %2 ms each (reference p50 %3 ms)")
                 .arg(chunks, 0, 'f', 0)
                 .arg(fmt(bound / chunks * 1000, 3), fmt(ref(&Transfer::p50) / 1000, 3)));
    row("ours: time / bound", "ratio", fmt(ratio, 3), {}, "<= 1.05", ratio <= 1.05);
    row("ours, no spin: time / bound", "ratio", fmt(plain(&Transfer::seconds) / bound, 3), {});
    // The target allows 10 % above the run without polling, to keep noise from deciding: with 0.50
    // s there, 0.54 s passes and 0.56 s does not.
    row("ours: CPU, both sides", "s/100 MiB", fmt(cpu, 2), fmt(ref(&Transfer::cpu) * per100, 2), "<= no-spin",
        cpu <= cpuPlain * 1.10);
    row("ours, no spin (TANDEM_NO_SPIN=1): the same", "s/100 MiB", fmt(cpuPlain, 2), {});
    note(QStringLiteral("spin / no spin: %1 (within 10 % counts as not above)").arg(fmt(cpu / cpuPlain, 3)));
}

// An offer left unanswered, and a pair with nothing to do.
void waiting(const Link &link, const Options &o)
{
    const Source &source = randomFile(o);
    {
        progress(QStringLiteral("idle: an offer unanswered for 5 s"));
        // In a block of its own, so that this pair is gone before the second one starts and its
        // processes do not disturb the idle measurement.
        Pair pair(link, QStringLiteral("ours-wait"));
        pair.server->send(QStringLiteral("save ") + g_logDir + QStringLiteral("/never"));
        // Sent before the client's offer, so that the delay and the answer are ready when the
        // question comes. The "no" ends the wait, and the client reports it as "declined".
        pair.server->send(QStringLiteral("ask-delay 5000 no"));
        pair.client->send(QStringLiteral("send ") + source.path);
        const Event declined = pair.client->expect("declined", 20000);
        // The times are in nanoseconds and the CPU figure in microseconds, so the span is brought
        // to microseconds first. With 5 s of waiting, 25,000 of CPU over 5,000,000 is 0.5 %.
        const double wallUs = double(declined.num("t1") - declined.num("t0")) / 1e3;
        const double share = double(declined.num("cpu")) / wallUs * 100;
        row(QStringLiteral("offering side, offer unanswered %1 s").arg(fmt(wallUs / 1e6, 1)), "% of a core",
            fmt(share, 3), "-", "< 1", share < 1);
    }
    progress(QStringLiteral("idle: a connected pair for 5 s"));
    Pair pair(link, QStringLiteral("ours-idle"));
    // Both sides get the command before either answer is awaited, so the two idle spans run side
    // by side.
    pair.server->send(QStringLiteral("idle 5000"));
    pair.client->send(QStringLiteral("idle 5000"));
    const Event s = pair.server->expect("idle", 20000), c = pair.client->expect("idle", 20000);
    // The shares are added, not averaged: 0.3 % on one side and 0.2 % on the other count as 0.5 %.
    const double share =
            (double(s.num("cpu")) / double(s.num("wall")) + double(c.num("cpu")) / double(c.num("wall"))) * 100;
    row("connected idle pair, both sides, 5 s", "% of a core", fmt(share, 3), "-", "< 1", share < 1);
}

// The growth of each side's resident memory during a long transfer.
void memory(const Link &link, const Options &o)
{
    const Source source = makeFile(g_logDir + QStringLiteral("/random-big.bin"), o.memoryMiB * kMiB);
    progress(QStringLiteral("memory: %1 MiB transfer").arg(o.memoryMiB));
    // The last argument asks for the "mark" of both sides after connecting; the growth below is
    // counted from there.
    const Transfer t = transferOurs(link, source, false, true);
    // Removed at once, since the file is large and no other scenario uses it.
    QFile::remove(source.path);
    // Peak during the transfer minus resident memory at the mark, from KiB to MiB: 61,440 - 51,200
    // = 10,240 KiB is 10 MiB.
    const double sender = double(t.sent.num("hwm") - t.clientMark.num("rss")) / 1024;
    const double receiver = double(t.received.num("hwm") - t.serverMark.num("rss")) / 1024;
    // Without the reset the peak may date from the start of the program, before the transfer. The
    // rows are still printed, and the note says how to read them.
    if (!t.serverMark.num("reset") || !t.clientMark.num("reset"))
        note(QStringLiteral("the peak could not be reset after connecting; it includes the start"));
    row("sending side, peak minus after connecting", "MiB", fmt(sender, 1), "-", "< 20", sender < 20);
    row("receiving side, the same", "MiB", fmt(receiver, 1), "-", "< 20", receiver < 20);
    note(QStringLiteral("after connecting: sender %1 MiB, receiver %2 MiB resident")
                 .arg(fmt(double(t.clientMark.num("rss")) / 1024, 1), fmt(double(t.serverMark.num("rss")) / 1024, 1)));
}

// A sparse file past 4 GiB.
void large(const Link &link, const Options &)
{
    // 5,368,709,120 bytes, more than the 4,294,967,296 that 32 bits can count, so a size or
    // position cut to 32 bits anywhere would show.
    const qint64 size = 5120 * kMiB;
    progress(QStringLiteral("large: 5 GiB sparse file"));
    const Source source = makeFile(g_logDir + QStringLiteral("/sparse.bin"), size, true);
    const Transfer t = transferOurs(link, source);
    QFile::remove(source.path);
    // The target is passed as met because this line is reached only when the transfer came back
    // without a failure.
    row("5 GiB sparse file, same SHA-256", "MB/s", fmt(double(size) / 1e6 / t.seconds, 1), "-", "same hash", true);
    note(QStringLiteral("took %1 s").arg(fmt(t.seconds, 1)));
}

// Chat lines one at a time, each answered before the next goes.
void chat(const Link &link, const Options &)
{
    progress(QStringLiteral("chat: 1000 lines"));
    Pair pair(link, QStringLiteral("ours-chat"));
    // The client starts and the server answers. The client's histogram then holds the answers on
    // their way back, and the server's, asked for below, the lines on their way there.
    pair.client->send(QStringLiteral("chat 1000"));
    const Event back = pair.client->expect("chat-done", 300000);
    pair.server->send(QStringLiteral("chat-report"));
    const Event there = pair.server->expect("chat", 10000);
    row("chat line to the peer's transcript, median", "ms", fmt(double(there.num("p50")) / 1000, 3), "-");
    row("the same, 99th percentile", "ms", fmt(double(there.num("p99")) / 1000, 3), "-");
    note(QStringLiteral("%1 lines there and %2 answers back (median %3 ms)")
                 .arg(there.num("n"))
                 .arg(back.num("n"))
                 .arg(fmt(double(back.num("p50")) / 1000, 3)));

    // The same lines alone, one every 200 ms, with nothing coming back.
    progress(QStringLiteral("chat: 50 lines, one every 200 ms"));
    // A new pair, because the answering side does not clear its histogram: on the old one the
    // notes would be mixed with the thousand lines before them.
    Pair spaced(link, QStringLiteral("ours-chat-spaced"));
    spaced.client->send(QStringLiteral("chat-spaced 50 200"));
    // The lines alone take 50 x 200 ms = 10 s; the rest of the minute is margin.
    spaced.client->expect("chat-done", 60000);
    spaced.server->send(QStringLiteral("chat-report"));
    const Event alone = spaced.server->expect("chat", 10000);
    const double conversation = double(there.num("p50")), apart = double(alone.num("p50"));
    row("a line alone (one every 200 ms), median", "ms", fmt(apart / 1000, 3), "-");
    // Compares a line in a busy exchange with one that finds both sides at rest. At 0.12 ms
    // against 0.10 ms the ratio is 1.2 and passes.
    row("in conversation / alone", "ratio", fmt(conversation / apart, 2), {}, "<= 1.5", conversation / apart <= 1.5);
}

// Many small files over one connection: the reference pair, which waits the same
// quiet after each offer as any receiver that finds its end by quiet must, then
// tandem-cli and the desktop sending the folder to `tandem-cli listen receive --yes`.
void smallFiles(const Link &, const Options &o)
{
    // Two shapes of load: in the first the fixed cost of each offer outweighs the data, in the
    // second there is a hundred times as much data per file.
    struct Set
    {
        const char *label;
        int count;
        qint64 size;
    };
    static const Set kSets[] = {{"1000 x 1 KiB", 1000, 1024}, {"100 x 100 KiB", 100, qint64(100) * 1024}};
    for (const Set &set : kSets) {
        const Folder folder = makeFolder(g_logDir + QStringLiteral("/small-%1").arg(set.count), set.count, set.size);
        const QString into = g_logDir + QStringLiteral("/small-into");
        QList<double> ref, cli, desktop;
        for (qint64 i = 0; i < o.repeat; ++i) {
            {
                // Each measurement gets a network namespace of its own, so the fixed port 4050 is
                // free each time and nothing of the previous run lingers on it. That is why the
                // link passed in is not used.
                Netns ns;
                Proc receiver(QStringLiteral("small-ref-receive"), g_binDir + "/tandem_ref_receive",
                              {"--port", "4050", "--save", g_logDir + "/small-ref", "--files",
                               QString::number(set.count), "--quiet-ms", QString::number(kQuietMs), "--spin"},
                              ns.name);
                // The sender is started only once the receiver listens; otherwise its connection
                // could be refused.
                receiver.expect("listening", 10000);
                Proc sender(QStringLiteral("small-ref-send"), g_binDir + "/tandem_ref_send",
                            {"--host", "127.0.0.1", "--port", "4050", "--dir", folder.path, "--spin"}, ns.name);
                const Event sent = sender.expect("sent", 600000);
                const Event received = receiver.expect("received", 600000);
                // The start comes from one process and the end from the other, which works because
                // both run on this machine.
                ref << double(received.num("t1") - sent.num("t0")) / 1e9;
            }
            try {
                Netns ns;
                auto receiver = cliReceiver(ns, QStringLiteral("small-cli"), into, true);
                // The clock starts before the sender is launched and stops after the receiver has
                // ended, so starting up and closing down count here, unlike in the reference's
                // figure.
                const int64_t t0 = bench::nowNs();
                Proc sender(QStringLiteral("small-cli-send"), cliPath(),
                            {"--nick", "C", "connect", "127.0.0.1", "send", folder.path}, ns.name, {},
                            g_logDir + QStringLiteral("/small-cli-send.out"));
                if (sender.waitExit(600000) != 0)
                    fail(QStringLiteral("tandem-cli send of a folder failed (see small-cli-send.log)"));
                receiver->waitExit(60000);
                cli << double(bench::nowNs() - t0) / 1e9;
                // Compared after the clock was read, so that hashing the files is not part of the
                // time.
                checkFolder(folder, into);
            } catch (const Failure &e) {
                // A build whose terminal peer cannot send a folder: its rows stay empty.
                progress(QString::fromStdString(e.what()));
                // Whatever arrived before the failure is cleared away, since the desktop's run
                // below saves into the same folder and is checked there.
                QDir(into).removeRecursively();
            }
            {
                Netns ns;
                auto receiver = cliReceiver(ns, QStringLiteral("small-desktop"), into, true);
                const int64_t t0 = bench::nowNs();
                Proc sender(QStringLiteral("small-desktop-send"), g_binDir + "/tandem_bench_peer",
                            {"--role", "client", "--port", "4050", "--host", "127.0.0.1"}, ns.name, g_peerEnv);
                sender.expect("connected", 20000);
                sender.send(QStringLiteral("send-list %1 %2").arg(set.count).arg(folder.path));
                sender.expect("sent-list", 600000);
                // The desktop stays connected after its list, so it is stopped here; the receiver
                // ends once its peer is gone, and the wait for that belongs to the measured time.
                sender.stop();
                receiver->waitExit(60000);
                desktop << double(bench::nowNs() - t0) / 1e9;
                checkFolder(folder, into);
            }
            progress(QStringLiteral("small %1 run %2/%3: reference %4 s, tandem-cli %5 s, desktop %6 s")
                             .arg(QLatin1String(set.label))
                             .arg(i + 1)
                             .arg(o.repeat)
                             .arg(fmt(ref.last(), 3), cli.isEmpty() ? QStringLiteral("-") : fmt(cli.last(), 3),
                                  fmt(desktop.last(), 3)));
        }
        const QString label = QLatin1String(set.label);
        // The list for tandem-cli may be empty, so its median is used only behind the tests for
        // that.
        const double r = median(ref), c = median(cli), d = median(desktop);
        row(label + QStringLiteral(": spinning reference, %1 ms quiet").arg(kQuietMs), "s", "-", fmt(r, 3));
        if (!cli.isEmpty())
            row(label + ": tandem-cli sends the folder", "s", fmt(c, 3), fmt(r, 3));
        row(label + ": desktop sends the folder", "s", fmt(d, 3), fmt(r, 3));
        // The set of 1000 files is judged against the reference pair. The other set is judged
        // desktop against tandem-cli, which needs both figures and is left out without them.
        if (set.count == 1000) {
            if (!cli.isEmpty())
                row(label + ": tandem-cli / reference", "ratio", fmt(c / r, 2), {}, "<= 1.3", c / r <= 1.3);
            row(label + ": desktop / reference", "ratio", fmt(d / r, 2), {}, "<= 1.5", d / r <= 1.5);
        } else if (!cli.isEmpty()) {
            row(label + ": desktop / tandem-cli", "ratio", fmt(d / c, 2), {}, "<= 1.5", d / c <= 1.5);
        }
        QDir(folder.path).removeRecursively();
    }
    note(QStringLiteral("whole runs: from the sender's start (tandem-cli, the desktop) or its first offer "
                        "(reference) to the last file's end"));
}

// One `tandem-cli connect ... send` of 1 KiB per connection, as a script that
// sends a file per run; against a process that only starts and ends.
void perConnection(const Link &, const Options &o)
{
    const Source source = makeFile(g_logDir + QStringLiteral("/one-kib.bin"), 1024);
    const QString into = g_logDir + QStringLiteral("/one-into");
    QList<double> send, start;
    // At least seven runs even with a lower --repeat, because the figure is a few milliseconds and
    // one disturbed run would move a median of three.
    const qint64 runs = std::max<qint64>(7, o.repeat);
    for (qint64 i = 0; i < runs; ++i) {
        {
            // The cost of starting and ending a process, measured in turn with the real runs so
            // that both see the same state of the machine.
            const int64_t t0 = bench::nowNs();
            Proc version(QStringLiteral("version"), cliPath(), {"--version"}, QString());
            version.waitExit(10000);
            start << double(bench::nowNs() - t0) / 1e6;
        }
        Netns ns;
        auto receiver = cliReceiver(ns, QStringLiteral("one"), into);
        const int64_t t0 = bench::nowNs();
        Proc sender(QStringLiteral("one-send"), cliPath(), {"--nick", "C", "connect", "127.0.0.1", "send", source.path},
                    ns.name);
        if (sender.waitExit(30000) != 0)
            fail(QStringLiteral("tandem-cli send failed (see one-send.log)"));
        send << double(bench::nowNs() - t0) / 1e6;
        // Waited for after the clock was read: this figure is about the sending process alone. The
        // wait still matters, because the file is checked next.
        receiver->waitExit(30000);
        checkReceived(source, into + QStringLiteral("/one-kib.bin"));
    }
    // The difference of two medians, not the median of differences: 60 ms for the send and 20 ms
    // for the bare process leave 40 ms.
    const double s = median(send), p = median(start), beyond = s - p;
    row("connect, send 1 KiB, end: the process", "ms", fmt(s, 1), "-");
    row("a process that starts and ends (--version)", "ms", "-", fmt(p, 1));
    // The greeting's pause, one offer's quiet, and a few milliseconds for the round
    // trips and the listener's turn.
    const int bound = Channel::kGreetingPaceMs + kQuietMs + 10;
    row("the same, beyond starting", "ms", fmt(beyond, 1), "-", QStringLiteral("<= %1").arg(bound), beyond <= bound);
    note(QStringLiteral("medians of %1 runs, each in a network namespace of its own").arg(runs));
}

// 256 MiB between two terminal peers, against the spinning reference pair.
void terminalPair(const Link &, const Options &o)
{
    const Source &source = randomFile(o);
    const QString into = g_logDir + QStringLiteral("/pair-into");
    QList<double> ours, spin;
    for (qint64 i = 0; i < o.repeat; ++i) {
        {
            Netns ns;
            auto receiver = cliReceiver(ns, QStringLiteral("pair"), into);
            Proc sender(QStringLiteral("pair-send"), cliPath(),
                        {"--nick", "C", "connect", "127.0.0.1", "send", source.path}, ns.name);
            // Both ends report the transfer in their own words, and both have to, or the run
            // fails.
            const Event sent = sender.expect("sent", transferTimeoutMs(source));
            const Event received = receiver->expect("received", transferTimeoutMs(source));
            sender.waitExit(30000);
            receiver->waitExit(30000);
            // The slower of the two views counts, so a side that believes itself done early does
            // not shorten the figure.
            ours << std::max(decimal(sent, "seconds"), decimal(received, "seconds"));
            checkReceived(source, into + u'/' + QFileInfo(source.path).fileName());
        }
        // A default Link is plain loopback, the same kind of path as inside the namespace above.
        spin << transferReference(Link(), source, true).seconds;
        progress(QStringLiteral("terminal pair run %1/%2: %3 s, spinning reference %4 s")
                         .arg(i + 1)
                         .arg(o.repeat)
                         .arg(fmt(ours.last(), 3), fmt(spin.last(), 3)));
    }
    const double mb = double(source.size) / 1e6, ratio = median(ours) / median(spin);
    row("two terminal peers: throughput", "MB/s", fmt(mb / median(ours), 1), fmt(mb / median(spin), 1));
    row("two terminal peers: time / spinning ref.", "ratio", fmt(ratio, 2), {}, "<= 1.10", ratio <= 1.10);
}

// ---- several peers ----

// Where the clients of a link come from, as the listening side sees them.
QString clientAddress(const Link &link)
{
    // The hub compares this text with the address it sees, so the second value has to be the one
    // the client's end of the veth pair carries; otherwise the clients are treated as strangers.
    return link.clientNs.isEmpty() ? QStringLiteral("127.0.0.1") : QStringLiteral("198.18.0.2");
}

// A listening program of the core alone (tandem_bench_hub) holding up to maxPeers,
// and the desktop clients let in one after the other.
struct Room
{
    // Only a reference: the Link has to outlive the Room.
    const Link &link;
    QString tag, port, save;
    std::unique_ptr<Proc> hub;
    std::vector<std::unique_ptr<Proc>> clients;

    Room(const Link &l, const QString &t, int maxPeers, int declineMs = 0)
        : link(l)
        , tag(t)
        , port(QString::number(l.port()))
        , save(g_logDir + u'/' + t + QStringLiteral("-into"))
    {
        // The same tag is used again in each repeat, so files of an earlier run are cleared before
        // the hub starts saving here.
        QDir(save).removeRecursively();
        QDir().mkpath(save);
        hub = std::make_unique<Proc>(tag + "-hub", g_binDir + "/tandem_bench_hub",
                                     QStringList{"--port", port, "--max-peers", QString::number(maxPeers), "--save",
                                                 save, "--let-in", clientAddress(link), "--decline-ms",
                                                 QString::number(declineMs)},
                                     link.serverNs, g_peerEnv);
        // Clients may be started as soon as the constructor returns, because the hub is listening
        // by then.
        hub->expect("listening", 10000);
    }
    // The clients go first and the hub after them, and the folder is removed when nobody is left
    // to write into it.
    ~Room()
    {
        for (auto &client : clients)
            client->stop();
        hub->stop();
        QDir(save).removeRecursively();
    }

    Proc &join()
    {
        // Started and let in one by one, so the order of the clients is also that of the hub's
        // peer numbers.
        clients.push_back(std::make_unique<Proc>(
                QStringLiteral("%1-client%2").arg(tag).arg(clients.size() + 1), g_binDir + "/tandem_bench_peer",
                QStringList{"--role", "client", "--port", port, "--host", link.address}, link.clientNs, g_peerEnv));
        clients.back()->expect("connected", 20000);
        // Both sides have to report. The hub's line comes after its save folder is set, so an
        // offer made after join() finds it ready.
        hubEvent("connected", 20000);
        return *clients.back();
    }

    // The hub's next event of this verb; the ends of transfers that come first
    // are kept for whoever waits for them.
    Event hubEvent(const char *verb, int timeoutMs)
    {
        // Ends of transfers that were put aside earlier are handed out first, oldest first.
        if (qstrcmp(verb, "received") == 0 && !received.isEmpty())
            return received.takeFirst();
        for (;;) {
            // Asks for "received" along with the wanted verb. While the caller waits for "rss", a
            // transfer may end: that event is stored and the loop waits again, with the full time
            // allowed anew.
            const std::optional<Event> event = hub->next({verb, "received"}, timeoutMs);
            if (!event)
                fail(QStringLiteral("%1-hub: no \"%2\"").arg(tag, QLatin1String(verb)));
            if (event->verb == verb)
                return *event;
            received << *event;
        }
    }
    QList<Event> received;
};

// Every client of the room offers source at once. Each one's time from its offer
// to its last acknowledgement, and the span from the first offer to the last end;
// every file that landed is checked and removed. meanwhile is called every 50 ms
// or so until all are done.
QList<double> sendAtOnce(Room &room, const Source &source, double *span, const std::function<void()> &meanwhile = {})
{
    // All the offers go out before any answer is awaited, so that the transfers overlap.
    for (auto &client : room.clients)
        client->send(QStringLiteral("send ") + source.path);
    std::vector<std::optional<Event>> sent(room.clients.size());
    const int64_t deadline = bench::nowNs() + int64_t(transferTimeoutMs(source)) * 1000000;
    while (std::any_of(sent.begin(), sent.end(), [](const auto &event) { return !event; })) {
        // Clients are asked in turn, those already done are skipped. With meanwhile given, each
        // wait is cut to 50 ms, so two unfinished clients make a round of about 100 ms between its
        // calls.
        for (size_t i = 0; i < sent.size(); ++i) {
            if (!sent[i])
                sent[i] = room.clients[i]->next({"sent"}, meanwhile ? 50 : 1000);
        }
        if (meanwhile)
            meanwhile();
        if (bench::nowNs() > deadline)
            fail(QStringLiteral("%1: not every sender was done in time").arg(room.tag));
    }
    QList<double> seconds;
    // Extreme starting values, so the first event replaces both.
    int64_t first = std::numeric_limits<int64_t>::max(), last = 0;
    for (const auto &event : sent) {
        seconds << double(event->num("t1") - event->num("t0")) / 1e9;
        first = std::min<int64_t>(first, event->num("t0"));
        last = std::max<int64_t>(last, event->num("t1"));
    }
    for (size_t i = 0; i < room.clients.size(); ++i) {
        // One end is awaited per client, but they come in the order the transfers finished. The
        // path in the event, not the index, tells which file to check.
        const Event received = room.hubEvent("received", 30000);
        if (!received.num("completed"))
            fail(QStringLiteral("a transfer to the hub did not complete"));
        checkReceived(source, QString::fromUtf8(received.fields.value("path")));
    }
    *span = double(last - first) / 1e9;
    return seconds;
}

// One peer alone and two at once to one listening program that holds several,
// beside today's single peer (the desktop pair, client sending) and the same hub
// holding one at most; in turn, the medians of each.
void severalPeers(const Link &link, const Options &o)
{
    const Source &source = randomFile(o);
    QList<double> desktop, single, many, slower, faster, sum;
    for (qint64 i = 0; i < o.repeat; ++i) {
        // The sender's own span from offer to last acknowledgement is used, because that is what
        // sendAtOnce() measures for the clients of a hub.
        const Transfer t = transferOurs(link, source);
        desktop << double(t.sent.num("t1") - t.sent.num("t0")) / 1e9;
        double span = 0;
        {
            // Each Room lives in a block of its own, so its hub has let go of the port before the
            // next one wants it.
            Room room(link, QStringLiteral("hub1-") + link.name, 1);
            room.join();
            single << sendAtOnce(room, source, &span);
        }
        {
            Room room(link, QStringLiteral("hub8-") + link.name, Rendezvous::kMaxPeers);
            room.join();
            many << sendAtOnce(room, source, &span);
        }
        {
            Room room(link, QStringLiteral("hub8two-") + link.name, Rendezvous::kMaxPeers);
            room.join();
            room.join();
            const QList<double> two = sendAtOnce(room, source, &span);
            slower << std::max(two[0], two[1]);
            faster << std::min(two[0], two[1]);
            // Half the span is the time per file, which makes mb / median(sum) the rate of both
            // together. Two files of 268.4 MB in 10 s give 5 s each and 53.7 MB/s.
            sum << span / 2;
        }
        progress(QStringLiteral("%1 peers run %2/%3: desktop pair %4 s, hub of 1 %5 s, hub of 8 %6 s, two at once "
                                "%7 and %8 s (both in %9 s)")
                         .arg(link.name)
                         .arg(i + 1)
                         .arg(o.repeat)
                         .arg(fmt(desktop.last(), 3), fmt(single.last(), 3), fmt(many.last(), 3), fmt(faster.last(), 3),
                              fmt(slower.last(), 3), fmt(sum.last() * 2, 3)));
    }
    const double mb = double(source.size) / 1e6;
    const double alone = mb / median(many), one = mb / median(single);
    row("one peer, desktop pair (as today)", "MB/s", fmt(mb / median(desktop), 1), "-");
    row("one peer, core hub, 1 at most", "MB/s", fmt(one, 1), "-");
    row(QStringLiteral("one peer, core hub, %1 at most").arg(Rendezvous::kMaxPeers), "MB/s", fmt(alone, 1), "-");
    // Rates and not times, so higher is better: 0.90 allows the larger hub to cost a tenth of the
    // speed.
    row("  the same / 1 at most", "ratio", fmt(alone / one, 2), {}, ">= 0.90", alone / one >= 0.90);
    row("two at once: the slower peer", "MB/s", fmt(mb / median(slower), 1), "-");
    row("two at once: the faster peer", "MB/s", fmt(mb / median(faster), 1), "-");
    row("two at once: both together", "MB/s", fmt(mb / median(sum), 1), "-");
    // Two peers that share the line evenly without loss would each get 0.5 of what one alone gets;
    // less means the slower one pays for the other or for the sharing.
    const double share = mb / median(slower) / alone;
    row("  the slower / one alone", "ratio", fmt(share, 2), {}, ">= 0.5", share >= 0.5);
    note(QStringLiteral("each peer's time from its offer to its last acknowledgement; together: 2 x %1 MiB from "
                        "the first offer to the last end")
                 .arg(o.sizeMiB));
}

// A stranger's flood, from many loopback addresses of its own (127.1.x.y, each a
// network of its own to the listener), on a thread of the driver: bare
// connections that say nothing, garbage before any greeting, greetings that
// nobody answers, offers before a greeting, and greetings followed by as much
// chat as the connection takes. At most kOpen stay open; the oldest goes first.
class Flood
{
public:
    // kKinds is not a kind but their number; it sizes the counters and ends the loop in run().
    enum Kind { Bare, Garbage, Greeting, Offers, Spray, kKinds };
    static constexpr size_t kOpen = 400;
    // Five kinds make 20 new connections a round, so the 400 that may stay open are filled after
    // 20 rounds, and from then on a connection lasts about 200 ms.
    static constexpr int kPerRound = 4; // of each kind, every 10 ms
    // Atomic because the flood's thread writes these while the driver's thread may read them.
    std::atomic<long> opened[kKinds] = {};
    std::atomic<long long> bytesSent{0}, bytesHeard{0};
    std::atomic<long> closedByListener{0}, failedConnects{0};

    explicit Flood(quint16 port)
        : m_port(port)
        , m_thread([this] { run(); })
    { }
    ~Flood() { stop(); }
    // May be called more than once: after the first join the thread is no longer joinable, so the
    // destructor's call does nothing further. Once it returns, the counters no longer change.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    long total() const
    {
        long n = 0;
        for (const auto &count : opened)
            n += count;
        return n;
    }

private:
    // A closed connection keeps its descriptor and its place in m_open until it is the oldest; the
    // flag only keeps pump() away from it.
    struct Connection
    {
        int fd;
        QByteArray payload;
        qsizetype sent = 0;
        qint64 sprayLeft = 0; // more chat once the payload is out
        bool closed = false;
    };

    // n goes into the name, so each greeting differs from the one before.
    static QByteArray payloadOf(Kind kind, long n)
    {
        switch (kind) {
        case Bare:
        case kKinds:
            break;
        case Garbage:
            return QByteArray(4096, '\xa5');
        case Greeting:
            return "NickStranger" + QByteArray::number(qlonglong(n));
        case Offers:
            // The text has 20 bytes, so this is 60,000 bytes of offers in one go, without a
            // greeting ahead of them.
            return QByteArray("Namefile.bin:1048576").repeated(3000);
        case Spray:
            return "NickSprayer" + QByteArray::number(qlonglong(n));
        }
        return {};
    }

    void open(Kind kind)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            ++failedConnects;
            return;
        }
        const uint32_t host = 1 + (m_next++ % 65000);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | host);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port of the own address is left at 0, so the system picks one. On a non-blocking
        // socket EINPROGRESS is the usual answer, and the connection completes while the loop runs
        // on.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0
            || (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
            ::close(fd);
            ++failedConnects;
            return;
        }
        // Counted before the payload is made, so the numbers in the names start at 1.
        ++opened[kind];
        m_open.push_back({fd, payloadOf(kind, opened[kind]), 0, kind == Spray ? 4 * kMiB : 0});
    }

    void pump(Connection &c)
    {
        if (c.closed)
            return;
        char heard[4096];
        // At most 4096 bytes are read per round. The bytes are only counted, since the stranger
        // does not care what it is told.
        const ssize_t got = ::recv(c.fd, heard, sizeof heard, MSG_DONTWAIT);
        if (got > 0)
            bytesHeard += got;
        // 0 means that the listener closed. EAGAIN is no news and ENOTCONN a connection still
        // being made; any other error counts as closed, a refused connection too.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != ENOTCONN)) {
            c.closed = true;
            ++closedByListener;
            return;
        }
        // Refills only when the previous payload is out completely. A message is 4 + 65,532 =
        // 65,536 bytes, so 4 MiB last for 64 of them, or fewer if the connection takes no more.
        if (c.sent == c.payload.size() && c.sprayLeft > 0) {
            c.payload = "Chat" + QByteArray(64 * 1024 - 4, 'f');
            c.sent = 0;
            c.sprayLeft -= c.payload.size();
        }
        while (c.sent < c.payload.size()) {
            // MSG_NOSIGNAL matters: writing to a connection the listener has closed would
            // otherwise raise SIGPIPE and end the whole driver.
            const ssize_t n = ::send(c.fd, c.payload.constData() + c.sent, size_t(c.payload.size() - c.sent),
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
            // Usually the socket is full; c.sent keeps the place, and the next round goes on from
            // there.
            if (n <= 0)
                break;
            c.sent += n;
            bytesSent += n;
        }
    }

    void run()
    {
        while (!m_stop) {
            for (int kind = 0; kind < kKinds; ++kind)
                for (int i = 0; i < kPerRound; ++i)
                    open(Kind(kind));
            // New connections are served in the round that opened them, and the trimming comes
            // afterwards, so each one gets at least one turn.
            for (Connection &c : m_open)
                pump(c);
            // New ones are added at the back, so the front is the oldest. The limit may be passed
            // for the length of one round.
            while (m_open.size() > kOpen) {
                ::close(m_open.front().fd);
                m_open.pop_front();
            }
            usleep(10000);
        }
        for (const Connection &c : m_open)
            ::close(c.fd);
        m_open.clear();
    }

    quint16 m_port;
    std::atomic<bool> m_stop{false};
    uint32_t m_next = 0;
    std::deque<Connection> m_open;
    // Declared last on purpose: members are built in this order, and the thread starts using the
    // others as soon as it exists.
    std::thread m_thread;
};

// Two peers send at once to a hub of 8 while a stranger floods it, against the same
// two without the flood; then a third peer, from the address let in before, knocks
// while the flood goes on. The hub's user either leaves the strangers' questions
// open until their time runs out, or says no to each after kDeclineMs. The hub's
// resident memory and descriptors are sampled every 250 ms.
void flooded(const Link &link, const Options &o)
{
    const Source source = makeFile(g_logDir + QStringLiteral("/random-flood.bin"), o.floodMiB * kMiB);
    // How long the third peer may knock during the flood.
    constexpr int kKnockMs = 30000;
    constexpr int kDeclineMs = 200;
    // The lists get one figure per repeat, those from endGrowth on except fds and knock being
    // growth too; the counters below add up over the repeats, except kept, which holds the
    // highest. For the case without a flood lateGrowth, afterGrowth and knock stay empty.
    struct Kind
    {
        const char *label;
        bool flood;
        int declineMs;
        QList<double> slower, growth, endGrowth, lateGrowth, afterGrowth, fds, knock;
        long connections = 0, kept = 0;
        long long sent = 0, heard = 0;
    };
    Kind kinds[] = {{"no flood", false, 0, {}, {}, {}, {}, {}, {}, {}},
                    {"flooded, strangers left unanswered", true, 0, {}, {}, {}, {}, {}, {}, {}},
                    {"flooded, strangers declined", true, kDeclineMs, {}, {}, {}, {}, {}, {}, {}}};
    for (qint64 i = 0; i < o.repeat; ++i) {
        for (Kind &kind : kinds) {
            Room room(link, kind.flood ? QStringLiteral("flood") : QStringLiteral("calm"), Rendezvous::kMaxPeers,
                      kind.declineMs);
            room.join();
            room.join();
            // Marked after both peers are in, so their own cost is part of the start and not of
            // the growth.
            room.hub->send(QStringLiteral("mark"));
            const double start = double(room.hubEvent("mark", 5000).num("rss")) / 1024;
            double peak = start;
            int peakFds = 0;
            // Asks the hub for its figures and gives back its present growth in MiB. The peak
            // comes from the hub's own high-water mark, so a spike between two samples is caught;
            // descriptors are only seen at the moment of asking.
            auto sample = [&] {
                room.hub->send(QStringLiteral("rss"));
                const Event rss = room.hubEvent("rss", 5000);
                peak = std::max(peak, double(rss.num("hwm")) / 1024);
                peakFds = std::max(peakFds, int(rss.num("fds")));
                return double(rss.num("rss")) / 1024 - start;
            };
            int64_t lastSample = 0;
            std::unique_ptr<Flood> stranger;
            if (kind.flood) {
                // Declared after the room and so destroyed before it: if something fails below,
                // the flood stops before the hub does.
                stranger = std::make_unique<Flood>(room.port.toUShort());
                // The flood runs a second before the transfers start, and through them.
                usleep(1000000);
            }
            double span = 0;
            const QList<double> two = sendAtOnce(room, source, &span, [&] {
                // 250,000,000 ns. lastSample starts at 0, so the first call samples at once.
                if (bench::nowNs() - lastSample > 250000000) {
                    sample();
                    lastSample = bench::nowNs();
                }
            });
            kind.slower << std::max(two[0], two[1]);
            kind.endGrowth << sample();
            if (stranger) {
                // A third peer while the flood goes on.
                const int64_t t0 = bench::nowNs();
                // Started by hand and not with join(), which would treat a peer that is kept out
                // as a failure, while here that is a result.
                room.clients.push_back(std::make_unique<Proc>(
                        QStringLiteral("flood-client3"), g_binDir + "/tandem_bench_peer",
                        QStringList{"--role", "client", "--port", room.port, "--host", link.address}, link.clientNs,
                        g_peerEnv));
                const bool in = room.clients.back()->next({"connected"}, kKnockMs).has_value();
                // -1 stands for a peer that did not get in within kKnockMs.
                kind.knock << (in ? double(bench::nowNs() - t0) / 1e9 : -1);
                // Taken when the knock has ended, be it by getting in or by the time running out.
                kind.lateGrowth << sample();
                // Stopped before the counters are read, so that they belong together.
                stranger->stop();
                kind.connections += stranger->total();
                kind.sent += stranger->bytesSent;
                kind.heard += stranger->bytesHeard;
                // Connections the hub had not closed itself, counted from all that were opened,
                // including those the flood closed to keep within its limit.
                kind.kept = std::max(kind.kept, stranger->total() - stranger->closedByListener);
                // Gives the hub a second to notice the closed connections before its memory is
                // read again.
                usleep(1000000);
                kind.afterGrowth << sample();
            }
            kind.growth << peak - start;
            kind.fds << peakFds;
            progress(QStringLiteral("flood run %1/%2, %3: %4 and %5 s, hub +%6 MiB at the peak, %7 descriptors at "
                                    "most; %8 connections, %9 bytes heard back; a third peer in after %10 s")
                             .arg(i + 1)
                             .arg(o.repeat)
                             .arg(QLatin1String(kind.label), fmt(two[0], 3), fmt(two[1], 3), fmt(peak - start, 1))
                             .arg(peakFds)
                             .arg(stranger ? stranger->total() : 0)
                             .arg(stranger ? qlonglong(stranger->bytesHeard) : 0)
                             .arg(kind.knock.isEmpty() ? QStringLiteral("-") : fmt(kind.knock.last(), 3)));
        }
    }
    // The first entry of kinds has to stay the one without a flood: the others are compared with
    // it.
    const double mb = double(source.size) / 1e6, calm = median(kinds[0].slower);
    for (const Kind &kind : kinds) {
        const QString label = QLatin1String(kind.label) + QStringLiteral(": ");
        row(label + "the slower peer", "MB/s", fmt(mb / median(kind.slower), 1), "-");
        // Time without the flood over time with it: 4 s against 5 s gives 0.80, meaning the flood
        // costs a fifth of the speed.
        if (kind.flood)
            row(label + "the same / no flood", "ratio", fmt(calm / median(kind.slower), 2), {});
        row(label + "hub's peak growth", "MiB", fmt(median(kind.growth), 1), "-");
        row(label + "hub's descriptors at most", "count", fmt(median(kind.fds), 0), "-");
        if (!kind.flood)
            continue;
        row(label + "growth as the transfers end", "MiB", fmt(median(kind.endGrowth), 1), "-");
        row(label + "the same, 30 s later", "MiB", fmt(median(kind.lateGrowth), 1), "-");
        row(label + "1 s after the flood", "MiB", fmt(median(kind.afterGrowth), 1), "-");
        // As soon as one run has kept the peer out, the row gives the number of such runs, because
        // a -1 among the times would spoil their median.
        const long keptOut = std::count(kind.knock.begin(), kind.knock.end(), -1.0);
        if (keptOut)
            row(label + QStringLiteral("a third peer kept out %1 s").arg(kKnockMs / 1000), "runs",
                QStringLiteral("%1 of %2").arg(keptOut).arg(kind.knock.size()), "-");
        else
            row(label + "a third peer in after", "s", fmt(median(kind.knock), 3), "-");
        note(QStringLiteral("%1 connections of the stranger in all, %2 MiB sent, %3 bytes heard back; "
                            "at most %4 of its %5 open ones not closed by the hub")
                     .arg(kind.connections)
                     .arg(fmt(double(kind.sent) / double(kMiB), 1))
                     .arg(kind.heard)
                     .arg(kind.kept)
                     .arg(Flood::kOpen));
    }
    note(QStringLiteral("both transfers whole (SHA-256) in every run; the stranger opens %1 connections of each "
                        "kind every 10 ms")
                 .arg(Flood::kPerRound));
}

struct Scenario
{
    const char *name;
    const char *title; // %1 and %2 stand for the options below
    // Pointers to the options whose values go into the title; null where the title has no place
    // for one.
    qint64 Options::*first, Options::*second;
    const char *link; // empty for loopback, else what netns.sh makes
    void (*body)(const Link &, const Options &);
};

// In the order of the table.
const Scenario kScenarios[] = {
        {"loopback", "1. Loopback, %1 MiB random file", &Options::sizeMiB, nullptr, "", throughput},
        {"veth", "2. veth pair between two network namespaces, MTU 1500, %1 MiB", &Options::sizeMiB, nullptr, "veth",
         throughput},
        {"idle", "3. Waiting", nullptr, nullptr, "", waiting},
        {"memory", "4. Memory during a %1 MiB transfer", &Options::memoryMiB, nullptr, "", memory},
        {"large", "5. Large file", nullptr, nullptr, "", large},
        {"chat", "6. Chat latency, 1000 lines", nullptr, nullptr, "", chat},
        {"delay", "7. A link with %1 ms of delay each way (VDE hub and wirefilter), MTU 1500, %2 MiB",
         &Options::delayMs, &Options::delayMiB, "delay", delayed},
        {"small", "8. Many small files over one connection, to tandem-cli listen receive --yes", nullptr, nullptr, "",
         smallFiles},
        {"perconn", "9. One file per connection", nullptr, nullptr, "", perConnection},
        {"cli", "10. Two terminal peers, %1 MiB random file", &Options::sizeMiB, nullptr, "", terminalPair},
        {"peers", "11. Several peers on loopback, %1 MiB random file each", &Options::sizeMiB, nullptr, "",
         severalPeers},
        {"peers-veth", "12. Several peers over a veth pair, MTU 1500, %1 MiB each", &Options::sizeMiB, nullptr, "veth",
         severalPeers},
        {"flood", "13. Two peers at once while a stranger floods the listener, %1 MiB each", &Options::floodMiB,
         nullptr, "", flooded},
};

// Called inside the try block of main(), so a link that cannot be made here skips or fails its own
// scenario and not the whole run.
std::unique_ptr<Link> linkFor(const Scenario &scenario, const Options &o)
{
    if (!*scenario.link)
        return std::make_unique<Link>();
    if (qstrcmp(scenario.link, "delay") == 0)
        return Link::make(QStringLiteral("delay"), {QString::number(o.delayMs)});
    return Link::make(QLatin1String(scenario.link));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    g_binDir = QCoreApplication::applicationDirPath();

    Options o;
    QString dir = QDir::tempPath();
    // Everything except "large", which has to be asked for.
    QStringList chosen = {"loopback", "veth",    "idle", "memory", "chat",       "delay",
                          "small",    "perconn", "cli",  "peers",  "peers-veth", "flood"};
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Looks the argument up among the numeric options; the end of the table means it is
        // something else.
        const auto number = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const auto &option) { return a == QLatin1String(option.first); });
        // Adds to the list as it stands, while --only replaces it, so --large has an effect
        // together with --only when it comes after it.
        if (a == QLatin1String("--large")) {
            chosen << QStringLiteral("large");
            continue;
        }
        const bool takesValue = number != std::end(kOptions) || a == QLatin1String("--only")
                || a == QLatin1String("--dir") || a == QLatin1String("--peer-env");
        // An unknown argument and a missing value end the same way, with the usage text and status
        // 2.
        if (!takesValue || i + 1 == args.size()) {
            fprintf(stderr,
                    "usage: tandem_bench [--only LIST] [--large] [--repeat N] [--size-mib N] [--memory-mib N] "
                    "[--delay-mib N] [--delay-ms N] [--flood-mib N] [--dir DIR] [--peer-env NAME=VALUE]...\n");
            return 2;
        }
        const QString &value = args[++i];
        if (number != std::end(kOptions))
            o.*number->second = std::max<qint64>(1, value.toLongLong());
        else if (a == QLatin1String("--only"))
            chosen = value.split(u',');
        else if (a == QLatin1String("--dir"))
            dir = value;
        else
            g_peerEnv << value;
    }

    // Holds the test files, the received files and the logs, and is removed with all its contents
    // when main() returns.
    QTemporaryDir work(dir + QStringLiteral("/tandem-bench-XXXXXX"));
    if (!work.isValid()) {
        fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    g_logDir = work.path();
    int failures = 0;
    for (const Scenario &scenario : kScenarios) {
        const bool chosenHere = chosen.contains(QLatin1String(scenario.name));
        // "large" passes even when it was not chosen, so that the table shows its heading with a
        // note on how to run it.
        if (!chosenHere && qstrcmp(scenario.name, "large") != 0)
            continue;
        QString title = QString::fromUtf8(scenario.title);
        // arg() replaces the lowest number left in the text, so the first option has to be filled
        // in before the second.
        if (scenario.first)
            title = title.arg(o.*scenario.first);
        if (scenario.second)
            title = title.arg(o.*scenario.second);
        heading(title);
        if (!chosenHere) {
            note(QStringLiteral("not run: give --large (takes minutes)"));
            continue;
        }
        try {
            // The link is a temporary that lives to the end of this statement: it stands while the
            // scenario runs and is taken down afterwards, also when the scenario throws.
            scenario.body(*linkFor(scenario, o), o);
        } catch (const Unavailable &e) {
            // Something the scenario needs is not there on this machine; that is noted and does
            // not count as a failure.
            note(QStringLiteral("skipped: %1").arg(QString::fromStdString(e.what())));
        } catch (const Failure &e) {
            // The rest of the scenarios still run, and rows added before the failure stay in the
            // table.
            ++failures;
            note(QStringLiteral("FAILED: %1").arg(QString::fromStdString(e.what())));
            progress(QStringLiteral("FAILED: %1").arg(QString::fromStdString(e.what())));
            // The logs disappear with the work folder, so the last 2000 bytes of each are shown
            // now, those of earlier scenarios included.
            for (const QString &log : QDir(g_logDir).entryList({QStringLiteral("*.log")})) {
                QFile f(g_logDir + u'/' + log);
                if (f.open(QIODevice::ReadOnly) && f.size() > 0)
                    fprintf(stderr, "--- %s\n%s\n", qPrintable(log), f.readAll().right(2000).constData());
            }
        }
    }
    printTable();
    // The status tells whether each scenario ran through; a figure that misses its target does not
    // change it.
    return failures == 0 ? 0 : 1;
}
