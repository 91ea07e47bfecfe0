/*
 * Creates the publisher on the first start() and reuses it afterwards; until then stop() does
 * nothing and isAnnouncing() is false.
 */
#include "Announcement.h"

#include "discovery/AvahiPublisher.h"

Announcement::Announcement() = default;

// Defined here because unique_ptr needs the complete AvahiPublisher to delete it.
Announcement::~Announcement() = default;

void Announcement::start(const QString &nickname, quint16 port)
{
    if (!m_publisher)
        m_publisher = std::make_unique<AvahiPublisher>();
    m_publisher->publish(nickname, port);
}

void Announcement::stop()
{
    if (m_publisher)
        m_publisher->withdraw();
}

bool Announcement::isAnnouncing() const
{
    return m_publisher && m_publisher->isPublishing();
}
