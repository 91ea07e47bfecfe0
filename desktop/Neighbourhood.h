#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AvahiPublisher;
class FoundServers;
class ServiceSource;

// The servers this run finds around it, and the announcement of its own server
// while it listens. Without a source given from outside, the run browses with
// Avahi on the system bus; that browser is ours, and goes when discovery ends.
class Neighbourhood : public QObject
{
    Q_OBJECT
public:
    explicit Neighbourhood(QObject *parent = nullptr);

    FoundServers *foundServers() const { return m_found; }
    // Made when first announcing.
    AvahiPublisher *publisher() const { return m_publisher; }

    // A source given from outside stays its giver's.
    void setServiceSource(ServiceSource *source);
    // Our own browser, once the event loop turns: the bus never delays the window.
    void browseSoon();
    // Our own browser goes on after waiting for our name.
    void resumeBrowsing();
    // At the hand-off or the end of the run: no more browsing, no announcement.
    void stopDiscovery();

    // Announces our server under nickname; our own browser waits until the name
    // is ours.
    void announce(const QString &nickname, quint16 port);
    // The same, once announced before.
    void announceAgain(const QString &nickname, quint16 port);
    void withdraw();

private:
    void browse();
    void stopBrowsing();

    enum class Browsing { On, Paused, Over };

    FoundServers *m_found;
    QPointer<ServiceSource> m_source;
    Browsing m_browsing = Browsing::On;
    AvahiPublisher *m_publisher = nullptr;
};
