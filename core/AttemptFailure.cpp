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

QString describe(AttemptFailure failure)
{
    switch (failure) {
    case AttemptFailure::Refused:
        return QStringLiteral("connection refused");
    case AttemptFailure::HostNotFound:
        return QStringLiteral("host not found");
    case AttemptFailure::NoRoute:
        return QStringLiteral("no route to the host");
    case AttemptFailure::TimedOut:
        return QStringLiteral("no answer in time");
    case AttemptFailure::Failed:
        break;
    case AttemptFailure::SilentServer:
        return QStringLiteral("connected, but the server says nothing");
    case AttemptFailure::TurnedAway:
        return QStringLiteral("the server declined, or is busy");
    }
    return QStringLiteral("the connection failed");
}

QString describeEnd(AttemptFailure failure, const QString &host, quint16 port)
{
    if (failure == AttemptFailure::TurnedAway)
        return QStringLiteral("The server declined, or is busy.");
    return QStringLiteral("%1 on port %2: %3.").arg(host).arg(port).arg(describe(failure));
}

QString describeAcceptingStalled(const QString &reason)
{
    return QStringLiteral("Cannot take a connection now (%1); listening goes on.").arg(reason);
}
