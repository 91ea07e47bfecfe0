/*
 * Turns the state of a file transfer into text, both from a whole TransferReport and from single
 * facts passed as strings. One ending can be told at several lengths: endingReason gives a clause,
 * endingNotification a short line, endingBar a line with the amount reached and summary the full
 * account with timing and digest. Most of the other functions fill one sentence, often with
 * clauses made elsewhere, so it matters whether an argument is a clause or a sentence with its own
 * full stop. Nothing is stored between calls. Many parameters are strings of the same type in
 * differing order, so the compiler does not notice when two are swapped.
 */
#include "Words.h"

#include "core/PeerText.h"
#include "core/Units.h"
#include "core/WordsCounted.h"

#include <QCoreApplication>

// The words of a transfer: its endings, what the sender and the receiver tell,
// and the reasons a transfer ended against the protocol.
namespace Words {

// The endings.

QString endingReason(TransferReport::Ending ending, TransferReport::Direction direction, const QString &peer)
{
    using Ending = TransferReport::Ending;
    // The direction matters where the same ending has a different actor on each side, as with
    // Withdrawn, where the sender is always the one who withdrew.
    const bool sent = direction == TransferReport::Direction::Sent;
    switch (ending) {
    case Ending::Completed:
        // An empty reason means that there is nothing to explain; fileAndReason then shows the
        // file name alone.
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
        // Shares the text of closedHere, so both change together. The PeerLeft case above holds
        // its own copy of the words of peerLeft, and a change there has to be made in both places.
        return closedHere();
    case Ending::CouldNotWrite:
        // For the sender this ending means that the peer failed to save, for the receiver that the
        // local write failed.
        return sent ? QCoreApplication::translate("Words", "%1 could not save the end").arg(peer)
                    : QCoreApplication::translate("Words", "the file could not be written");
    case Ending::CouldNotRead:
        return QCoreApplication::translate("Words", "the file could not be read");
    case Ending::AgainstProtocol:
        return QCoreApplication::translate("Words", "%1 broke the protocol").arg(peer);
    }
    // Reached only by a value that no case names. Leaving out a default lets the compiler point at
    // an ending added later.
    return QString();
}

QString endingNotification(const TransferReport &report, const QString &nickname)
{
    using Ending = TransferReport::Ending;
    const bool sent = report.direction == TransferReport::Direction::Sent;
    // Endings are folded into a few outcomes here: a stop by either side, a failure, or a cut-off.
    // Who stopped it and what failed is left to endingReason and summary.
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
    // These four share one text because the exchange broke off with the connection or the peer,
    // not through a fault in the file or a choice to stop. endingBar tells three kinds apart among
    // them.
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
    // With file f and the reason "stopped by you" the result is "f: stopped by you"; without a
    // reason no stray colon is left.
    return reason.isEmpty() ? fileName : QCoreApplication::translate("Words", "%1: %2").arg(fileName, reason);
}

QString offersAFile(const QString &nickname)
{
    return QCoreApplication::translate("Words", "%1 offers a file").arg(nickname);
}

QString runSaved(const QString &nickname, int saved, const QString &folder, int notSaved)
{
    // When nothing failed, the tail about files not saved is dropped. Otherwise 3 saved and 1 not
    // saved from A into F read "A: 3 files saved in F, 1 not saved". The plural follows the saved
    // count only, so the second number has wording that needs none.
    if (notSaved == 0)
        return counted(QT_TRANSLATE_N_NOOP("Words", "%1: %n file(s) saved in %2"), saved).arg(nickname, folder);
    return counted(QT_TRANSLATE_N_NOOP("Words", "%1: %n file(s) saved in %2, %3 not saved"), saved)
            .arg(nickname, folder, QString::number(notSaved));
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
    // An unknown size and a size of 0 are treated alike from here on: both leave no percentage to
    // work out.
    const qint64 whole = report.size.value_or(0);
    // how must be one of the literals marked with QT_TRANSLATE_NOOP in the switch below. The macro
    // returns the English text unchanged and lets lupdate find it, which it could not do through a
    // variable; the lookup itself happens in here.
    const auto at = [&](const char *how) {
        // Returning the bare word also keeps the division below away from zero.
        if (whole <= 0)
            return QCoreApplication::translate("Words", how);
        // Cut and not rounded, with a cap at 100 as in progress: 300 of 1200 bytes give 25, so a
        // stop there reads "Stopped at 25%" and then the two sizes.
        const qint64 percent = qMin<qint64>(100, report.bytes * 100 / whole);
        // The calls are chained, and each arg() fills the lowest marker still open: first the
        // word, then the percentage, then both sizes at once. This order has to stay, and it works
        // because the word and the number bring no markers of their own.
        return QCoreApplication::translate("Words", "%1 at %2% \u2013 %3 of %4")
                .arg(QCoreApplication::translate("Words", how))
                .arg(percent)
                .arg(Units::size(report.bytes), Units::size(whole));
    };
    switch (report.ending) {
    case Ending::Completed:
        // Uses the bytes counted, not the offered size, so it also works when the size is unknown.
        return QCoreApplication::translate("Words", "Done \u2013 %1").arg(Units::size(report.bytes));
    case Ending::Withdrawn:
        return QCoreApplication::translate("Words", "Withdrawn");
    case Ending::Declined:
        return QCoreApplication::translate("Words", "Declined");
    case Ending::Unanswered:
        // No amount is given, since an offer without an answer has moved no bytes. Withdrawn and
        // Declined leave it out as well.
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
    // A size of 0 is a known size and is printed as such; only an empty optional gives "unknown
    // size".
    const QString whole =
            report.size ? Units::size(*report.size) : QCoreApplication::translate("Words", "unknown size");
    // A file that could not even be made: nothing was received, nothing is kept.
    const bool neverMade = !sent && report.outcome == Outcome::Failed && report.bytes == 0 && report.path.isEmpty();
    // Handled first because these cases have no timing, digest or kept file to report. A receiver
    // whose file failed with 0 bytes and no path lands here, while a failure after the first byte
    // goes on to the INCOMPLETE texts.
    if (report.outcome == Outcome::Declined || neverMade) {
        const QString why = report.reason.isEmpty() ? QCoreApplication::translate("Words", "declined") : report.reason;
        return sent
                ? QCoreApplication::translate("Words", "Not sent: %1 (%2): %3.").arg(report.fileName, whole, why)
                : QCoreApplication::translate("Words", "Not received: %1 (%2): %3.").arg(report.fileName, whole, why);
    }

    const QString average = Units::rate(report.bytes, report.elapsedMs);
    // Units::rate may return an empty string, and then the duration stands alone instead of being
    // followed by empty brackets.
    const QString timing = average.isEmpty()
            ? Units::duration(report.elapsedMs)
            : QCoreApplication::translate("Words", "%1 (%2)").arg(Units::duration(report.elapsedMs), average);
    // The bytes are taken over as characters with no hex step, so report.sha256 has to hold
    // printable text already.
    const QString digest = QString::fromLatin1(report.sha256);

    // This branch prints the digest without asking hasDigest(), so a completed report has to carry
    // one. What passes it is a transfer that started and did not reach a confirmed end.
    if (report.outcome == Outcome::Completed) {
        if (sent)
            return QCoreApplication::translate("Words", "Sent %1: %2 in %3. SHA-256 %4")
                    .arg(report.fileName, Units::size(report.bytes), timing, digest);
        return QCoreApplication::translate("Words", "Received %1: %2 in %3, saved as %4. SHA-256 %5")
                .arg(report.fileName, Units::size(report.bytes), timing, report.path, digest);
    }

    // Every byte went out but the connection was lost before the end was settled, so the sender
    // cannot tell whether the peer has the whole file. With a size of 1000, a loss at 1000 bytes
    // is UNCONFIRMED and one at 999 is INCOMPLETE. An unknown size cannot be compared and counts
    // as incomplete.
    const bool unconfirmed = report.outcome == Outcome::Lost && sent && report.size && report.bytes == *report.size;
    const QString why = report.reason.isEmpty() ? QCoreApplication::translate("Words", "ended early") : report.reason;
    const QString size = Units::size(report.bytes);
    // Each of the six: unconfirmed or incomplete; sent, kept or not kept; with a digest or without.
    if (sent) {
        // The brackets round the choice make arg() apply to both texts. Without them it would bind
        // to the second one only, and the first would show its markers raw.
        if (!report.hasDigest())
            return (unconfirmed ? QCoreApplication::translate("Words", "UNCONFIRMED (%1): %2, %3 of %4 in %5.")
                                : QCoreApplication::translate("Words", "INCOMPLETE (%1): %2, %3 of %4 in %5."))
                    .arg(why, report.fileName, size, whole, timing);
        // "of the bytes sent" says what the digest covers: after a partial transfer it does not
        // match the digest of the whole file.
        return (unconfirmed ? QCoreApplication::translate(
                        "Words", "UNCONFIRMED (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent")
                            : QCoreApplication::translate(
                                    "Words", "INCOMPLETE (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent"))
                .arg(why, report.fileName, size, whole, timing, digest);
    }
    // An empty path means that no partial file was left on disk. The texts with a path shift the
    // digest from %6 to %7, so the argument lists of the two groups are not interchangeable.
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
    // why closes the line with no full stop after it, so a clause such as that of pipeNotRegular
    // fits as it is.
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
    // place follows the closing bracket with no space between, so it must be empty or bring its
    // own separator: with ", file 2 of 5" the text reads "(size), file 2 of 5 to A and wait for
    // the answer."
    return QCoreApplication::translate("Words", "You offer %1 (%2)%3 to %4 and wait for the answer.")
            .arg(fileName, Units::size(size), place, nickname);
}

// why is a clause that names the peer's misstep, such as answeredUnsentChunk returns: "The
// transfer of f ended: A answered a chunk that had not reached it, against the protocol."
QString transferAgainstProtocol(const QString &fileName, const QString &why)
{
    return QCoreApplication::translate("Words", "The transfer of %1 ended: %2, against the protocol.")
            .arg(fileName, why);
}

QString couldNotBeRead(const QString &fileName, const QString &why, const QString &sentSoFar)
{
    // sentSoFar is a clause without a full stop, as in the other texts of the sender that take it;
    // the sentence here closes it.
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
    // Takes our file, the peer and then the peer's file. Both offers are dropped, so the text
    // tells the user to offer again.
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
    // Withdrawing does not stop an answer that is already on its way. withdrawnAccepted and
    // withdrawnDeclined are the lines for such a late answer, and they take the peer first and the
    // file second, the reverse of this one.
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
    // This and the clauses below it have no capital and no full stop, because they are filled into
    // longer sentences as the reason.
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
    // Ends with the cause as given, so a full stop in why would end up in the middle of a sentence
    // that uses this clause.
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
    // The size comes as the text that was received and not as a number, since it could not be read
    // as one; the quotes mark where it begins and ends, even when it is empty.
    return QCoreApplication::translate(
                   "Words", "%1 offered [%2] with the size \"%3\", which is no number of bytes; it was declined.")
            .arg(peer, fileName, sizeText);
}

QString offerDeclinedForRoom(const QString &fileName, qint64 size, const QString &peer, const QString &why)
{
    // The full stop is added here, so why is a clause without one.
    return QCoreApplication::translate("Words", "%1 (%2) from %3 is declined: %4.")
            .arg(fileName, Units::size(size), peer, why);
}

QString cannotBeCreated(const QString &path, const QString &why)
{
    return QCoreApplication::translate("Words", "%1 cannot be created: %2").arg(path, why);
}

QString writingFailed(const QString &name, const QString &why, const QString &receivedSoFar, const QString &kept)
{
    // kept tells what became of the partial file, and empty means that there is nothing to tell.
    // Here it follows a full stop, so it has to be a whole sentence with its own capital and full
    // stop.
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "Writing %1 failed (%2); %3. The transfer is stopped.")
                .arg(name, why, receivedSoFar);
    return QCoreApplication::translate("Words", "Writing %1 failed (%2); %3. The transfer is stopped. %4")
            .arg(name, why, receivedSoFar, kept);
}

QString writingFailedAtEnd(const QString &name, const QString &why, const QString &receivedSoFar, const QString &kept)
{
    // Has no branch for an empty kept, which would leave a space at the end, so the caller always
    // passes a sentence. It also does not say that the transfer is stopped, unlike writingFailed.
    return QCoreApplication::translate("Words", "Writing %1 failed (%2); %3. %4").arg(name, why, receivedSoFar, kept);
}

QString receiveAgainstProtocol(const QString &fileName, const QString &why, const QString &receivedSoFar,
                               const QString &kept)
{
    // Here kept comes after a semicolon and before the closing full stop, so it is a clause, not
    // the whole sentence that writingFailed needs. The same string does not fit both.
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "The receive of %1 ended: %2, against the protocol; %3.")
                .arg(fileName, why, receivedSoFar);
    return QCoreApplication::translate("Words", "The receive of %1 ended: %2, against the protocol; %3; %4.")
            .arg(fileName, why, receivedSoFar, kept);
}

