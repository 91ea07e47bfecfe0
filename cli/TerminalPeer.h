#pragma once

#include "cli/Announcement.h"
#include "cli/Options.h"
#include "core/SessionQuestions.h"
#include "core/TransferReport.h"
#include "core/UnaskedRun.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class QEventLoop;
class QIODevice;
class Rendezvous;
class Session;

// One run of the terminal peer: it makes the connection, then chats, sends or
// receives through a session as the command line asks, and tells the end with an
// exit status. Standard input arrives through input() and endOfInput(); standard
// output and error are the two devices, so a test runs it in its own process.
class TerminalPeer : public QObject, private SessionQuestions
{
    Q_OBJECT
public:
    TerminalPeer(const Options &options, QIODevice *out, QIODevice *err, QObject *parent = nullptr);
    ~TerminalPeer() override;

    // A terminal's user gets prompts and a progress bar; a pipe or file gets neither.
    void setTerminals(bool input, bool errors);
    // Listens or starts the attempts; finished() tells the end.
    void start();
    // What standard input delivers, as it comes, and its end.
    void input(QByteArrayView bytes);
    void endOfInput();
    // Ctrl-C: a running transfer is stopped the protocol's way before the run ends,
    // a question is answered no; a second one ends the run at once.
    void interrupt();

    Session &session() { return *m_session; }
    Rendezvous &rendezvous() { return *m_rendezvous; }
    const QList<TransferReport> &reports() const { return m_reports; }
    bool hasFinished() const { return m_finished; }
    int exitStatus() const { return m_status; }

    // The line on standard output for one transfer.
    static QByteArray summaryLine(const TransferReport &report);
    static int statusOf(TransferReport::Outcome outcome);

signals:
    void finished(int status);

private:
    bool ask(const QString &text, const QString &title) override;
    QString savePath(const QString &startName, const QString &filter) override;
    void inform(const QString &text, const QString &title) override;

    void makeSession();
    void listenAgain();
    void onConnected();
    void onChatLine(const QString &nickname, const QString &text);
    void onProgress(qint64 done, qint64 total);
    void onPhase();
    void onTransferEnded(const TransferReport &report);
    void onPeerLeft();

    void takeLine(const QString &line);
    void sendChat(const QString &line);
    void pump();
    std::optional<QString> waitForAnswer(const QString &prompt, int timeoutMs = 0);
    void askAdmission(const QString &nickname, const QString &address);
    QString offerText() const;
    bool takeWithoutAsking();

    void checkDone();
    void finishSoon(std::optional<int> status = std::nullopt);
    void finishNow();
    int runStatus() const;

    void notice(const QString &text);
    void writeOut(const QByteArray &bytes);
    void writeErr(const QByteArray &bytes);
    void clearProgress();

    Options m_options;
    QIODevice *m_out;
    QIODevice *m_err;
    bool m_inputIsTerminal = false;
    bool m_errorsIsTerminal = false;
    Session *m_session;
    Rendezvous *m_rendezvous;
    Announcement m_announcement; // Announcement: while listening, unless --no-announce

    QByteArray m_inputBuffer;
    bool m_inputEnded = false;
    QStringList m_answers;              // lines waiting for a question, in order
    QStringList m_noticesBeforeHandOff; // the session's, shown once it is the run's
    bool m_leftBeforeHandOff = false;
    QStringList m_lastNotices; // the latest few, so that a box does not repeat them
    // What waits to go out: chat typed before the connection or during a transfer;
    // the offer is an empty entry. The session itself spaces what it sends.
    QStringList m_outgoing;
    QEventLoop *m_questionLoop = nullptr;
    std::optional<QString> m_answer;
    bool m_sendingOwnLine = false;

    bool m_connected = false;
    bool m_peerGone = false;
    int m_interrupts = 0;
    // Our stopped receive refuses the next message after this many handled bytes.
    std::optional<qint64> m_refusalAfter;
    bool m_sendEnded = false;
    bool m_sendNotStarted = false;
    QList<TransferReport> m_reports;
    QList<bool> m_reportCounts; // whether each report decides the exit status
    // --yes takes files in runs of quick offers, as the desktop's tick does.
    UnaskedRun m_yesRun;
    QElapsedTimer m_yesClock;

    QElapsedTimer m_progressClock;
    bool m_progressShown = false;

    bool m_finishing = false;
    bool m_finished = false;
    std::optional<int> m_forcedStatus;
    QElapsedTimer m_drainClock;
    int m_status = 0;
};
