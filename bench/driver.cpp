// The benchmark's driver: starts the program's two sides and the reference pair as
// separate processes, has them transfer and chat, checks every received file's
// hash, and prints the figures with their targets.
//
//   tandem_bench [--repeat N] [--size-mib N] [--delay-mib N] [--delay-ms N]
//                [--only loopback,veth,delay,idle,memory,chat]
//                [--large] [--dir DIR] [--peer-env NAME=VALUE]...
//                [--variant BINDIR[,NAME=VALUE...]]...   (other builds, measured beside ours)
#include "BenchUtil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &what)
{
    throw Failure(what.toStdString());
}

// One event line of a peer: a verb and key=value fields.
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

Event parseEvent(const QByteArray &line)
{
    Event event;
    const QList<QByteArray> words = line.split(' ');
    event.verb = words.value(0);
    for (qsizetype i = 1; i < words.size(); ++i) {
        const qsizetype eq = words[i].indexOf('=');
        if (eq > 0)
            event.fields.insert(words[i].left(eq), words[i].mid(eq + 1));
    }
    return event;
}

QString g_logDir;

// A build of our peer to measure: the one beside the driver, and for comparisons
// (--variant) others, each with its own environment.
struct Variant
{
    QString label;
    QString peer;
    QStringList env;
};
QList<Variant> g_variants;

// A peer process: commands go to its standard input, events come from its output.
class Proc
{
public:
    explicit Proc(const QString &name)
        : m_name(name)
    { }
    ~Proc() { stop(); }

    void start(const QString &program, const QStringList &args, const QStringList &extraEnv = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString &pair : extraEnv)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        m_process.setProcessEnvironment(env);
        m_process.setStandardErrorFile(g_logDir + u'/' + m_name + QStringLiteral(".log"), QIODevice::Append);
        m_process.start(program, args);
        if (!m_process.waitForStarted(10000))
            fail(QStringLiteral("%1 did not start: %2").arg(m_name, m_process.errorString()));
    }

    void send(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(1000);
    }

    // The next event of this verb; an error or a notice to the user fails the figure.
    Event expect(const char *verb, int timeoutMs)
    {
        const int64_t deadline = bench::nowNs() + int64_t(timeoutMs) * 1000000;
        for (;;) {
            qsizetype end;
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                const QByteArray line = m_buffer.left(end).trimmed();
                m_buffer.remove(0, end + 1);
                const Event event = parseEvent(line);
                if (event.verb == verb)
                    return event;
                if (event.verb == "error" || event.verb == "inform")
                    fail(QStringLiteral("%1: %2").arg(m_name, QString::fromUtf8(line)));
            }
            const int64_t left = (deadline - bench::nowNs()) / 1000000;
            if (left <= 0)
                fail(QStringLiteral("%1: no \"%2\" within %3 s (see %4.log)")
                             .arg(m_name, QLatin1String(verb))
                             .arg(timeoutMs / 1000)
                             .arg(m_name));
            if (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0)
                fail(QStringLiteral("%1 ended before \"%2\" (see %3.log)").arg(m_name, QLatin1String(verb), m_name));
            m_process.waitForReadyRead(int(std::min<int64_t>(left, 200)));
            m_buffer += m_process.readAllStandardOutput();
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
    QByteArray m_buffer;
};

int run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(30000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

quint16 freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Where the two sides run: both on loopback, or each in its own network namespace
// at the ends of a veth pair.
struct Link
{
    QString name;
    QString serverNs, clientNs; // empty on loopback
    QString serverAddress = QStringLiteral("127.0.0.1");

    void wrap(const QString &ns, QString &program, QStringList &args) const
    {
        if (ns.isEmpty())
            return;
        args.prepend(program);
        args = QStringList{QStringLiteral("netns"), QStringLiteral("exec"), ns} + args;
        program = QStringLiteral("ip");
    }
};

// Two namespaces of our own, joined by a veth pair at MTU 1500, on the range set
// aside for benchmarks (198.18.0.0/15); removed again when done.
class VethLink
{
public:
    bool setUp(QString *why)
    {
        const QString id = QString::number(getpid());
        m_server = QStringLiteral("tdb-s-") + id;
        m_client = QStringLiteral("tdb-c-") + id;
        const QString a = QStringLiteral("tdbs") + id, b = QStringLiteral("tdbc") + id;
        const QList<QStringList> steps = {
                {"netns", "add", m_server},
                {"netns", "add", m_client},
                {"link", "add", a, "type", "veth", "peer", "name", b},
                {"link", "set", a, "netns", m_server},
                {"link", "set", b, "netns", m_client},
                {"-n", m_server, "addr", "add", "198.18.0.1/30", "dev", a},
                {"-n", m_client, "addr", "add", "198.18.0.2/30", "dev", b},
                {"-n", m_server, "link", "set", a, "mtu", "1500", "up"},
                {"-n", m_client, "link", "set", b, "mtu", "1500", "up"},
                {"-n", m_server, "link", "set", "lo", "up"},
                {"-n", m_client, "link", "set", "lo", "up"},
        };
        for (const QStringList &step : steps) {
            if (run(QStringLiteral("ip"), step) != 0) {
                *why = QStringLiteral("ip %1 failed").arg(step.join(u' '));
                tearDown();
                return false;
            }
            m_made = true;
        }
        return true;
    }
    void tearDown()
    {
        if (!m_made)
            return;
        // Deleting a namespace takes its end of the veth pair, and so the pair.
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_server});
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_client});
        m_made = false;
    }
    ~VethLink() { tearDown(); }

    Link link() const { return {QStringLiteral("veth"), m_server, m_client, QStringLiteral("198.18.0.1")}; }

