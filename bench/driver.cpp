// The benchmark's driver: a table of named scenarios. Each starts the program's two
// sides (tandem_bench_peer) or the reference pair (tandem_ref_send and
// tandem_ref_receive) as processes of their own, checks every received file's
// SHA-256, and adds its figures and targets to the table printed at the end.
//
//   tandem_bench [--only loopback,veth,idle,memory,large,chat,delay] [--large]
//                [--repeat N] [--size-mib N] [--memory-mib N] [--delay-mib N]
//                [--delay-ms N] [--dir DIR] [--peer-env NAME=VALUE]...
#include "BenchUtil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr qint64 kMiB = qint64(1024) * 1024;

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// This machine cannot run the scenario: it is skipped, not failed.
struct Unavailable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &what)
{
    throw Failure(what.toStdString());
}

void progress(const QString &text)
{
    fprintf(stderr, "[bench] %s\n", qPrintable(text));
}

QString fmt(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// ---- processes ----

// One line of a peer's output: a verb and key=value fields.
struct Event
{
    QByteArray verb;
    QMap<QByteArray, QByteArray> fields;
    qint64 num(const char *key) const
    {
        if (!fields.contains(key))
            fail(QStringLiteral("no %1 in %2 line").arg(QLatin1String(key), QString::fromLatin1(verb)));
        return fields.value(key).toLongLong();
    }
};

QString g_logDir, g_binDir;
QStringList g_peerEnv;

// A process run by the driver: commands to its standard input, events from its output.
class Proc
{
public:
    Proc(const QString &name, QString program, QStringList args, const QString &ns, const QStringList &env = {})
        : m_name(name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString &pair : env)
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        if (!ns.isEmpty()) {
            args = QStringList{"netns", "exec", ns, program} + args;
            program = QStringLiteral("ip");
        }
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(g_logDir + u'/' + m_name + QStringLiteral(".log"), QIODevice::Append);
        m_process.start(program, args);
        if (!m_process.waitForStarted(10000))
            fail(QStringLiteral("%1 did not start: %2").arg(m_name, m_process.errorString()));
    }
    ~Proc() { stop(); }

    void send(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(1000);
    }

    // The next event of this verb; an error or a notice to the user fails the scenario.
    Event expect(const char *verb, int timeoutMs)
    {
        const int64_t deadline = bench::nowNs() + int64_t(timeoutMs) * 1000000;
        for (;;) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                const QList<QByteArray> words = line.split(' ');
                Event event{words.value(0), {}};
                for (const QByteArray &word : words.mid(1)) {
                    if (const qsizetype eq = word.indexOf('='); eq > 0)
                        event.fields.insert(word.left(eq), word.mid(eq + 1));
                }
                if (event.verb == verb)
                    return event;
                if (event.verb == "error" || event.verb == "inform")
                    fail(QStringLiteral("%1: %2").arg(m_name, QString::fromUtf8(line)));
            }
            const int64_t left = (deadline - bench::nowNs()) / 1000000;
            if (left <= 0 || (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0))
                fail(QStringLiteral("%1: no \"%2\" (see %1.log)").arg(m_name, QLatin1String(verb)));
            m_process.waitForReadyRead(int(std::min<int64_t>(left, 200)));
        }
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        send(QStringLiteral("quit"));
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

private:
    QString m_name;
    QProcess m_process;
};

quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        fail(QStringLiteral("no free port"));
    return server.serverPort();
}

// ---- links ----

// Where the two sides run: both on loopback, or each in a network namespace of
// bench/netns.sh (then on the program's port), removed again with the link.
struct Link
{
    QString name = QStringLiteral("loopback");
    QString serverNs, clientNs;
    QString address = QStringLiteral("127.0.0.1");

    quint16 port() const { return serverNs.isEmpty() ? freePort() : quint16(4050); }
    ~Link()
    {
        if (!serverNs.isEmpty())
            netns({"down", m_id, m_dir});
    }

    // kind: veth, or delay with its milliseconds; a link that cannot be made
    // throws Unavailable.
    static std::unique_ptr<Link> make(const QString &kind, const QStringList &args = {})
    {
        auto link = std::make_unique<Link>();
        link->m_id = QStringLiteral("td%1-%2").arg(kind).arg(getpid());
        link->m_dir = g_logDir + u'/' + link->m_id;
        const QString why = netns(QStringList{"up", link->m_id, kind} + args + QStringList{link->m_dir});
        if (!why.isNull())
            throw Unavailable(why.toStdString());
        link->name = kind;
        link->serverNs = link->m_id + QStringLiteral("-s");
        link->clientNs = link->m_id + QStringLiteral("-c");
        link->address = QStringLiteral("198.18.0.1");
        return link;
    }

private:
    // Null when it went well, else the script's last words.
    static QString netns(const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(TANDEM_BENCH_SOURCE "/netns.sh"), args);
        p.waitForFinished(30000);
        const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return QString();
        return output.isEmpty() ? QStringLiteral("netns.sh %1 failed").arg(args.join(u' ')) : output.section(u'\n', -1);
    }

    QString m_id, m_dir;
};

