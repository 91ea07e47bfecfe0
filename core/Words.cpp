#include "Words.h"

#include "core/PeerText.h"
#include "core/Units.h"

#include <QCoreApplication>

#include <limits>

namespace Words {

namespace {

// A text with a count in it (%n). A catalogue gives each language its own plural
// forms; without one, Qt returns the source, and its English forms are resolved
// here: "(s)" is the plural's ending, "(was|were)" the singular and the plural.
// Counts past an int choose their form by their last digits, as plural rules do.
QString counted(const char *source, qint64 n)
{
    constexpr qint64 kMillion = 1000000;
    const bool fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    const int chooser = fits ? int(n) : int(kMillion + n % kMillion);
    QString text = QCoreApplication::translate("Words", source, nullptr, chooser);
    if (!fits)
        text.replace(QString::number(chooser), QString::number(n));
    QString untranslated = QString::fromUtf8(source);
    untranslated.replace(QLatin1String("%n"), QString::number(n));
    if (text != untranslated)
        return text;
    const bool one = n == 1;
    QString english;
    for (qsizetype at = 0; at < text.size();) {
        // The innermost pair: "(%n byte(s))" marks only "(s)".
        const qsizetype close = text.indexOf(u')', at);
        const qsizetype open = close < 0 ? -1 : text.lastIndexOf(u'(', close);
        if (close < 0) {
            english += QStringView(text).mid(at);
            break;
        }
        if (open < at) { // a bracket that closes none of ours
            english += QStringView(text).mid(at, close + 1 - at);
            at = close + 1;
            continue;
        }
        english += QStringView(text).mid(at, open - at);
        const QStringView inside = QStringView(text).mid(open + 1, close - open - 1);
        const qsizetype bar = inside.indexOf(u'|');
        if (inside == u"s")
            english += one ? QString() : QStringLiteral("s");
        else if (bar >= 0)
            english += one ? inside.left(bar) : inside.mid(bar + 1);
        else
            english += QStringView(text).mid(open, close - open + 1);
        at = close + 1;
    }
    return english;
}

} // namespace

QString bytes(qint64 n)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n byte(s)"), n);
}

QString files(qint64 n)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n file(s)"), n);
}

QString linksOrSpecialFiles(qint64 n)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n (link or special file|links and special files)"), n);
}

QString attemptsFailedSoFar(int port, int attempts)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "on port %1: %n attempt(s) failed so far; the attempts go on"),
                   attempts)
            .arg(port);
}

QString partSent(qint64 done, qint64 whole)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n of %1 (was|were) sent"), done).arg(bytes(whole));
}

QString partReceived(qint64 done, qint64 whole)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n of %1 (was|were) received"), done).arg(bytes(whole));
}

QString charactersNotShown(qint64 n)
{
    return counted(QT_TRANSLATE_N_NOOP("Words",
                                       "[%n more (character of this line is|characters of this line are) "
                                       "not shown]"),
                   n);
}

QString sendFileTitle()
{
    return QCoreApplication::translate("Words", "Send File");
}

QString canceledTitle()
{
    return QCoreApplication::translate("Words", "File Transfer Canceled!");
}

QString notSavedTitle()
{
    return QCoreApplication::translate("Words", "File Not Saved");
}

QString offerTitle()
{
    return QCoreApplication::translate("Words", "File Exchange Requested");
}

QString admissionTitle()
{
    return QCoreApplication::translate("Words", "Connection request");
}

// The hand-off.

QString declinedAdmission(const QString &nickname, const QString &address)
{
    return QCoreApplication::translate("Words", "Declined %1 (%2)").arg(PeerText::nicknameOrNone(nickname), address);
}

QString turnedAway(const QString &nickname, const QString &address)
{
    if (nickname.isEmpty())
        return QCoreApplication::translate("Words", "A client at %1 was turned away: declined less than a minute ago")
                .arg(address);
    return QCoreApplication::translate("Words", "%1 was turned away: declined less than a minute ago")
            .arg(PeerText::inLine(nickname));
}

QString turnedAwayFrom(const QString &address)
{
    return QCoreApplication::translate("Words", "from %1; listening goes on").arg(address);
}

QString questionsPaused(int declines, int seconds)
{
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
    const QString who = about.isEmpty() ? address
                                        : QCoreApplication::translate("Words", "%1 (%2)")
                                                  .arg(address, about.join(QCoreApplication::translate("Words", ", ")));
    if (nickname.isEmpty())
        return QCoreApplication::translate("Words", "A client at %1 wants to connect without a nickname.").arg(who);
    return QCoreApplication::translate("Words", "A client at %1 wants to connect as \u201c%2\u201d.")
            .arg(who, PeerText::inLine(nickname, kQuestionNickChars));
}