private:
    QString m_server, m_client;
    bool m_made = false;
};

// Two namespaces joined through a VDE hub and a wirefilter that delays every frame
// both ways (the kernel here has no netem): tapS - hub - wirefilter - tapC.
class DelayLink
{
public:
    bool setUp(int delayMs, const QString &dir, QString *why)
    {
        const QString id = QString::number(getpid());
        m_server = QStringLiteral("tdd-s-") + id;
        m_client = QStringLiteral("tdd-c-") + id;
        m_dir = dir + QStringLiteral("/vde");
        QDir().mkpath(m_dir);
        const QString a = QStringLiteral("tdds") + id, b = QStringLiteral("tddc") + id;
        auto ip = [&](const QStringList &step) {
            if (run(QStringLiteral("ip"), step) == 0)
                return true;
            *why = QStringLiteral("ip %1 failed").arg(step.join(u' '));
            return false;
        };
        if (!ip({"netns", "add", m_server}) || !ip({"netns", "add", m_client}))
            return false;
        m_made = true;
        // The hub makes the server's tap; the wirefilter, holding a pipe as its
        // console, makes the client's.
        if (run(QStringLiteral("ip"),
                {"netns", "exec", m_server, "vde_switch", "--daemon", "--hub", "--tap", a, "--sock",
                 m_dir + QStringLiteral("/sw"), "--pidfile", m_dir + QStringLiteral("/sw.pid")})
            != 0) {
            *why = QStringLiteral("vde_switch did not start (is vde2 installed?)");
            return false;
        }
        m_filter.setStandardOutputFile(m_dir + QStringLiteral("/wirefilter.log"));
        m_filter.setStandardErrorFile(m_dir + QStringLiteral("/wirefilter.log"), QIODevice::Append);
        m_filter.start(QStringLiteral("ip"),
                       {"netns", "exec", m_client, "wirefilter", "-v", m_dir + QStringLiteral("/sw:tap://") + b, "-d",
                        QString::number(delayMs)});
        if (!m_filter.waitForStarted(5000)) {
            *why = QStringLiteral("wirefilter did not start");
            return false;
        }
        for (int i = 0; i < 100 && run(QStringLiteral("ip"), {"-n", m_client, "link", "show", b}) != 0; ++i)
            m_filter.waitForFinished(50);
        const QList<QStringList> steps = {
                {"-n", m_server, "addr", "add", "198.18.0.5/30", "dev", a},
                {"-n", m_client, "addr", "add", "198.18.0.6/30", "dev", b},
                {"-n", m_server, "link", "set", a, "mtu", "1500", "up"},
                {"-n", m_client, "link", "set", b, "mtu", "1500", "up"},
                {"-n", m_server, "link", "set", "lo", "up"},
                {"-n", m_client, "link", "set", "lo", "up"},
        };
        for (const QStringList &step : steps) {
            if (!ip(step))
                return false;
        }
        return true;
    }
    void tearDown()
    {
        if (m_filter.state() != QProcess::NotRunning) {
            m_filter.kill();
            m_filter.waitForFinished(2000);
        }
        QFile pidFile(m_dir + QStringLiteral("/sw.pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
            if (pid > 0)
                ::kill(pid, SIGTERM);
            pidFile.close();
            pidFile.remove();
        }
        if (!m_made)
            return;
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_server});
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_client});
        m_made = false;
    }
    ~DelayLink() { tearDown(); }

    Link link() const { return {QStringLiteral("delay"), m_server, m_client, QStringLiteral("198.18.0.5")}; }

