/*
 * Builds the texts for admitting a client, listening, connecting and the ways an attempt ends. The
 * functions keep no state and look their text up at each call, so they can be called in any order
 * and follow a translator installed later. Some return whole sentences, others lower-case
 * fragments that are meant to be placed inside a sentence: attemptEnded wraps attemptFailure, and
 * requestVoid takes a fragment as its cause. Texts with a plural go through counted(), which
 * settles the number before any name or address is filled in.
 */
#include "Words.h"

#include "core/PeerText.h"
#include "core/Units.h"
#include "core/WordsCounted.h"

#include <QCoreApplication>

// The words of listening and connecting, for the Connect window, the Peer window
// connecting again and the terminal peer.
namespace Words {

// The hand-off.

QString declinedAdmission(const QString &nickname, const QString &address)
{
    // Both values go in through one arg() call, which fills %1 and %2 in a single pass. With
    // .arg(nickname).arg(address) a nickname holding "%2" would be taken for the place of the
    // address.
    return QCoreApplication::translate("Words", "Declined %1 (%2)").arg(PeerText::nicknameOrNone(nickname), address);
}

QString turnedAway(const QString &nickname, const QString &address)
{
    // An empty nickname gets a sentence of its own that names the address instead; the other
    // sentence leaves the address out. The test looks at the raw nickname, before PeerText::inLine
    // has worked on it.
    if (nickname.isEmpty())
        return QCoreApplication::translate("Words", "A client at %1 was turned away: declined less than a minute ago")
                .arg(address);
    return QCoreApplication::translate("Words", "%1 was turned away: declined less than a minute ago")
            .arg(PeerText::inLine(nickname));
}

QString turnedAwayFrom(const QString &address)
{
    // A tail for a line whose start the caller supplies, hence the lower case and the missing full
    // stop.
    return QCoreApplication::translate("Words", "from %1; listening goes on").arg(address);
}

QString refusedFull(const QString &nickname, const QString &address, int maxPeers)
{
    // counted() settles %n on the bare source text, and only then do the nickname and address go
    // in. The other way round, a nickname with "%n" in it would be read as the count. With
    // maxPeers 4 the end reads "4 peers are in, as many as may be".
    return counted(QT_TRANSLATE_N_NOOP("Words", "%1 (%2) was turned away: %n peer(s) are in, as many as may be"),
                   maxPeers)
            .arg(PeerText::nicknameOrNone(nickname), address);
}

QString questionsPaused(int declines, int seconds)
{
    // A text can carry only one number that picks the plural, and here it is the declines. The
    // seconds take %1 and the unit "s", which reads the same for 1 and for 60.
    return counted(QT_TRANSLATE_N_NOOP("Words",
                                       "%n request(s) declined in the last minute: new requests are "
                                       "ignored for %1 s"),
                   declines)
            .arg(seconds);
}

QString waitingForServer()
{
    return QCoreApplication::translate("Words", "Waiting for the server to accept\u2026");
}

QString serverDeclined()
{
    return QCoreApplication::translate("Words", "The server declined, or is busy.");
}

QString admissionQuestion(const QString &address, const QStringList &about, const QString &nickname)
{
    // With address A and the details x and y, who becomes "A (x, y)"; with no details it is A
    // alone, so no empty brackets appear. The separator is looked up as well, since a translation
    // may join a list differently.
    const QString who = about.isEmpty() ? address
                                        : QCoreApplication::translate("Words", "%1 (%2)")
                                                  .arg(address, about.join(QCoreApplication::translate("Words", ", ")));
    if (nickname.isEmpty())
        return QCoreApplication::translate("Words", "A client at %1 wants to connect without a nickname.").arg(who);
    // Here inLine also gets kQuestionNickChars, while turnedAway leaves that argument to its
    // default. who and the nickname go in together, so a percent sign in either is not read as a
    // place marker.
    return QCoreApplication::translate("Words", "A client at %1 wants to connect as \u201c%2\u201d.")
            .arg(who, PeerText::inLine(nickname, kQuestionNickChars));
}

// Expects the finished text of admissionQuestion, which ends in a full stop, so that "Accept?"
// follows as a second sentence.
QString admissionBox(const QString &question)
{
    return QCoreApplication::translate("Words", "%1 Accept?").arg(question);
}

// The trailing space parts the typed answer from the prompt, and a translation has to keep it. By
// terminal custom the capital N names the answer that a bare Enter gives, so the code that reads
// the reply has to agree with it.
QString admissionPrompt(const QString &question)
{
    return QCoreApplication::translate("Words", "%1 Accept? [y/N] ").arg(question);
}

// Inserts the nickname as it stands, with nothing put in for an empty one, so the caller passes
// text that is ready to show. listeningAs and connectingAs do the same.
QString foundOnNetworkAs(const QString &nickname)
{
    return QCoreApplication::translate("Words", "found on the network as %1").arg(nickname);
}

// Listening and connecting.

QString listeningAs(int port, const QString &nickname)
{
    // The port is made a string first because the arg() form that fills several markers in one
    // pass takes strings. The digits carry no group separators: 12345 stays "12345".
    return QCoreApplication::translate("Words", "Listening on port %1 as %2.").arg(QString::number(port), nickname);
}

QString connectingAs(const QString &host, int port, const QString &nickname)
{
    return QCoreApplication::translate("Words", "Connecting to %1 on port %2 as %3.")
            .arg(host, QString::number(port), nickname);
}

QString cannotListen(int port, const QString &error)
{
    return QCoreApplication::translate("Words", "Cannot listen on port %1: %2").arg(QString::number(port), error);
}

QString notListening(int port, const QString &error)
{
    return QCoreApplication::translate("Words", "Not listening on port %1: %2").arg(QString::number(port), error);
}

QString listeningOnPort(int port)
{
    return QCoreApplication::translate("Words", "Listening on port %1\u2026").arg(port);
}

QString listeningForAnother(int port)
{
    return QCoreApplication::translate(
                   "Words",
                   "Listening on port %1 for another peer: each one let in gets a window of its own (Ctrl+N stops)")
            .arg(port);
}

QString stoppedListeningForAnother()
{
    return QCoreApplication::translate("Words", "Stopped listening for another peer; the peers in go on.");
}

QString peerWindowTitle(const QString &caption, const QString &nickname, const QString &address)
{
    return QCoreApplication::translate("Words", "%1 \u2013 %2 (%3)")
            .arg(caption, PeerText::nicknameOrNone(nickname), address);
}

QString runsFull(int maxRuns)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "No other Connect window: %n run(s) are open, as many as may be"),
                   maxRuns);
}

