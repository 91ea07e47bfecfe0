#pragma once

#include "discovery/ServiceSource.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QStringList>

class AvahiDaemon;
class QDBusMessage;

// Services of one DNS-SD type found through Avahi on the system D-Bus, each
// resolved to a numeric address: IPv4 where there is one, else IPv6.
//
// Avahi's objects send their first signals as soon as they exist, possibly before
// the reply that names them: so signals are taken from every path of the
// interface, and those of a path not yet known wait until its reply comes.
class AvahiBrowser : public ServiceSource
{
    Q_OBJECT
public:
    explicit AvahiBrowser(const QString &type, QObject *parent = nullptr);
    AvahiBrowser(const QString &type, const QDBusConnection &bus, QObject *parent = nullptr);
    ~AvahiBrowser() override;

    bool available() const override;

    // The services reported as found and not yet removed.
    QList<FoundService> services() const;

private slots:
    void browserSignal(const QDBusMessage &message);
    void resolverSignal(const QDBusMessage &message);

private:
    // One appearance of a service on one interface and protocol.
    struct Item
    {
        int interface = 0;
        int protocol = 0;
        QString resolverPath; // empty while its creation is under way
        bool resolved = false;
        FoundService result;
    };
    struct Service
    {
        QList<Item> items;
        bool reported = false;
        FoundService shown;
    };

    void daemonRunning(bool running);
    void startBrowsing();
    void dropEverything();
    void setAvailable(bool available);
    void handleBrowserSignal(const QDBusMessage &message);
    void handleResolverSignal(const QDBusMessage &message);
    void itemNew(const QVariantList &args);
    void itemRemove(const QVariantList &args);
    void resolverFound(const QString &path, const QVariantList &args);
    void freeObject(const QString &path, const char *interface);
    void update(const QString &key);
    static QString keyOf(const QString &name, const QString &type, const QString &domain);

    QString m_type;
    AvahiDaemon *m_daemon;
    bool m_available = false;
    bool m_browserPending = false;
    QString m_browserPath;
    QList<QDBusMessage> m_earlyBrowserSignals;
    int m_resolversPending = 0;
    QList<QDBusMessage> m_earlyResolverSignals;
    QHash<QString, QString> m_resolverKey; // resolver path -> service key
    QHash<QString, Service> m_services;
    QStringList m_order; // keys in the order first seen
};
