#pragma once

#include <QList>
#include <QPointer>

class PeerWindow;

// Which Peer windows hold a conversation, which of them wait for a peer again,
// and whether more peers may come in behind them (the room). Bookkeeping only:
// the run opens, shows and closes the windows.
class PeerRoster
{
public:
    // The window that took over at hand-off; the next one once it closed.
    PeerWindow *active() const { return m_active; }
    void setActive(PeerWindow *peer) { m_active = peer; }
    // The windows after the first, in the order they came.
    const QList<PeerWindow *> &others() const { return m_others; }
    bool isOther(PeerWindow *peer) const { return m_others.contains(peer); }
    void addOther(PeerWindow *peer);
    // Every window that holds a conversation, in the order they came.
    QList<PeerWindow *> peers() const;
    // The oldest of them whose peer has gone and that waits for nobody.
    PeerWindow *freeWindow() const;
    // A window closes: the next one takes over if it was the active one.
    void leave(PeerWindow *peer);

    // Windows that listen or try again, oldest first; one that has gone still
    // counts until the next look at the first.
    void wait(PeerWindow *peer) { m_waiting.append(peer); }
    bool waits(PeerWindow *peer) const { return m_waiting.contains(peer); }
    // Whether it waited.
    bool stopWaiting(PeerWindow *peer) { return m_waiting.removeAll(peer) > 0; }
    bool anyWaiting() const { return !m_waiting.isEmpty(); }
    void clearWaiting() { m_waiting.clear(); }
    PeerWindow *firstWaiting();

    // More peers may come in; told is the window the room's news goes to.
    void openRoom(PeerWindow *told);
    void closeRoom() { m_room = Room::OnePeer; }
    bool roomOpen() const { return m_room == Room::ManyPeers; }
    // Some window waits for a peer, or the room is open.
    bool wantsListening() const { return roomOpen() || anyWaiting(); }

    // Where the listening's news and questions go once the Connect window has gone.
    PeerWindow *newsWindow() const;
    // Who hears the listening's news: the windows that wait, and the room's.
    QList<PeerWindow *> toldNews() const;

private:
    enum class Room { OnePeer, ManyPeers };

    PeerWindow *m_active = nullptr;
    QList<PeerWindow *> m_others;
    QList<QPointer<PeerWindow>> m_waiting;
    Room m_room = Room::OnePeer;
    QPointer<PeerWindow> m_roomTold; // the window that opened the room
};
