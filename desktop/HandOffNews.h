#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ConnectModel;
class PeerRoster;
class Rendezvous;

// What the rendezvous says while the run listens or connects, for whoever hears
// it: the Connect window while it is there, and the Peer windows that wait for a
// peer again or listen for another.
class HandOffNews : public QObject
{
    Q_OBJECT
public:
    HandOffNews(Rendezvous &rendezvous, const PeerRoster &roster);

    void setConnectModel(ConnectModel *model);
    // To the Peer windows only.
    void tellWindows(const QString &text) const;

private:
    const PeerRoster &m_roster;
    QPointer<ConnectModel> m_connectModel;
};