QString tryingToReach(const QString &host)
{
    return QCoreApplication::translate("Words", "Trying to reach %1\u2026").arg(host);
}

QString stoppedListening()
{
    return QCoreApplication::translate("Words", "Stopped listening.");
}

QString stoppedTrying(const QString &host)
{
    return QCoreApplication::translate("Words", "Stopped trying to reach %1.").arg(host);
}

// reason is a fragment such as attemptFailure returns: for host h and HostNotFound the text is "h:
// host not found; no more attempts". A full stop in the reason would land in front of the
// semicolon.
QString attemptsStop(const QString &host, const QString &reason)
{
    return QCoreApplication::translate("Words", "%1: %2; no more attempts").arg(host, reason);
}

QString attemptsGoOn(const QString &host, const QString &reason)
{
    return QCoreApplication::translate("Words", "Trying to reach %1: %2; the attempts go on").arg(host, reason);
}

// Adds the full stop itself, so why must come without one.
QString requestVoid(const QString &why)
{
    return QCoreApplication::translate("Words", "That request is void: %1.").arg(why);
}

// The Connect window.

QString welcomeTitle(const QString &nickname)
{
    return QCoreApplication::translate("Words", "Welcome [%1]").arg(nickname);
}

QString connectTitle()
{
    return QCoreApplication::translate("Words", "Connect");
}

QString noAddressGiven()
{
    return QCoreApplication::translate("Words", "No address given");
}

QString notAnAddress(const QString &text)
{
    return QCoreApplication::translate("Words", "Not an address:\n%1").arg(text);
}

QString typeServerAddress()
{
    return QCoreApplication::translate("Words", "Type the server's IP address or host name");
}

QString listeningForPeer(int port)
{
    return QCoreApplication::translate("Words", "Listening on port %1 for the peer to connect").arg(port);
}

QString cannotListenBox(int port, const QString &error)
{
    return QCoreApplication::translate("Words", "The program cannot listen on port %1: %2")
            .arg(QString::number(port), error);
}

QString stoppedListeningStatus()
{
    return QCoreApplication::translate("Words", "Stopped listening");
}

// Trims the host, so that " h " as typed shows as "h". stoppedTrying, its counterpart with a full
// stop, shows the host as given.
QString stoppedTryingStatus(const QString &host)
{
    return QCoreApplication::translate("Words", "Stopped trying to reach %1").arg(host.trimmed());
}

QString tryingToReachStatus(const QString &host)
{
    return QCoreApplication::translate("Words", "Trying to reach %1").arg(host.trimmed());
}

QString onPort(int port)
{
    return QCoreApplication::translate("Words", "on port %1").arg(port);
}

QString hostFailed(const QString &host, const QString &reason)
{
    return QCoreApplication::translate("Words", "%1:\n%2").arg(host.trimmed(), reason);
}

