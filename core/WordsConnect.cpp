#include "Words.h"

#include "core/PeerText.h"

#include <QCoreApplication>

// The words of listening and connecting, for the Connect window, the Peer window
// connecting again and the terminal peer.
namespace Words {

QString attemptFailure(AttemptFailure failure)
{
    switch (failure) {
    case AttemptFailure::Refused:
        return QCoreApplication::translate("Words", "connection refused");
    case AttemptFailure::HostNotFound:
        return QCoreApplication::translate("Words", "host not found");
    case AttemptFailure::NoRoute:
        return QCoreApplication::translate("Words", "no route to the host");
    case AttemptFailure::TimedOut:
        return QCoreApplication::translate("Words", "no answer in time");
    case AttemptFailure::Failed:
        break;
    case AttemptFailure::SilentServer:
        return QCoreApplication::translate("Words", "connected, but the server says nothing");
    case AttemptFailure::TurnedAway:
        return QCoreApplication::translate("Words", "the server declined, or is busy");
    }
    return QCoreApplication::translate("Words", "the connection failed");
}

QString attemptEnded(AttemptFailure failure, const QString &host, quint16 port)
{
    if (failure == AttemptFailure::TurnedAway)
        return serverDeclined();
    return QCoreApplication::translate("Words", "%1 on port %2: %3.")
            .arg(host, QString::number(port), attemptFailure(failure));
}

QString acceptingStalled(const QString &reason)
{
    return QCoreApplication::translate("Words", "Cannot take a connection now (%1); listening goes on.").arg(reason);
}

QString noMoreAttempts(bool hostNotFound)
{
    return hostNotFound ? nameHasNoAddress() : QCoreApplication::translate("Words", "No more attempts");
}

QString unansweredAdmission(const QString &nickname, const QString &address)
{
    return QCoreApplication::translate("Words", "%1 (%2) was not let in: nobody answered in time")
            .arg(PeerText::nicknameOrNone(nickname), address);
}

QString offeredAddress()
{
    return QCoreApplication::translate("Words", "Server's IP");
}

QString cancelHint()
{
    return QCoreApplication::translate("Words", "Escape or Alt+A stops");
}

QString listeningShort()
{
    return QCoreApplication::translate("Words", "Listening\u2026");
}

} // namespace Words