QString admissionBox(const QString &question)
{
    return QCoreApplication::translate("Words", "%1 Accept?").arg(question);
}

QString admissionPrompt(const QString &question)
{
    return QCoreApplication::translate("Words", "%1 Accept? [y/N] ").arg(question);
}

QString foundOnNetworkAs(const QString &nickname)
{
    return QCoreApplication::translate("Words", "found on the network as %1").arg(nickname);
}

// The peer's offer.

QString offerQuestion(const QString &nickname, const QString &fileName, qint64 size)
{
    return QCoreApplication::translate("Words", "%1 wants to send you [%2] (%3).  Do you wish to receive this file?")
            .arg(nickname, fileName, Units::size(size));
}

QString saveWithoutAskingCheck(const QString &peer)
{
    return QCoreApplication::translate("Words", "Save the next files from %1 in the same folder without asking")
            .arg(peer);
}

QString offerPrompt(const QString &peer, const QString &fileName, qint64 size)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%1 offers %2 (%n byte(s)). Receive it? [y/N] "), size)
            .arg(peer, fileName);
}

QString offerNotReceived(const QString &peer, const QString &fileName, qint64 size)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%1 offers %2 (%n byte(s)); declined: this run does not receive."),
                   size)
            .arg(peer, fileName);
}

// The endings.

QString endingReason(TransferReport::Ending ending, TransferReport::Direction direction, const QString &peer)
{
    using Ending = TransferReport::Ending;
    const bool sent = direction == TransferReport::Direction::Sent;
    switch (ending) {
    case Ending::Completed:
        return QString();
    case Ending::Withdrawn:
        return sent ? QCoreApplication::translate("Words", "you withdrew the offer")
                    : QCoreApplication::translate("Words", "%1 withdrew the offer").arg(peer);
    case Ending::Declined:
        return QString(); // the summary says "declined"
    case Ending::Unanswered:
        return QCoreApplication::translate("Words", "%1 left before the answer").arg(peer);
    case Ending::StoppedHere:
        return QCoreApplication::translate("Words", "stopped by you");
    case Ending::StoppedThere:
        return sent ? QCoreApplication::translate("Words", "%1 stopped it").arg(peer)
                    : QCoreApplication::translate("Words", "stopped by %1").arg(peer);
    case Ending::PeerLeft:
        return QCoreApplication::translate("Words", "%1 left").arg(peer);
    case Ending::ConnectionLost:
        return QCoreApplication::translate("Words", "the connection was lost");
    case Ending::ClosedHere:
        return closedHere();
    case Ending::CouldNotWrite:
        return sent ? QCoreApplication::translate("Words", "%1 could not save the end").arg(peer)
                    : QCoreApplication::translate("Words", "the file could not be written");
    case Ending::CouldNotRead:
        return QCoreApplication::translate("Words", "the file could not be read");
    case Ending::AgainstProtocol:
        return QCoreApplication::translate("Words", "%1 broke the protocol").arg(peer);
    }
    return QString();
}

QString endingNotification(const TransferReport &report, const QString &nickname)
{
    using Ending = TransferReport::Ending;
    const bool sent = report.direction == TransferReport::Direction::Sent;
    switch (report.ending) {
    case Ending::Completed:
        return sent ? QCoreApplication::translate("Words", "Sent to %1").arg(nickname)
                    : QCoreApplication::translate("Words", "Received from %1").arg(nickname);
    case Ending::Withdrawn:
        return sent ? QCoreApplication::translate("Words", "You withdrew the file offered to %1").arg(nickname)
                    : QCoreApplication::translate("Words", "%1 withdrew the file").arg(nickname);
    case Ending::Declined:
        return QCoreApplication::translate("Words", "%1 declined the file").arg(nickname);
    case Ending::StoppedHere:
    case Ending::StoppedThere:
        return QCoreApplication::translate("Words", "The transfer with %1 stopped").arg(nickname);
    case Ending::CouldNotWrite:
    case Ending::CouldNotRead:
    case Ending::AgainstProtocol:
        return QCoreApplication::translate("Words", "The transfer with %1 failed").arg(nickname);
    case Ending::Unanswered:
    case Ending::PeerLeft:
    case Ending::ConnectionLost:
    case Ending::ClosedHere:
        return QCoreApplication::translate("Words", "The transfer with %1 was cut off").arg(nickname);
    }
    return QString();
}