// ---- files ----

struct Options
{
    qint64 repeat = 3, sizeMiB = 256, memoryMiB = 1024, delayMiB = 4, delayMs = 1;
};
// The command line's names of them.
const std::pair<const char *, qint64 Options::*> kOptions[] = {
        {"--repeat", &Options::repeat},      {"--size-mib", &Options::sizeMiB}, {"--memory-mib", &Options::memoryMiB},
        {"--delay-mib", &Options::delayMiB}, {"--delay-ms", &Options::delayMs},
};

struct Source
{
    QString path;
    qint64 size = 0;
    QByteArray hash;
};

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        fail(QStringLiteral("cannot read %1").arg(path));
    return hash.result().toHex();
}

// Random bytes, or (sparse) a hole with one byte near each end, so that the hash
// sees the order of the chunks.
Source makeFile(const QString &path, qint64 size, bool sparse = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot create %1").arg(path));
    if (sparse) {
        file.resize(size);
        file.write("A", 1);
        file.seek(size - 1);
        file.write("Z", 1);
    }
    QByteArray block(int(kMiB), Qt::Uninitialized);
    for (qint64 done = 0; !sparse && done < size; done += block.size()) {
        block.resize(int(std::min<qint64>(kMiB, size - done)));
        for (qsizetype got = 0; got < block.size();)
            got += std::max<ssize_t>(0, getrandom(block.data() + got, size_t(block.size() - got), 0));
        file.write(block);
    }
    file.close();
    return {path, size, fileHash(path)};
}

// The throughput and waiting file, made once for all the scenarios that use it.
const Source &randomFile(const Options &o)
{
    static const Source source = makeFile(g_logDir + QStringLiteral("/random.bin"), o.sizeMiB * kMiB);
    return source;
}

void checkReceived(const Source &source, const QString &received)
{
    const qint64 size = QFileInfo(received).size();
    if (size != source.size)
        fail(QStringLiteral("%1 arrived with %2 of %3 bytes").arg(received).arg(size).arg(source.size));
    if (fileHash(received) != source.hash)
        fail(QStringLiteral("%1 arrived with another hash").arg(received));
    QFile::remove(received);
}

// ---- transfers ----

struct Transfer
{
    double seconds = 0;               // from the offer to the receiver's end
    double cpu = 0;                   // seconds, both sides
    double p50 = 0, p99 = 0, max = 0; // the sender's round trips, us
    Event sent, received;
    Event serverMark, clientMark; // after connecting, when asked for
};

Transfer fromEvents(const Event &sent, const Event &received)
{
    return {double(received.num("t1") - sent.num("t0")) / 1e9,
            double(sent.num("cpu") + received.num("cpu")) / 1e6,
            double(sent.num("p50")),
            double(sent.num("p99")),
            double(sent.num("max")),
            sent,
            received,
            {},
            {}};
}

QString describe(const Transfer &t)
{
    return QStringLiteral("%1 s (cpu %2 s, round trip p50 %3 us, p99 %4 us)")
            .arg(fmt(t.seconds, 3), fmt(t.cpu, 2), fmt(t.p50, 0), fmt(t.p99, 0));
}

int transferTimeoutMs(const Source &source)
{
    return int(std::max<qint64>(120, source.size / kMiB * 2)) * 1000;
}

// The program's two sides, connected and greeted.
struct Pair
{
    std::unique_ptr<Proc> server, client;
    Pair(const Link &link, const QString &tag, const QStringList &env = g_peerEnv)
    {
        const QString peer = g_binDir + QStringLiteral("/tandem_bench_peer");
        const QString port = QString::number(link.port());
        server = std::make_unique<Proc>(tag + "-server", peer, QStringList{"--role", "server", "--port", port},
                                        link.serverNs, env);
        client = std::make_unique<Proc>(tag + "-client", peer,
                                        QStringList{"--role", "client", "--port", port, "--host", link.address},
                                        link.clientNs, env);
        server->expect("connected", 20000);
        client->expect("connected", 20000);
    }
};