private:
    QString m_server, m_client, m_dir;
    QProcess m_filter;
    bool m_made = false;
};

QString g_binDir;

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

void makeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot create %1").arg(path));
    QByteArray block(int(kMiB), Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const qint64 n = std::min<qint64>(block.size(), size - done);
        for (qint64 got = 0; got < n;) {
            const ssize_t r = getrandom(block.data() + got, size_t(n - got), 0);
            if (r > 0)
                got += r;
        }
        file.write(block.constData(), n);
        done += n;
    }
}

struct Source
{
    QString path;
    qint64 size = 0;
    QByteArray hash;
};

void checkReceived(const Source &source, const QString &received)
{
    const QFileInfo info(received);
    if (info.size() != source.size)
        fail(QStringLiteral("%1 arrived with %2 of %3 bytes").arg(received).arg(info.size()).arg(source.size));
    if (fileHash(received) != source.hash)
        fail(QStringLiteral("%1 arrived with another hash").arg(received));
    QFile::remove(received);
}

struct Transfer
{
    double seconds = 0;   // from the offer to the receiver's end
    double cpuSender = 0; // seconds
    double cpuReceiver = 0;
    qint64 cycleP50 = 0, cycleP99 = 0, cycleMax = 0; // us
};

Transfer fromEvents(const Event &sent, const Event &received)
{
    Transfer t;
    t.seconds = double(received.num("t1") - sent.num("t0")) / 1e9;
    t.cpuSender = double(sent.num("cpu")) / 1e6;
    t.cpuReceiver = double(received.num("cpu")) / 1e6;
    t.cycleP50 = sent.num("p50");
    t.cycleP99 = sent.num("p99");
    t.cycleMax = sent.num("max");
    return t;
}

// The program's two sides, connected and greeted.
struct OurPair
{
    std::unique_ptr<Proc> server, client;
    Event serverConnected, clientConnected;

    OurPair(const Link &link, const QString &tag, const Variant &variant = g_variants.first())
    {
        const quint16 port = link.serverNs.isEmpty() ? freePort() : quint16(4050);
        QString program = variant.peer;
        QStringList args = {"--role", "server", "--port", QString::number(port)};
        link.wrap(link.serverNs, program, args);
        server = std::make_unique<Proc>(tag + QStringLiteral("-server"));
        server->start(program, args, variant.env);

        program = variant.peer;
        args = QStringList{"--role", "client", "--port", QString::number(port), "--host", link.serverAddress};
        link.wrap(link.clientNs, program, args);
        client = std::make_unique<Proc>(tag + QStringLiteral("-client"));
        client->start(program, args, variant.env);

        serverConnected = server->expect("connected", 20000);
        clientConnected = client->expect("connected", 20000);
    }
};

// The client offers, the server accepts and saves.
Transfer transferOurs(const Link &link, const Source &source, const QString &save, Event *serverMark = nullptr,
                      Event *clientMark = nullptr, Event *sentOut = nullptr, Event *receivedOut = nullptr,
                      const Variant &variant = g_variants.first(), bool serverSends = false)
{
    OurPair pair(link, QStringLiteral("ours-") + link.name, variant);
    Proc &sender = serverSends ? *pair.server : *pair.client;
    Proc &receiver = serverSends ? *pair.client : *pair.server;
    receiver.send(QStringLiteral("save ") + save);
    if (serverMark) {
        pair.server->send(QStringLiteral("mark"));
        pair.client->send(QStringLiteral("mark"));
        *serverMark = pair.server->expect("mark", 5000);
        *clientMark = pair.client->expect("mark", 5000);
    }
    sender.send(QStringLiteral("send ") + source.path);
    const int timeout = int(std::max<qint64>(120, source.size / kMiB * 2)) * 1000;
    const Event sent = sender.expect("sent", timeout);
    const Event received = receiver.expect("received", timeout);
    if (sentOut)
        *sentOut = sent;
    if (receivedOut)
        *receivedOut = received;
    pair.server->stop();
    pair.client->stop();
    checkReceived(source, save);
    return fromEvents(sent, received);
}

