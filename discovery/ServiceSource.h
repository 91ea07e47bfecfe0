#pragma once

#include <QByteArrayList>
#include <QMetaType>
#include <QObject>
#include <QString>

// One server announced on the network, as a discovery layer reports it. Every text
// in it comes from the network and may hold anything.
struct FoundService
{
    QString key;  // the service's identity: the same key means the same service
    QString name; // the announced instance name
    QString host;
    QString address; // numeric; an IPv6 link-local one carries "%interface"
    quint16 port = 0;
    QByteArrayList txt;
};
Q_DECLARE_METATYPE(FoundService)

// What the list of found servers listens to: Avahi in the program, a script in tests.
class ServiceSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False while there is no way to discover anything (no bus, no daemon, an error).
    virtual bool available() const = 0;

    // A numeric unicast IPv4 or IPv6 address that a connection can go to.
    static bool usableAddress(const QString &address);

signals:
    // A new service, or new details of one already reported.
    void found(const FoundService &service);
    void removed(const QString &key);
    void availableChanged(bool available);
};
