#pragma once

#include "cli/Announcement.h"
#include "cli/ExitStatus.h"
#include "cli/InputLines.h"
#include "cli/Options.h"
#include "core/MessageSplitter.h"
#include "core/Questions.h"
#include "core/Rendezvous.h"
#include "core/Session.h"
#include "core/TransferReport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

// One run of the terminal peer: it makes the connection, then chats, sends or
// receives through a session as the command line asks, and tells the end with an
// exit status. Standard input arrives through input() and endOfInput(); standard
// output and error are the two devices, so a test runs it in its own process.
//
// Nothing here waits: a question prints its prompt and becomes the open one, and
// the next line of standard input answers it.
class TerminalPeer : public QObject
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

    // The session, once the hand-off has given it.
    Session *session() const { return m_session; }
    Rendezvous &rendezvous() { return *m_rendezvous; }
    // A question waits for its line.
    bool asking() const { return m_question.has_value(); }
    const QList<TransferReport> &reports() const { return m_reports; }
    bool hasFinished() const { return m_stage == Stage::Finished; }
    int exitStatus() const { return m_status; }

    // The line on standard output for one transfer; with a peer (a drop box's),
    // it tells whose file it was.
    struct SummaryPeer
    {
        QString nickname;
        QString address;
    };
    static QByteArray summaryLine(const TransferReport &report, const std::optional<SummaryPeer> &peer = std::nullopt);
    // What a drop box of peers says as this run does.
    // The notices of the admissions, from the listening rendezvous, to notice.
    static void tellAdmissions(Rendezvous *rendezvous, QObject *context,
                               const std::function<void(const QString &text)> &notice);
    static QString admissionPrompt(const Rendezvous::Request &request);
    static QString offerPrompt(const OfferQuestion &question);
    static QByteArray chatLine(const QString &nickname, const QString &text);
    // The addresses of hosts, for --from; empty, or the notice of a host not found.
    static QString resolveHosts(const QStringList &hosts, QStringList *addresses);
    static int statusOf(TransferReport::Outcome outcome);

signals:
    void finished(int status);

private:
    // Where the run stands. The clocks beside it: the progress line's, the drain's
    // at the end.
    enum class Stage {
        Starting,  // listening, or the attempts run: no session yet
        Talking,   // the session is ours
        Stopping,  // after one Ctrl-C: what runs ends the protocol's way, and no
                   // question is answered by a line
        Finishing, // the last bytes leave before the close
        Finished,
    };

    // The one question open on the terminal; its line, or nothing (the end of the
    // input, Ctrl-C, the question became void), goes to answered.
    enum class Asked { Admission, Offer, Save };
    struct Question
    {
        Asked kind;
        quint64 id;
        std::function<void(const std::optional<QString> &line)> answered;
    };
    void ask(Asked kind, quint64 id, const QString &prompt,
             std::function<void(const std::optional<QString> &line)> answered);
    void answer(const std::optional<QString> &line);
    void dropQuestion(Asked kind, quint64 id);

    void onConnected();
    void onChatLine(const QString &nickname, const QString &text);
    void onProgress(qint64 done, qint64 total);
    void onPhase();
    void onTransferEnded(const TransferReport &report);
    void onPeerLeft();
    void onOffer(const OfferQuestion &question);
    void onSaveTarget(const SaveQuestion &question);
    void askSavePath(quint64 id, const QString &suggestion, const QString &bare);
    void askAdmission(const Rendezvous::Request &request);

    void takeLine(const QString &line);
    void pump();

    bool offersThrough() const;
    int offersEnded() const;
    void checkDone();
    void checkDoneSoon();
    void finishSoon(std::optional<int> status = std::nullopt);
    void finishNow();
    int runStatus() const;

    void notice(const QString &text);
    void inform(const QString &text);
    void writeOut(const QByteArray &bytes);
    void writeErr(const QByteArray &bytes);
    void clearProgress();

    Options m_options;
    QIODevice *m_out;
    QIODevice *m_err;
    bool m_inputIsTerminal = false;
    bool m_errorsIsTerminal = false;
    QPointer<Session> m_session;
    Rendezvous *m_rendezvous;
    Announcement m_announcement; // while listening, unless --no-announce

    Stage m_stage = Stage::Starting;

    // A chat line is one message at most.
    InputLines m_input{MessageSplitter::kMaxMessage};
    bool m_inputEnded = false;
    std::optional<Question> m_question;
    QStringList m_answers;      // lines typed ahead of their questions, in order
    bool m_lateLineDue = false; // the next line was typed for a prompt that went void
    QStringList m_lastNotices;  // the latest few, so that a box does not repeat them
    // What waits to go out: chat typed before the connection or during a transfer;
    // the offer is an empty entry. The session itself spaces what it sends.
    QStringList m_outgoing;

    QList<TransferReport> m_reports;
    QList<bool> m_reportCounts; // whether each report decides the exit status
    int m_listLength = 0;       // the files of our run of offers, 0 for one file
    // The exit status of a send that ended short of its last file: a file that
    // could not be read, unless the peer left or Ctrl-C stopped it first.
    int m_shortSendStatus = ExitStatus::kFailed;

    QElapsedTimer m_progressClock; // since the progress line was drawn; invalid while none is shown
    QElapsedTimer m_drainClock;    // since the run began to finish
    std::optional<int> m_forcedStatus;
    int m_status = 0;
};