QString nameHasNoAddress()
{
    return QCoreApplication::translate("Words", "The name has no address: no more attempts");
}

QString tryingFailed(const QString &host, const QString &reason)
{
    return QCoreApplication::translate("Words", "Trying to reach %1\n%2").arg(host.trimmed(), reason);
}

QString copyAddressHint()
{
    return QCoreApplication::translate("Words", "Click or press Alt+I to copy this address into the address box");
}

QString serversFound()
{
    return QCoreApplication::translate("Words", "Press Down for the servers found on the network.");
}

QString noDiscovery()
{
    return QCoreApplication::translate(
            "Words", "No automatic discovery of servers is available here: type the server's address.");
}

// Attempt failures.

QString attemptFailure(AttemptFailure failure)
{
    // There is no default case, so a compiler that checks enum switches can point at a new
    // AttemptFailure value that was left out here.
    switch (failure) {
    case AttemptFailure::Refused:
        return QCoreApplication::translate("Words", "connection refused");
    case AttemptFailure::HostNotFound:
        return QCoreApplication::translate("Words", "host not found");
    case AttemptFailure::NoRoute:
        return QCoreApplication::translate("Words", "no route to the host");
    case AttemptFailure::TimedOut:
        return QCoreApplication::translate("Words", "no answer in time");
    // Leaves the switch for the general text below, which also serves a value that no case names.
    case AttemptFailure::Failed:
        break;
    case AttemptFailure::SilentServer:
        return QCoreApplication::translate("Words", "connected, but the server says nothing");
    case AttemptFailure::TurnedAway:
        return QCoreApplication::translate("Words", "the server declined, or is busy");
    }
    return QCoreApplication::translate("Words", "the connection failed");
}

QString attemptEnded(AttemptFailure failure, const QString &host, quint16 port)
{
    // TurnedAway returns before host and port are used, because serverDeclined is a whole sentence
    // already. The other failures fill the pattern: Refused for host h and port 4000 gives "h on
    // port 4000: connection refused."
    if (failure == AttemptFailure::TurnedAway)
        return serverDeclined();
    return QCoreApplication::translate("Words", "%1 on port %2: %3.")
            .arg(host, QString::number(port), attemptFailure(failure));
}

QString acceptingStalled(const QString &reason)
{
    return QCoreApplication::translate("Words", "Cannot take a connection now (%1); listening goes on.").arg(reason);
}

QString noMoreAttempts(bool hostNotFound)
{
    // Either way the trying is over; the flag only decides whether the cause is named.
    return hostNotFound ? nameHasNoAddress() : QCoreApplication::translate("Words", "No more attempts");
}

QString unansweredAdmission(const QString &nickname, const QString &address)
{
    return QCoreApplication::translate("Words", "%1 (%2) was not let in: nobody answered in time")
            .arg(PeerText::nicknameOrNone(nickname), address);
}

QString offeredAddress()
{
    return QCoreApplication::translate("Words", "Server's IP");
}

QString cancelHint()
{
    return QCoreApplication::translate("Words", "Escape or Alt+A stops");
}

QString listeningShort()
{
    return QCoreApplication::translate("Words", "Listening\u2026");
}

// Why an admission question went void, or a connection that waited was let go.

QString nobodyAnsweredWithin(double seconds)
{
    // arg() prints a double without trailing zeros, 30.0 as "30" and 2.5 as "2.5", so whole
    // seconds show no decimal point.
    return QCoreApplication::translate("Words", "nobody answered within %1 s").arg(seconds);
}

// A clause with neither capital nor full stop, like those below it: requestVoid(listeningEnded())
// reads "That request is void: listening ended."
QString listeningEnded()
{
    return QCoreApplication::translate("Words", "listening ended");
}

QString itLeft()
{
    return QCoreApplication::translate("Words", "it left");
}

QString peersFull(int maxPeers)
{
    // The same count as in refusedFull but without the client, so that it can stand as a cause
    // inside another sentence.
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n peer(s) are in, as many as may be"), maxPeers);
}

QString newerConnection()
{
    return QCoreApplication::translate("Words", "a newer connection took its place");
}

QString didNotGreet()
{
    return QCoreApplication::translate("Words", "it did not greet");
}

QString didNotGreetInTime()
{
    return QCoreApplication::translate("Words", "it did not greet in time");
}

QString waitedTooLong()
{
    return QCoreApplication::translate("Words", "it waited too long");
}

QString networkDeclined()
{
    return QCoreApplication::translate("Words", "its network was declined");
}

QString questionsArePaused()
{
    return QCoreApplication::translate("Words", "questions are paused");
}

} // namespace Words
