/*
 * Keeps a list of the services of one type that the Avahi daemon announces over D-Bus, each with
 * one address chosen for it. A running daemon leads to a browser object; each ItemNew from it
 * leads to a resolver, and each Found from a resolver to update(), which picks the address and
 * emits found() or removed(). Signals can overtake the reply that names their object's path, so
 * they are held back and replayed once the path is known. m_services, m_order and m_resolverKey
 * describe the same services and must change together.
 */
#include "AvahiBrowser.h"

#include "discovery/AvahiDaemon.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QHostAddress>
#include <QNetworkInterface>

namespace {
// Signals of unknown paths kept at most: a flood from the bus cannot grow memory.
constexpr int kEarlyLimit = 512;
// Services and appearances kept at most, whatever the network announces.
constexpr int kServiceLimit = 256;
// An item is one pair of interface and protocol on which a service was seen. The limit holds for
// each service, so at most 256 * 8 = 2048 items stand.
constexpr int kItemLimit = 8;
} // namespace

AvahiBrowser::AvahiBrowser(const QString &type, QObject *parent)
    : AvahiBrowser(type, QDBusConnection::systemBus(), parent)
{ }

AvahiBrowser::AvahiBrowser(const QString &type, const QDBusConnection &bus, QObject *parent)
    : ServiceSource(parent)
    , m_type(type)
    , m_daemon(new AvahiDaemon(bus, this))
{
    qRegisterMetaType<FoundService>();
    qDBusRegisterMetaType<QByteArrayList>();
    QDBusConnection &b = m_daemon->bus();
    if (b.isConnected()) {
        const QString service = QLatin1String(Avahi::kService);
        for (const char *member : {"ItemNew", "ItemRemove", "Failure"}) {
            // The empty path lets signals from any browser object through, and the slot sorts them
            // by path. Subscribing before the first browser is asked for keeps its earliest
            // signals from being lost.
            b.connect(service, QString(), QLatin1String(Avahi::kServiceBrowser), QLatin1String(member), this,
                      SLOT(browserSignal(QDBusMessage)));
        }
        for (const char *member : {"Found", "Failure"}) {
            b.connect(service, QString(), QLatin1String(Avahi::kServiceResolver), QLatin1String(member), this,
                      SLOT(resolverSignal(QDBusMessage)));
        }
    }
    connect(m_daemon, &AvahiDaemon::runningChanged, this, &AvahiBrowser::daemonRunning);
    // Here the daemon's objects are gone with it, so the state is dropped without any Free calls.
    // The removed() signals go out before availableChanged().
    connect(m_daemon, &AvahiDaemon::gone, this, [this] {
        dropEverything();
        setAvailable(false);
    });
}

AvahiBrowser::~AvahiBrowser()
{
    // The daemon frees everything of ours when we leave the bus; a browser that
    // goes while the program stays frees its objects itself.
    for (auto it = m_resolverKey.cbegin(); it != m_resolverKey.cend(); ++it)
        freeObject(it.key(), Avahi::kServiceResolver);
    if (!m_browserPath.isEmpty())
        freeObject(m_browserPath, Avahi::kServiceBrowser);
}

bool AvahiBrowser::available() const
{
    return m_available;
}

QList<FoundService> AvahiBrowser::services() const
{
    QList<FoundService> list;
    for (const QString &key : m_order) {
        // The hash has no order of its own; m_order holds the keys as they were first seen, and
        // each of them has an entry in m_services. Services still without an address are left out,
        // which keeps this list in step with found() and removed().
        const Service &service = m_services[key];
        if (service.reported)
            list.append(service.shown);
    }
    return list;
}

void AvahiBrowser::daemonRunning(bool running)
{
    if (!running) {
        // A host name conflict stops the daemon for a moment without ending what
        // it browses; a new daemon starts from nothing.
        setAvailable(false);
        return;
    }
    // The pending flag keeps a second report of a running daemon from asking for a second browser.
    // A browser that outlived a pause is used again.
    if (m_browserPath.isEmpty() && !m_browserPending)
        startBrowsing();
    else
        setAvailable(true);
}

