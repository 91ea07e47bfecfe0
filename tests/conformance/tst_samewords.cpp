// The two front ends tell the same events in the same words: the hand-off's news,
// a turned-away client, a declined offer and the end of a transfer. Each row gives
// the desktop program and the terminal peer the same event and reads what each
// shows: the Connect window's status and the transcript, and the terminal's lines.
#include "RawPeer.h"
#include "ScriptedDialogs.h"
#include "TestKit.h"

#include "cli/Options.h"
#include "cli/TerminalPeer.h"
#include "core/Protocol.h"
#include "core/Rendezvous.h"
#include "core/Session.h"
#include "desktop/ConnectModel.h"
#include "desktop/ConnectWindow.h"
#include "desktop/PeerWindow.h"
#include "desktop/Program.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace TestKit;

namespace {

using Event = std::function<void(Rendezvous &)>;
// What the raw peer sends once greeted; the folder is the one the file goes to.
using Peer = std::function<void(RawPeer &)>;

// A terminal peer listening on port, its output in buffers.
struct Terminal
{
    // The peer gets pointers to both buffers. Members are destroyed in reverse order, so keeping
    // peer declared last makes it go before the buffers it writes to.
    QBuffer out;
    QBuffer err;
    std::unique_ptr<TerminalPeer> peer;

    Terminal(const QStringList &arguments, quint16 port)
    {
        Options options;
        const QString error = options.parse(arguments);
        Q_ASSERT(error.isEmpty());
        // Set after parse(), so the test's port replaces whatever the arguments left there.
        options.port = port;
        // Both buffers must be open before the peer writes, as a closed QBuffer refuses writes.
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        peer = std::make_unique<TerminalPeer>(options, &out, &err);
        peer->setTerminals(false, false);
        peer->start();
    }
    // The terminal's notices, without their mark.
    QStringList notices() const
    {
        // err.data() holds everything written so far, so each call rebuilds the list from the
        // start and can be repeated while polling.
        QStringList lines;
        for (const QString &line : QString::fromUtf8(err.data()).split(u'\n')) {
            if (line.startsWith(QLatin1String("*** ")))
                lines << line.mid(4);
        }
        return lines;
    }
};

// Connects as "Raw", the nickname the expected lines use, and returns true only if the terminal
// answers "NickBob". The terminal must therefore be listening already and have been started with
// --nick Bob.
bool greetTerminal(RawPeer &raw, quint16 port)
{
    if (!raw.connectTo(port))
        return false;
    raw.send("NickRaw");
    return raw.waitForBytes(7) && raw.take(7) == "NickBob";
}

// The desktop's transcript lines that are notices, without their mark.
QStringList notices(const PeerWindow *peer)
{
    QStringList lines;
    for (const QString &line : transcript(peer).split(u'\n')) {
        if (line.startsWith(QLatin1String("*** ")))
            lines << line.mid(4);
    }
    return lines;
}

} // namespace

// addColumn and QFETCH carry values through QMetaType, so both function types are declared to it.
// The macro specializes a Qt template and has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(Peer)

class SameWordsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests and pairs each with the slot of the same name plus
    // _data, so the two must be renamed together.
    void handOffNews_data();
    void handOffNews();
    void offersAndEndings_data();
    void offersAndEndings();
};

void SameWordsTest::handOffNews_data()
{
    // Each row emits the signal on the Rendezvous itself, so no real client has to connect and no
    // minute has to pass.
    QTest::addColumn<Event>("event");
    QTest::addColumn<QString>("text");
    // The Event(...) wrapper is needed: a bare lambda has a type of its own, which would not match
    // the column's.
    QTest::newRow("declined") << Event([](Rendezvous &r) {
        emit r.declined(QStringLiteral("Eve"), QStringLiteral("192.0.2.7"), Rendezvous::Decline::ByUser);
    }) << "Declined Eve (192.0.2.7)";
    QTest::newRow("declined without a nickname") << Event([](Rendezvous &r) {
        emit r.declined(QString(), QStringLiteral("192.0.2.7"), Rendezvous::Decline::ByUser);
    }) << "Declined a peer without a nickname (192.0.2.7)";
    QTest::newRow("turned away") << Event([](Rendezvous &r) {
        emit r.refusedAgain(QStringLiteral("Bob"), QStringLiteral("192.0.2.7"));
    }) << "Bob was turned away: declined less than a minute ago";
    QTest::newRow("turned away without a nickname")
            << Event([](Rendezvous &r) { emit r.refusedAgain(QString(), QStringLiteral("192.0.2.7")); })
            << "A client at 192.0.2.7 was turned away: declined less than a minute ago";
    // The two arguments reappear in the text: 5 as the number of requests, 60 as the seconds.
    QTest::newRow("questions paused") << Event([](Rendezvous &r) { emit r.questionsPaused(5, 60); })
                                      << "5 requests declined in the last minute: new requests are ignored for 60 s";
    QTest::newRow("waiting for the server")
            << Event([](Rendezvous &r) { emit r.waitingForServer(); }) << "Waiting for the server to accept\u2026";
}

