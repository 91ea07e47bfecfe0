#pragma once

#include <QObject>
#include <QString>

class Session;
class QTimer;

// How a connection comes to stand without any window: in the Server role the
// session's own socket listens and accepts one connection, which ends the
// listening; in the Client role it tries the server every 100 ms until one attempt
// succeeds. Either way the session then greets the peer with the nickname.
class Rendezvous : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4050;
    static constexpr int kRetryMs = 100;
    // An attempt to the same host runs this long before a new one replaces it.
    static constexpr int kAttemptLimitMs = 3000;

    Rendezvous(Session &session, const QString &nickname, quint16 port = kPort, QObject *parent = nullptr);

    // Server role: empty when listening, else the system's reason.
    QString listen();
    // Client role: an attempt now and one every 100 ms; a negative timeout tries for ever.
    void connectTo(const QString &host, int timeoutMs = -1);
    // Ends the listening or the attempts; a connection that stands is left alone.
    void cancel();

    quint16 port() const { return m_port; }
    bool handedOff() const { return m_handedOff; }
    int attemptsStarted() const;

signals:
    // The connection stands and the greeting has gone out.
    void connected();
    // The timeout ran out before the server answered.
    void gaveUp();

private:
    void attempt();
    void serverHandOff(int requestId);
    void clientHandOff();
    void greet();

    Session &m_session;
    QString m_nickname;
    quint16 m_port;
    QString m_host;
    QTimer *m_retry;
    QTimer *m_deadline;
    bool m_listening = false;
    bool m_handedOff = false;
};
