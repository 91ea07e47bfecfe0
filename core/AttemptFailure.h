#pragma once

#include <QMetaType>

// Why a connection attempt, or the wait for the server's first word, failed; and
// what follows from it. Decided here once, so that every front end reacts alike.
enum class AttemptFailure {
    Refused,      // nothing listens there
    HostNotFound, // the name has no address
    NoRoute,      // the network or the host cannot be reached
    TimedOut,     // the attempt got no answer in time
    Failed,       // the system gave another reason
    SilentServer, // connected and greeted, and the server says nothing
    TurnedAway,   // the server closed before it said anything: declined or busy
};

enum class AttemptNext {
    Retry, // the attempts go on
    Wait,  // the connection stands: the server's word may still come
    Stop,  // no more attempts
};

AttemptNext nextAfter(AttemptFailure failure);

// Its words are Words::attemptFailure() and Words::attemptEnded().

Q_DECLARE_METATYPE(AttemptFailure)
Q_DECLARE_METATYPE(AttemptNext)
