/*
 * Builds the texts for a running transfer, for a window without a peer, for a folder that would
 * not open and for chat notices. The functions hold no state: what the caller knows, such as the
 * bytes done, the role as server or the time left, comes in as arguments and selects the wording.
 * progress and waitingForAnswer grow their text in steps, each step wrapping the one before it.
 * The link functions come in pairs, one for the words of the link and one for the line that takes
 * the finished link.
 */
#include "Words.h"

#include "core/Units.h"
#include "core/WordsCounted.h"

#include <QCoreApplication>

// The words of the Peer window of its own: its bar, what waits for a peer, its
// marks at the input boxes and its question before closing.
namespace Words {

QString progress(qint64 done, qint64 total, int position, int length, bool stalled, std::optional<qint64> leftMs)
{
    // A total of zero or less gives 0 and avoids the division. The result is cut, not rounded, so
    // 999 of 1000 shows 99 and 100 appears only once done has reached the total; the cap holds it
    // there if done runs past it.
    const qint64 percent = total > 0 ? qMin<qint64>(100, done * 100 / total) : 0;
    QString text = QCoreApplication::translate("Words", "%1% \u2013 %2 of %3")
                           .arg(QString::number(percent), Units::size(done), Units::size(total));
    // A length of 0 means that the file is not part of a numbered run. position is shown as
    // passed, so it counts from 1: with position 2 and length 5 the text becomes "File 2 of 5: "
    // and then what was built above.
    if (length > 0)
        text = QCoreApplication::translate("Words", "File %1 of %2: %3")
                       .arg(QString::number(position), QString::number(length), text);
    // Tested before leftMs, so a stalled transfer shows no time left even when the caller still
    // passes one.
    if (stalled)
        return QCoreApplication::translate("Words", "%1 \u2013 no answer").arg(text);
    // Asks whether there is an estimate, not whether it is above zero: an estimate of 0 ms is
    // still shown, and only an empty optional leaves the bare text.
    if (leftMs)
        return QCoreApplication::translate("Words", "%1 \u2013 %2 left").arg(text, Units::duration(*leftMs));
    return text;
}

QString waitingForAnswer(const QString &peer, qint64 waitedMs, int position, int length)
{
    QString text =
            QCoreApplication::translate("Words", "Waiting for %1 to answer: %2").arg(peer, Units::duration(waitedMs));
    // The same numbering rule as in progress: nothing is added when length is 0.
    if (length > 0)
        return QCoreApplication::translate("Words", "File %1 of %2: %3")
                .arg(QString::number(position), QString::number(length), text);
    return text;
}

QString noFolderProgram(const QString &file, const QString &why)
{
    // An empty why means that no program was found, and anything else is the cause of a failure.
    // The cause fills %1 and the file %2, the reverse of the parameter order. The clauses under
    // "Why Open Folder could not show the folder" fit here, as in "could not be opened (xdg-open
    // ended with status 3)". Both texts give the path, so the user can still find the file.
    if (!why.isEmpty())
        return QCoreApplication::translate("Words", "The folder could not be opened (%1). The file is at %2")
                .arg(why, file);
    return QCoreApplication::translate("Words", "No program to open folders was found here. The file is at %1")
            .arg(file);
}

QString chatWaits()
{
    return QCoreApplication::translate("Words", "Chat waits until the transfer ends");
}

QString chatWaitsWhy()
{
    return QCoreApplication::translate(
            "Words",
            "Chat waits until the transfer ends:\nthe other side might read a line sent between\nthe file's chunks "
            "as part of the file.");
}

QString noPeerBrief(bool server, bool connectingAgain, const QString &address)
{
    // The address appears only for a client that is trying again. A server waits for whoever
    // comes, so its texts have no %1 and the address is ignored.
    if (connectingAgain)
        return server ? QCoreApplication::translate("Words", "Listening for a peer\u2026 Esc stops")
                      : QCoreApplication::translate("Words", "Trying to reach %1\u2026 Esc stops").arg(address);
    return server ? QCoreApplication::translate("Words", "No peer \u2013 Ctrl+R listens again")
                  : QCoreApplication::translate("Words", "No peer \u2013 Ctrl+R connects again");
}

QString waitsForPeer(bool server, bool connectingAgain, const QString &address)
{
    // The arg() call belongs to the client's branch alone. Applied to the server's text, which has
    // no marker, it would make Qt print a warning. Unlike noPeerBrief, the idle client's text
    // further down names the address too.
    if (connectingAgain)
        return server
                ? QCoreApplication::translate(
                        "Words", "Chat and Send File wait for a peer: listening for one.\nEscape or Ctrl+R stops.")
                : QCoreApplication::translate(
                          "Words", "Chat and Send File wait for a peer: trying to reach %1.\nEscape or Ctrl+R stops.")
                          .arg(address);
    return server
            ? QCoreApplication::translate("Words", "Chat and Send File wait for a peer.\nCtrl+R listens again for one.")
            : QCoreApplication::translate("Words", "Chat and Send File wait for a peer.\nCtrl+R connects again to %1.")
                      .arg(address);
}

QString closeQuestion(const QString &fileName, int percent, std::optional<qint64> leftMs)
{
    // Without an estimate a shorter question is used, so no empty "left" remains. percent is
    // printed as passed; the caller keeps it between 0 and 100.
    if (leftMs)
        return QCoreApplication::translate("Words", "A transfer is under way (%1, %2 %, %3 left). Stop it and close?")
                .arg(fileName, QString::number(percent), Units::duration(*leftMs));
    return QCoreApplication::translate("Words", "A transfer is under way (%1, %2 %). Stop it and close?")
            .arg(fileName, QString::number(percent));
}

QString closeTitle()
{
    return QCoreApplication::translate("Words", "Transfer under way");
}

QString receiving(const QString &fileName, qint64 size, const QString &peer, const QString &path)
{
    // An empty path means that there is no place to name yet, and the "into" part is dropped.
    return path.isEmpty()
            ? QCoreApplication::translate("Words", "Receiving %1 (%2) from %3.").arg(fileName, Units::size(size), peer)
            : QCoreApplication::translate("Words", "Receiving %1 (%2) from %3 into %4.")
                      .arg(fileName, Units::size(size), peer, path);
}

QString nothingToSend()
{
    return QCoreApplication::translate("Words",
                                       "Nothing to send: type the path of a file here, drop a file on the "
                                       "window, or use Select File.");
}

QString peerReads(const QString &carried)
{
    return QCoreApplication::translate("Words", "Not every letter can be sent: the peer will read \"%1\".")
            .arg(carried);
}

QString listenAgainLink()
{
    return QCoreApplication::translate("Words", "Listen again");
}

QString listenAgainLine(const QString &link)
{
    // Takes the finished link as an argument, so the caller can dress up the words of
    // listenAgainLink first and a translation can move %1 within the line.
    return QCoreApplication::translate("Words", "%1 for a new peer (Ctrl+R)").arg(link);
}

QString connectAgainLink()
{
    return QCoreApplication::translate("Words", "Connect again");
}

QString connectAgainLine(const QString &link, const QString &address)
{
    return QCoreApplication::translate("Words", "%1 to %2 (Ctrl+R)").arg(link, address);
}

QString stopLink()
{
    return QCoreApplication::translate("Words", "Stop");
}

QString stopLine(const QString &news, const QString &link)
{
    return QCoreApplication::translate("Words", "%1 %2 (Esc)").arg(news, link);
}

QString anyFileFilter()
{
    return QCoreApplication::translate("Words", "All Files (*.*)");
}

QString allFilesFilter()
{
    // Qt's file dialogs read the pattern from the brackets, so a translation may change the words
    // but has to keep "(*)".
    return QCoreApplication::translate("Words", "All files (*)");
}

QString fileTypeFilter(const QString &extension)
{
    // extension comes without its dot: "txt" gives "*.txt", while ".txt" would give "*..txt".
    return QCoreApplication::translate("Words", "File Type (*.%1)").arg(extension);
}

QString earlierLinesDropped()
{
    return QCoreApplication::translate("Words", "Earlier lines were dropped.");
}

// Why Open Folder could not show the folder.

QString folderProgramCrashed()
{
    return QCoreApplication::translate("Words", "xdg-open ended unexpectedly");
}

QString folderGone()
{
    return QCoreApplication::translate("Words", "the folder is no longer there");
}

QString folderProgramFailed()
{
    return QCoreApplication::translate("Words", "the program for folders failed");
}

QString folderProgramStatus(int code)
{
    return QCoreApplication::translate("Words", "xdg-open ended with status %1").arg(code);
}

QString folderProgramNotStarted()
{
    return QCoreApplication::translate("Words", "xdg-open could not be started");
}

QString terminalStalled()
{
    return QCoreApplication::translate("Words", "stalled");
}

QString terminalRateAndLeft(const QString &rate, const QString &left)
{
    return QCoreApplication::translate("Words", "%1  %2 left").arg(rate, left);
}

QString peerWithoutNickname()
{
    return QCoreApplication::translate("Words", "a peer without a nickname");
}

QString chatNotification(const QString &nickname, int lines)
{
    // A single line gets wording without a number. Every other count, 0 included, goes through
    // counted(), so 3 lines from A read "A: 3 new lines".
    if (lines == 1)
        return QCoreApplication::translate("Words", "%1 says").arg(nickname);
    // The nickname goes in after the count is settled, so "%n" inside a nickname stays as it is.
    return counted(QT_TRANSLATE_N_NOOP("Words", "%1: %n new line(s)"), lines).arg(nickname);
}

} // namespace Words
