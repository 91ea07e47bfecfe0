// Every way an attempt to reach the server can fail, given to both front ends:
// each shows the same words for it and does what the core decided (tries again,
// waits, or stops; the terminal peer then ends with its status for no connection).
#include "RawPeer.h"
#include "ScriptedDialogs.h"
#include "TestKit.h"

#include "cli/ExitStatus.h"
#include "cli/Options.h"
#include "cli/TerminalPeer.h"
#include "core/AttemptFailure.h"
#include "core/Rendezvous.h"
#include "core/Words.h"
#include "desktop/ConnectWindow.h"
#include "desktop/Program.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace TestKit;

namespace {

// A literal address, so the tests that use it need no name lookup.
const QString kHost = QStringLiteral("127.0.0.1");

// Runs a connecting terminal peer from its constructor and keeps what it writes in memory. The
// peer is given pointers to both buffers, so they are declared before it and destroyed after it.
struct Terminal
{
    QBuffer out;
    QBuffer err;
    std::unique_ptr<TerminalPeer> peer;

    Terminal(const QString &host, quint16 port, const QStringList &more = {})
    {
        Options options;
        options.parse(QStringList{QStringLiteral("connect"), host} + more);
        // Set after parsing, so this port stands whatever the arguments gave.
        options.port = port;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        peer = std::make_unique<TerminalPeer>(options, &out, &err);
        peer->start();
    }
};

} // namespace

class AttemptFailuresTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test does not run this slot as a test of its own: it supplies the rows, and the slot of
    // the same name runs once for each.
    void bothFrontEndsTellAndDoTheSame_data();
    void bothFrontEndsTellAndDoTheSame();
    void aNameWithoutAddressEndsAtOnce();
    void theTimeoutCoversASilentServer();
    void bothTellADescriptorShortage();
};

void AttemptFailuresTest::bothFrontEndsTellAndDoTheSame_data()
{
    QTest::addColumn<AttemptFailure>("failure");
    QTest::addColumn<QString>("words");
    QTest::addColumn<AttemptNext>("next");
    // The words are matched exactly against the core's and later against lower-cased output, so a
    // row must give them in lower case.
    const auto row = [](const char *name, AttemptFailure failure, const char *words, AttemptNext next) {
        QTest::newRow(name) << failure << QString::fromUtf8(words) << next;
    };
    row("refused", AttemptFailure::Refused, "connection refused", AttemptNext::Retry);
    row("host not found", AttemptFailure::HostNotFound, "host not found", AttemptNext::Stop);
    row("no route", AttemptFailure::NoRoute, "no route to the host", AttemptNext::Retry);
    row("timed out", AttemptFailure::TimedOut, "no answer in time", AttemptNext::Retry);
    row("failed otherwise", AttemptFailure::Failed, "the connection failed", AttemptNext::Retry);
    // The one row that waits: the window stays connecting as with a retry, yet the terminal
    // reports it as with a stop.
    row("silent server", AttemptFailure::SilentServer, "connected, but the server says nothing", AttemptNext::Wait);
    row("turned away", AttemptFailure::TurnedAway, "the server declined, or is busy", AttemptNext::Stop);
}

void AttemptFailuresTest::bothFrontEndsTellAndDoTheSame()
{
    QFETCH(AttemptFailure, failure);
    QFETCH(QString, words);
    QFETCH(AttemptNext, next);
    // Checked first, so that the signals emitted below carry the decision the core itself makes
    // for this failure.
    QCOMPARE(nextAfter(failure), next);
    QCOMPARE(Words::attemptFailure(failure), words);
    RefusingPort nobody;

    // The desktop Client, trying.
    ScriptedDialogs dialogs;
    Program program(dialogs, nobody.port());
    connectAsClient(program, QStringLiteral("B"), kHost);
    ConnectWindow *window = program.frmConnect();
    QVERIFY(model(window)->isConnecting());
    // Emitted by hand, so no real failure of this kind is needed. The checks that follow do not
    // wait, so the window must have handled the signal before emit returns.
    emit program.rendezvous()->attemptFailed(kHost, failure, next);
    QVERIFY2(model(window)->status().contains(words, Qt::CaseInsensitive), qPrintable(model(window)->status()));
    // Retry and Wait both leave the window connecting; only Stop ends it.
    QCOMPARE(model(window)->isConnecting(), next != AttemptNext::Stop);
    if (next == AttemptNext::Stop)
        QVERIFY(!program.rendezvous()->connecting());

    // The terminal peer, trying.
    Terminal cli(kHost, nobody.port());
    // The failure must reach a peer that is already trying, so the first attempt has to have
    // started.
    QTRY_VERIFY(cli.peer->rendezvous().attemptsStarted() >= 1);
    // Real attempts may already have written something. No event loop runs between this copy and
    // the next reading, so the difference is what the signal alone caused.
    const QByteArray before = cli.err.data();
    emit cli.peer->rendezvous().attemptFailed(kHost, failure, next);
    const QByteArray told = cli.err.data().mid(before.size());
    if (next == AttemptNext::Retry) {
        QVERIFY2(told.isEmpty(), told.constData()); // the attempts go on without a word each
    } else {
        // The whole line is compared, marker and newline included; the next check ties that
        // sentence to the words of the row.
        QCOMPARE(told, ("*** " + Words::attemptEnded(failure, kHost, nobody.port()) + u'\n').toUtf8());
        QVERIFY(told.toLower().contains(words.toUtf8()));
    }
    if (next == AttemptNext::Stop) {
        // Finishing may take a turn of the event loop, so this waits, while the opposite case
        // below is checked at once.
        QTRY_VERIFY(cli.peer->hasFinished());
        QCOMPARE(cli.peer->exitStatus(), ExitStatus::kNoConnection);
    } else {
        QVERIFY(!cli.peer->hasFinished());
    }
}