void AvahiBrowser::startBrowsing()
{
    m_browserPending = true;
    QDBusMessage call = Avahi::call(QStringLiteral("/"), Avahi::kServer, QStringLiteral("ServiceBrowserNew"));
    call << Avahi::kIfUnspec << Avahi::kProtoUnspec << m_type << QString() << 0u;
    m_daemon->whenAnswered(m_daemon->bus().asyncCall(call), this, [this](const QDBusMessage &reply) {
        m_browserPending = false;
        // With the path still empty and nothing pending, the next report of a running daemon tries
        // again.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            m_earlyBrowserSignals.clear();
            setAvailable(false);
            return;
        }
        m_browserPath = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        setAvailable(true);
        // Replayed only now that m_browserPath is set, since it tells our signals from those of
        // other browsers. A Failure among them clears the path, after which the rest no longer
        // match.
        const QList<QDBusMessage> early = std::exchange(m_earlyBrowserSignals, {});
        for (const QDBusMessage &message : early) {
            if (message.path() == m_browserPath)
                handleBrowserSignal(message);
        }
    });
}

void AvahiBrowser::dropEverything()
{
    m_browserPending = false;
    m_browserPath.clear();
    m_earlyBrowserSignals.clear();
    m_resolversPending = 0;
    m_earlyResolverSignals.clear();
    m_resolverKey.clear();
    // Both containers are emptied before the first signal, so that a slot calling services() sees
    // the final state and cannot disturb this loop.
    const QStringList order = std::exchange(m_order, {});
    const QHash<QString, Service> services = std::exchange(m_services, {});
    for (const QString &key : order) {
        if (services[key].reported)
            emit removed(key);
    }
}

void AvahiBrowser::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    emit availableChanged(available);
}

void AvahiBrowser::browserSignal(const QDBusMessage &message)
{
    // Once the path is known only its own signals count. While the reply is outstanding all are
    // kept, up to the limit; with no browser asked for they are dropped.
    if (!m_browserPath.isEmpty()) {
        if (message.path() == m_browserPath)
            handleBrowserSignal(message);
    } else if (m_browserPending && m_earlyBrowserSignals.size() < kEarlyLimit) {
        m_earlyBrowserSignals.append(message);
    }
}

void AvahiBrowser::handleBrowserSignal(const QDBusMessage &message)
{
    const QString member = message.member();
    if (member == QLatin1String("ItemNew")) {
        itemNew(message.arguments());
    } else if (member == QLatin1String("ItemRemove")) {
        itemRemove(message.arguments());
    } else if (member == QLatin1String("Failure")) {
        // The browser is dead; a new one is made when the daemon runs again.
        freeObject(m_browserPath, Avahi::kServiceBrowser);
        // The path is cleared only after the Free call that needs it; an empty path is what lets
        // daemonRunning() start a new browser.
        m_browserPath.clear();
        dropEverything();
        setAvailable(false);
    }
}

QString AvahiBrowser::keyOf(const QString &name, const QString &type, const QString &domain)
{
    // D-Bus strings cannot hold a NUL, so the parts cannot run together: "ab" with "c" and "a"
    // with "bc" give different keys.
    return name + QChar(0) + type + QChar(0) + domain;
}