QString fileAndReason(const QString &fileName, const QString &reason)
{
    return reason.isEmpty() ? fileName : QCoreApplication::translate("Words", "%1: %2").arg(fileName, reason);
}

QString offersAFile(const QString &nickname)
{
    return QCoreApplication::translate("Words", "%1 offers a file").arg(nickname);
}

QString runSaved(const QString &nickname, int saved, const QString &folder, int notSaved)
{
    const QString savedIn = counted(QT_TRANSLATE_N_NOOP("Words", "%1: %n file(s) saved in %2"), saved);
    if (notSaved == 0)
        return savedIn.arg(nickname, folder);
    return QCoreApplication::translate("Words", "%1, %2 not saved")
            .arg(savedIn.arg(nickname, folder), QString::number(notSaved));
}

QString hasLeftTitle(const QString &nickname)
{
    return QCoreApplication::translate("Words", "%1 has left").arg(nickname);
}

QString connectionClosed()
{
    return QCoreApplication::translate("Words", "The connection is closed.");
}

QString endingBar(const TransferReport &report)
{
    using Ending = TransferReport::Ending;
    const qint64 whole = report.size.value_or(0);
    const auto at = [&](const char *how) {
        if (whole <= 0)
            return QCoreApplication::translate("Words", how);
        const qint64 percent = qMin<qint64>(100, report.bytes * 100 / whole);
        return QCoreApplication::translate("Words", "%1 at %2% \u2013 %3 of %4")
                .arg(QCoreApplication::translate("Words", how))
                .arg(percent)
                .arg(Units::size(report.bytes), Units::size(whole));
    };
    switch (report.ending) {
    case Ending::Completed:
        return QCoreApplication::translate("Words", "Done \u2013 %1").arg(Units::size(report.bytes));
    case Ending::Withdrawn:
        return QCoreApplication::translate("Words", "Withdrawn");
    case Ending::Declined:
        return QCoreApplication::translate("Words", "Declined");
    case Ending::Unanswered:
        return QCoreApplication::translate("Words", "No answer: %1 left").arg(report.peer);
    case Ending::StoppedHere:
    case Ending::StoppedThere:
        return at(QT_TRANSLATE_NOOP("Words", "Stopped"));
    case Ending::CouldNotWrite:
    case Ending::CouldNotRead:
    case Ending::AgainstProtocol:
        return at(QT_TRANSLATE_NOOP("Words", "Failed"));
    case Ending::PeerLeft:
    case Ending::ConnectionLost:
        return at(QT_TRANSLATE_NOOP("Words", "Connection lost"));
    case Ending::ClosedHere:
        return at(QT_TRANSLATE_NOOP("Words", "Closed"));
    }
    return QString();
}

QString summary(const TransferReport &report)
{
    using Outcome = TransferReport::Outcome;
    const bool sent = report.direction == TransferReport::Direction::Sent;
    const QString whole =
            report.size ? Units::size(*report.size) : QCoreApplication::translate("Words", "unknown size");
    // A file that could not even be made: nothing was received, nothing is kept.
    const bool neverMade = !sent && report.outcome == Outcome::Failed && report.bytes == 0 && report.path.isEmpty();
    if (report.outcome == Outcome::Declined || neverMade) {
        const QString why = report.reason.isEmpty() ? QCoreApplication::translate("Words", "declined") : report.reason;
        return sent
                ? QCoreApplication::translate("Words", "Not sent: %1 (%2): %3.").arg(report.fileName, whole, why)
                : QCoreApplication::translate("Words", "Not received: %1 (%2): %3.").arg(report.fileName, whole, why);
    }

    const QString average = Units::rate(report.bytes, report.elapsedMs);
    const QString timing = average.isEmpty()
            ? Units::duration(report.elapsedMs)
            : QCoreApplication::translate("Words", "%1 (%2)").arg(Units::duration(report.elapsedMs), average);
    const QString digest = QString::fromLatin1(report.sha256);

    if (report.outcome == Outcome::Completed) {
        if (sent)
            return QCoreApplication::translate("Words", "Sent %1: %2 in %3. SHA-256 %4")
                    .arg(report.fileName, Units::size(report.bytes), timing, digest);
        return QCoreApplication::translate("Words", "Received %1: %2 in %3, saved as %4. SHA-256 %5")
                .arg(report.fileName, Units::size(report.bytes), timing, report.path, digest);
    }

    const bool unconfirmed = report.outcome == Outcome::Lost && sent && report.size && report.bytes == *report.size;
    const QString why = report.reason.isEmpty() ? QCoreApplication::translate("Words", "ended early") : report.reason;
    const QString size = Units::size(report.bytes);
    // Each of the six: unconfirmed or incomplete; sent, kept or not kept; with a digest or without.
    if (sent) {
        if (!report.hasDigest())
            return (unconfirmed ? QCoreApplication::translate("Words", "UNCONFIRMED (%1): %2, %3 of %4 in %5.")
                                : QCoreApplication::translate("Words", "INCOMPLETE (%1): %2, %3 of %4 in %5."))
                    .arg(why, report.fileName, size, whole, timing);
        return (unconfirmed ? QCoreApplication::translate(
                        "Words", "UNCONFIRMED (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent")
                            : QCoreApplication::translate(
                                    "Words", "INCOMPLETE (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent"))
                .arg(why, report.fileName, size, whole, timing, digest);
    }
    if (report.path.isEmpty()) {
        if (!report.hasDigest())
            return QCoreApplication::translate("Words", "INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept.")
                    .arg(why, report.fileName, size, whole, timing);
        return QCoreApplication::translate(
                       "Words", "INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept. SHA-256 %6 of the bytes written")
                .arg(why, report.fileName, size, whole, timing, digest);
    }
    if (!report.hasDigest())
        return QCoreApplication::translate("Words", "INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6.")
                .arg(why, report.fileName, size, whole, timing, report.path);
    return QCoreApplication::translate(
                   "Words", "INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6. SHA-256 %7 of the bytes written")
            .arg(why, report.fileName, size, whole, timing, report.path, digest);
}