// One file through our pair; the client offers unless serverSends.
Transfer transferOurs(const Link &link, const Source &source, bool serverSends = false, bool mark = false,
                      const QStringList &env = g_peerEnv)
{
    Pair pair(link, QStringLiteral("ours-") + link.name, env);
    Proc &sender = serverSends ? *pair.server : *pair.client;
    Proc &receiver = serverSends ? *pair.client : *pair.server;
    const QString save = g_logDir + QStringLiteral("/received-ours");
    receiver.send(QStringLiteral("save ") + save);
    Event serverMark, clientMark;
    if (mark) {
        pair.server->send(QStringLiteral("mark"));
        pair.client->send(QStringLiteral("mark"));
        serverMark = pair.server->expect("mark", 5000);
        clientMark = pair.client->expect("mark", 5000);
    }
    sender.send(QStringLiteral("send ") + source.path);
    const Event sent = sender.expect("sent", transferTimeoutMs(source));
    const Event received = receiver.expect("received", transferTimeoutMs(source));
    pair.server->stop();
    pair.client->stop();
    checkReceived(source, save);
    Transfer t = fromEvents(sent, received);
    t.serverMark = serverMark;
    t.clientMark = clientMark;
    return t;
}

// The reference pair; spin: both sides poll for the next message instead of sleeping.
Transfer transferReference(const Link &link, const Source &source, bool spin = false)
{
    const QString tag = QStringLiteral("ref-") + link.name + (spin ? QStringLiteral("-spin") : QString());
    const QString port = QString::number(link.port());
    const QString save = g_logDir + QStringLiteral("/received-ref");
    const QStringList extra = spin ? QStringList{QStringLiteral("--spin")} : QStringList{};
    Proc receiver(tag + "-receive", g_binDir + "/tandem_ref_receive",
                  QStringList{"--port", port, "--save", save} + extra, link.serverNs);
    receiver.expect("listening", 10000);
    Proc sender(tag + "-send", g_binDir + "/tandem_ref_send",
                QStringList{"--host", link.address, "--port", port, "--file", source.path} + extra, link.clientNs);
    const Event sent = sender.expect("sent", transferTimeoutMs(source));
    const Event received = receiver.expect("received", transferTimeoutMs(source));
    checkReceived(source, save);
    return fromEvents(sent, received);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Runs of one kind, alternated with the others; their medians.
struct Series
{
    QList<Transfer> runs;
    double operator()(double Transfer::*field) const
    {
        QList<double> values;
        for (const Transfer &t : runs)
            values << t.*field;
        return median(values);
    }
};

// ---- the table ----

struct Row
{
    QString label, unit, ours, reference, target, verdict;
};
QList<Row> g_rows;

void heading(const QString &text)
{
    g_rows.append({text, {}, {}, {}, {}, QStringLiteral("#")});
}
void note(const QString &text)
{
    g_rows.append({text, {}, {}, {}, {}, QStringLiteral("!")});
}
void row(const QString &label, const QString &unit, const QString &ours, const QString &reference,
         const QString &target = QStringLiteral("-"), std::optional<bool> met = std::nullopt)
{
    g_rows.append({label, unit, ours, reference, target,
                   met ? (*met ? QStringLiteral("met") : QStringLiteral("MISSED")) : QString()});
}

void printTable()
{
    printf("\n%-44s %-12s %12s %12s  %-10s %s\n", "figure", "unit", "ours", "reference", "target", "");
    printf("%s\n", QByteArray(100, '-').constData());
    for (const Row &r : std::as_const(g_rows)) {
        if (r.verdict == QLatin1String("#"))
            printf("%s\n", qPrintable(r.label));
        else if (r.verdict == QLatin1String("!"))
            printf("    %s\n", qPrintable(r.label));
        else
            printf("  %-42s %-12s %12s %12s  %-10s %s\n", qPrintable(r.label), qPrintable(r.unit), qPrintable(r.ours),
                   qPrintable(r.reference), qPrintable(r.target), qPrintable(r.verdict));
    }
    fflush(stdout);
}

// ---- the scenarios ----

// Loopback and veth: our pair both ways, the blocking and the spinning reference
// pair, in turn; the median of each.
void throughput(const Link &link, const Options &o)
{
    const Source &source = randomFile(o);
    static const char *const kWays[] = {"client sends", "server sends"};
    Series ours[2], ref, spin;
    auto step = [&](Series &series, qint64 i, const QString &what, const std::function<Transfer()> &transfer) {
        series.runs << transfer();
        progress(QStringLiteral("%1 run %2/%3: %4 %5")
                         .arg(link.name)
                         .arg(i + 1)
                         .arg(o.repeat)
                         .arg(what, describe(series.runs.last())));
    };
    for (qint64 i = 0; i < o.repeat; ++i) {
        for (int way = 0; way < 2; ++way)
            step(ours[way], i, QLatin1String(kWays[way]), [&] { return transferOurs(link, source, way == 1); });
        step(ref, i, QStringLiteral("blocking reference"), [&] { return transferReference(link, source); });
        step(spin, i, QStringLiteral("spinning reference"), [&] { return transferReference(link, source, true); });
    }
    const double mb = double(source.size) / 1e6, per100 = double(100 * kMiB) / double(source.size);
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
        const double ratio = s(&Transfer::seconds) / ref(&Transfer::seconds);
        const double spinRatio = s(&Transfer::seconds) / spin(&Transfer::seconds);
        const double cpu = s(&Transfer::cpu) * per100;
        row(prefix + "throughput", "MB/s", fmt(mb / s(&Transfer::seconds), 1), fmt(refRate, 1));
        row(prefix + "time / blocking reference", "ratio", fmt(ratio, 2), {}, "<= 0.70", ratio <= 0.70);
        row(prefix + "time / spinning reference", "ratio", fmt(spinRatio, 2), {}, "<= 1.6", spinRatio <= 1.6);
        row(prefix + "CPU, both sides", "s/100 MiB", fmt(cpu, 2), fmt(refCpu, 2), "<= ref", cpu <= refCpu);
        row(prefix + "round trip p50 / p99", "us",
            QStringLiteral("%1 / %2").arg(fmt(s(&Transfer::p50), 0), fmt(s(&Transfer::p99), 0)),
            QStringLiteral("%1 / %2").arg(fmt(ref(&Transfer::p50), 0), fmt(ref(&Transfer::p99), 0)), "p99 < 5 ms",
            s(&Transfer::p99) < 5000);
        row(prefix + "slowest round trip", "ms", fmt(s(&Transfer::max) / 1000, 3), fmt(ref(&Transfer::max) / 1000, 3));
    }
}