// As the resolver says it, not as a test tells it: both stop, with the same words.
void AttemptFailuresTest::aNameWithoutAddressEndsAtOnce()
{
    // A name that never has an address; in a network namespace of its own no
    // query leaves the machine.
    const QString name = QStringLiteral("nosuchhost.invalid");
    // The lookup fails before any connection could use this port.
    const quint16 port = freePort();

    ScriptedDialogs dialogs;
    Program program(dialogs, port);
    connectAsClient(program, QStringLiteral("B"), name);
    ConnectWindow *window = program.frmConnect();
    // Here the failure comes from a real lookup, whose answer arrives through the event loop.
    QTRY_VERIFY(!model(window)->isConnecting());
    QVERIFY2(model(window)->status().contains(QLatin1String("host not found")), qPrintable(model(window)->status()));
    QVERIFY(!program.rendezvous()->connecting());

    Terminal cli(name, port);
    QTRY_VERIFY(cli.peer->hasFinished());
    QCOMPARE(cli.peer->exitStatus(), ExitStatus::kNoConnection);
    QVERIFY2(cli.err.data().contains(": host not found."), cli.err.data().constData());
}

// A server that takes the connection and never says a word: --timeout ends the
// wait all the same.
void AttemptFailuresTest::theTimeoutCoversASilentServer()
{
    // The system completes the handshake for a listening socket, so the client counts as connected
    // though nothing here ever writes to it.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    Terminal cli(kHost, silent.serverPort(), {QStringLiteral("--timeout"), QStringLiteral("0.5")});
    // This blocks without running the event loop, so the peer must have begun its connection
    // within start().
    QVERIFY(silent.waitForNewConnection(5000));
    QTRY_VERIFY_WITH_TIMEOUT(cli.peer->hasFinished(), 10000);
    QCOMPARE(cli.peer->exitStatus(), ExitStatus::kNoConnection);
    // The timeout ends the wait, but the reason told must be "connected, but the server says
    // nothing", not the "no answer in time" of an attempt that never connected.
    QVERIFY2(cli.err.data().contains(Words::attemptFailure(AttemptFailure::SilentServer).toUtf8()),
             cli.err.data().constData());
}

// The shortage is only signalled, never brought about: both front ends get the same reason and
// must show the same sentence.
void AttemptFailuresTest::bothTellADescriptorShortage()
{
    const QString reason = QStringLiteral("Too many open files");
    const QString words = Words::acceptingStalled(reason);
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    listenAsServer(program, QStringLiteral("A"));
    QVERIFY(program.rendezvous()->listening());
    emit program.rendezvous()->acceptingStalled(reason);
    QCOMPARE(model(program.frmConnect())->status(), words);

    Options options;
    // Terminal always connects to a host, so a listening peer is set up by hand here.
    options.parse({QStringLiteral("listen"), QStringLiteral("--no-announce")});
    // A second port, since the desktop program is still listening on its own.
    options.port = freePort();
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    TerminalPeer cli(options, &out, &err);
    cli.start();
    emit cli.rendezvous().acceptingStalled(reason);
    // Only the end is compared, because starting to listen may already have written lines of its
    // own.
    QVERIFY2(err.data().endsWith(("*** " + words + u'\n').toUtf8()), err.data().constData());
}

QTEST_MAIN(AttemptFailuresTest)
#include "tst_attemptfailures.moc"
