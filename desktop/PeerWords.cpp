/*
 * Turns figures, names and states into finished English text and returns it; nothing is stored or
 * shown here, so the functions can be called in any order. Byte counts go through Units::size and
 * milliseconds through Units::duration. Some results are whole sentences, others are fragments
 * whose leading dash or trailing colon lets a caller join them to other text.
 */
#include "PeerWords.h"

#include "core/PeerText.h"
#include "core/Units.h"

#include <QStringList>

namespace PeerWords {

QString percentOf(int percent, qint64 done, qint64 total)
{
    // The int is filled in first, leaving "42% – %2 of %3" for percent 42; the two-string arg then
    // fills the lowest markers left, %2 and %3.
    return QStringLiteral("%1% \u2013 %2 of %3").arg(percent).arg(Units::size(done), Units::size(total));
}

QString fileOfList(int position, int length)
{
    return QStringLiteral("File %1 of %2: ").arg(position).arg(length);
}

QString noAnswer()
{
    return QStringLiteral(" \u2013 no answer");
}

QString timeLeft(qint64 ms)
{
    return QStringLiteral(" \u2013 %1 left").arg(Units::duration(ms));
}

QString waitingForAnswer(const QString &peer, qint64 waitedMs)
{
    return QStringLiteral("Waiting for %1 to answer: %2").arg(peer, Units::duration(waitedMs));
}

QString done(qint64 bytes)
{
    return QStringLiteral("Done \u2013 %1").arg(Units::size(bytes));
}

QString declined()
{
    return QStringLiteral("Declined");
}

QString endedAt(TransferReport::Outcome outcome, int percent, qint64 bytes, qint64 whole)
{
    // Any outcome but Stopped or Failed reads as a lost connection, so a newly added one would too
    // until it gets its own branch.
    QString how = outcome == TransferReport::Outcome::Stopped ? QStringLiteral("Stopped")
            : outcome == TransferReport::Outcome::Failed      ? QStringLiteral("Failed")
                                                              : QStringLiteral("Connection lost");
    // With a total of zero or below, only the word is returned, without percentage or sizes.
    if (whole <= 0)
        return how;
    return QStringLiteral("%1 at %2% \u2013 %3 of %4")
            .arg(how)
            .arg(percent)
            .arg(Units::size(bytes), Units::size(whole));
}

QString receiving(const QString &name, qint64 size, const QString &peer, const QString &path)
{
    // One arg call fills all the markers at once: a file name or nickname that holds "%2" stays as
    // it is, where chained calls would replace it.
    return path.isEmpty()
            ? QStringLiteral("Receiving %1 (%2) from %3.").arg(name, Units::size(size), peer)
            : QStringLiteral("Receiving %1 (%2) from %3 into %4.").arg(name, Units::size(size), peer, path);
}

QString nothingToSend()
{
    return QStringLiteral("Nothing to send: type the path of a file here, drop a file on the window, or use "
                          "Select File.");
}

QString peerReads(const QString &carried)
{
    return QStringLiteral("Not every letter can be sent: the peer will read \"%1\".").arg(carried);
}

QString noFolderProgram(const QString &file, const QString &why)
{
    // An empty why selects the text about a missing program; otherwise why is quoted as the
    // reason, ahead of the file's path.
    return why.isEmpty() ? QStringLiteral("No program to open folders was found here. The file is at %1").arg(file)
                         : QStringLiteral("The folder could not be opened (%1). The file is at %2").arg(why, file);
}

QString chatWaitsBrief()
{
    return QStringLiteral("Chat waits until the transfer ends");
}

QString chatWaitsWhy()
{
    return QStringLiteral("Chat waits until the transfer ends:\nthe other side might read a line sent "
                          "between\nthe file's chunks as part of the file.");
}

QString noPeerBrief(PeerPresenter::Role role, bool again, const QString &address)
{
    if (again)
        return role == PeerPresenter::Role::Server ? QStringLiteral("Listening for a peer\u2026 Esc stops")
                                                   : QStringLiteral("Trying to reach %1\u2026 Esc stops").arg(address);
    return role == PeerPresenter::Role::Server ? QStringLiteral("No peer \u2013 Ctrl+R listens again")
                                               : QStringLiteral("No peer \u2013 Ctrl+R connects again");
}

QString noPeerWhy(PeerPresenter::Role role, bool again, const QString &address)
{
    // Shared opening of all four texts. The arg calls below bind before the +, so only the added
    // part is searched for %1.
    const QString waits = QStringLiteral("Chat and Send File wait for a peer");
    if (again)
        return role == PeerPresenter::Role::Server
                ? waits + QStringLiteral(": listening for one.\nEscape or Ctrl+R stops.")
                : waits + QStringLiteral(": trying to reach %1.\nEscape or Ctrl+R stops.").arg(address);
    return role == PeerPresenter::Role::Server ? waits + QStringLiteral(".\nCtrl+R listens again for one.")
                                               : waits + QStringLiteral(".\nCtrl+R connects again to %1.").arg(address);
}

QString closeQuestion(const QString &name, int percent, std::optional<qint64> leftMs)
{
    QStringList about{PeerText::inLine(name, PeerText::kNameChars), QStringLiteral("%1 %").arg(percent)};
    // Tests for presence, not for zero: a time left of 0 ms is still listed, and without a value
    // the list is just the name and, say, "37 %".
    if (leftMs)
        about << QStringLiteral("%1 left").arg(Units::duration(*leftMs));
    return QStringLiteral("A transfer is under way (%1). Stop it and close?").arg(about.join(QStringLiteral(", ")));
}

QString closeTitle()
{
    return QStringLiteral("Transfer under way");
}

} // namespace PeerWords