// The reference pair; spin: both sides poll for the next message instead of sleeping.
Transfer transferReference(const Link &link, const Source &source, const QString &save, bool spin = false)
{
    const QString tag = QStringLiteral("ref-") + link.name + (spin ? QStringLiteral("-spin") : QString());
    const quint16 port = link.serverNs.isEmpty() ? freePort() : quint16(4050);
    QString program = g_binDir + QStringLiteral("/tandem_ref_receive");
    QStringList args = {"--port", QString::number(port), "--save", save};
    if (spin)
        args << QStringLiteral("--spin");
    link.wrap(link.serverNs, program, args);
    Proc receiver(tag + QStringLiteral("-receive"));
    receiver.start(program, args);
    receiver.expect("listening", 10000);

    program = g_binDir + QStringLiteral("/tandem_ref_send");
    args = QStringList{"--host", link.serverAddress, "--port", QString::number(port), "--file", source.path};
    if (spin)
        args << QStringLiteral("--spin");
    link.wrap(link.clientNs, program, args);
    Proc sender(tag + QStringLiteral("-send"));
    sender.start(program, args);
    const int timeout = int(std::max<qint64>(120, source.size / kMiB * 2)) * 1000;
    const Event sent = sender.expect("sent", timeout);
    const Event received = receiver.expect("received", timeout);
    checkReceived(source, save);
    return fromEvents(sent, received);
}

// ---- the table ----

struct Row
{
    QString label, unit, ours, reference, target, verdict;
};
QList<Row> g_rows;

