#pragma once

#include "core/Rendezvous.h"
#include "desktop/Dialogs.h"

#include <QObject>
#include <QString>

#include <functional>

class FoundServers;
class QWidget;

// Asks the Server user whether the client that greets may come in, and hands the
// answer to the rendezvous. The question names the client by its address, by its
// host name when a reverse lookup answers quickly, and by the nickname discovery
// listed it under; one question is open at a time, and it goes when it becomes void.
class AdmissionQuestion : public QObject
{
    Q_OBJECT
public:
    // The window the box stands over, and whether its conversation goes on alongside.
    struct Over
    {
        QWidget *window;
        bool alongside;
    };
    // Asked when the question opens: the windows may have changed during the lookup.
    using WhereToAsk = std::function<Over()>;

    AdmissionQuestion(Rendezvous &rendezvous, Dialogs &dialogs, const FoundServers &found, quint16 port,
                      WhereToAsk whereToAsk);

    // How long a reverse lookup of a peer's address may take before its question
    // opens (within the hand-off's time limit for the answer).
    static constexpr int kLookupLimitMs = 1000;
    // The question as the Server user sees it.
    QString text(const QString &nickname, const QString &address, const QString &hostName) const;

private:
    void ask(const Rendezvous::Request &request);

    Rendezvous &m_rendezvous;
    Dialogs &m_dialogs;
    const FoundServers &m_found;
    quint16 m_port;
    WhereToAsk m_whereToAsk;
    // The question that is open, and its box.
    quint64 m_openId = 0;
    Dialogs::Open m_box;
};
