#pragma once

#include "core/TransferReport.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Channel;
class RateCounter;

// What both directions of a transfer share: what they read of their session, and
// what they tell through it.
class TransferMachine : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        std::function<QString()> peerName; // the nickname, or "The peer"
        std::function<QString()> peerNick; // the nickname as it stands, maybe empty
        std::function<qint64()> now;       // milliseconds on the session's clock
        RateCounter *counter;
    };

    TransferMachine(Channel &channel, Context context, QObject *parent)
        : QObject(parent)
        , m_channel(channel)
        , m_context(std::move(context))
    { }

    // Since the transfer began (the peer accepted, or we did), on the session's
    // clock; 0 outside a transfer.
    qint64 elapsedMs() const { return m_startedAt ? m_context.now() - *m_startedAt : 0; }

signals:
    void notice(const QString &text);
    void alert(const QString &text, const QString &title);
    // The transfer's progress; total 0 empties the bar.
    void progressChanged(qint64 done, qint64 total);
    void phaseChanged();
    void transferEnded(const TransferReport &report);

protected:
    void startClock() { m_startedAt = m_context.now(); }
    void stopClock() { m_startedAt.reset(); }

    Channel &m_channel;
    Context m_context;

private:
    std::optional<qint64> m_startedAt;
};
