#pragma once

// What the benchmark's scenarios are made of: the processes of a run and their
// event lines, the links between the two sides, the files sent and their hashes,
// one transfer through our pair or the reference pair, medians, and the table of
// figures. Only the driver includes it.

#include "BenchUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTcpServer>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

#include <sys/random.h>
#include <unistd.h>

namespace harness {

constexpr qint64 kMiB = qint64(1024) * 1024;

// Thrown by fail(). It and Unavailable are siblings, so a handler for one does not catch the
// other.
struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// This machine cannot run the scenario: it is skipped, not failed.
struct Unavailable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const QString &what)
{
    throw Failure(what.toStdString());
}

// Goes to stderr, which keeps stdout for the table.
inline void progress(const QString &text)
{
    fprintf(stderr, "[bench] %s\n", qPrintable(text));
}

inline QString fmt(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// ---- processes ----

// One line of a peer's output: a verb and key=value fields.
struct Event
{
    QByteArray verb;
    QMap<QByteArray, QByteArray> fields;
    // A missing field fails the scenario instead of passing as a measured 0.
    qint64 num(const char *key) const
    {
        if (!fields.contains(key))
            fail(QStringLiteral("no %1 in %2 line").arg(QLatin1String(key), QString::fromLatin1(verb)));
        return fields.value(key).toLongLong();
    }
};

// Set these before the first Proc, Link or transfer, because paths are built from them at the time
// of use. g_peerEnv is the default for our pair; the reference pair runs without it.
inline QString g_logDir, g_binDir;
inline QStringList g_peerEnv;

// A process run by the driver: commands to its standard input, events from its output.
class Proc
{
public:
    // outputFile: the process's standard output goes there, unread, so that a
    // process that prints a line per file never waits for the driver.
    Proc(const QString &name, QString program, QStringList args, const QString &ns, const QStringList &env = {},
         const QString &outputFile = {})
        : m_name(name)
    {
        if (!outputFile.isEmpty())
            m_process.setStandardOutputFile(outputFile);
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
        // Pushes the bytes into the pipe here, without relying on a running event loop.
        m_process.waitForBytesWritten(1000);
    }

    // The next event of this verb; an error or a notice to the user fails the scenario.
    Event expect(const char *verb, int timeoutMs)
    {
        if (std::optional<Event> event = next({verb}, timeoutMs))
            return *event;
        fail(QStringLiteral("%1: no \"%2\" (see %1.log)").arg(m_name, QLatin1String(verb)));
    }

    // The next event of one of these verbs, or nothing within the time (or once the
    // process has ended); events of other verbs are passed over.
    std::optional<Event> next(std::initializer_list<const char *> verbs, int timeoutMs)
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
                if (std::any_of(verbs.begin(), verbs.end(), [&](const char *verb) { return event.verb == verb; }))
                    return event;
                if (event.verb == "error" || event.verb == "inform")
                    fail(QStringLiteral("%1: %2").arg(m_name, QString::fromUtf8(line)));
            }
            const int64_t left = (deadline - bench::nowNs()) / 1000000;
            if (left <= 0 || (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0))
                return std::nullopt;
            m_process.waitForReadyRead(int(std::min<int64_t>(left, 200)));
        }
    }

    // Until the process ends by itself; its exit status.
    int waitExit(int timeoutMs)
    {
        if (!m_process.waitForFinished(timeoutMs))
            fail(QStringLiteral("%1 did not end (see %1.log)").arg(m_name));
        return m_process.exitCode();
    }

    // Asks first, with "quit" and then the end of input, and kills after 5 seconds. Once the
    // process has ended a further call does nothing, so the destructor may follow an explicit
    // stop.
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