void AvahiBrowser::itemNew(const QVariantList &args)
{
    // interface, protocol, name, type, domain, flags
    if (args.size() < 6)
        return;
    const int interface = args[0].toInt();
    const int protocol = args[1].toInt();
    const QString name = args[2].toString();
    const QString type = args[3].toString();
    const QString domain = args[4].toString();
    const QString key = keyOf(name, type, domain);
    // The limit turns away new services only; one already listed can still gain items.
    if (!m_services.contains(key)) {
        if (m_services.size() >= kServiceLimit)
            return;
        m_order.append(key);
    }
    Service &service = m_services[key];
    // A pair announced twice keeps its one item and does not get a second resolver.
    for (const Item &item : service.items) {
        if (item.interface == interface && item.protocol == protocol)
            return;
    }
    if (service.items.size() >= kItemLimit)
        return;
    // The item goes in before its resolver exists, with an empty path that marks it as waiting.
    service.items.append(Item{interface, protocol, QString(), false, FoundService()});

    // The address is asked for in the protocol the service was seen on.
    QDBusMessage call = Avahi::call(QStringLiteral("/"), Avahi::kServer, QStringLiteral("ServiceResolverNew"));
    call << interface << protocol << name << type << domain << protocol << 0u;
    ++m_resolversPending;
    m_daemon->whenAnswered(m_daemon->bus().asyncCall(call), this,
                           [this, key, interface, protocol](const QDBusMessage &reply) {
                               // Counted down first, so that the test further on can tell whether
                               // this was the last reply outstanding.
                               --m_resolversPending;
                               QString path;
                               if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                                   path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
                               // Looked up afresh by key and pair: while the call was under way
                               // the item may have been removed or moved within its list.
                               Item *item = nullptr;
                               if (m_services.contains(key)) {
                                   for (Item &candidate : m_services[key].items) {
                                       if (candidate.interface == interface && candidate.protocol == protocol)
                                           item = &candidate;
                                   }
                               }
                               if (!path.isEmpty()) {
                                   // An item takes one resolver only. If it was removed and
                                   // announced again before the first reply, two replies come for
                                   // it: the first is attached, the second is freed.
                                   if (item && item->resolverPath.isEmpty()) {
                                       item->resolverPath = path;
                                       m_resolverKey.insert(path, key);
                                   } else {
                                       // Removed while its resolver was being made.
                                       freeObject(path, Avahi::kServiceResolver);
                                       path.clear();
                                   }
                               }
                               QList<QDBusMessage> early;
                               // The last reply takes the whole buffer, since no later reply could
                               // claim what is left in it. With others outstanding it works on a
                               // copy and erases only its own signals below, so that theirs stay.
                               // For a freed or failed resolver the path is empty and nothing
                               // matches.
                               if (m_resolversPending == 0)
                                   early = std::exchange(m_earlyResolverSignals, {});
                               else if (!path.isEmpty())
                                   early = m_earlyResolverSignals;
                               for (const QDBusMessage &message : early) {
                                   if (message.path() == path)
                                       handleResolverSignal(message);
                               }
                               if (m_resolversPending > 0 && !path.isEmpty()) {
                                   m_earlyResolverSignals.erase(
                                           std::remove_if(m_earlyResolverSignals.begin(), m_earlyResolverSignals.end(),
                                                          [&](const QDBusMessage &m) { return m.path() == path; }),
                                           m_earlyResolverSignals.end());
                               }
                           });
}

void AvahiBrowser::itemRemove(const QVariantList &args)
{
    if (args.size() < 6)
        return;
    const int interface = args[0].toInt();
    const int protocol = args[1].toInt();
    const QString key = keyOf(args[2].toString(), args[3].toString(), args[4].toString());
    auto it = m_services.find(key);
    if (it == m_services.end())
        return;
    QList<Item> &items = it->items;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].interface == interface && items[i].protocol == protocol) {
            if (!items[i].resolverPath.isEmpty()) {
                // Forgotten before it is freed, so that a late answer from this resolver no longer
                // reaches a service.
                m_resolverKey.remove(items[i].resolverPath);
                freeObject(items[i].resolverPath, Avahi::kServiceResolver);
            }
            items.removeAt(i);
            break;
        }
    }
    // Chooses again among the items left, or reports the service removed when none of them has an
    // address.
    update(key);
}

void AvahiBrowser::resolverSignal(const QDBusMessage &message)
{
    // An unknown path may belong to a resolver whose reply is still on its way; with no reply
    // outstanding it cannot, and the signal is dropped.
    if (m_resolverKey.contains(message.path()))
        handleResolverSignal(message);
    else if (m_resolversPending > 0 && m_earlyResolverSignals.size() < kEarlyLimit)
        m_earlyResolverSignals.append(message);
}