// The lock-step pays one round trip per chunk whatever the program does; the
// blocking reference pair measures that bound on the link. The poll for answers
// must give up here: our CPU against the same binary with TANDEM_NO_SPIN=1.
void delayed(const Link &link, const Options &o)
{
    const Source source = makeFile(g_logDir + QStringLiteral("/random-small.bin"), o.delayMiB * kMiB);
    Series ours, plain, ref;
    for (qint64 i = 0; i < o.repeat; ++i) {
        ours.runs << transferOurs(link, source);
        plain.runs << transferOurs(link, source, false, false, g_peerEnv + QStringList{"TANDEM_NO_SPIN=1"});
        ref.runs << transferReference(link, source);
        progress(QStringLiteral("delay run %1/%2: ours %3; ours, no spin %4; blocking reference %5")
                         .arg(i + 1)
                         .arg(o.repeat)
                         .arg(describe(ours.runs.last()), describe(plain.runs.last()), describe(ref.runs.last())));
    }
    const double per100 = double(100 * kMiB) / double(source.size);
    const double chunks = std::ceil(double(source.size + 1) / 2040.0);
    const double bound = ref(&Transfer::seconds), ratio = ours(&Transfer::seconds) / bound;
    const double cpu = ours(&Transfer::cpu) * per100, cpuPlain = plain(&Transfer::cpu) * per100;
    row("round-trip bound (blocking reference)", "s", "-", fmt(bound, 3));
    note(QStringLiteral("%1 round trips of %2 ms each (reference p50 %3 ms)")
                 .arg(chunks, 0, 'f', 0)
                 .arg(fmt(bound / chunks * 1000, 3), fmt(ref(&Transfer::p50) / 1000, 3)));
    row("ours: time / bound", "ratio", fmt(ratio, 3), {}, "<= 1.05", ratio <= 1.05);
    row("ours, no spin: time / bound", "ratio", fmt(plain(&Transfer::seconds) / bound, 3), {});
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
        Pair pair(link, QStringLiteral("ours-wait"));
        pair.server->send(QStringLiteral("save ") + g_logDir + QStringLiteral("/never"));
        pair.server->send(QStringLiteral("ask-delay 5000 no"));
        pair.client->send(QStringLiteral("send ") + source.path);
        const Event declined = pair.client->expect("declined", 20000);
        const double wallUs = double(declined.num("t1") - declined.num("t0")) / 1e3;
        const double share = double(declined.num("cpu")) / wallUs * 100;
        row(QStringLiteral("offering side, offer unanswered %1 s").arg(fmt(wallUs / 1e6, 1)), "% of a core",
            fmt(share, 3), "-", "< 1", share < 1);
    }
    progress(QStringLiteral("idle: a connected pair for 5 s"));
    Pair pair(link, QStringLiteral("ours-idle"));
    pair.server->send(QStringLiteral("idle 5000"));
    pair.client->send(QStringLiteral("idle 5000"));
    const Event s = pair.server->expect("idle", 20000), c = pair.client->expect("idle", 20000);
    const double share =
            (double(s.num("cpu")) / double(s.num("wall")) + double(c.num("cpu")) / double(c.num("wall"))) * 100;
    row("connected idle pair, both sides, 5 s", "% of a core", fmt(share, 3), "-", "< 1", share < 1);
}