void SameWordsTest::handOffNews()
{
    QFETCH(Event, event);
    QFETCH(QString, text);

    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    listenAsServer(program, QStringLiteral("Alice"));
    Terminal terminal({QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen")}, freePort());

    // Nothing waits between these calls and the checks, so both front ends must show the text
    // while the signal is delivered; a queued slot would not have run yet.
    event(*program.rendezvous());
    event(terminal.peer->rendezvous());
    // The status line's first line; the tooltip may say more.
    QCOMPARE(program.connectModel()->status().section(u'\n', 0, 0), text);
    QVERIFY2(terminal.notices().contains(text), qPrintable(terminal.notices().join(u'\n')));
}

void SameWordsTest::offersAndEndings_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("offer without a size")
            << false << Peer([](RawPeer &raw) { raw.send("Namenosize.bin"); })
            << QStringList{QStringLiteral("Raw offered [nosize.bin] with no size; it was declined.")};
    // The number after the colon is the size, shown as "5 bytes".
    QTest::newRow("offer declined") << false << Peer([](RawPeer &raw) { raw.send("Nameno.bin:5"); })
                                    << QStringList{QStringLiteral("Not received: no.bin (5 bytes): declined.")};
    // One chunk of the 3000 bytes is sent: 3000 / 1024 gives the 2.9 KiB, the chunk the 2.0 KiB.
    // The expected line breaks off at " in", which told() takes as a partial match.
    QTest::newRow("stopped by the sender") << true << Peer([](RawPeer &raw) {
        raw.send("Namehalf.bin:3000");
        QVERIFY(raw.waitForBytes(20) && raw.take(20) == "OKOK i want the file");
        raw.send("File" + QByteArray(Wire::kChunkSize, 'x'));
        // Waiting for this answer keeps the stop message from reaching the receiver in one read
        // with the file's bytes, since TCP keeps no message boundaries.
        QVERIFY(raw.waitForBytes(18) && raw.take(18) == "OKOK keep sending!");
        raw.send("Stop the maddness!");
    }) << QStringList{QStringLiteral("INCOMPLETE (stopped by Raw): half.bin, 2.0 KiB of 2.9 KiB in")};
    QTest::newRow("peer left") << true << Peer([](RawPeer &raw) {
        raw.send("Namegone.bin:3000");
        QVERIFY(raw.waitForBytes(20) && raw.take(20) == "OKOK i want the file");
        raw.send("File" + QByteArray(Wire::kChunkSize, 'x'));
        QVERIFY(raw.waitForBytes(18) && raw.take(18) == "OKOK keep sending!");
        raw.socket.disconnectFromHost();
    })
                               << QStringList{QStringLiteral("Raw has left."),
                                              QStringLiteral("INCOMPLETE (Raw left): gone.bin, 2.0 KiB of 2.9 KiB in")};
}

// Plays the same script to the desktop program and then to the terminal, each with its own raw
// peer, and expects the same notices from both.
void SameWordsTest::offersAndEndings()
{
    QFETCH(bool, accept);
    QFETCH(Peer, peer);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // True once every expected line is shown; order and additional notices don't matter, which
    // makes it fit for polling.
    const auto told = [&lines](const QStringList &shown) {
        for (const QString &line : lines) {
            // A line ending in " in" need only be contained in a notice, whatever follows it
            // there; "Raw has left." must equal a whole notice.
            const bool whole = !line.endsWith(QLatin1String(" in"));
            if (whole ? !shown.contains(line) : shown.filter(line).isEmpty())
                return false;
        }
        return true;
    };

    RawSession desktop;
    desktop.dialogs.answers = {accept ? Dialogs::Yes : Dialogs::No};
    desktop.dialogs.savePaths = {dir.filePath(QStringLiteral("desktop.bin"))};
    QVERIFY(desktop.start());
    peer(desktop.raw);
    // A QVERIFY failing inside the row's lambda returns from the lambda alone, so the failure has
    // to be looked up here to end the test.
    if (QTest::currentTestFailed())
        return;
    // The notices are read afresh on each try while qWaitFor runs the event loop, for up to 5
    // seconds.
    QVERIFY2(QTest::qWaitFor([&] { return told(notices(desktop.peer())); }, 5000),
             qPrintable(notices(desktop.peer()).join(u'\n')));

    const quint16 port = freePort();
    QStringList arguments{QStringLiteral("--nick"), QStringLiteral("Bob"), QStringLiteral("listen")};
    // Rows that accept pass the consent and the folder as arguments, where the desktop side had
    // scripted answers. The other rows only listen, and the offer is expected to be declined.
    if (accept)
        arguments << QStringLiteral("receive") << QStringLiteral("--yes") << QStringLiteral("--to") << dir.path();
    Terminal terminal(arguments, port);
    RawPeer raw;
    QVERIFY(greetTerminal(raw, port));
    peer(raw);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(QTest::qWaitFor([&] { return told(terminal.notices()); }, 5000),
             qPrintable(terminal.notices().join(u'\n')));
}

QTEST_MAIN(SameWordsTest)
#include "tst_samewords.moc"
