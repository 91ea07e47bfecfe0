// One copy of the program in one role, run by the benchmark's driver: the real
// Program and Peer window, with the user's part played by commands on standard
// input, and what happened written as one line per event on standard output.
//
//   tandem_bench_peer --role server|client --port N [--host ADDRESS] [--nick NAME]
//
// Commands: mark | save PATH | ask-delay MS yes|no | admit-delay MS yes|no |
//           send PATH | send-list N PATH | idle MS | chat N | chat-spaced N MS |
//           chat-report | quit
// (ask-delay and admit-delay may come before the connection stands.)
#include "BenchCommands.h"
#include "BenchDialogs.h"
#include "BenchUtil.h"

#include "adapters/EventLoop.h"
#include "core/Rendezvous.h"
#include "core/Session.h"
#include "desktop/ConnectModel.h"
#include "desktop/PeerWindow.h"
#include "desktop/Program.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTimer>

#include <cstdarg>
#include <unistd.h>

namespace {

// The driver waits for these lines through a pipe, where output is block-buffered by default; the
// flush lets each one out at once.
void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
}

// A command starts something and a later signal ends it: startSend(), startList() and
// startReceive() note the clocks, and enabledChanged(), informed() or the end of a transfer prints
// the figures. The three share m_t0 and m_cpu0, so only one of them can be measured at a time.
class BenchPeer : public QObject
{
public:
    BenchPeer(Program &program, BenchDialogs &dialogs, bool server, const QString &host, const QString &nick)
        : m_program(program)
        , m_dialogs(dialogs)
    {
        // Set before the program starts, so that no question or notice can come up without them.
        // The receiving side's clock begins when the offer is accepted, not when it arrives.
        m_dialogs.onAccepted = [this] { startReceive(); };
        m_dialogs.onInform = [this](const QString &text, const QString &title) { informed(text, title); };

        m_program.start();
        // The form is filled in through its model in the order a user would: name, role, the
        // address for a client, and then the connect button.
        ConnectModel *model = m_program.connectModel();
        model->editNickname(nick);
        if (server) {
            model->chooseServer();
        } else {
            model->chooseClient();
            model->editAddress(host);
        }
        model->connectNow();

        // Only until the greetings have crossed; nothing polls afterwards.
        m_waitConnected.setInterval(5);
        connect(&m_waitConnected, &QTimer::timeout, this, [this] { checkConnected(); });
        m_waitConnected.start();

        m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_stdin, &QSocketNotifier::activated, this, [this] { readCommands(); });
    }

protected:
    // The window's controls are enabled again when a transfer is over, and that change is the
    // signal for the end of a measurement. Returning false lets the event go on to the widget,
    // which needs it too.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_peer && watched == m_peer->controls() && event->type() == QEvent::EnabledChange)
            enabledChanged(m_peer->takesInput());
        return false;
    }

