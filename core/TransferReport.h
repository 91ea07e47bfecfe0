#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// How one transfer ended, told once on each side: what the user and a script can
// check (the two SHA-256 digests must match).
struct TransferReport
{
    enum class Direction { Sent, Received };
    enum class Outcome {
        Completed, // every byte passed and the other side took the end
        Declined,  // the offer was answered "no" or withdrawn before any byte
        Stopped,   // a user stopped it, on either side
        Failed,    // a file could not be read or written
        Lost,      // the connection ended first
    };
    // What ended it, as it happened; the outcome follows from it (outcomeOf()).
    enum class Ending {
        Completed,
        Withdrawn,       // the sender withdrew the offer before any byte
        Declined,        // the receiver said no (its user, or a rule: no room, crossed offers)
        Unanswered,      // the connection ended while the offer waited for its answer
        StoppedHere,     // our user stopped it
        StoppedThere,    // the peer's user stopped it
        PeerLeft,        // the peer closed the connection
        ConnectionLost,  // the connection broke
        ClosedHere,      // our side closed the connection
        CouldNotWrite,   // the receiver could not write the file
        CouldNotRead,    // the sender could not read its file
        AgainstProtocol, // the peer's messages no longer matched ours
    };
    static Outcome outcomeOf(Ending ending, Direction direction);

    Direction direction = Direction::Sent;
    Outcome outcome = Outcome::Completed;
    Ending ending = Ending::Completed;
    QString peer;               // the peer's name as our lines give it
    QString fileName;           // the name offered
    QString path;               // the file on this side; empty when there was none
    qint64 bytes = 0;           // bytes sent, or written to the file
    std::optional<qint64> size; // the size offered, when it was a number
    qint64 elapsedMs = 0;       // from the acceptance to the end
    QByteArray sha256;          // hex digest of those bytes
    QString reason;             // why it did not complete

    // Whether the digest tells anything: some byte passed, or the file arrived
    // whole (an empty file has a digest too). A transfer in which nothing was
    // written or sent shows none, rather than the digest of nothing.
    bool hasDigest() const { return bytes > 0 || outcome == Outcome::Completed; }

    // The one transcript line that tells the result (Words::summary()).
    QString summary() const;
};
Q_DECLARE_METATYPE(TransferReport)
