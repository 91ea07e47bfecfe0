#pragma once

#include "cli/Announcement.h"
#include "cli/InputLines.h"
#include "cli/Options.h"
#include "core/Questions.h"
#include "core/Rendezvous.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class NamesInFlight;
class QIODevice;
class Session;
struct TransferReport;

// The terminal's drop box (listen --many receive): peers come in one after
// another and side by side through one rendezvous, up to a bound, each in a
// session of its own that takes its files into one folder. The sessions share the
// names in flight, so that two peers' files of one name take two names. The
// questions (admissions, offers when not every file is taken) are asked on the
// terminal one at a time, in the order they came. It runs until interrupt().
class DropBox : public QObject
{
    Q_OBJECT
public:
    DropBox(const Options &options, QIODevice *out, QIODevice *err, QObject *parent = nullptr);
    ~DropBox() override;

    void setTerminals(bool input, bool errors);
    // Listens; finished() tells the end.
    void start();
    // What standard input delivers, as it comes, and its end.
    void input(QByteArrayView bytes);
    void endOfInput();
    // Ctrl-C: the listening ends, every running transfer is stopped the protocol's
    // way, and the run ends once they are; a second one ends the run at once.
    void interrupt();

    int peers() const { return int(m_peers.size()); }
    // Questions waiting behind the one open on the terminal.
    int questionsWaiting() const { return int(m_waiting.size()); }
    bool hasFinished() const { return m_stage == Stage::Finished; }
    int exitStatus() const { return m_status; }

    // The worst of two exit statuses, as the drop box's end tells them: a file that
    // could not be written, then a lost connection, a stop, a decline.
    static int worse(int a, int b);

    // What one drop box holds at most from standard input: a line, and the lines
    // typed ahead of their questions.
    static constexpr qsizetype kMaxLineBytes = 4096;
    static constexpr int kMaxLinesAhead = 64;

signals:
    void finished(int status);

private:
    enum class Stage {
        Listening, // peers come and go
        Stopping,  // after one Ctrl-C: what runs ends the protocol's way
        Finishing, // the last bytes leave before the close
        Finished,
    };
    // A question waiting for the terminal, or the one open there. Each session has
    // at most one open, and the rendezvous asks about one connection at a time: the
    // queue holds at most the peers in and one more.
    enum class Asked { Admission, Offer };
    struct Question
    {
        Asked kind;
        Session *session; // the offer's; none for an admission
        quint64 id;
        QString prompt;
        std::function<void(const std::optional<QString> &line)> answered;
    };

    void onConnected();
    void onOffer(Session *session, const OfferQuestion &question);
    void onSaveTarget(Session *session, const SaveQuestion &question);
    void onTransferEnded(const Session *session, const QString &address, const TransferReport &report);
    void onPeerLeft(Session *session);

    void ask(Question question);
    void askNext();
    void answer(const std::optional<QString> &line);
    void dropQuestion(Asked kind, const Session *session, quint64 id);
    void takeLine(const QString &line);

    bool anyBusy() const;
    void checkStopped();
    void finishSoon();
    void finishNow();

    void notice(const QString &text);

    Options m_options;
    QIODevice *m_out;
    QIODevice *m_err;
    bool m_inputIsTerminal = false;
    Rendezvous *m_rendezvous;
    Announcement m_announcement;
    std::shared_ptr<NamesInFlight> m_names;
    QList<Session *> m_peers; // those in, oldest first; each a child of ours

    Stage m_stage = Stage::Listening;
    InputLines m_input{kMaxLineBytes};
    bool m_inputEnded = false;
    std::optional<Question> m_open;
    QList<Question> m_waiting;
    QStringList m_answers;      // lines typed ahead of their questions, in order
    bool m_lateLineDue = false; // the next line was typed for a prompt that went void

    QElapsedTimer m_drainClock;
    int m_status = 0; // the worst so far
};
