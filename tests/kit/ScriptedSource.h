/*
 * Turns a test's calls into the signals of a service source. It keeps no list of services, so
 * vanish() must be given the same key the service had in appear().
 */
#pragma once

#include "discovery/ServiceSource.h"

// A discovery layer driven by the test: services appear and vanish when told.
class ScriptedSource : public ServiceSource
{
    Q_OBJECT
public:
    using ServiceSource::ServiceSource;

    bool available() const override { return m_available; }
    void setAvailable(bool available)
    {
        // Set before the signal, so a slot that asks available() reads the new value.
        m_available = available;
        emit availableChanged(available);
    }
    void appear(const FoundService &service) { emit found(service); }
    void vanish(const QString &key) { emit removed(key); }

    static FoundService service(const QString &key, const QString &name, const QString &address,
                                const QString &host = QStringLiteral("box.local"), quint16 port = 4050)
    {
        FoundService s;
        s.key = key;
        s.name = name;
        s.host = host;
        s.address = address;
        s.port = port;
        return s;
    }

private:
    bool m_available = true;
};