// The sender.

QString isFolderNotFile(const QString &path)
{
    return QCoreApplication::translate("Words", "%1 is a folder, not a file.").arg(path);
}

QString cannotBeOffered(const QString &path, const QString &why)
{
    return QCoreApplication::translate("Words", "%1 cannot be offered: %2").arg(path, why);
}

QString offerNotSent(const QString &peer)
{
    return QCoreApplication::translate("Words", "The offer was not sent: there is no connection to %1.").arg(peer);
}

QString youOffer(const QString &fileName, qint64 size, const QString &place, const QString &nickname)
{
    // Before the peer's greeting has come, it has no name to give.
    if (nickname.isEmpty())
        return QCoreApplication::translate("Words", "You offer %1 (%2)%3 and wait for the answer.")
                .arg(fileName, Units::size(size), place);
    return QCoreApplication::translate("Words", "You offer %1 (%2)%3 to %4 and wait for the answer.")
            .arg(fileName, Units::size(size), place, nickname);
}

QString transferAgainstProtocol(const QString &fileName, const QString &why)
{
    return QCoreApplication::translate("Words", "The transfer of %1 ended: %2, against the protocol.")
            .arg(fileName, why);
}

QString couldNotBeRead(const QString &fileName, const QString &why, const QString &sentSoFar)
{
    return QCoreApplication::translate("Words", "%1 could not be read to its end (%2); %3.")
            .arg(fileName, why, sentSoFar);
}

QString peerCouldNotSaveEnd(const QString &peer, const QString &fileName)
{
    return QCoreApplication::translate("Words", "%1 could not save the end of %2; the file is incomplete there.")
            .arg(peer, fileName);
}

QString offersCrossed(const QString &ours, const QString &peer, const QString &theirs)
{
    return QCoreApplication::translate(
                   "Words",
                   "Your offer of [%1] crossed %2's offer of [%3]: neither file is sent. Offer it again when you like.")
            .arg(ours, peer, theirs);
}

QString peerDeclined(const QString &nickname)
{
    return QCoreApplication::translate("Words", "%1 declined your file transfer request.").arg(nickname);
}

QString peerStoppedSending(const QString &peer, const QString &fileName, const QString &sentSoFar)
{
    return QCoreApplication::translate("Words", "%1 stopped the transfer of %2: %3.").arg(peer, fileName, sentSoFar);
}

QString youStoppedSending(const QString &fileName, const QString &sentSoFar)
{
    return QCoreApplication::translate("Words", "You stopped sending %1: %2.").arg(fileName, sentSoFar);
}

QString youWithdrew(const QString &fileName, const QString &peer)
{
    return QCoreApplication::translate("Words",
                                       "You withdrew the offer of %1. Should %2 still accept it, the transfer ends at "
                                       "once, before any byte.")
            .arg(fileName, peer);
}

