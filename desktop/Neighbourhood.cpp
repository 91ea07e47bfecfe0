#include "Neighbourhood.h"

#include "discovery/AvahiBrowser.h"
#include "discovery/AvahiPublisher.h"
#include "discovery/FoundServers.h"

#include <QTimer>

Neighbourhood::Neighbourhood(QObject *parent)
    : QObject(parent)
    , m_found(new FoundServers(this))
{ }

void Neighbourhood::setServiceSource(ServiceSource *source)
{
    m_source = source;
    m_found->setSource(source);
}

void Neighbourhood::browse()
{
    setServiceSource(new AvahiBrowser(QLatin1String(AvahiPublisher::kType), this));
}

void Neighbourhood::browseSoon()
{
    if (m_source)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!m_source && m_browsing == Browsing::On)
            browse();
    });
}

void Neighbourhood::resumeBrowsing()
{
    if (m_browsing != Browsing::Paused)
        return;
    m_browsing = Browsing::On;
    if (!m_source)
        browse();
}

void Neighbourhood::stopBrowsing()
{
    // Our own browser goes at once, its lookups with it.
    m_browsing = Browsing::Over;
    ServiceSource *source = m_source;
    m_found->setSource(nullptr);
    m_source = nullptr;
    if (source && source->parent() == this)
        delete source;
}

void Neighbourhood::stopDiscovery()
{
    stopBrowsing();
    withdraw();
}

void Neighbourhood::announce(const QString &nickname, quint16 port)
{
    if (!m_publisher) {
        m_publisher = new AvahiPublisher(this);
        connect(m_publisher, &AvahiPublisher::established, this, &Neighbourhood::resumeBrowsing);
    }
    m_publisher->publish(nickname, port);
    // While the daemon still looks up a server of the same name for our own
    // browser, it would miss that the name is taken: that browser waits until
    // the name is ours.
    if (m_publisher->establishedName().isEmpty() && (!m_source || m_source->parent() == this)) {
        if (m_browsing == Browsing::On)
            m_browsing = Browsing::Paused;
        ServiceSource *source = m_source;
        m_found->setSource(nullptr);
        m_source = nullptr;
        delete source;
    }
}

void Neighbourhood::announceAgain(const QString &nickname, quint16 port)
{
    if (m_publisher)
        m_publisher->publish(nickname, port);
}

void Neighbourhood::withdraw()
{
    if (m_publisher)
        m_publisher->withdraw();
}
