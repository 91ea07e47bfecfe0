#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class AvahiDaemon;
class QDBusMessage;

// One DNS-SD service announced through Avahi on the system D-Bus while wanted.
// publish() and withdraw() only say what is wanted; the steps towards it run one
// at a time, asynchronously, and start over by themselves when the daemon appears
// or returns. Without a daemon, nothing happens and nothing fails.
class AvahiPublisher : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kType = "_tandem._tcp";
    static constexpr const char *kProtocolWord = "proto=tandem1";

    explicit AvahiPublisher(QObject *parent = nullptr);
    explicit AvahiPublisher(const QDBusConnection &bus, QObject *parent = nullptr);
    ~AvahiPublisher() override;

    void publish(const QString &nickname, quint16 port);
    void withdraw();

    bool available() const;
    bool isPublishing() const { return m_wanted; }
    // The name the network knows us by once established (another on a collision).
    QString establishedName() const { return m_established ? m_name : QString(); }

    // A DNS-SD instance name: at most 63 bytes of UTF-8, never empty.
    static QString serviceName(const QString &nickname);

signals:
    void availableChanged(bool available);
    void established(const QString &name);
    void withdrawn();

private slots:
    void groupStateChanged(const QDBusMessage &message);

private:
    enum class Step { None, NewGroup, AddService, Commit, Reset, Free, AlternativeName };

    void advance();
    void run(Step step, const QDBusMessage &call);
    void answered(Step step, const QDBusMessage &reply);
    void daemonGone();
    void setAvailable(bool available);
    QDBusMessage addServiceCall() const;

    AvahiDaemon *m_daemon;
    bool m_available = false;
    bool m_wanted = false;
    QString m_nickname;
    quint16 m_port = 0;

    Step m_inFlight = Step::None;
    QString m_groupPath;
    QString m_name; // the name being announced, once chosen
    quint16 m_addedPort = 0;
    QString m_addedNickname;
    bool m_added = false; // AddService done on the group
    bool m_committed = false;
    bool m_established = false;
    bool m_needsReset = false; // the group holds entries that are no longer wanted
    bool m_nameTaken = false;  // the name collided: Avahi is asked for the next one
};