QString withdrawnAccepted(const QString &peer, const QString &fileName)
{
    return QCoreApplication::translate(
                   "Words", "%1 accepted your withdrawn offer of %2; it was ended at once, with no byte sent.")
            .arg(peer, fileName);
}

QString withdrawnDeclined(const QString &peer, const QString &fileName)
{
    return QCoreApplication::translate("Words", "%1 declined your withdrawn offer of %2.").arg(peer, fileName);
}

QString changedAfterChosen(const QString &fileName, const QString &why)
{
    return QCoreApplication::translate("Words", "%1 is not sent: it changed after it was chosen (%2).")
            .arg(fileName, why);
}

QString offerVoid(const QString &fileName)
{
    return QCoreApplication::translate("Words", "The offer of %1 is void.").arg(fileName);
}

QString sendingStopped(const QString &fileName, const QString &sentSoFar)
{
    return QCoreApplication::translate("Words", "The transfer of %1 stopped: %2.").arg(fileName, sentSoFar);
}

// Reasons.

QString acceptedUnsentOffer(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 accepted an offer that had not reached it").arg(peer);
}

QString answeredUnsentChunk(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 answered a chunk that had not reached it").arg(peer);
}

QString chunkAfterLast(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 sent a chunk after the last one").arg(peer);
}

QString bytesPastSize(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 sent bytes past the offered size").arg(peer);
}

QString endNotSent()
{
    return QCoreApplication::translate("Words", "the end was not sent");
}

QString crossedReason(const QString &peer)
{
    return QCoreApplication::translate("Words", "it crossed %1's offer").arg(peer);
}

QString couldNotBeSaved(const QString &why)
{
    return QCoreApplication::translate("Words", "could not be saved: %1").arg(why);
}

QString fileRemoved()
{
    return QCoreApplication::translate("Words", "the file or its folder was removed");
}

// The receiver.

QString offerWithoutSize(const QString &peer, const QString &offer)
{
    return QCoreApplication::translate("Words", "%1 offered [%2] with no size; it was declined.").arg(peer, offer);
}

QString offerWithBadSize(const QString &peer, const QString &fileName, const QString &sizeText)
{
    return QCoreApplication::translate(
                   "Words", "%1 offered [%2] with the size \"%3\", which is no number of bytes; it was declined.")
            .arg(peer, fileName, sizeText);
}

QString offerDeclinedForRoom(const QString &fileName, qint64 size, const QString &peer, const QString &why)
{
    return QCoreApplication::translate("Words", "%1 (%2) from %3 is declined: %4.")
            .arg(fileName, Units::size(size), peer, why);
}

QString cannotBeCreated(const QString &path, const QString &why)
{
    return QCoreApplication::translate("Words", "%1 cannot be created: %2").arg(path, why);
}

QString writingFailed(const QString &name, const QString &why, const QString &receivedSoFar, const QString &kept)
{
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "Writing %1 failed (%2); %3. The transfer is stopped.")
                .arg(name, why, receivedSoFar);
    return QCoreApplication::translate("Words", "Writing %1 failed (%2); %3. The transfer is stopped. %4")
            .arg(name, why, receivedSoFar, kept);
}

QString writingFailedAtEnd(const QString &name, const QString &why, const QString &receivedSoFar,
                           const QString &kept)
{
    return QCoreApplication::translate("Words", "Writing %1 failed (%2); %3. %4").arg(name, why, receivedSoFar, kept);
}

QString receiveAgainstProtocol(const QString &fileName, const QString &why, const QString &receivedSoFar,
                               const QString &kept)
{
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "The receive of %1 ended: %2, against the protocol; %3.")
                .arg(fileName, why, receivedSoFar);
    return QCoreApplication::translate("Words", "The receive of %1 ended: %2, against the protocol; %3; %4.")
            .arg(fileName, why, receivedSoFar, kept);
}

QString fileIncomplete(const QString &name, const QString &receivedSoFar, const QString &kept)
{
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "The file %1 is incomplete: %2.").arg(name, receivedSoFar);
    return QCoreApplication::translate("Words", "The file %1 is incomplete: %2; %3.").arg(name, receivedSoFar, kept);
}

QString peerStoppedReceiving(const QString &peer, const QString &fileName, const QString &receivedSoFar,
                             const QString &kept)
{
    return QCoreApplication::translate("Words", "%1 stopped sending %2: the file is incomplete, %3; %4.")
            .arg(peer, fileName, receivedSoFar, kept);
}