void AvahiBrowser::handleResolverSignal(const QDBusMessage &message)
{
    // A failure (a timeout, mostly) leaves the item unresolved; the resolver goes
    // on and reports a later answer.
    if (message.member() == QLatin1String("Found"))
        resolverFound(message.path(), message.arguments());
}

void AvahiBrowser::resolverFound(const QString &path, const QVariantList &args)
{
    // interface, protocol, name, type, domain, host, aprotocol, address, port, txt, flags
    if (args.size() < 11)
        return;
    const QString key = m_resolverKey.value(path);
    auto it = m_services.find(key);
    if (it == m_services.end())
        return;
    // Only the item that owns this resolver takes the answer; the same service seen on another
    // interface keeps its own.
    for (Item &item : it->items) {
        if (item.resolverPath != path)
            continue;
        FoundService &result = item.result;
        result.key = key;
        result.name = args[2].toString();
        result.host = args[5].toString();
        result.address = args[7].toString();
        result.port = static_cast<quint16>(args[8].toUInt());
        result.txt = qdbus_cast<QByteArrayList>(args[9]);
        // A link-local IPv6 address means nothing without its interface.
        QHostAddress address(result.address);
        if (address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal()
            && address.scopeId().isEmpty()) {
            // For example, fe80::1 seen on an interface named eth0 becomes fe80::1%eth0. When the
            // index no longer has a name the address stays bare.
            const QString interfaceName = QNetworkInterface::interfaceNameFromIndex(args[0].toInt());
            if (!interfaceName.isEmpty())
                result.address += u'%' + interfaceName;
        }
        // Never set back, so a later failure of the resolver leaves the last answer standing.
        item.resolved = true;
    }
    update(key);
}

void AvahiBrowser::update(const QString &key)
{
    auto it = m_services.find(key);
    if (it == m_services.end())
        return;
    // IPv4 first, then IPv6; an address nobody can reach never beats one that works.
    const Item *best = nullptr;
    // Gives 3 for a usable IPv4 address, 2 for a usable IPv6 one, 1 for an unusable IPv4 one and 0
    // for the rest.
    auto rank = [](const Item &item) {
        const bool usable = usableAddress(item.result.address);
        const bool v4 = QHostAddress(item.result.address).protocol() == QAbstractSocket::IPv4Protocol;
        return (usable ? 2 : 0) + (v4 ? 1 : 0);
    };
    for (const Item &item : it->items) {
        // Only a higher rank replaces the choice, so among equals the item seen first wins. An
        // unusable address is still shown when there is no better one.
        if (item.resolved && (!best || rank(item) > rank(*best)))
            best = &item;
    }
    if (!best) {
        // Read before erase(), which makes the iterator invalid. A service that still has items
        // stays listed, unreported, until a resolver answers.
        const bool wasReported = it->reported;
        if (it->items.isEmpty()) {
            m_services.erase(it);
            m_order.removeOne(key);
        } else {
            it->reported = false;
        }
        if (wasReported)
            emit removed(key);
        return;
    }
    const FoundService &shown = best->result;
    // Repeated answers and changes to an item that was not chosen stay silent. The key needs no
    // comparing, as all items of an entry share it.
    const bool same = it->reported && it->shown.name == shown.name && it->shown.host == shown.host
            && it->shown.address == shown.address && it->shown.port == shown.port && it->shown.txt == shown.txt;
    if (same)
        return;
    it->reported = true;
    // Stored before the signal, so that services() called from a slot agrees with it. found() also
    // announces a change to a service already reported.
    it->shown = shown;
    emit found(shown);
}

void AvahiBrowser::freeObject(const QString &path, const char *interface)
{
    if (path.isEmpty() || !m_daemon->bus().isConnected())
        return;
    // Sent without waiting for a reply, so this can be called from the destructor too.
    m_daemon->bus().send(Avahi::call(path, interface, QStringLiteral("Free")));
}
