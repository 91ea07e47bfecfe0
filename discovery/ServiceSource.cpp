#include "ServiceSource.h"

#include <QHostAddress>

bool ServiceSource::usableAddress(const QString &address)
{
    QHostAddress host;
    // A host name is no address: it would need a lookup we cannot trust.
    if (!host.setAddress(address))
        return false;
    const auto protocol = host.protocol();
    if (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol)
        return false;
    if (host.isNull() || host.isMulticast() || host.isBroadcast())
        return false;
    if (host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6)
        return false;
    // An IPv4 address hidden in IPv6 is judged as the IPv4 one.
    bool mapped = false;
    const quint32 v4 = host.toIPv4Address(&mapped);
    if (protocol == QAbstractSocket::IPv6Protocol && mapped)
        return usableAddress(QHostAddress(v4).toString());
    return true;
}
