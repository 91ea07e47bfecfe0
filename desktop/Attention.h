#pragma once

#include "core/Session.h"

#include <QObject>
#include <QString>

#include <functional>

class Notifier;
class PeerWindow;

// Calls the user back to a Peer window that is not active: a chat line or an offer
// from the peer, the end of a transfer and the peer leaving raise the window's
// urgency hint and a desktop notification. Chat lines that follow each other
// within kBurstMs share one notification, which counts them. The files of a run
// saved without a question share one too, counted in place of the question's
// ("Bob: 37 files saved in Downloads"); once the user has dismissed it, the rest
// of that run raises nothing.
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

    // The longest pause between two chat lines that still share a notification.
    static constexpr qint64 kBurstMs = 5000;
    // Milliseconds on a steady clock (tests set their own).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The session's events that call the user, from the session the window shows.
    void listenTo(Session *session);
    void onPeerChat(const QString &text);
    void onPhaseChanged();
    void onTransferEnded(const TransferReport &report);
    void onUnaskedFileEnded(const TransferReport &report, const QString &folder);
    void onPeerLeft(const QString &reason);
    // Whether the user is to be called at all: not while looking at the window.
    bool wanted() const;
    unsigned call(const QString &summary, const QString &body, const QString &category, unsigned replaces = 0);
    QString nickname() const;

    PeerWindow &m_window;
    Notifier *m_notifier;
    Session::ReceivePhase m_receivePhase = Session::ReceivePhase::Idle;
    std::function<qint64()> m_clock;
    // The chat lines not yet seen, and the notification that shows them.
    unsigned m_chatNotice = 0;
    int m_chatLines = 0;
    qint64 m_lastChatAt = 0;
    // The question's notification about the last offer asked.
    unsigned m_offerNotice = 0;
    // The run saved without a question, and the notification that counts it.
    struct UnaskedRunNotice
    {
        bool started = false;
        unsigned notice = 0;
        int saved = 0;
        int notSaved = 0;
    };
    UnaskedRunNotice m_run;
};
