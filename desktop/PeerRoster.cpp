/*
 * Keeps the windows in order of arrival, with the active one held apart from the rest, and picks
 * from them the window to reuse, to take over or to tell the news.
 */
#include "PeerRoster.h"

#include "desktop/PeerWindow.h"

void PeerRoster::addOther(PeerWindow *peer)
{
    // The first window may carry on with a newcomer too: it stays the first.
    if (peer != m_active && !m_others.contains(peer))
        m_others.append(peer);
}

QList<PeerWindow *> PeerRoster::peers() const
{
    return m_active ? QList<PeerWindow *>{m_active} + m_others : QList<PeerWindow *>();
}

PeerWindow *PeerRoster::freeWindow() const
{
    for (PeerWindow *open : peers()) {
        if (!open->hasPeer() && !waits(open))
            return open;
    }
    return nullptr;
}

void PeerRoster::leave(PeerWindow *peer)
{
    m_waiting.removeAll(peer);
    // The active window may leave only while m_others has a successor, since takeFirst() needs a
    // non-empty list.
    if (peer == m_active)
        m_active = m_others.takeFirst();
    else
        m_others.removeAll(peer);
    // Runs after the handover, so the room's news passes to the new active window.
    if (m_roomTold == peer)
        m_roomTold = m_active;
}

PeerWindow *PeerRoster::firstWaiting()
{
    // Destroyed windows remain as null entries; they go first so that first() is a live one.
    m_waiting.removeAll(nullptr);
    return m_waiting.isEmpty() ? nullptr : m_waiting.first().data();
}

void PeerRoster::openRoom(PeerWindow *told)
{
    m_room = Room::ManyPeers;
    m_roomTold = told;
}

PeerWindow *PeerRoster::newsWindow() const
{
    if (roomOpen() && m_roomTold)
        return m_roomTold;
    for (const QPointer<PeerWindow> &peer : m_waiting) {
        if (peer)
            return peer;
    }
    return m_active;
}

QList<PeerWindow *> PeerRoster::toldNews() const
{
    QList<PeerWindow *> told;
    for (const QPointer<PeerWindow> &peer : m_waiting) {
        if (peer)
            told << peer;
    }
    PeerWindow *news = newsWindow();
    // A room window that also waits is listed once.
    if (roomOpen() && news && !told.contains(news))
        told << news;
    return told;
}