QString fileIncomplete(const QString &name, const QString &receivedSoFar, const QString &kept)
{
    // Another clause form of kept: without one the sentence closes after the amount received, so
    // no semicolon is left hanging.
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "The file %1 is incomplete: %2.").arg(name, receivedSoFar);
    return QCoreApplication::translate("Words", "The file %1 is incomplete: %2; %3.").arg(name, receivedSoFar, kept);
}

QString peerStoppedReceiving(const QString &peer, const QString &fileName, const QString &receivedSoFar,
                             const QString &kept)
{
    // kept is used without a test, and an empty one would leave "; ." at the end, so this text
    // needs a clause every time.
    return QCoreApplication::translate("Words", "%1 stopped sending %2: the file is incomplete, %3; %4.")
            .arg(peer, fileName, receivedSoFar, kept);
}

QString peerWithdrewReceiving(const QString &peer, const QString &fileName)
{
    return QCoreApplication::translate("Words", "%1 withdrew the offer of %2: nothing was sent.").arg(peer, fileName);
}

QString youStoppedReceiving(const QString &fileName, const QString &receivedSoFar, const QString &kept)
{
    // Follows the same rule as fileIncomplete: an empty kept drops the last clause, and a filled
    // one carries no full stop.
    if (kept.isEmpty())
        return QCoreApplication::translate("Words", "You stopped receiving %1: %2.").arg(fileName, receivedSoFar);
    return QCoreApplication::translate("Words", "You stopped receiving %1: %2; %3.").arg(fileName, receivedSoFar, kept);
}

QString wholeAndSaved(const QString &path)
{
    // "it" points back to a file that the surrounding sentence has named, so this clause does not
    // stand alone.
    return QCoreApplication::translate("Words", "it is whole and saved as %1").arg(path);
}

QString pipeNotRegular()
{
    return QCoreApplication::translate("Words", "a pipe or a socket is not a regular file");
}

QString closedHere()
{
    // Also returned by endingReason for ClosedHere, so a change here shows in the reasons of
    // reports too.
    return QCoreApplication::translate("Words", "the connection was closed here");
}

QString peerLeft(const QString &peer)
{
    return QCoreApplication::translate("Words", "%1 left").arg(peer);
}

QString peerLeftQuestion(const QString &peer)
{
    // Gives the same words as peerLeft under a second name, so a change to peerLeft reaches this
    // text as well.
    return peerLeft(peer);
}

} // namespace Words
