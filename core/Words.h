#pragma once

#include "core/AttemptFailure.h"
#include "core/TransferReport.h"

#include <QString>
#include <QStringList>

#include <optional>

// Every sentence the user reads, made once from typed data, for both front ends.
// Each is a whole sentence with placeholders in the "Words" context, so that a
// catalogue can translate it; without one it reads as the English source, its
// counts resolved for English here (see counted() in Words.cpp).
namespace Words {

// Counts with their noun: "1 byte", "0 bytes", "2 files".
QString bytes(qint64 n);
QString files(qint64 n);
QString linksOrSpecialFiles(qint64 n);
// The tooltip of a failed attempt: "on port 4050: 3 attempts failed so far; ...".
QString attemptsFailedSoFar(int port, int attempts);
// How much of a file passed: "1 of 5000 bytes was sent", "0 of 1 byte were received".
QString partSent(qint64 done, qint64 whole);
QString partReceived(qint64 done, qint64 whole);
// The note in place of the rest of a long chat line.
QString charactersNotShown(qint64 n);

// Box titles.
QString sendFileTitle();
QString canceledTitle();
QString offerTitle();
QString admissionTitle();
QString notSavedTitle();

// The hand-off: what the attempts, the admission and the Server's answer tell.
QString declinedAdmission(const QString &nickname, const QString &address);
// A client whose address was declined within the minute knocked again.
QString turnedAway(const QString &nickname, const QString &address);
// The status's second line: where it came from.
QString turnedAwayFrom(const QString &address);
QString questionsPaused(int declines, int seconds);
// A client that greeted while as many peers as allowed were in.
QString refusedFull(const QString &nickname, const QString &address, int maxPeers);
QString waitingForServer();
QString serverDeclined();
// Who wants to come in, as the Server user reads it: the address first, with what
// else is known of it (about), and the nickname apart, quoted on one line and cut
// to kQuestionNickChars, so that a nickname cannot pass for the address:
// "A client at 192.0.2.7 (bob-laptop) wants to connect as “Bob”."
QString admissionQuestion(const QString &address, const QStringList &about, const QString &nickname);
inline constexpr qsizetype kQuestionNickChars = 40;
// The question with what the user is asked, in a box and on a terminal.
QString admissionBox(const QString &question);
QString admissionPrompt(const QString &question);
// What else is known of an address: the nickname it is announced under.
QString foundOnNetworkAs(const QString &nickname);

// The peer's offer, as a box asks it (its title is offerTitle()) and as a
// terminal asks or declines it. The names come made safe for their display.
QString offerQuestion(const QString &nickname, const QString &fileName, qint64 size);
QString saveWithoutAskingCheck(const QString &peer);
QString offerPrompt(const QString &peer, const QString &fileName, qint64 size);
QString offerNotReceived(const QString &peer, const QString &fileName, qint64 size);

// The endings of a transfer: one text each, for each side.
// The reason a report carries when the ending has none of its own (an error text).
QString endingReason(TransferReport::Ending ending, TransferReport::Direction direction, const QString &peer);
// The desktop notification's title once the transfer has ended, and its body.
QString endingNotification(const TransferReport &report, const QString &nickname);
QString fileAndReason(const QString &fileName, const QString &reason);
// The notifications of an offer, of a run saved without a question, of a peer gone.
QString offersAFile(const QString &nickname);
// The notification of chat lines that came while the window was not looked at.
QString chatNotification(const QString &nickname, int lines);
QString runSaved(const QString &nickname, int saved, const QString &folder, int notSaved);
QString hasLeftTitle(const QString &nickname);
QString connectionClosed();
// The progress bar's line once the transfer has ended.
QString endingBar(const TransferReport &report);
// The one transcript line that tells the result: name, place, size, time, rate and
// digest; an incomplete transfer says so first.
QString summary(const TransferReport &report);

// What the sender tells.
QString isFolderNotFile(const QString &path);
QString cannotBeOffered(const QString &path, const QString &why);
QString offerNotSent(const QString &peer);
// A file of a list is not what was listed any more.
QString changedAfterChosen(const QString &fileName, const QString &why);
QString linkNow();
QString otherFileNow();
QString noRegularFileNow();
// place says where the file stands in a list: placeInList(), or empty.
QString youOffer(const QString &fileName, qint64 size, const QString &place, const QString &nickname);
QString transferAgainstProtocol(const QString &fileName, const QString &why);
QString couldNotBeRead(const QString &fileName, const QString &why, const QString &sentSoFar);
QString peerCouldNotSaveEnd(const QString &peer, const QString &fileName);
QString offersCrossed(const QString &ours, const QString &peer, const QString &theirs);
QString peerDeclined(const QString &nickname);
QString peerStoppedSending(const QString &peer, const QString &fileName, const QString &sentSoFar);
QString youStoppedSending(const QString &fileName, const QString &sentSoFar);
QString youWithdrew(const QString &fileName, const QString &peer);
QString withdrawnAccepted(const QString &peer, const QString &fileName);
QString withdrawnDeclined(const QString &peer, const QString &fileName);
QString offerVoid(const QString &fileName);
QString sendingStopped(const QString &fileName, const QString &sentSoFar);

// Why a transfer ended against the protocol, or could not end as it should.
QString acceptedUnsentOffer(const QString &peer);
QString answeredUnsentChunk(const QString &peer);
QString chunkAfterLast(const QString &peer);
QString bytesPastSize(const QString &peer);
QString endNotSent();
QString crossedReason(const QString &peer);
QString couldNotBeSaved(const QString &why);
QString fileRemoved();

// What the receiver tells.
QString offerWithoutSize(const QString &peer, const QString &offer);
QString offerWithBadSize(const QString &peer, const QString &fileName, const QString &sizeText);
QString offerDeclinedForRoom(const QString &fileName, qint64 size, const QString &peer, const QString &why);
QString cannotBeCreated(const QString &path, const QString &why);
QString writingFailed(const QString &name, const QString &why, const QString &receivedSoFar, const QString &kept);
// The end came, but what arrived could not be written out.
QString writingFailedAtEnd(const QString &name, const QString &why, const QString &receivedSoFar, const QString &kept);
QString receiveAgainstProtocol(const QString &fileName, const QString &why, const QString &receivedSoFar,
                               const QString &kept);
QString fileIncomplete(const QString &name, const QString &receivedSoFar, const QString &kept);
QString peerStoppedReceiving(const QString &peer, const QString &fileName, const QString &receivedSoFar,
                             const QString &kept);
QString peerWithdrewReceiving(const QString &peer, const QString &fileName);
QString youStoppedReceiving(const QString &fileName, const QString &receivedSoFar, const QString &kept);
QString wholeAndSaved(const QString &path);
QString pipeNotRegular();
QString closedHere();
QString peerLeft(const QString &peer);
// Why a question went void: the peer left.
QString peerLeftQuestion(const QString &peer);

// The conversation.
QString thePeer();
QString connectedTo(const QString &nickname, const QString &address);
QString nicknameChanged(const QString &peer, const QString &nickname);
QString noMessage(const QString &peer, qint64 bytes, const QString &text);
QString nicknameNotCarried(const QString &carried);
QString chatNotSent(const QString &peer);
QString lineNotCarried(const QString &peer);
QString hasLeft(const QString &peer);
QString connectionLost(const QString &peer, const QString &reason);
QString answersAgain(const QString &peer);
QString notAnswering(const QString &peer, int seconds);
QString withdrawnUnanswered(const QString &peer, const QString &fileName);
QString noFileToSend(const QStringList &paths);
QString offerCrossedOurs(const QString &peer, const QString &theirs, const QString &ours);
QString offerDuringTransfer(const QString &peer, const QString &fileName);

// Saving without a question.
QString unaskedRunBegins(const QString &peer, const QString &folder, int pauseSeconds, int maxFiles);
QString savingUnasked(const QString &fileName, const QString &peer, const QString &path);
QString runFull(int maxFiles, const QString &peer);
QString runPaused(const QString &peer, int seconds);
QString runFullReason(int maxFiles);
QString runStoppedReason();
// atOffer: the offer that ended it is asked about; else the next one is.
QString unaskedRunEnds(const QString &why, bool atOffer);

// Listening and connecting, and again from the Peer window.
QString listeningAs(int port, const QString &nickname);
QString connectingAs(const QString &host, int port, const QString &nickname);
QString cannotListen(int port, const QString &error);
QString notListening(int port, const QString &error);
QString listeningOnPort(int port);
QString tryingToReach(const QString &host);
QString stoppedListening();
QString stoppedTrying(const QString &host);
// An attempt failed, for reason: the attempts stop, or go on.
QString attemptsStop(const QString &host, const QString &reason);
QString attemptsGoOn(const QString &host, const QString &reason);
QString requestVoid(const QString &why);
// Why an admission question went void, or a connection that waited was let go.
QString nobodyAnsweredWithin(double seconds);
QString listeningEnded();
QString itLeft();
QString newerConnection();
QString didNotGreet();
QString didNotGreetInTime();
QString waitedTooLong();
QString networkDeclined();
QString questionsArePaused();
QString peersFull(int maxPeers);
// Several peers at once, from the Server's Peer window: listening goes on behind
// the conversation, and each peer let in gets a window of its own, whose title
// adds who it is with to the run's caption.
QString listeningForAnother(int port);
QString stoppedListeningForAnother();
QString peerWindowTitle(const QString &caption, const QString &nickname, const QString &address);
// Another Connect window was asked for while as many runs as may be are open.
QString runsFull(int maxRuns);
// The typed reason an attempt failed, in words that fit into a sentence ("connection refused").
QString attemptFailure(AttemptFailure failure);
// The line that tells that the attempts ended for this reason.
QString attemptEnded(AttemptFailure failure, const QString &host, quint16 port);
// The system gave no descriptor for a connection.
QString acceptingStalled(const QString &reason);

// The Connect window: its statuses, with what the tooltips add.
QString welcomeTitle(const QString &nickname);
QString connectTitle();
QString noAddressGiven();
QString notAnAddress(const QString &text);
QString typeServerAddress();
QString listeningForPeer(int port);
QString cannotListenBox(int port, const QString &error);
QString stoppedListeningStatus();
QString stoppedTryingStatus(const QString &host);
QString tryingToReachStatus(const QString &host);
QString onPort(int port);
QString hostFailed(const QString &host, const QString &reason);
QString nameHasNoAddress();
QString tryingFailed(const QString &host, const QString &reason);
QString copyAddressHint();
QString serversFound();
QString noDiscovery();
// What stops the attempts, after the status in the tooltip.
QString cancelHint();
// The tooltip's second line once the attempts have ended.
QString noMoreAttempts(bool hostNotFound);
// An admission question that ran out its time.
QString unansweredAdmission(const QString &nickname, const QString &address);
// What the address box offers before anything was typed or remembered.
QString offeredAddress();
// The address box's placeholder where the long one does not fit.
QString listeningShort();

// The rate label; the rate comes formatted.
QString rateCaption(const QString &kilobytesPerSecond);
QString lastRateCaption(const QString &kilobytesPerSecond);
// A drop that is not taken.
QString nothingDropped();
QString dropNotLocal(const QString &url);
QString dropMissing(const QString &path);
// The boxes' own words.
QString replaceQuestion(const QString &fileName);
QString declinedByItselfIn(int seconds);
QString listeningPlaceholder(int port);
// What became of a part file; unchanged names the file under the chosen name
// when it is as it was, or is empty.
QString nothingKept();
QString leftEmpty(const QString &path);
QString nothingArrived(const QString &unchanged);
QString nothingArrivedRemoved(const QString &target);
QString partKept(const QString &path, const QString &unchanged);
QString partKeptBesideOlder(const QString &path, const QString &older, const QString &unchanged);
// Why a folder has no room.
QString onlyFree(const QString &folder, qint64 available);
QString onlyFreeWithReserve(const QString &folder, qint64 available, qint64 reserve);
// A folder short of files (inodes) rather than of bytes.
QString onlyMoreFiles(const QString &folder, qint64 freeInodes, qint64 reserve);
// Why a file cannot be sent further.
QString itIsNotRegularFile();
QString fileEndedEarly();

// The terminal's own checks and questions.
QString notFound();
QString folderUnreadable();
QString notRegularFile();
QString cannotSend(const QString &path, const QString &why);
QString notWritableFolder(const QString &folder);
QString cannotFindFrom(const QString &host, const QString &error);
QString lineTooLate();
QString savingTo(const QString &path);
QString saveAsPrompt(const QString &suggestion);
QString replacePrompt(const QString &path);
// The end of the terminal's progress line: no answer, or the rate and the time left.
QString terminalStalled();
QString terminalRateAndLeft(const QString &rate, const QString &left);
// Who greeted without a nickname.
QString peerWithoutNickname();

// The Peer window: the bar while a transfer runs or an offer waits, what waits
// for a peer, and the question before closing during a transfer.
QString progress(qint64 done, qint64 total, int position, int length, bool stalled, std::optional<qint64> leftMs);
// position and length: where the offer stands in a list, or 0.
QString waitingForAnswer(const QString &peer, qint64 waitedMs, int position, int length);
// Open Folder could not show the folder, for why (empty: no program for folders).
QString noFolderProgram(const QString &file, const QString &why);
// The chat line's placeholder while no peer is there.
QString noPeerBrief(bool server, bool connectingAgain, const QString &address);
QString chatWaits();
QString chatWaitsWhy();
// Why chat and sending wait: server or client, connecting again or not.
QString waitsForPeer(bool server, bool connectingAgain, const QString &address);
QString closeQuestion(const QString &fileName, int percent, std::optional<qint64> leftMs);
QString closeTitle();
// Which file arrives, from whom, and where it goes (path may be empty).
QString receiving(const QString &fileName, qint64 size, const QString &peer, const QString &path);
// Send File with nothing in the path box.
QString nothingToSend();
// The mark under a chat line or nickname with letters the connection cannot carry.
QString peerReads(const QString &carried);
// The transcript's line that offers to connect again, and the part of it that is
// the link; the line of connecting again, with its Stop link, after the news.
QString listenAgainLink();
QString listenAgainLine(const QString &link);
QString connectAgainLink();
QString connectAgainLine(const QString &link, const QString &address);
QString stopLink();
QString stopLine(const QString &news, const QString &link);
// The note at the top of a transcript that dropped its oldest lines.
QString earlierLinesDropped();
// Why Open Folder could not show the folder.
QString folderProgramCrashed();
QString folderGone();
QString folderProgramFailed();
QString folderProgramStatus(int code);
QString folderProgramNotStarted();
// The file dialogs' type captions: Select File's, and the save dialog's.
QString anyFileFilter();
QString allFilesFilter();
QString fileTypeFilter(const QString &extension);

// The list of files offered one after the other.
QString listOffered(qint64 count, qint64 totalBytes, const QStringList &names, qint64 more, bool deeper,
                    qint64 leftOut);
QString placeInList(int position, int length);
QString listThrough(int sent, int length);
// Also names the files that changed after they were chosen (the first few, and how many more).
QString listThroughChanged(int sent, int length, const QStringList &changed, qint64 more);
QString listNotSent(int unsent, int length);

} // namespace Words