private:
    void checkConnected()
    {
        PeerWindow *peer = m_program.activePeer();
        // The peer's greeting has been handled.
        if (!peer || peer->session()->bytesHandled() == 0)
            return;
        // Stopped before the wiring below, which must happen once: a second tick would connect the
        // same signals again and count each line and each move twice.
        m_waitConnected.stop();
        m_peer = peer;
        m_peer->controls()->installEventFilter(this);
        connect(m_peer->session(), &Session::progressChanged, this, [this](qint64 done) { moved(done); });
        connect(m_peer->findChild<QPlainTextEdit *>(QStringLiteral("txtChat")), &QPlainTextEdit::textChanged, this,
                [this] { transcriptChanged(); });
        // Comes last, when m_peer is set and the handlers stand, so a command sent in answer to
        // this line is not turned away as "not connected".
        say("connected rss=%lld", (long long)bench::statusKb("VmRSS"));
    }

    // A false result ends the process with the status that was filled in. Empty lines are dropped
    // here and never reach command().
    void readCommands()
    {
        int status = 0;
        const auto take = [this](const QByteArray &line) {
            if (!line.isEmpty())
                command(QString::fromUtf8(line));
        };
        if (!bench::readCommands(m_input, take, &status))
            QCoreApplication::exit(status); // the driver is gone
    }

    void command(const QString &line)
    {
        // Split at the first space only, so a path may contain spaces: "send /tmp/a b.bin" gives
        // the verb "send" and the rest "/tmp/a b.bin". A line without a space has an empty rest.
        const qsizetype space = line.indexOf(u' ');
        const QString verb = line.left(space < 0 ? line.size() : space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1);
        if (verb == QLatin1String("quit")) {
            QCoreApplication::exit(0);
        } else if (verb == QLatin1String("ask-delay") || verb == QLatin1String("admit-delay")) {
            // The next question of that kind stays open this long, then gets this answer.
            const QStringList words = rest.split(u' ');
            const int delayMs = words.value(0).toInt();
            // Anything but "no" counts as yes, a missing word included.
            const Dialogs::Answer answer = words.value(1) == QLatin1String("no") ? Dialogs::No : Dialogs::Yes;
            if (verb == QLatin1String("ask-delay")) {
                m_dialogs.askDelayMs = delayMs;
                m_dialogs.answer = answer;
            } else {
                m_dialogs.admitDelayMs = delayMs;
                m_dialogs.admission = answer;
            }
        } else if (!m_peer) {
            // The verbs below this point use m_peer, which is null until checkConnected() has
            // found the window.
            say("error not connected");
        } else if (verb == QLatin1String("mark")) {
            const bool reset = bench::resetPeakRss();
            say("mark rss=%lld reset=%d", (long long)bench::statusKb("VmRSS"), int(reset));
        } else if (verb == QLatin1String("save")) {
            // Also the file whose size enabledChanged() reports once the transfer has ended.
            m_dialogs.savePath = rest;
        } else if (verb == QLatin1String("send")) {
            startSend(rest);
        } else if (verb == QLatin1String("idle")) {
            // Both figures are in microseconds, so the driver can divide one by the other for the
            // share of a core. The single timer is all this class adds to the idle time it
            // measures.
            const int64_t cpu0 = bench::cpuUs();
            const int64_t t0 = bench::nowNs();
            QTimer::singleShot(rest.toInt(), this, [cpu0, t0] {
                say("idle cpu=%lld wall=%lld", (long long)(bench::cpuUs() - cpu0),
                    (long long)((bench::nowNs() - t0) / 1000));
            });
        } else if (verb == QLatin1String("chat")) {
            m_chatInitiator = true;
            m_chatLeft = rest.toInt();
            m_latency = bench::Histogram();
            sendChatLine("ping", 0);
        } else if (verb == QLatin1String("chat-spaced")) {
            // Lines that nobody answers, one every MS milliseconds.
            const QStringList words = rest.split(u' ');
            m_chatInitiator = true;
            m_chatLeft = words.value(0).toInt();
            auto *timer = new QTimer(this);
            timer->setInterval(words.value(1).toInt());
            // The first line goes out after one interval, not at once. The count lives in the
            // handler itself: "chat-spaced 50 200" sends notes 0 to 49 and then reports n=50. The
            // timer is inside its own signal here, hence deleteLater().
            connect(timer, &QTimer::timeout, this, [this, timer, sent = 0]() mutable {
                sendChatLine("note", sent++);
                if (--m_chatLeft == 0) {
                    timer->deleteLater();
                    say("chat-done n=%d", sent);
                }
            });
            timer->start();
        } else if (verb == QLatin1String("send-list")) {
            // A folder's files offered in a run; said once count transfers ended.
            const qsizetype space = rest.indexOf(u' ');
            // The count comes first so that everything after the next space is the path.
            startList(rest.left(space).toInt(), rest.mid(space + 1));
        } else if (verb == QLatin1String("chat-report")) {
            // Asked of the side that did not start the chat, this gives the times of the lines on
            // their way to it.
            say("chat %s", m_latency.summary().c_str());
        } else {
            say("error unknown command %s", qPrintable(verb));
        }
    }

    void startSend(const QString &path)
    {
        // The flag and the cleared figures have to be in place before sendFile(), since moved(),
        // informed() and enabledChanged() all depend on them. The clocks are read last, to keep
        // the preparation out of the measured time.
        m_sending = true;
        m_cycle = bench::Histogram();
        m_lastMove = 0;
        m_cpu0 = bench::cpuUs();
        m_t0 = bench::nowNs();
        m_peer->presenter().setFilePath(path);
        m_peer->presenter().sendFile();
    }

    void startList(int count, const QString &path)
    {
        m_listLeft = count;
        m_cpu0 = bench::cpuUs();
        m_t0 = bench::nowNs();
        // A transfer that fails is reported and still counted, so "sent-list" comes even then. The
        // connection stays for the life of the session, and the test for m_listLeft > 0 keeps
        // transfers after the list from printing the line again.
        connect(m_peer->session(), &Session::transferEnded, this, [this](const TransferReport &report) {
            if (report.outcome != TransferReport::Outcome::Completed)
                say("error list transfer of %s did not complete", qPrintable(report.fileName));
            if (m_listLeft > 0 && --m_listLeft == 0)
                say("sent-list t0=%lld t1=%lld cpu=%lld", (long long)m_t0, (long long)bench::nowNs(),
                    (long long)(bench::cpuUs() - m_cpu0));
        });
        m_peer->session()->SendFiles({path});
    }

    void startReceive()
    {
        m_receiving = true;
        m_cpu0 = bench::cpuUs();
        m_t0 = bench::nowNs();
    }

    void enabledChanged(bool enabled)
    {
        if (!enabled)
            return;
        // The clocks are read first; the look into the memory figures and the formatting would
        // otherwise count as part of the transfer.
        const int64_t t1 = bench::nowNs();
        const int64_t cpu = bench::cpuUs() - m_cpu0;
        const long long hwm = bench::statusKb("VmHWM");
        // The phase is checked as well as the flag, because the controls being enabled does not by
        // itself say that this transfer is over.
        if (m_sending && m_peer->session()->sendPhase() == Session::SendPhase::Idle) {
            m_sending = false;
            say("sent t0=%lld t1=%lld cpu=%lld hwm=%lld %s", (long long)m_t0, (long long)t1, (long long)cpu, hwm,
                m_cycle.summary().c_str());
        } else if (m_receiving && m_peer->session()->receivePhase() == Session::ReceivePhase::Idle) {
            m_receiving = false;
            say("received t0=%lld t1=%lld cpu=%lld hwm=%lld size=%lld", (long long)m_t0, (long long)t1, (long long)cpu,
                hwm, (long long)QFileInfo(m_dialogs.savePath).size());
        }
    }

    void moved(qint64 done)
    {
        // The sender moves the bar once per acknowledged chunk: the time from one
        // move to the next is one chunk's round trip.
        if (!m_sending || done == 0)
            return;
        // The first move only sets the starting point, so n moves give n - 1 samples. Moves at
        // 5,000,000 ns and 5,180,000 ns add one sample of 180 microseconds.
        const int64_t now = bench::nowNs();
        if (m_lastMove)
            m_cycle.add((now - m_lastMove) / 1000);
        m_lastMove = now;
    }

    void informed(const QString &text, const QString &title)
    {
        // A refused offer shows up as a notice with this title. Clearing m_sending here keeps
        // enabledChanged() from reporting the same offer as sent.
        if (m_sending && title == QLatin1String("File Transfer Canceled!")) {
            m_sending = false;
            say("declined t0=%lld t1=%lld cpu=%lld", (long long)m_t0, (long long)bench::nowNs(),
                (long long)(bench::cpuUs() - m_cpu0));
            return;
        }
        // Line breaks in the notice become spaces, because one event must stay one line.
        say("inform %s: %s", qPrintable(title), qPrintable(QString(text).replace(u'\n', u' ')));
    }

    // Chat lines carry their own send time: "ping <i> <ns>", answered by "pong <i> <ns>".
    void sendChatLine(const char *word, int index)
    {
        // The line takes the road of a typed one, through the draft and the send action. Its time
        // is read as it is composed, and the other process can subtract it because both read the
        // clock of the same machine.
        m_peer->presenter().setChatDraft(
                QStringLiteral("%1 %2 %3").arg(QLatin1String(word)).arg(index).arg(bench::nowNs()));
        m_peer->presenter().sendChat();
    }

    // Runs on each change of the transcript and judges by the last line alone. A line that does
    // not have exactly three words after the tab is passed over.
    void transcriptChanged()
    {
        const int64_t now = bench::nowNs();
        QTextBlock block = m_peer->findChild<QPlainTextEdit *>(QStringLiteral("txtChat"))->document()->lastBlock();
        // When the text ends with a line break the last block is empty, and the line of interest
        // is the one before it.
        if (block.text().isEmpty())
            block = block.previous();
        const QString line = block.text();
        // Drops what stands before the chat text, up to the first tab. Without a tab indexOf()
        // gives -1, and -1 + 1 = 0 keeps the whole line.
        const QStringList words = line.mid(line.indexOf(u'\t') + 1).split(u' ');
        if (words.size() != 3)
            return;
        const bool ping = words[0] == QLatin1String("ping");
        const bool pong = words[0] == QLatin1String("pong");
        if (words[0] == QLatin1String("note")) {
            // The initiator sees its own notes here, whose age says nothing about the way to the
            // peer.
            if (!m_chatInitiator)
                m_latency.add((now - words[2].toLongLong()) / 1000);
            return;
        }
        // Our own lines land in our transcript too.
        if ((ping && m_chatInitiator) || (pong && !m_chatInitiator) || (!ping && !pong))
            return;
        // A "pong" carries the time it was sent, not that of the "ping" it answers, so both sides
        // measure one way and not a round trip.
        m_latency.add((now - words[2].toLongLong()) / 1000);
        const int index = words[1].toInt();
        // Answered from the event loop, as a user's click would come.
        if (ping) {
            // Sending adds a line to this transcript; done directly, it would change the text from
            // inside the handler of its last change.
            QMetaObject::invokeMethod(
                    this, [this, index] { sendChatLine("pong", index); }, Qt::QueuedConnection);
        } else if (--m_chatLeft > 0) {
            QMetaObject::invokeMethod(
                    this, [this, index] { sendChatLine("ping", index + 1); }, Qt::QueuedConnection);
        } else {
            // These are the times of the answers; the times of the lines sent are in the other
            // process, which "chat-report" asks for.
            say("chat-done %s", m_latency.summary().c_str());
        }
    }

    // Both are only referred to; main() declares them before the BenchPeer, so they outlive it.
    Program &m_program;
    BenchDialogs &m_dialogs;
    PeerWindow *m_peer = nullptr;
    QTimer m_waitConnected;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_input;

    bool m_sending = false;
    bool m_receiving = false;
    int64_t m_t0 = 0;
    int64_t m_cpu0 = 0;
    int64_t m_lastMove = 0;
    bench::Histogram m_cycle;

    // Set by the first "chat" or "chat-spaced" and not cleared again: from then on this side stays
    // the one that starts.
    bool m_chatInitiator = false;
    int m_chatLeft = 0;
    int m_listLeft = 0;
    bench::Histogram m_latency;
};

} // namespace