inline quint16 freePort()
{
    QTcpServer server;
    // With no port given, the system picks one. The socket closes on return, which leaves the
    // number for the peer to bind.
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

    // On loopback a second call may give another number, so ask once and hand the same value to
    // both sides.
    quint16 port() const { return serverNs.isEmpty() ? freePort() : quint16(4050); }
    ~Link()
    {
        // serverNs is set only after "up" succeeded, so neither loopback nor a failed make() runs
        // "down".
        if (!serverNs.isEmpty())
            netns({"down", m_id, m_dir});
    }

    // kind: veth, or delay with its milliseconds; a link that cannot be made
    // throws Unavailable.
    static std::unique_ptr<Link> make(const QString &kind, const QStringList &args = {})
    {
        auto link = std::make_unique<Link>();
        // Kind "veth" in process 4321 gives "tdveth-4321", with "-s" and "-c" added for the two
        // namespaces. The process id keeps parallel runs apart, but two links of one kind in the
        // same process would share the name, so the first must be gone before the second is made.
        link->m_id = QStringLiteral("td%1-%2").arg(kind).arg(getpid());
        link->m_dir = g_logDir + u'/' + link->m_id;
        const QString why = netns(QStringList{"up", link->m_id, kind} + args + QStringList{link->m_dir});
        if (!why.isNull())
            throw Unavailable(why.toStdString());
        link->name = kind;
        link->serverNs = link->m_id + QStringLiteral("-s");
        link->clientNs = link->m_id + QStringLiteral("-c");
        // Clients connect to this address, so it has to be the one the script gives the server's
        // end.
        link->address = QStringLiteral("198.18.0.1");
        return link;
    }

private:
    // Null when it went well, else the script's last words.
    static QString netns(const QStringList &args)
    {
        QProcess p;
        // Merged, so that a message on stderr can be the last line that is returned.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(TANDEM_BENCH_SOURCE "/netns.sh"), args);
        p.waitForFinished(30000);
        const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
        // Callers test for null, not for empty. That is why a script that fails silently gets a
        // made-up message below.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return QString();
        return output.isEmpty() ? QStringLiteral("netns.sh %1 failed").arg(args.join(u' ')) : output.section(u'\n', -1);
    }

    QString m_id, m_dir;
};

// ---- files ----

struct Source
{
    QString path;
    qint64 size = 0;
    QByteArray hash;
};

inline QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The device is hashed as a stream, so a large file is never held in memory whole.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        fail(QStringLiteral("cannot read %1").arg(path));
    return hash.result().toHex();
}

// Random bytes, or (sparse) a hole with one byte near each end, so that the hash
// sees the order of the chunks.
inline Source makeFile(const QString &path, qint64 size, bool sparse = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot create %1").arg(path));
    if (sparse) {
        // Growing the file leaves the write position at 0, where the "A" goes. The "Z" lands on
        // the last byte, so a sparse file needs at least 2 bytes to hold both.
        file.resize(size);
        file.write("A", 1);
        file.seek(size - 1);
        file.write("Z", 1);
    }
    QByteArray block(int(kMiB), Qt::Uninitialized);
    // The last block shrinks to what remains: 2.5 MiB is written as 1, 1 and 0.5 MiB, and size 0
    // writes nothing.
    for (qint64 done = 0; !sparse && done < size; done += block.size()) {
        block.resize(int(std::min<qint64>(kMiB, size - done)));
        // getrandom may return fewer bytes than asked, and the loop continues from there. An error
        // return of -1 counts as 0 bytes and is tried again.
        for (qsizetype got = 0; got < block.size();)
            got += std::max<ssize_t>(0, getrandom(block.data() + got, size_t(block.size() - got), 0));
        file.write(block);
    }
    // Closing flushes what is still buffered, so that the hash below reads the complete file from
    // disk.
    file.close();
    return {path, size, fileHash(path)};
}

