#include "AttemptFailure.h"

AttemptNext nextAfter(AttemptFailure failure)
{
    switch (failure) {
    case AttemptFailure::HostNotFound: // the next attempt would find no address either
    case AttemptFailure::TurnedAway:   // a server that declined is not asked again
        return AttemptNext::Stop;
    case AttemptFailure::SilentServer:
        return AttemptNext::Wait;
    case AttemptFailure::Refused: // it may listen in a moment
    case AttemptFailure::NoRoute: // the network may come back
    case AttemptFailure::TimedOut:
    case AttemptFailure::Failed:
        break;
    }
    return AttemptNext::Retry;
}