int main(int argc, char *argv[])
{
    // As the program's own main() does.
    EventLoop::choose();
    QApplication app(argc, argv);
    // The process is to end by "quit", by the end of the driver's pipe or by the program's own
    // end, not because some window was closed.
    QApplication::setQuitOnLastWindowClosed(false);

    QString role = QStringLiteral("server");
    QString host = QStringLiteral("127.0.0.1");
    QString nick;
    quint16 port = Rendezvous::kPort;
    const QStringList args = app.arguments();
    // Names and values come in pairs; an unknown name is skipped with its value, and a last name
    // without one is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--role"))
            role = args[i + 1];
        else if (args[i] == QLatin1String("--port"))
            port = quint16(args[i + 1].toUInt());
        else if (args[i] == QLatin1String("--host"))
            host = args[i + 1];
        else if (args[i] == QLatin1String("--nick"))
            nick = args[i + 1];
    }
    // Any other word than "server" makes a client.
    const bool server = role == QLatin1String("server");
    if (nick.isEmpty())
        nick = server ? QStringLiteral("Alice") : QStringLiteral("Bob");

    BenchDialogs dialogs;
    Program program(dialogs, port);
    // Destroyed in the reverse order: first the peer, which refers to the other two, and then the
    // program, which was given the dialogs.
    BenchPeer peer(program, dialogs, server, host, nick);
    QObject::connect(&program, &Program::ended, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