inline void checkReceived(const Source &source, const QString &received)
{
    // The size goes first because it is cheap and tells more than a differing hash. A file that is
    // not there counts as 0 bytes.
    const qint64 size = QFileInfo(received).size();
    if (size != source.size)
        fail(QStringLiteral("%1 arrived with %2 of %3 bytes").arg(received).arg(size).arg(source.size));
    if (fileHash(received) != source.hash)
        fail(QStringLiteral("%1 arrived with another hash").arg(received));
    // Removed after a match, so that a later run under the same name cannot pass with this file. A
    // mismatch leaves it in place.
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

// The start comes from one process and the end from the other, which works because they share a
// clock. With t0=1000000000 and t1=3500000000 the result is 2.5 s; CPU times of 400000 and 600000
// us add up to 1 s. The values are positional and must keep the order of Transfer's members.
inline Transfer fromEvents(const Event &sent, const Event &received)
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

inline QString describe(const Transfer &t)
{
    return QStringLiteral("%1 s (cpu %2 s, round trip p50 %3 us, p99 %4 us)")
            .arg(fmt(t.seconds, 3), fmt(t.cpu, 2), fmt(t.p50, 0), fmt(t.p99, 0));
}

// Two seconds per whole MiB, but at least 120: 10 MiB gets 120 s and 100 MiB gets 200 s.
inline int transferTimeoutMs(const Source &source)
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
        // Both sides are started before either is waited for, since neither can connect alone.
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
inline Transfer transferOurs(const Link &link, const Source &source, bool serverSends = false, bool mark = false,
                             const QStringList &env = g_peerEnv)
{
    Pair pair(link, QStringLiteral("ours-") + link.name, env);
    Proc &sender = serverSends ? *pair.server : *pair.client;
    Proc &receiver = serverSends ? *pair.client : *pair.server;
    const QString save = g_logDir + QStringLiteral("/received-ours");
    // The receiver needs its path before the offer goes out, because it answers without a user.
    receiver.send(QStringLiteral("save ") + save);
    Event serverMark, clientMark;
    // Both marks are in before the offer, so they describe the connected pair before the transfer.
    if (mark) {
        pair.server->send(QStringLiteral("mark"));
        pair.client->send(QStringLiteral("mark"));
        serverMark = pair.server->expect("mark", 5000);
        clientMark = pair.client->expect("mark", 5000);
    }
    sender.send(QStringLiteral("send ") + source.path);
    // Each process has its own pipe, so a "received" that comes early simply waits there until it
    // is read.
    const Event sent = sender.expect("sent", transferTimeoutMs(source));
    const Event received = receiver.expect("received", transferTimeoutMs(source));
    // Both processes are stopped before the check, so neither still writes to the file.
    pair.server->stop();
    pair.client->stop();
    checkReceived(source, save);
    Transfer t = fromEvents(sent, received);
    t.serverMark = serverMark;
    t.clientMark = clientMark;
    return t;
}

// The reference pair; spin: both sides poll for the next message instead of sleeping.
inline Transfer transferReference(const Link &link, const Source &source, bool spin = false)
{
    const QString tag = QStringLiteral("ref-") + link.name + (spin ? QStringLiteral("-spin") : QString());
    const QString port = QString::number(link.port());
    const QString save = g_logDir + QStringLiteral("/received-ref");
    const QStringList extra = spin ? QStringList{QStringLiteral("--spin")} : QStringList{};
    Proc receiver(tag + "-receive", g_binDir + "/tandem_ref_receive",
                  QStringList{"--port", port, "--save", save} + extra, link.serverNs);
    // The sender is started only once the receiver listens, so its connection finds an open port.
    // The file always goes from the client side to the server side here.
    receiver.expect("listening", 10000);
    Proc sender(tag + "-send", g_binDir + "/tandem_ref_send",
                QStringList{"--host", link.address, "--port", port, "--file", source.path} + extra, link.clientNs);
    const Event sent = sender.expect("sent", transferTimeoutMs(source));
    const Event received = receiver.expect("received", transferTimeoutMs(source));
    checkReceived(source, save);
    return fromEvents(sent, received);
}

// Takes a copy because it sorts. 3, 1, 2, 10 gives 2.5, the mean of the middle two; an empty list
// gives 0.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Runs of one kind, alternated with the others; their medians.
struct Series
{
    QList<Transfer> runs;
    // Called with a member such as &Transfer::seconds. Medians are taken field by field, so two
    // figures of one series may stem from different runs.
    double operator()(double Transfer::*field) const
    {
        QList<double> values;
        for (const Transfer &t : runs)
            values << t.*field;
        return median(values);
    }
};

// ---- the terminal peer ----

inline QString cliPath()
{
    return g_binDir + QStringLiteral("/../cli/tandem-cli");
}

inline bool ip(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A network namespace of its own with loopback up, so that a run has port 4050 to
// itself: the terminal peer always listens there.
struct Netns
{
    QString name;
    Netns()
    {
        static int count = 0;
        name = QStringLiteral("tdsm%1-%2").arg(getpid()).arg(++count);
        if (!ip({"netns", "add", name}) || !ip({"-n", name, "link", "set", "lo", "up"}))
            throw Unavailable("no network namespace here (run as root)");
    }
    ~Netns() { ip({"netns", "del", name}); }
    Netns(const Netns &) = delete;
    Netns &operator=(const Netns &) = delete;

    // Until something listens on port 4050 in it.
    void waitListening(int timeoutMs) const
    {
        const int64_t deadline = bench::nowNs() + int64_t(timeoutMs) * 1000000;
        while (bench::nowNs() < deadline) {
            QProcess p;
            p.start(QStringLiteral("ip"), {"netns", "exec", name, "ss", "-Hltn", "sport = :4050"});
            if (p.waitForFinished(5000) && !p.readAllStandardOutput().trimmed().isEmpty())
                return;
            usleep(2000);
        }
        fail(QStringLiteral("nothing listens on 4050 in %1").arg(name));
    }
};

// A folder of count random files of size bytes each, and their hashes by name.
struct Folder
{
    QString path;
    QMap<QString, QByteArray> hashes;
};

inline Folder makeFolder(const QString &path, int count, qint64 size)
{
    Folder folder{path, {}};
    QDir().mkpath(path);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0'));
        folder.hashes.insert(name, makeFile(path + u'/' + name, size).hash);
    }
    return folder;
}

// Every file of the folder arrived in into, byte for byte; into is emptied.
inline void checkFolder(const Folder &folder, const QString &into)
{
    QDir dir(into);
    for (auto it = folder.hashes.cbegin(); it != folder.hashes.cend(); ++it) {
        const QString received = dir.filePath(it.key());
        if (!QFileInfo::exists(received))
            fail(QStringLiteral("%1 did not arrive").arg(received));
        if (fileHash(received) != it.value())
            fail(QStringLiteral("%1 arrived with another hash").arg(received));
    }
    dir.removeRecursively();
}

// tandem-cli as the Server, taking every file into a folder until its peer leaves;
// quiet: its summary lines go to its log, unread.
inline std::unique_ptr<Proc> cliReceiver(const Netns &ns, const QString &tag, const QString &into, bool quiet = false)
{
    QDir().mkpath(into);
    const QString name = tag + QStringLiteral("-listen");
    auto proc = std::make_unique<Proc>(
            name, cliPath(), QStringList{"--nick", "L", "listen", "--no-announce", "receive", "--yes", "--to", into},
            ns.name, QStringList{}, quiet ? g_logDir + u'/' + name + QStringLiteral(".out") : QString());
    ns.waitListening(10000);
    return proc;
}

// The number in a summary line's key=value, which may have decimals.
inline double decimal(const Event &event, const char *key)
{
    bool ok = false;
    const double value = event.fields.value(key).toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("no %1 in %2 line").arg(QLatin1String(key), QString::fromLatin1(event.verb)));
    return value;
}

// ---- the table ----

struct Row
{
    // verdict also marks the kind of row: "#" is a heading and "!" a note, and both use the label
    // alone.
    QString label, unit, ours, reference, target, verdict;
};
inline QList<Row> g_rows;

inline void heading(const QString &text)
{
    g_rows.append({text, {}, {}, {}, {}, QStringLiteral("#")});
}
inline void note(const QString &text)
{
    g_rows.append({text, {}, {}, {}, {}, QStringLiteral("!")});
}
inline void row(const QString &label, const QString &unit, const QString &ours, const QString &reference,
                const QString &target = QStringLiteral("-"), std::optional<bool> met = std::nullopt)
{
    // Without a value for met the verdict stays empty, which means the figure is reported but not
    // judged.
    g_rows.append({label, unit, ours, reference, target,
                   met ? (*met ? QStringLiteral("met") : QStringLiteral("MISSED")) : QString()});
}

inline void printTable()
{
    printf("\n%-44s %-12s %12s %12s  %-10s %s\n", "figure", "unit", "ours", "reference", "target", "");
    printf("%s\n", QByteArray(100, '-').constData());
    // Figure rows are indented by 2 and their label is 42 wide, which together match the 44 of the
    // header and keep the columns aligned.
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

} // namespace harness