QString peerWithdrewReceiving(const QString &peer, const QString &fileName)
{
    return QCoreApplication::translate("Words", "%1 withdrew the offer of %2: nothing was sent.").arg(peer, fileName);
}

QString youStoppedReceiving(const QString &fileName, const QString &receivedSoFar, const QString &kept)
{
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "You stopped receiving %1: %2.").arg(fileName, receivedSoFar);
    return QCoreApplication::translate("Words", "You stopped receiving %1: %2; %3.").arg(fileName, receivedSoFar, kept);
}

QString wholeAndSaved(const QString &path)
{
    return QCoreApplication::translate("Words", "it is whole and saved as %1").arg(path);
}

QString pipeNotRegular()
{
    return QCoreApplication::translate("Words", "a pipe or a socket is not a regular file");
}

QString closedHere()
{
    return QCoreApplication::translate("Words", "the connection was closed here");
}

QString peerLeft(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 left").arg(peer);
}

QString peerLeftQuestion(const QString &peer)
{
    return peerLeft(peer);
}

// The conversation.

QString thePeer()
{
    return QCoreApplication::translate("Words", "The peer");
}

QString connectedTo(const QString &nickname, const QString &address)
{
    return QCoreApplication::translate("Words", "Connected to %1 (%2).")
            .arg(PeerText::nicknameOrNone(nickname), address);
}

QString nicknameChanged(const QString &peer, const QString &nickname)
{
    return nickname.isEmpty() ? QCoreApplication::translate("Words", "%1 now has no nickname.").arg(peer)
                              : QCoreApplication::translate("Words", "%1 is now called %2.").arg(peer, nickname);
}

QString noMessage(const QString &peer, qint64 bytes, const QString &text)
{
    return QCoreApplication::translate("Words", "%1 sent %2 that are no message of this program: \"%3\"")
            .arg(peer, Units::size(bytes), text);
}

QString nicknameNotCarried(const QString &carried)
{
    return QCoreApplication::translate("Words",
                                       "Some characters of your nickname cannot be sent; the peer reads it as \"%1\".")
            .arg(carried);
}

QString chatNotSent(const QString &peer)
{
    return QCoreApplication::translate("Words", "Not sent: there is no connection to %1.").arg(peer);
}

QString lineNotCarried(const QString &peer)
{
    return QCoreApplication::translate("Words",
                                       "Some characters of that line cannot be sent; %1 reads it as shown above.")
            .arg(peer);
}

QString hasLeft(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 has left.").arg(peer);
}

QString connectionLost(const QString &peer, const QString &reason)
{
    return QCoreApplication::translate("Words", "The connection to %1 was lost: %2").arg(peer, reason);
}

QString answersAgain(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 answers again.").arg(peer);
}

QString notAnswering(const QString &peer, int seconds)
{
    return QCoreApplication::translate("Words", "%1 has not answered for %2 s; Stop ends the transfer.")
            .arg(peer, QString::number(seconds));
}

QString withdrawnUnanswered(const QString &peer, const QString &fileName)
{
    return QCoreApplication::translate(
                   "Words", "%1 has not answered your withdrawn offer of %2 yet; a new offer can go once it has.")
            .arg(peer, fileName);
}

QString noFileToSend(const QStringList &paths)
{
    return QCoreApplication::translate("Words", "%1 holds no file to send.")
            .arg(paths.join(QCoreApplication::translate("Words", ", ")));
}

QString offerCrossedOurs(const QString &peer, const QString &theirs, const QString &ours)
{
    return QCoreApplication::translate("Words",
                                       "%1 offered [%2] just as you offered [%3]; declined, as the two cannot cross.")
            .arg(peer, theirs, ours);
}

QString offerDuringTransfer(const QString &peer, const QString &fileName)
{
    return QCoreApplication::translate("Words", "%1 offered [%2] while a transfer was under way; it was declined.")
            .arg(peer, fileName);
}

// Saving without a question.

QString unaskedRunBegins(const QString &peer, const QString &folder, int pauseSeconds, int maxFiles)
{
    return QCoreApplication::translate(
                   "Words",
                   "The next files from %1 go into %2 without a question, as long as each comes within %3 s of the one "
                   "before, up to %4 files; a Stop ends it sooner.")
            .arg(peer, folder, QString::number(pauseSeconds), QString::number(maxFiles));
}

QString savingUnasked(const QString &fileName, const QString &peer, const QString &path)
{
    return QCoreApplication::translate("Words", "Saving %1 from %2 as %3, without a question.")
            .arg(fileName, peer, path);
}

