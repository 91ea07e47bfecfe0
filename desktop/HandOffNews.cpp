/*
 * Passes each signal of the rendezvous on as it comes: first to the Connect window's model, if one
 * is set and still alive, then as text from Words to the Peer windows the roster names. It keeps
 * no news, so a model set later hears only what follows.
 */
#include "HandOffNews.h"

#include "core/Rendezvous.h"
#include "core/Words.h"
#include "desktop/ConnectModel.h"
#include "desktop/PeerRoster.h"
#include "desktop/PeerWindow.h"

// The roster is held by reference and must outlive this object; the connections end by themselves
// when the rendezvous or this object goes.
HandOffNews::HandOffNews(Rendezvous &rendezvous, const PeerRoster &roster)
    : m_roster(roster)
{
    connect(&rendezvous, &Rendezvous::declined, this,
            [this](const QString &nickname, const QString &address, Rendezvous::Decline how) {
                // Any way of declining other than Unanswered is told as a plain decline.
                const bool unanswered = how == Rendezvous::Decline::Unanswered;
                if (m_connectModel)
                    unanswered ? m_connectModel->unanswered(nickname, address)
                               : m_connectModel->declined(nickname, address);
                tellWindows(unanswered ? Words::unansweredAdmission(nickname, address)
                                       : Words::declinedAdmission(nickname, address));
            });
    connect(&rendezvous, &Rendezvous::questionsPaused, this, [this](int declines, int seconds) {
        if (m_connectModel)
            m_connectModel->questionsPaused(declines, seconds);
        tellWindows(Words::questionsPaused(declines, seconds));
    });
    connect(&rendezvous, &Rendezvous::refusedAgain, this, [this](const QString &nickname, const QString &address) {
        if (m_connectModel)
            m_connectModel->refusedAgain(nickname, address);
        tellWindows(Words::turnedAway(nickname, address));
    });
    // Told to the Peer windows alone; the model gets no call for it.
    connect(&rendezvous, &Rendezvous::refusedFull, this,
            [this](const QString &nickname, const QString &address, int maxPeers) {
                tellWindows(Words::refusedFull(nickname, address, maxPeers));
            });
    connect(&rendezvous, &Rendezvous::waitingForServer, this, [this] {
        if (m_connectModel)
            m_connectModel->waitingForServer();
        tellWindows(Words::waitingForServer());
    });
    connect(&rendezvous, &Rendezvous::acceptingStalled, this, [this](const QString &reason) {
        if (m_connectModel)
            m_connectModel->acceptingStalled(reason);
        tellWindows(Words::acceptingStalled(reason));
    });
}

// Null is allowed and silences the model's side; a model that is destroyed clears the pointer
// itself.
void HandOffNews::setConnectModel(ConnectModel *model)
{
    m_connectModel = model;
}

void HandOffNews::tellWindows(const QString &text) const
{
    // The roster is asked anew for each text, so the list is never stale.
    for (PeerWindow *peer : m_roster.toldNews())
        peer->showAgainNews(text);
}
