#pragma once

#include "core/Session.h"

#include <QObject>
#include <QString>

class Notifier;
class PeerWindow;

// Calls the user back to a Peer window that is not active: a chat line or an offer
// from the peer, the end of a transfer and the peer leaving raise the window's
// urgency hint and a desktop notification.
class Attention : public QObject
{
    Q_OBJECT
public:
    Attention(PeerWindow &window, Notifier *notifier);

    void setNotifier(Notifier *notifier) { m_notifier = notifier; }

    // What a notification may carry of text that came from the peer.
    static constexpr int kMaxNickname = 64;
    static constexpr int kMaxBody = 240;
    // One line of plain text at most max characters long, control characters blanked.
    static QString bounded(const QString &text, int max);

private:
    void onPeerChat(const QString &text);
    void onPhaseChanged();
    void onTransferEnded(const TransferReport &report);
    void onPeerLeft(const QString &reason);
    void call(const QString &summary, const QString &body);
    QString nickname() const;

    PeerWindow &m_window;
    Notifier *m_notifier;
    Session::ReceivePhase m_receivePhase = Session::ReceivePhase::Idle;
};
