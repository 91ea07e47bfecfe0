/*
 * Drives an Avahi entry group towards what publish() and withdraw() last asked for. advance()
 * looks at the flags and picks one D-Bus step, run() sends it, answered() turns the reply into new
 * flags, and advance() is called again until nothing is left to do. A plain announcement goes
 * through NewGroup, AddService and Commit, and is reported once the group's own signal says it is
 * established. Collisions and daemon restarts only change flags, so they rejoin the same path.
 */
#include "AvahiPublisher.h"

#include "discovery/AvahiDaemon.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

namespace {
constexpr qsizetype kNameBytes = 63;
constexpr qsizetype kTxtBytes = 255;
const char *const kFallbackName = "Tandem";

// At most limit bytes of UTF-8, cut between characters.
QString cutToBytes(const QString &text, qsizetype limit)
{
    QString cut = text;
    // Chops UTF-16 units until the UTF-8 form fits: 32 times "é" is 64 bytes, so one is dropped
    // and 62 remain for a limit of 63.
    while (cut.toUtf8().size() > limit) {
        cut.chop(1);
        // Chopping the low half of a surrogate pair leaves the high half behind, which is no
        // character by itself and must go too.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}
} // namespace

AvahiPublisher::AvahiPublisher(QObject *parent)
    : AvahiPublisher(QDBusConnection::systemBus(), parent)
{ }

AvahiPublisher::AvahiPublisher(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_daemon(new AvahiDaemon(bus, this))
{
    qDBusRegisterMetaType<QByteArrayList>();
    if (m_daemon->bus().isConnected()) {
        m_daemon->bus().connect(QLatin1String(Avahi::kService), QString(), QLatin1String(Avahi::kEntryGroup),
                                QStringLiteral("StateChanged"), this, SLOT(groupStateChanged(QDBusMessage)));
    }
    connect(m_daemon, &AvahiDaemon::runningChanged, this, [this](bool running) {
        setAvailable(running);
        if (!running && !m_groupPath.isEmpty() && m_added) {
            // A host name conflict: the daemon wants our entries again once it runs.
            m_needsReset = true;
        }
        advance();
    });
    connect(m_daemon, &AvahiDaemon::gone, this, &AvahiPublisher::daemonGone);
}

// m_daemon is a child object, deleted only after this body, so its bus can still be used. The call
// is sent without waiting for a reply, as nothing is left to take one.
AvahiPublisher::~AvahiPublisher()
{
    // Leaving the bus withdraws everything too, but the program may stay.
    if (!m_groupPath.isEmpty() && m_daemon->bus().isConnected())
        m_daemon->bus().send(Avahi::call(m_groupPath, Avahi::kEntryGroup, QStringLiteral("Free")));
}

bool AvahiPublisher::available() const
{
    return m_available;
}

QString AvahiPublisher::serviceName(const QString &nickname)
{
    const QString name = cutToBytes(nickname.trimmed(), kNameBytes);
    return name.isEmpty() ? QLatin1String(kFallbackName) : name;
}

void AvahiPublisher::publish(const QString &nickname, quint16 port)
{
    // After a failed step m_wanted is false, so the same nickname and port may be asked for again
    // and start a new attempt.
    if (m_wanted && nickname == m_nickname && port == m_port)
        return;
    // Entries already in the group keep their old name and port; Reset has to empty it before
    // AddService can put in the new ones.
    if (m_added && (nickname != m_addedNickname || port != m_addedPort))
        m_needsReset = true;
    m_wanted = true;
    m_nickname = nickname;
    m_port = port;
    advance();
}

void AvahiPublisher::withdraw()
{
    if (!m_wanted)
        return;
    m_wanted = false;
    // Remembered before the flag is cleared, so withdrawn() follows only an announcement that had
    // been established.
    const bool wasEstablished = m_established;
    m_established = false;
    advance();
    if (wasEstablished)
        emit withdrawn();
}

void AvahiPublisher::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    emit availableChanged(available);
}

// The generation check drops replies from the old daemon, so without clearing m_inFlight here
// advance() would wait forever. m_wanted, m_nickname and m_name stay, and the service is announced
// again under its last name when a daemon runs.
void AvahiPublisher::daemonGone()
{
    // Its objects went with it; replies still under way are stale.
    m_inFlight = Step::None;
    m_groupPath.clear();
    m_added = m_committed = m_established = m_needsReset = m_nameTaken = false;
    setAvailable(false);
}

QDBusMessage AvahiPublisher::addServiceCall() const
{
    QByteArrayList txt;
    txt << cutToBytes(QStringLiteral("nick=") + m_nickname, kTxtBytes).toUtf8() << QByteArray(kProtocolWord);
    QDBusMessage call = Avahi::call(m_groupPath, Avahi::kEntryGroup, QStringLiteral("AddService"));
    // D-Bus matches arguments by type: the flags must be unsigned and the port 16 bits wide, hence
    // 0u and the QVariant around the quint16.
    call << Avahi::kIfUnspec << Avahi::kProtoUnspec << 0u << m_name << QLatin1String(kType) << QString() << QString()
         << QVariant::fromValue(m_port) << QVariant::fromValue(txt);
    return call;
}

// The order of the tests is the order of the steps. After a collision on the network it gives
// AlternativeName, Reset, AddService, Commit; after one in AddService itself nothing was added, so
// Reset is left out.
void AvahiPublisher::advance()
{
    // One step at a time: a call that comes while another is under way returns here, and the reply
    // runs advance() again with the flags as they are then.
    if (m_inFlight != Step::None || !m_daemon->bus().isConnected())
        return;
    if (!m_wanted) {
        if (!m_groupPath.isEmpty())
            run(Step::Free, Avahi::call(m_groupPath, Avahi::kEntryGroup, QStringLiteral("Free")));
        return;
    }
    if (!m_daemon->running())
        return;
    if (m_groupPath.isEmpty()) {
        run(Step::NewGroup, Avahi::call(QStringLiteral("/"), Avahi::kServer, QStringLiteral("EntryGroupNew")));
        return;
    }
    if (m_nameTaken) {
        QDBusMessage call =
                Avahi::call(QStringLiteral("/"), Avahi::kServer, QStringLiteral("GetAlternativeServiceName"));
        call << m_name;
        run(Step::AlternativeName, call);
        return;
    }
    if (m_needsReset) {
        run(Step::Reset, Avahi::call(m_groupPath, Avahi::kEntryGroup, QStringLiteral("Reset")));
        return;
    }
    if (!m_added) {
        // With the nickname unchanged, m_name is kept: it may be an alternative Avahi gave, and
        // going back to the nickname would meet the same collision again.
        if (m_name.isEmpty() || m_addedNickname != m_nickname)
            m_name = serviceName(m_nickname);
        m_addedNickname = m_nickname;
        m_addedPort = m_port;
        run(Step::AddService, addServiceCall());
        return;
    }
    if (!m_committed)
        run(Step::Commit, Avahi::call(m_groupPath, Avahi::kEntryGroup, QStringLiteral("Commit")));
}

void AvahiPublisher::run(Step step, const QDBusMessage &call)
{
    m_inFlight = step;
    m_daemon->whenAnswered(m_daemon->bus().asyncCall(call), this, [this, step](const QDBusMessage &reply) {
        // Cleared before advance(), which would otherwise return at once and stop the sequence.
        m_inFlight = Step::None;
        answered(step, reply);
        advance();
    });
}

void AvahiPublisher::answered(Step step, const QDBusMessage &reply)
{
    const bool ok = reply.type() == QDBusMessage::ReplyMessage;
    switch (step) {
    case Step::NewGroup:
        if (ok && !reply.arguments().isEmpty())
            m_groupPath = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        else
            setAvailable(false);
        break;
    // A refusal other than a collision clears m_wanted, and the advance() that follows then frees
    // the group.
    case Step::AddService:
        if (ok) {
            m_added = true;
        } else if (reply.errorName() == QLatin1String("org.freedesktop.Avahi.CollisionError")) {
            // Another program on this machine holds the name already.
            m_nameTaken = true;
        } else {
            // Nothing the daemon would take: stay quiet rather than retry without end.
            m_wanted = false;
            setAvailable(false);
        }
        break;
    case Step::AlternativeName:
        // Cleared whatever the reply, so one collision asks for one alternative; a further
        // collision sets it again.
        m_nameTaken = false;
        if (ok && !reply.arguments().isEmpty())
            m_name = reply.arguments().constFirst().toString();
        else
            m_wanted = false;
        break;
    case Step::Commit:
        m_committed = ok;
        // Giving up this way also makes the next advance() free the group with its uncommitted
        // entries.
        if (!ok)
            m_wanted = false;
        break;
    case Step::Reset:
        m_needsReset = false;
        // The group itself and m_name survive a Reset, so AddService follows in the same group.
        m_added = m_committed = m_established = false;
        break;
    case Step::Free:
        // A later announcement starts again from the nickname itself.
        m_groupPath.clear();
        m_name.clear();
        m_added = m_committed = m_established = m_needsReset = m_nameTaken = false;
        break;
    case Step::None:
        break;
    }
}

void AvahiPublisher::groupStateChanged(const QDBusMessage &message)
{
    // Signals of other entry groups can arrive here too; the path tells ours apart.
    if (message.path() != m_groupPath || message.arguments().isEmpty())
        return;
    switch (message.arguments().constFirst().toInt()) {
    case Avahi::GroupEstablished:
        // A withdraw() may have come while the group was registering; then nothing is reported.
        if (m_wanted && !m_established && m_committed) {
            m_established = true;
            emit established(m_name);
        }
        break;
    case Avahi::GroupCollision:
        // Someone on the network has the name: Avahi's rule picks the next one,
        // also when this comes while a step is still under way.
        m_established = false;
        m_nameTaken = true;
        m_needsReset = true;
        advance();
        break;
    case Avahi::GroupFailure:
        m_established = false;
        setAvailable(false);
        break;
    default:
        break;
    }
}
