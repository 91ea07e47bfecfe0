/*
 * Builds texts from source strings looked up in the "Words" translation context, then fills in
 * their numbers and names. Where the wording depends on a count, counted() settles the plural form
 * before arg() inserts the rest; bytes(), files() and linksOrSpecialFiles() give counted nouns
 * that other sentences insert. Sizes come from Units::size(), which in turn calls bytes() for
 * small counts, so the two namespaces depend on each other. No state is kept between calls: the
 * translators installed in the application at that moment decide the language.
 */
#include "Words.h"

#include "core/PeerText.h"
#include "core/Units.h"
#include "core/WordsCounted.h"

#include <QCoreApplication>

#include <limits>

namespace Words {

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
    // translate() has written the chooser in place of %n, so its digits are exchanged for the real
    // count. This has to happen before a caller's arg() adds names or numbers, which could hold
    // the same digits.
    if (!fits)
        text.replace(QString::number(chooser), QString::number(n));
    // The source with only the count filled in is what translate() returns when no catalogue has
    // the text. A result that differs is a translation with its plural already chosen, and must
    // not go through the English bracket rules below.
    QString untranslated = QString::fromUtf8(source);
    untranslated.replace(QLatin1String("%n"), QString::number(n));
    if (text != untranslated)
        return text;
    // Only exactly 1 is singular, so 0 reads "0 bytes".
    const bool one = n == 1;
    QString english;
    // Everything before at is already in english, copied or resolved; each round moves at past one
    // closing bracket, so the loop ends.
    for (qsizetype at = 0; at < text.size();) {
        // The innermost pair: "(%n byte(s))" marks only "(s)".
        const qsizetype close = text.indexOf(u')', at);
        const qsizetype open = close < 0 ? -1 : text.lastIndexOf(u'(', close);
        // No closing bracket is left, so no form is left to resolve and the rest goes over as it
        // is.
        if (close < 0) {
            english += QStringView(text).mid(at);
            break;
        }
        // The opening bracket found lies in the part already copied, or there is none (-1). In "(2
        // byte(s))" the first round takes "(2 byte" and "s"; the second finds the last bracket,
        // whose nearest opening one is that of "(s)", and copies just ")". The result is "(2
        // bytes)".
        if (open < at) { // a bracket that closes none of ours
            english += QStringView(text).mid(at, close + 1 - at);
            at = close + 1;
            continue;
        }
        english += QStringView(text).mid(at, open - at);
        const QStringView inside = QStringView(text).mid(open + 1, close - open - 1);
        // A bar splits singular from plural: for "(was|were)", 1 takes "was" and other counts take
        // "were". A bracket with neither a bar nor a lone "s" is ordinary text and keeps its
        // brackets.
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

QString bytes(qint64 n)
{
    // QT_TRANSLATE_N_NOOP only marks the literal for Qt's extraction tool, as a text with plural
    // forms, and yields it unchanged. Without the mark the tool would not find it, since counted()
    // passes a variable to translate().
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
    // The attempts choose the plural; the port is put in afterwards and has no say in it.
    return counted(QT_TRANSLATE_N_NOOP("Words", "on port %1: %n attempt(s) failed so far; the attempts go on"),
                   attempts)
            .arg(port);
}

QString partSent(qint64 done, qint64 whole)
{
    // Two counts need two plural choices, and counted() makes one per call. The part sent chooses
    // "was" or "were" here, while the noun of the whole gets its form in its own call to bytes().
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n of %1 (was|were) sent"), done).arg(bytes(whole));
}

QString partReceived(qint64 done, qint64 whole)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n of %1 (was|were) received"), done).arg(bytes(whole));
}

QString charactersNotShown(qint64 n)
{
    // The adjacent literals join into one source text. Its square brackets are no marks for
    // counted() and stay: for 1 it reads "[1 more character of this line is not shown]".
    return counted(QT_TRANSLATE_N_NOOP("Words",
                                       "[%n more (character of this line is|characters of this line are) "
                                       "not shown]"),
                   n);
}

QString sendFileTitle()
{
    // The English text is also the key that a catalogue is searched by. Changing even its spelling
    // or spacing loses the translation until the catalogue has the new text too.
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

// The peer's offer.

QString offerQuestion(const QString &nickname, const QString &fileName, qint64 size)
{
    // One arg() call with several strings fills all places in a single pass. Chained calls would
    // search the inserted text again, so a nickname holding "%2" would take in the file name.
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
    // The names go in only after counted() is done with the brackets, so a file called "a(s).txt"
    // keeps its name. The size is given as an exact count of bytes, not rounded as in
    // offerQuestion().
    return counted(QT_TRANSLATE_N_NOOP("Words", "%1 offers %2 (%n byte(s)). Receive it? [y/N] "), size)
            .arg(peer, fileName);
}

QString offerNotReceived(const QString &peer, const QString &fileName, qint64 size)
{
    return counted(QT_TRANSLATE_N_NOOP("Words", "%1 offers %2 (%n byte(s)); declined: this run does not receive."),
                   size)
            .arg(peer, fileName);
}

// The conversation.

QString thePeer()
{
    return QCoreApplication::translate("Words", "The peer");
}

QString connectedTo(const QString &nickname, const QString &address)
{
    // The nickname passes through PeerText::nicknameOrNone() here; the other sentences insert the
    // name they are given.
    return QCoreApplication::translate("Words", "Connected to %1 (%2).")
            .arg(PeerText::nicknameOrNone(nickname), address);
}

QString nicknameChanged(const QString &peer, const QString &nickname)
{
    // An empty nickname needs a sentence of its own, as the other one would end in "is now called
    // .".
    return nickname.isEmpty() ? QCoreApplication::translate("Words", "%1 now has no nickname.").arg(peer)
                              : QCoreApplication::translate("Words", "%1 is now called %2.").arg(peer, nickname);
}

QString noMessage(const QString &peer, qint64 bytes, const QString &text)
{
    // The parameter bytes hides the function of that name in here. Units::size() still reaches it
    // for counts below 1024, so 12 reads "12 bytes".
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
    // The number is made a string first, so that both values can go into one arg() call and a "%2"
    // in the peer's name stays as it is.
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
    // The separator is translated as well, since languages differ in how they part a list. A
    // single path is shown without one.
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
    // The text only tells the limits and enforces nothing, so a caller has to pass the pause and
    // the number of files that the run really goes by.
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
    // A clause without capital or full stop, like the two reasons after it, which fits into
    // unaskedRunEnds() as why.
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
    // Two complete sentences rather than a shared start with two tails, so that a translator can
    // order each freely. The full stop after %1 is part of the text, so why must not bring its
    // own.
    return atOffer
            ? QCoreApplication::translate("Words", "Saving without a question ends: %1. This offer is asked about.")
                      .arg(why)
            : QCoreApplication::translate("Words", "Saving without a question ends: %1. The next offer asks again.")
                      .arg(why);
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
    // The shorter text drops the whole clause about the other file; with an empty name the longer
    // one would read "nothing arrived;  is as it was".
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
    // With "a.part" and "a.txt" this reads "the part that arrived is kept as a.part; a.txt is as
    // it was".
    return unchanged.isEmpty()
            ? QCoreApplication::translate("Words", "the part that arrived is kept as %1").arg(path)
            : QCoreApplication::translate("Words", "the part that arrived is kept as %1; %2 is as it was")
                      .arg(path, unchanged);
}

QString partKeptBesideOlder(const QString &path, const QString &older, const QString &unchanged)
{
    // The older file is named in both forms; only the clause about the unchanged one depends on
    // its name being there.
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
    // The reserve is told as a share of the free room ("of it"), so available must be the amount
    // before the reserve is taken off. With 3 GiB free and 1 GiB in reserve, 2 GiB can be used.
    return QCoreApplication::translate("Words", "%1 has only %2 free, and keeps %3 of it in reserve")
            .arg(folder, Units::size(available), Units::size(reserve));
}

QString onlyMoreFiles(const QString &folder, qint64 freeInodes, qint64 reserve)
{
    // Both nouns follow the one count. For 5, "(file|files)" gives "files" and "(inode(s))" gives
    // "(inodes)", with the outer brackets kept; for 1 it reads "1 file (inode) more".
    return counted(QT_TRANSLATE_N_NOOP("Words",
                                       "%1 can hold only %n (file|files) (inode(s)) more, and keeps %2 in reserve"),
                   freeInodes)
            .arg(folder, QString::number(reserve));
}

QString linkNow()
{
    // A clause without capital or full stop, like the next two, to stand inside a longer sentence.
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

QString folderUnreadable()
{
    return QCoreApplication::translate("Words", "a folder that cannot be read");
}

QString notRegularFile()
{
    // The same reason as itIsNotRegularFile() but without "it is", so the two are separate
    // catalogue entries and a change to one does not reach the other.
    return QCoreApplication::translate("Words",
                                       "not a regular file (a device, a pipe or a socket has no length to offer)");
}

QString cannotSend(const QString &path, const QString &why)
{
    // The colon and the full stop are here, so why is a bare reason: with notFound() it reads
    // "Cannot send a.txt: not found.".
    return QCoreApplication::translate("Words", "Cannot send %1: %2.").arg(path, why);
}

QString notWritableFolder(const QString &folder)
{
    return QCoreApplication::translate("Words", "%1 is no folder that can be written to.").arg(folder);
}

QString cannotFindFrom(const QString &host, const QString &error)
{
    // "--from" is the option as it is typed, so it has to stay the same in a translation and
    // follow the option if that is renamed.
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
    // Ends in a space and no line break, so that an answer typed on the same line stands apart
    // from the prompt.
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
    // The line grows from the inside out, each step wrapping the text so far. Two names "a" and
    // "b" with 3 more, 5 files of 2048 bytes and 1 left out give "5 files, 2.0 KiB: a, b, and 3
    // more (1 link or special file left out)." where the decimal sign is a point. That count
    // equals the names plus more is not checked here.
    QString shown = names.join(QCoreApplication::translate("Words", ", "));
    if (more > 0)
        shown = QCoreApplication::translate("Words", "%1, and %2 more").arg(shown, QString::number(more));
    QString line = QCoreApplication::translate("Words", "%1, %2: %3").arg(files(count), Units::size(totalBytes), shown);
    if (deeper)
        line = QCoreApplication::translate("Words", "%1 (the files of sub-folders go under their path as one name)")
                       .arg(line);
    // The line already holds file names, so it goes in together with the count in one arg() call;
    // a name with "%2" in it would otherwise be filled in too.
    if (leftOut > 0)
        line = QCoreApplication::translate("Words", "%1 (%2 left out)").arg(line, linksOrSpecialFiles(leftOut));
    // The full stop comes last because the line may end in a name, a number of further files or a
    // closing bracket.
    return QCoreApplication::translate("Words", "%1.").arg(line);
}

QString placeInList(int position, int length)
{
    // The commas at both ends set the phrase off inside a sentence: 2 and 5 give ", file 2 of 5,".
    // A length of 0 means no list and gives nothing, so the sentence around it closes up. The
    // position is shown as passed, so it has to count from 1.
    return length > 0 ? QCoreApplication::translate("Words", ", file %1 of %2,").arg(position).arg(length) : QString();
}

QString listThrough(int sent, int length)
{
    // The noun follows the length of the list, not the number sent: 1 of 3 reads "1 of 3 files
    // sent".
    return QCoreApplication::translate("Words", "The list is through: %1 of %2 sent.").arg(sent).arg(files(length));
}

QString listThroughChanged(int sent, int length, const QStringList &changed, qint64 more)
{
    QString names = changed.join(QCoreApplication::translate("Words", ", "));
    if (more > 0)
        names = QCoreApplication::translate("Words", "%1, %2 more").arg(names, QString::number(more));
    // There is no %n in this text; the count only chooses between "it was" and "they were". It
    // includes the files that are not named, so one name and 2 more count as 3 and take the
    // plural.
    return counted(QT_TRANSLATE_N_NOOP("Words",
                                       "The list is through: %1 of %2 sent, %3 changed after (it was|they were) "
                                       "chosen."),
                   changed.size() + more)
            .arg(QString::number(sent), files(length), names);
}

QString listNotSent(int unsent, int length)
{
    // The verb follows the unsent files and the noun the whole list: 1 and 4 give "1 of the 4
    // files of the list was not sent."
    return counted(QT_TRANSLATE_N_NOOP("Words", "%n of the %1 of the list (was|were) not sent."), unsent)
            .arg(files(length));
}

} // namespace Words
