#pragma once

#include "core/FileNames.h"
#include "core/Rendezvous.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Dialogs;

class Notifier;
class Program;

// The runs of one process: the first, and each Connect window a Client's Peer
// window asked for, which goes its own way from there. The process ends with its
// last run.
class Runs : public QObject
{
    Q_OBJECT
public:
    explicit Runs(Dialogs &dialogs, quint16 port = Rendezvous::kPort, QObject *parent = nullptr);
    ~Runs() override;

    void setNotifier(Notifier *notifier);
    // Shows the first run's Connect window.
    void start();
    // Runs open at once: each holds a Connect window or the Peer windows it led to.
    static constexpr int kMaxRuns = Rendezvous::kMaxPeers;
    // Another run, its Connect window in the Client role, greeting as nickname;
    // none while kMaxRuns are open.
    Program *startAnother(const QString &nickname);
    // The runs that have not ended, the first first.
    QList<Program *> programs() const { return m_programs; }

    // As Program's, for every run.
    void closeWithoutQuestions();
    void endAtOnce();

signals:
    // The last run has ended.
    void ended();

private:
    Program *add();

    Dialogs &m_dialogs;
    quint16 m_port;
    Notifier *m_notifier = nullptr;
    QList<Program *> m_programs;
    std::shared_ptr<NamesInFlight> m_names = std::make_shared<NamesInFlight>();
};
