#pragma once

#include <QString>

#include <memory>

class AvahiPublisher;

// The terminal peer's listening, announced on the local network as the desktop
// Server's is: one DNS-SD service named after the nickname, on the listening
// port, from start() until stop(). Without Avahi nothing happens and nothing fails.
class Announcement
{
public:
    Announcement();
    ~Announcement();

    void start(const QString &nickname, quint16 port);
    void stop();
    bool isAnnouncing() const;

private:
    std::unique_ptr<AvahiPublisher> m_publisher; // made when first started
};
