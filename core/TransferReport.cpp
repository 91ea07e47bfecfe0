/*
 * Reduces the detailed ending of a transfer to a coarser outcome, and leaves the wording of the
 * result line to Words. Only a withdrawn offer needs the direction to decide.
 */
#include "TransferReport.h"

#include "core/Words.h"

TransferReport::Outcome TransferReport::outcomeOf(Ending ending, Direction direction)
{
    switch (ending) {
    case Ending::Completed:
        return Outcome::Completed;
    case Ending::Withdrawn:
        // The receiver sees the end come before any byte: the sender stopped it.
        return direction == Direction::Sent ? Outcome::Declined : Outcome::Stopped;
    case Ending::Declined:
        return Outcome::Declined;
    case Ending::StoppedHere:
    case Ending::StoppedThere:
        return Outcome::Stopped;
    case Ending::CouldNotWrite:
    case Ending::CouldNotRead:
    case Ending::AgainstProtocol:
        return Outcome::Failed;
    case Ending::Unanswered:
    case Ending::PeerLeft:
    case Ending::ConnectionLost:
    case Ending::ClosedHere:
        return Outcome::Lost;
    }
    // Every listed ending returns above, so only a value outside the enumeration gets here and
    // counts as failed.
    return Outcome::Failed;
}

QString TransferReport::summary() const
{
    return Words::summary(*this);
}