QString fmt(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void heading(const QString &text)
{
    g_rows.append({text, {}, {}, {}, {}, QStringLiteral("#")});
}
void row(const QString &label, const QString &unit, const QString &ours, const QString &reference,
         const QString &target = QStringLiteral("-"), std::optional<bool> met = std::nullopt)
{
    g_rows.append({label, unit, ours, reference, target,
                   met ? (*met ? QStringLiteral("met") : QStringLiteral("MISSED")) : QString()});
}
void note(const QString &text)
{
    g_rows.append({text, {}, {}, {}, {}, QStringLiteral("!")});
}

void printTable()
{
    printf("\n%-44s %-12s %12s %12s  %-10s %s\n", "figure", "unit", "ours", "reference", "target", "");
    printf("%s\n", QByteArray(100, '-').constData());
    for (const Row &r : g_rows) {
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

void progress(const QString &text)
{
    fprintf(stderr, "[bench] %s\n", qPrintable(text));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

struct Series
{
    QList<double> time, cpu, p50, p99, max;
    void add(const Transfer &t)
    {
        time << t.seconds;
        cpu << t.cpuSender + t.cpuReceiver;
        p50 << double(t.cycleP50);
        p99 << double(t.cycleP99);
        max << double(t.cycleMax);
    }
};

QString describe(const Transfer &t)
{
    return QStringLiteral("%1 s (cpu %2 + %3 s, round trip p50 %4 us, p99 %5 us)")
            .arg(fmt(t.seconds, 3), fmt(t.cpuSender, 2), fmt(t.cpuReceiver, 2))
            .arg(t.cycleP50)
            .arg(t.cycleP99);
}

// Figures 1 and 2: our pair both ways, the blocking and the spinning reference
// pair, in turn; the median of each.
void throughput(const Link &link, const Source &source, const QString &dir, int repeat)
{
    static const char *const kWays[] = {"client sends", "server sends"};
    QList<Series> ours(g_variants.size() * 2);
    Series ref, spinRef;
    for (int i = 0; i < repeat; ++i) {
        for (qsizetype v = 0; v < g_variants.size(); ++v) {
            for (int way = 0; way < 2; ++way) {
                const Transfer t = transferOurs(link, source, dir + QStringLiteral("/received-ours"), nullptr, nullptr,
                                                nullptr, nullptr, g_variants[v], way == 1);
                progress(QStringLiteral("%1 run %2/%3: %4, %5: %6")
                                 .arg(link.name)
                                 .arg(i + 1)
                                 .arg(repeat)
                                 .arg(g_variants[v].label, QLatin1String(kWays[way]), describe(t)));
                ours[v * 2 + way].add(t);
            }
        }
        Transfer t = transferReference(link, source, dir + QStringLiteral("/received-ref"));
        progress(QStringLiteral("%1 run %2/%3: blocking reference %4")
                         .arg(link.name)
                         .arg(i + 1)
                         .arg(repeat)
                         .arg(describe(t)));
        ref.add(t);
        t = transferReference(link, source, dir + QStringLiteral("/received-ref"), true);
        progress(QStringLiteral("%1 run %2/%3: spinning reference %4")
                         .arg(link.name)
                         .arg(i + 1)
                         .arg(repeat)
                         .arg(describe(t)));
        spinRef.add(t);
    }
    const double mb = double(source.size) / 1e6;
    const double per100 = double(100 * kMiB) / double(source.size);
    const double refCpu = median(ref.cpu) * per100;
    row(QStringLiteral("blocking reference: throughput"), QStringLiteral("MB/s"), QStringLiteral("-"),
        fmt(mb / median(ref.time), 1));
    row(QStringLiteral("blocking reference: CPU, both sides"), QStringLiteral("s/100 MiB"), QStringLiteral("-"),
        fmt(refCpu, 2));
    row(QStringLiteral("spinning reference: throughput"), QStringLiteral("MB/s"), QStringLiteral("-"),
        fmt(mb / median(spinRef.time), 1));
    row(QStringLiteral("spinning reference: CPU, both sides"), QStringLiteral("s/100 MiB"), QStringLiteral("-"),
        fmt(median(spinRef.cpu) * per100, 2));
    note(QStringLiteral("round trip p50: blocking reference %1 us, spinning reference %2 us")
                 .arg(fmt(median(ref.p50), 0), fmt(median(spinRef.p50), 0)));
    for (qsizetype v = 0; v < g_variants.size(); ++v) {
        for (int way = 0; way < 2; ++way) {
            const Series &o = ours[v * 2 + way];
            const QString prefix = (v == 0 ? QString() : g_variants[v].label + QStringLiteral(", "))
                    + QLatin1String(kWays[way]) + QStringLiteral(": ");
            const double ratio = median(o.time) / median(ref.time);
            const double spinRatio = median(o.time) / median(spinRef.time);
            const double cpu = median(o.cpu) * per100;
            row(prefix + QStringLiteral("throughput"), QStringLiteral("MB/s"), fmt(mb / median(o.time), 1),
                fmt(mb / median(ref.time), 1));
            row(prefix + QStringLiteral("time / blocking reference"), QStringLiteral("ratio"), fmt(ratio, 2), QString(),
                QStringLiteral("<= 0.70"), ratio <= 0.70);
            row(prefix + QStringLiteral("time / spinning reference"), QStringLiteral("ratio"), fmt(spinRatio, 2),
                QString(), QStringLiteral("<= 1.6"), spinRatio <= 1.6);
            row(prefix + QStringLiteral("CPU, both sides"), QStringLiteral("s/100 MiB"), fmt(cpu, 2), fmt(refCpu, 2),
                QStringLiteral("<= ref"), cpu <= refCpu);
            const double p99 = median(o.p99) / 1000;
            row(prefix + QStringLiteral("round trip p50 / p99"), QStringLiteral("us"),
                QStringLiteral("%1 / %2").arg(fmt(median(o.p50), 0), fmt(median(o.p99), 0)),
                QStringLiteral("%1 / %2").arg(fmt(median(ref.p50), 0), fmt(median(ref.p99), 0)),
                QStringLiteral("p99 < 5 ms"), p99 < 5);
            row(prefix + QStringLiteral("slowest round trip"), QStringLiteral("ms"), fmt(median(o.max) / 1000, 3),
                fmt(median(ref.max) / 1000, 3));
        }
    }
}

// Figure 7: a link with a delay each way. The lock-step pays one round trip per
// chunk whatever the program does; the blocking reference pair measures that
// bound on the link. The poll for answers must give up here: the CPU of our pair
// as built against the same binary with TANDEM_NO_SPIN=1.
void delayed(const Source &source, const QString &dir, int repeat, int delayMs)
{
    DelayLink delay;
    QString why;
    if (!delay.setUp(delayMs, dir, &why)) {
        note(QStringLiteral("skipped: %1").arg(why));
        return;
    }
    const Link link = delay.link();
    Variant noSpin = g_variants.first();
    noSpin.label = QStringLiteral("no-spin");
    noSpin.env << QStringLiteral("TANDEM_NO_SPIN=1");
    Series ours, plain, ref;
    for (int i = 0; i < repeat; ++i) {
        Transfer t = transferOurs(link, source, dir + QStringLiteral("/received-ours"));
        progress(QStringLiteral("delay run %1/%2: ours %3").arg(i + 1).arg(repeat).arg(describe(t)));
        ours.add(t);
        t = transferOurs(link, source, dir + QStringLiteral("/received-ours"), nullptr, nullptr, nullptr, nullptr,
                         noSpin);
        progress(QStringLiteral("delay run %1/%2: ours, no spin %3").arg(i + 1).arg(repeat).arg(describe(t)));
        plain.add(t);
        t = transferReference(link, source, dir + QStringLiteral("/received-ref"));
        progress(QStringLiteral("delay run %1/%2: blocking reference %3").arg(i + 1).arg(repeat).arg(describe(t)));
        ref.add(t);
    }
    const double per100 = double(100 * kMiB) / double(source.size);
    const double chunks = std::ceil(double(source.size + 1) / 2040.0);
    const double bound = median(ref.time);
    const double ratio = median(ours.time) / bound;
    const double cpu = median(ours.cpu) * per100, cpuPlain = median(plain.cpu) * per100;
    row(QStringLiteral("round-trip bound (blocking reference)"), QStringLiteral("s"), QStringLiteral("-"),
        fmt(bound, 3));
    note(QStringLiteral("%1 round trips of %2 ms each (reference p50 %3 ms)")
                 .arg(chunks, 0, 'f', 0)
                 .arg(fmt(bound / chunks * 1000, 3), fmt(median(ref.p50) / 1000, 3)));
    row(QStringLiteral("ours: time / bound"), QStringLiteral("ratio"), fmt(ratio, 3), QString(),
        QStringLiteral("<= 1.05"), ratio <= 1.05);
    row(QStringLiteral("ours, no spin: time / bound"), QStringLiteral("ratio"), fmt(median(plain.time) / bound, 3),
        QString());
    row(QStringLiteral("ours: CPU, both sides"), QStringLiteral("s/100 MiB"), fmt(cpu, 2),
        fmt(median(ref.cpu) * per100, 2), QStringLiteral("<= no-spin"), cpu <= cpuPlain * 1.10);
    row(QStringLiteral("ours, no spin (TANDEM_NO_SPIN=1): the same"), QStringLiteral("s/100 MiB"), fmt(cpuPlain, 2),
        QString());
    note(QStringLiteral("spin / no spin: %1 (within 10 % counts as not above)").arg(fmt(cpu / cpuPlain, 3)));
}

// Figure 3: an offer left unanswered, and a pair with nothing to do.
void waiting(const Source &source, const QString &dir)
{
    const Link loopback{QStringLiteral("loopback"), {}, {}};
    {
        progress(QStringLiteral("idle: an offer unanswered for 5 s"));
        OurPair pair(loopback, QStringLiteral("ours-wait"));
        pair.server->send(QStringLiteral("save ") + dir + QStringLiteral("/never"));
        pair.server->send(QStringLiteral("ask-delay 5000 no"));
        pair.client->send(QStringLiteral("send ") + source.path);
        const Event declined = pair.client->expect("declined", 20000);
        const double wall = double(declined.num("t1") - declined.num("t0")) / 1e3;
        const double share = double(declined.num("cpu")) / wall * 100;
        row(QStringLiteral("offering side, offer unanswered %1 s").arg(fmt(wall / 1e6, 1)),
            QStringLiteral("% of a core"), fmt(share, 3), QStringLiteral("-"), QStringLiteral("< 1"), share < 1);
    }
    {
        progress(QStringLiteral("idle: a connected pair for 5 s"));
        OurPair pair(loopback, QStringLiteral("ours-idle"));
        pair.server->send(QStringLiteral("idle 5000"));
        pair.client->send(QStringLiteral("idle 5000"));
        const Event s = pair.server->expect("idle", 20000);
        const Event c = pair.client->expect("idle", 20000);
        const double share =
                (double(s.num("cpu")) / double(s.num("wall")) + double(c.num("cpu")) / double(c.num("wall"))) * 100;
        row(QStringLiteral("connected idle pair, both sides, 5 s"), QStringLiteral("% of a core"), fmt(share, 3),
            QStringLiteral("-"), QStringLiteral("< 1"), share < 1);
    }
}

// Figure 4: the growth of each side's resident memory during a long transfer.
void memory(const Source &source, const QString &dir)
{
    progress(QStringLiteral("memory: %1 MiB transfer").arg(source.size / kMiB));
    const Link loopback{QStringLiteral("loopback"), {}, {}};
    Event serverMark, clientMark, sent, received;
    transferOurs(loopback, source, dir + QStringLiteral("/received-memory"), &serverMark, &clientMark, &sent,
                 &received);
    const double sender = double(sent.num("hwm") - clientMark.num("rss")) / 1024;
    const double receiver = double(received.num("hwm") - serverMark.num("rss")) / 1024;
    if (!serverMark.num("reset") || !clientMark.num("reset"))
        note(QStringLiteral("the peak could not be reset after connecting; it includes the start"));
    row(QStringLiteral("sending side, peak minus after connecting"), QStringLiteral("MiB"), fmt(sender, 1),
        QStringLiteral("-"), QStringLiteral("< 20"), sender < 20);
    row(QStringLiteral("receiving side, the same"), QStringLiteral("MiB"), fmt(receiver, 1), QStringLiteral("-"),
        QStringLiteral("< 20"), receiver < 20);
    note(QStringLiteral("after connecting: sender %1 MiB, receiver %2 MiB resident")
                 .arg(fmt(double(clientMark.num("rss")) / 1024, 1), fmt(double(serverMark.num("rss")) / 1024, 1)));
}

// Figure 6: chat lines one at a time, each answered before the next goes.
void chat(int lines)
{
    progress(QStringLiteral("chat: %1 lines").arg(lines));
    const Link loopback{QStringLiteral("loopback"), {}, {}};
    OurPair pair(loopback, QStringLiteral("ours-chat"));
    pair.client->send(QStringLiteral("chat %1").arg(lines));
    const Event back = pair.client->expect("chat-done", 300000);
    pair.server->send(QStringLiteral("chat-report"));
    const Event there = pair.server->expect("chat", 10000);
    row(QStringLiteral("chat line to the peer's transcript, median"), QStringLiteral("ms"),
        fmt(double(there.num("p50")) / 1000, 3), QStringLiteral("-"));
    row(QStringLiteral("the same, 99th percentile"), QStringLiteral("ms"), fmt(double(there.num("p99")) / 1000, 3),
        QStringLiteral("-"));
    note(QStringLiteral("%1 lines there and %2 answers back (median %3 ms)")
                 .arg(there.num("n"))
                 .arg(back.num("n"))
                 .arg(fmt(double(back.num("p50")) / 1000, 3)));
}

// Figure 5: a sparse file past 4 GiB.
void large(const QString &dir, qint64 size)
{
    progress(QStringLiteral("large: %1 GiB sparse file").arg(double(size) / (1024.0 * kMiB)));
    Source source{dir + QStringLiteral("/sparse.bin"), size, {}};
    {
        QFile file(source.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(size))
            fail(QStringLiteral("cannot make %1").arg(source.path));
        // One byte near each end, so that the hash sees the order of the chunks.
        file.seek(0);
        file.write("A", 1);
        file.seek(size - 1);
        file.write("Z", 1);
    }
    source.hash = fileHash(source.path);
    const Link loopback{QStringLiteral("loopback"), {}, {}};
    const Transfer t = transferOurs(loopback, source, dir + QStringLiteral("/received-sparse"));
    QFile::remove(source.path);
    row(QStringLiteral("%1 GiB sparse file, same SHA-256").arg(double(size) / (1024.0 * kMiB)), QStringLiteral("MB/s"),
        fmt(double(size) / 1e6 / t.seconds, 1), QStringLiteral("-"), QStringLiteral("same hash"), true);
    note(QStringLiteral("took %1 s").arg(fmt(t.seconds, 1)));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    g_binDir = QCoreApplication::applicationDirPath();

    int repeat = 3;
    QStringList peerEnv, variants;
    qint64 sizeMiB = 256;
    qint64 memoryMiB = 1024;
    bool withLarge = false;
    QString baseDir;
    QStringList only = {"loopback", "veth", "delay", "idle", "memory", "chat"};
    qint64 delayMiB = 4;
    int delayMs = 1;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString value = args.value(i + 1);
        if (a == QLatin1String("--repeat")) {
            repeat = std::max(1, value.toInt());
            ++i;
        } else if (a == QLatin1String("--size-mib")) {
            sizeMiB = value.toLongLong();
            ++i;
        } else if (a == QLatin1String("--memory-mib")) {
            memoryMiB = value.toLongLong();
            ++i;
        } else if (a == QLatin1String("--delay-mib")) {
            delayMiB = value.toLongLong();
            ++i;
        } else if (a == QLatin1String("--delay-ms")) {
            delayMs = std::max(1, value.toInt());
            ++i;
        } else if (a == QLatin1String("--only")) {
            only = value.split(u',');
            ++i;
        } else if (a == QLatin1String("--dir")) {
            baseDir = value;
            ++i;
        } else if (a == QLatin1String("--peer-env")) {
            peerEnv << value;
            ++i;
        } else if (a == QLatin1String("--variant")) {
            variants << value;
            ++i;
        } else if (a == QLatin1String("--large")) {
            withLarge = true;
        } else {
            fprintf(stderr,
                    "usage: tandem_bench [--repeat N] [--size-mib N] [--memory-mib N] [--delay-mib N] [--delay-ms N] "
                    "[--only LIST] [--large] "
                    "[--dir DIR] [--peer-env NAME=VALUE] [--variant BINDIR[,NAME=VALUE...]]\n");
            return 2;
        }
    }
    g_variants.append({QStringLiteral("ours"), g_binDir + QStringLiteral("/tandem_bench_peer"), peerEnv});
    // --variant BINDIR[,NAME=VALUE...]: another build of the peer, measured beside ours.
    for (const QString &spec : variants) {
        QStringList parts = spec.split(u',');
        const QString bin = parts.takeFirst();
        g_variants.append({QStringLiteral("variant %1").arg(g_variants.size()),
                           bin + QStringLiteral("/tandem_bench_peer"), parts});
        progress(QStringLiteral("variant %1 = %2").arg(g_variants.size() - 1).arg(spec));
    }
    if (withLarge && !only.contains(QLatin1String("large")))
        only << QStringLiteral("large");

    QTemporaryDir work(baseDir.isEmpty() ? QDir::tempPath() + QStringLiteral("/tandem-bench-XXXXXX")
                                         : baseDir + QStringLiteral("/tandem-bench-XXXXXX"));
    if (!work.isValid()) {
        fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    const QString dir = work.path();
    g_logDir = dir;
    int failures = 0;
    auto figure = [&](const QString &title, const std::function<void()> &body) {
        heading(title);
        try {
            body();
        } catch (const Failure &e) {
            ++failures;
            note(QStringLiteral("FAILED: %1").arg(QString::fromStdString(e.what())));
            progress(QStringLiteral("FAILED: %1").arg(QString::fromStdString(e.what())));
            const QStringList logs = QDir(dir).entryList({QStringLiteral("*.log")});
            for (const QString &log : logs) {
                QFile f(dir + u'/' + log);
                if (f.open(QIODevice::ReadOnly) && f.size() > 0)
                    fprintf(stderr, "--- %s\n%s\n", qPrintable(log), f.readAll().right(2000).constData());
            }
        }
    };

    Source source{dir + QStringLiteral("/random.bin"), sizeMiB * kMiB, {}};
    if (only.contains(QLatin1String("loopback")) || only.contains(QLatin1String("veth"))
        || only.contains(QLatin1String("idle"))) {
        progress(QStringLiteral("making %1 MiB of random bytes").arg(sizeMiB));
        makeRandomFile(source.path, source.size);
        source.hash = fileHash(source.path);
    }

    if (only.contains(QLatin1String("loopback")))
        figure(QStringLiteral("1. Loopback, %1 MiB random file").arg(sizeMiB), [&] {
            throughput(Link{QStringLiteral("loopback"), {}, {}}, source, dir, repeat);
        });
    if (only.contains(QLatin1String("veth")))
        figure(QStringLiteral("2. veth pair between two network namespaces, MTU 1500, %1 MiB").arg(sizeMiB), [&] {
            if (geteuid() != 0) {
                note(QStringLiteral("skipped: making network namespaces needs root"));
                return;
            }
            VethLink veth;
            QString why;
            if (!veth.setUp(&why)) {
                note(QStringLiteral("skipped: %1").arg(why));
                return;
            }
            throughput(veth.link(), source, dir, repeat);
        });
    if (only.contains(QLatin1String("idle")))
        figure(QStringLiteral("3. Waiting"), [&] { waiting(source, dir); });
    if (only.contains(QLatin1String("memory")))
        figure(QStringLiteral("4. Memory during a %1 MiB transfer").arg(memoryMiB), [&] {
            Source big{dir + QStringLiteral("/random-big.bin"), memoryMiB * kMiB, {}};
            progress(QStringLiteral("making %1 MiB of random bytes").arg(memoryMiB));
            makeRandomFile(big.path, big.size);
            big.hash = fileHash(big.path);
            memory(big, dir);
            QFile::remove(big.path);
        });
    if (only.contains(QLatin1String("large")))
        figure(QStringLiteral("5. Large file"), [&] { large(dir, 5 * 1024 * kMiB); });
    else
        figure(QStringLiteral("5. Large file"), [&] { note(QStringLiteral("not run: give --large (takes minutes)")); });
    if (only.contains(QLatin1String("chat")))
        figure(QStringLiteral("6. Chat latency, 1000 lines"), [&] { chat(1000); });

    if (only.contains(QLatin1String("delay")))
        figure(QStringLiteral("7. A link with %1 ms of delay each way (VDE hub and wirefilter), MTU 1500, %2 MiB")
                       .arg(delayMs)
                       .arg(delayMiB),
               [&] {
                   if (geteuid() != 0) {
                       note(QStringLiteral("skipped: making network namespaces needs root"));
                       return;
                   }
                   Source small{dir + QStringLiteral("/random-small.bin"), delayMiB * kMiB, {}};
                   makeRandomFile(small.path, small.size);
                   small.hash = fileHash(small.path);
                   delayed(small, dir, repeat, delayMs);
                   QFile::remove(small.path);
               });
    printTable();
    return failures == 0 ? 0 : 1;
}