// The growth of each side's resident memory during a long transfer.
void memory(const Link &link, const Options &o)
{
    const Source source = makeFile(g_logDir + QStringLiteral("/random-big.bin"), o.memoryMiB * kMiB);
    progress(QStringLiteral("memory: %1 MiB transfer").arg(o.memoryMiB));
    const Transfer t = transferOurs(link, source, false, true);
    QFile::remove(source.path);
    const double sender = double(t.sent.num("hwm") - t.clientMark.num("rss")) / 1024;
    const double receiver = double(t.received.num("hwm") - t.serverMark.num("rss")) / 1024;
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
    const qint64 size = 5120 * kMiB;
    progress(QStringLiteral("large: 5 GiB sparse file"));
    const Source source = makeFile(g_logDir + QStringLiteral("/sparse.bin"), size, true);
    const Transfer t = transferOurs(link, source);
    QFile::remove(source.path);
    row("5 GiB sparse file, same SHA-256", "MB/s", fmt(double(size) / 1e6 / t.seconds, 1), "-", "same hash", true);
    note(QStringLiteral("took %1 s").arg(fmt(t.seconds, 1)));
}

// Chat lines one at a time, each answered before the next goes.
void chat(const Link &link, const Options &)
{
    progress(QStringLiteral("chat: 1000 lines"));
    Pair pair(link, QStringLiteral("ours-chat"));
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
}

struct Scenario
{
    const char *name;
    const char *title; // %1 and %2 stand for the options below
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
};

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
    QStringList chosen = {"loopback", "veth", "idle", "memory", "chat", "delay"};
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto number = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const auto &option) { return a == QLatin1String(option.first); });
        if (a == QLatin1String("--large")) {
            chosen << QStringLiteral("large");
            continue;
        }
        const bool takesValue = number != std::end(kOptions) || a == QLatin1String("--only")
                || a == QLatin1String("--dir") || a == QLatin1String("--peer-env");
        if (!takesValue || i + 1 == args.size()) {
            fprintf(stderr,
                    "usage: tandem_bench [--only LIST] [--large] [--repeat N] [--size-mib N] [--memory-mib N] "
                    "[--delay-mib N] [--delay-ms N] [--dir DIR] [--peer-env NAME=VALUE]...\n");
            return 2;
        }
        const QString value = args[++i];
        if (number != std::end(kOptions))
            o.*number->second = std::max<qint64>(1, value.toLongLong());
        else if (a == QLatin1String("--only"))
            chosen = value.split(u',');
        else if (a == QLatin1String("--dir"))
            dir = value;
        else
            g_peerEnv << value;
    }

    QTemporaryDir work(dir + QStringLiteral("/tandem-bench-XXXXXX"));
    if (!work.isValid()) {
        fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    g_logDir = work.path();
    int failures = 0;
    for (const Scenario &scenario : kScenarios) {
        const bool chosenHere = chosen.contains(QLatin1String(scenario.name));
        if (!chosenHere && qstrcmp(scenario.name, "large") != 0)
            continue;
        QString title = QString::fromUtf8(scenario.title);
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
            scenario.body(*linkFor(scenario, o), o);
        } catch (const Unavailable &e) {
            note(QStringLiteral("skipped: %1").arg(QString::fromStdString(e.what())));
        } catch (const Failure &e) {
            ++failures;
            note(QStringLiteral("FAILED: %1").arg(QString::fromStdString(e.what())));
            progress(QStringLiteral("FAILED: %1").arg(QString::fromStdString(e.what())));
            for (const QString &log : QDir(g_logDir).entryList({QStringLiteral("*.log")})) {
                QFile f(g_logDir + u'/' + log);
                if (f.open(QIODevice::ReadOnly) && f.size() > 0)
                    fprintf(stderr, "--- %s\n%s\n", qPrintable(log), f.readAll().right(2000).constData());
            }
        }
    }
    printTable();
    return failures == 0 ? 0 : 1;
}
