/*
 * Builds the one sentence that tells a transfer's result, choosing among three shapes. A refusal
 * or a file never made gets only name, size and reason; a completed transfer gets timing and
 * digest; the rest opens with a warning mark and says how far it came.
 */
#include "TransferReport.h"

#include "core/Units.h"

QString TransferReport::summary() const
{
    const bool sent = direction == Direction::Sent;
    // An offered size of 0 still reads "0 bytes"; only an absent one is unknown.
    const QString whole = size ? Units::size(*size) : QStringLiteral("unknown size");
    // A file that could not even be made: nothing was received, nothing is kept.
    const bool neverMade = !sent && outcome == Outcome::Failed && bytes == 0 && path.isEmpty();
    if (outcome == Outcome::Declined || neverMade) {
        const QString why = reason.isEmpty() ? QStringLiteral("declined") : reason;
        return QStringLiteral("%1 %2 (%3): %4.")
                .arg(sent ? QStringLiteral("Not sent:") : QStringLiteral("Not received:"), fileName, whole, why);
    }

    QString timing = Units::duration(elapsedMs);
    const QString average = Units::rate(bytes, elapsedMs);
    if (!average.isEmpty())
        timing += QStringLiteral(" (%1)").arg(average);
    const QString digest = QStringLiteral("SHA-256 %1").arg(QString::fromLatin1(sha256));

    if (outcome == Outcome::Completed) {
        if (sent)
            return QStringLiteral("Sent %1: %2 in %3. %4").arg(fileName, Units::size(bytes), timing, digest);
        return QStringLiteral("Received %1: %2 in %3, saved as %4. %5")
                .arg(fileName, Units::size(bytes), timing, path, digest);
    }

    // With all 5000 of 5000 bytes sent when the connection ended, the peer may hold the whole
    // file, so the mark is UNCONFIRMED; at 4999 it is INCOMPLETE.
    QString mark;
    if (outcome == Outcome::Lost && sent && size && bytes == *size)
        mark = QStringLiteral("UNCONFIRMED");
    else
        mark = QStringLiteral("INCOMPLETE");
    // One arg() call fills all places in a single pass, so a "%2" inside a file name stays text.
    QString line = QStringLiteral("%1 (%2): %3, %4 of %5 in %6")
                           .arg(mark, reason.isEmpty() ? QStringLiteral("ended early") : reason, fileName,
                                Units::size(bytes), whole, timing);
    if (!sent)
        line += path.isEmpty() ? QStringLiteral(", nothing kept") : QStringLiteral(", kept as %1").arg(path);
    if (!hasDigest())
        return line + u'.';
    return line
            + QStringLiteral(". %1 of the bytes %2")
                      .arg(digest, sent ? QStringLiteral("sent") : QStringLiteral("written"));
}