QString runFull(int maxFiles, const QString &peer)
{
    return QCoreApplication::translate("Words",
                                       "%1 files came from %2 in one run without a pause; this one is asked about.")
            .arg(QString::number(maxFiles), peer);
}

QString runPaused(const QString &peer, int seconds)
{
    return QCoreApplication::translate("Words", "nothing came from %1 for %2 s").arg(peer, QString::number(seconds));
}

QString runFullReason(int maxFiles)
{
    return QCoreApplication::translate("Words", "%1 files came in one run").arg(maxFiles);
}

QString runStoppedReason()
{
    return QCoreApplication::translate("Words", "you stopped a transfer");
}

QString unaskedRunEnds(const QString &why, bool atOffer)
{
    return atOffer
            ? QCoreApplication::translate("Words", "Saving without a question ends: %1. This offer is asked about.")
                      .arg(why)
            : QCoreApplication::translate("Words", "Saving without a question ends: %1. The next offer asks again.")
                      .arg(why);
}

// Listening and connecting.

QString listeningAs(int port, const QString &nickname)
{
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

QString attemptsStop(const QString &host, const QString &reason)
{
    return QCoreApplication::translate("Words", "%1: %2; no more attempts").arg(host, reason);
}

QString attemptsGoOn(const QString &host, const QString &reason)
{
    return QCoreApplication::translate("Words", "Trying to reach %1: %2; the attempts go on").arg(host, reason);
}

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

QString escapeStops(const QString &detail)
{
    return QCoreApplication::translate("Words", "%1\nEscape or Alt+A stops").arg(detail);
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

// Labels, drops and boxes.

QString rateCaption(const QString &kilobytesPerSecond)
{
    return QCoreApplication::translate("Words", "Transfering at: %1 / KBps").arg(kilobytesPerSecond);
}

QString lastRateCaption(const QString &kilobytesPerSecond)
{
    return QCoreApplication::translate("Words", "Last transfer: %1 KBps on average").arg(kilobytesPerSecond);
}

QString nothingDropped()
{
    return QCoreApplication::translate("Words", "Nothing to send was dropped.");
}

QString dropNotLocal(const QString &url)
{
    return QCoreApplication::translate("Words", "Not taken: %1 is not a file on this machine.").arg(url);
}

QString dropMissing(const QString &path)
{
    return QCoreApplication::translate("Words", "Not taken: %1 does not exist.").arg(path);
}

QString replaceQuestion(const QString &fileName)
{
    return QCoreApplication::translate("Words", "%1 already exists.\nDo you want to replace it?").arg(fileName);
}

QString declinedByItselfIn(int seconds)
{
    return QCoreApplication::translate("Words", "Declined by itself in %1 s.").arg(seconds);
}

QString listeningPlaceholder(int port)
{
    return QCoreApplication::translate("Words", "Listening on port %1").arg(port);
}

QString nothingKept()
{
    return QCoreApplication::translate("Words", "nothing is kept");
}

QString leftEmpty(const QString &path)
{
    return QCoreApplication::translate("Words", "%1 is left empty").arg(path);
}

QString nothingArrived(const QString &unchanged)
{
    return unchanged.isEmpty()
            ? QCoreApplication::translate("Words", "nothing arrived")
            : QCoreApplication::translate("Words", "nothing arrived; %1 is as it was").arg(unchanged);
}

QString nothingArrivedRemoved(const QString &target)
{
    return QCoreApplication::translate("Words", "nothing arrived, so %1 was removed").arg(target);
}

QString partKept(const QString &path, const QString &unchanged)
{
    return unchanged.isEmpty()
            ? QCoreApplication::translate("Words", "the part that arrived is kept as %1").arg(path)
            : QCoreApplication::translate("Words", "the part that arrived is kept as %1; %2 is as it was")
                      .arg(path, unchanged);
}

QString partKeptBesideOlder(const QString &path, const QString &older, const QString &unchanged)
{
    return unchanged.isEmpty()
            ? QCoreApplication::translate("Words", "the part that arrived is kept as %1, beside the older %2")
                      .arg(path, older)
            : QCoreApplication::translate("Words",
                                          "the part that arrived is kept as %1, beside the older %2; %3 is as it was")
                      .arg(path, older, unchanged);
}

QString onlyFree(const QString &folder, qint64 available)
{
    return QCoreApplication::translate("Words", "%1 has only %2 free").arg(folder, Units::size(available));
}

QString onlyFreeWithReserve(const QString &folder, qint64 available, qint64 reserve)
{
    return QCoreApplication::translate("Words", "%1 has only %2 free, and keeps %3 of it in reserve")
            .arg(folder, Units::size(available), Units::size(reserve));
}

QString onlyMoreFiles(const QString &folder, qint64 freeInodes, qint64 reserve)
{
    return counted(QT_TRANSLATE_N_NOOP("Words",
                                       "%1 can hold only %n (file|files) (inode(s)) more, and keeps %2 in reserve"),
                   freeInodes)
            .arg(folder, QString::number(reserve));
}

QString linkNow()
{
    return QCoreApplication::translate("Words", "it is a link now");
}

QString otherFileNow()
{
    return QCoreApplication::translate("Words", "another file has its name now");
}

QString noRegularFileNow()
{
    return QCoreApplication::translate("Words", "it is no regular file now");
}

QString itIsNotRegularFile()
{
    return QCoreApplication::translate(
            "Words", "it is not a regular file (a device, a pipe or a socket has no length to offer)");
}

QString fileEndedEarly()
{
    return QCoreApplication::translate("Words", "the file ended early");
}

// The terminal's own.

QString notFound()
{
    return QCoreApplication::translate("Words", "not found");
}

QString folderNotFile()
{
    return QCoreApplication::translate("Words", "a folder: give one file (the desktop program also takes folders)");
}

QString folderUnreadable()
{
    return QCoreApplication::translate("Words", "a folder that cannot be read");
}

QString notRegularFile()
{
    return QCoreApplication::translate("Words",
                                       "not a regular file (a device, a pipe or a socket has no length to offer)");
}

QString cannotSend(const QString &path, const QString &why)
{
    return QCoreApplication::translate("Words", "Cannot send %1: %2.").arg(path, why);
}

QString notWritableFolder(const QString &folder)
{
    return QCoreApplication::translate("Words", "%1 is no folder that can be written to.").arg(folder);
}

QString cannotFindFrom(const QString &host, const QString &error)
{
    return QCoreApplication::translate("Words", "Cannot find --from %1: %2").arg(host, error);
}

QString lineTooLate()
{
    return QCoreApplication::translate("Words", "That line came too late for its question, and answers nothing.");
}

QString savingTo(const QString &path)
{
    return QCoreApplication::translate("Words", "Saving to %1").arg(path);
}

QString saveAsPrompt(const QString &suggestion)
{
    return QCoreApplication::translate("Words", "Save as [%1]: ").arg(suggestion);
}

QString replacePrompt(const QString &path)
{
    return QCoreApplication::translate("Words", "%1 exists. Replace it? [y/N] ").arg(path);
}

// The Peer window.

// The list.

QString listOffered(qint64 count, qint64 totalBytes, const QStringList &names, qint64 more, bool deeper, qint64 leftOut)
{
    QString shown = names.join(QCoreApplication::translate("Words", ", "));
    if (more > 0)
        shown = QCoreApplication::translate("Words", "%1, and %2 more").arg(shown, QString::number(more));
    QString line = QCoreApplication::translate("Words", "%1, %2: %3").arg(files(count), Units::size(totalBytes), shown);
    if (deeper)
        line = QCoreApplication::translate("Words", "%1 (the files of sub-folders go under their path as one name)")
                       .arg(line);
    if (leftOut > 0)
        line = QCoreApplication::translate("Words", "%1 (%2 left out)").arg(line, linksOrSpecialFiles(leftOut));
    return QCoreApplication::translate("Words", "%1.").arg(line);
}

QString placeInList(int position, int length)
{
    return length > 0 ? QCoreApplication::translate("Words", ", file %1 of %2,").arg(position).arg(length) : QString();
}

QString listThrough(int sent, int length)
{
    return QCoreApplication::translate("Words", "The list is through: %1 of %2 sent.").arg(sent).arg(files(length));
}

QString listThroughChanged(int sent, int length, const QStringList &changed, qint64 more)
{
    QString names = changed.join(QCoreApplication::translate("Words", ", "));
    if (more > 0)
        names = QCoreApplication::translate("Words", "%1, %2 more").arg(names, QString::number(more));
    return counted(QT_TRANSLATE_N_NOOP("Words",
                                       "The list is through: %1 of %2 sent, %3 changed after (it was|they were) "
                                       "chosen."),
                   changed.size() + more)
            .arg(QString::number(sent), files(length), names);
}

QString listNotSent(int unsent, int length)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n of the %1 of the list (was|were) not sent."), unsent)
            .arg(files(length));
}

} // namespace Words
