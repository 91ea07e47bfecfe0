#pragma once

#include "core/AwaitedAnswer.h"
#include "core/OfferList.h"
#include "core/Protocol.h"
#include "core/Questions.h"
#include "core/RateMeter.h"
#include "core/Receiver.h"
#include "core/Sender.h"
#include "core/StallWatch.h"
#include "core/TransferReport.h"
#include "core/UnaskedRun.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Channel;
class Clock;
class FreeSpace;
class NamesInFlight;
class Link;
class UnaskedSaving;

// One connection's conversation, without any widget: the greeting and chat, and
// the boss of the parts that do the rest: the two transfer machines (one for each
// direction), the list being offered (OfferList), saving without a question
// (UnaskedSaving) and the stall watch (StallWatch). It takes the user's intents and tells what
// happens through its signals. It never waits for its user: a question is a
// signal with an id, and its answer an intent that may come at any later time,
// or never; while a question is open, what arrives is held, within a bound.
//
// A session starts closed when the hand-off must first know who is there: it
// then reads the peer's first message (firstHeld()) and holds everything,
// unhandled, until begin() opens it.
class Session : public QObject
{
    Q_OBJECT
public:
    using SendPhase = Sender::Phase;
    using ReceivePhase = Receiver::Phase;
    enum class Gate { Open, Closed };

    // Takes the link over. Its messages are timed on clock, the system's without one.
    explicit Session(Link *link, Gate gate = Gate::Open, QObject *parent = nullptr, Clock *clock = nullptr);
    ~Session() override;

    // Peer state, read here and changed only by the session itself.
    // The peer's nickname, from its "Nick" greeting (empty until then).
    const QString &strNick() const { return m_strNick; }
    // The user's own nickname, set by greet().
    const QString &strMyNick() const { return m_strMyNick; }
    // Bytes counted since the last rate-meter tick; empty until the first tick.
    const std::optional<qint64> &strBytes() const { return m_counter.bytes(); }
    // The last offer's file name and size text, as the peer gave them (the name
    // made safe); Send File clears them.
    const QString &strFileName() const { return m_strFileName; }
    const QString &strFileSize() const { return m_strFileSize; }
    // What the peer still owes us, oldest first.
    QList<AwaitedAnswer::Kind> awaitedAnswers() const { return m_sender->awaitedAnswers(); }

    // Before the session opens: the nickname of the peer's greeting, once it came.
    QString pendingNickname() const { return m_pendingNick; }
    bool isOpen() const { return m_gate == Gate::Open; }
    // The peer's address, and whether the connection stands.
    QString peerAddress() const;
    bool isConnected() const;

    // Intents.
    // Opens a closed session: what was held is handled, in order, from the event loop.
    void begin();
    // Hand-off: the greeting, and the user's own nickname from then on.
    void greet(const QString &nickname);
    // False when the line was not sent (blank, or no connection): the input keeps it.
    bool SendChat(const QString &text);
    void SendFile(const QString &path);
    // Several files offered one after another, each once the previous one has ended;
    // a folder stands for the regular files of its tree, those of its sub-folders
    // named by their path from it ("2024 – a.jpg"). One file is SendFile.
    void SendFiles(const QStringList &paths);
    // The answers to offerArrived() and saveTargetWanted(); one for a question that
    // became void is dropped. sameFolder: the next offers of this run are saved
    // beside this one without a question. An empty path is a cancel.
    void answerOffer(quint64 id, bool yes, bool sameFolder = false);
    // replace: a file at path may be replaced once the new one is whole, as a save
    // dialog asks; otherwise a name in use takes the next free one.
    void chooseSaveTarget(quint64 id, const QString &path, bool replace = true);
    // Offers are saved into folder without a question from now on, in runs: a pause
    // starts the next run, and only a run's file bound asks again. replace: a file
    // of the offered name there is replaced once the new one is whole; otherwise
    // the next free name is taken.
    void saveEveryOfferIn(const QString &folder, bool replace);
    // The rate meter's tick: the caption to show, or nothing before the first tick.
    std::optional<QString> tickRateMeter() { return m_counter.tick(); }
    // Closes the connection; a receive under way ends as if the peer had left, its
    // part set aside, and an open question becomes void. Nothing more is said to
    // the peer.
    void close();
    // Ends what runs at once: our sending, our receiving, or our offer that waits.
    // The peer learns of it through the protocol's own words.
    void stop();

    bool canStop() const;
    // Send File would make an offer now: nothing of ours runs or waits for an answer.
    bool readyToOffer() const;
    int listPosition() const { return m_list.position(); }
    int listLength() const { return m_list.length(); }
    // Offers are taken without a question into this folder; empty when asking.
    QString autoSaveFolder() const;
    // Milliseconds since the running transfer began (for the time left).
    qint64 transferElapsedMs() const;
    // The peer has not answered a running transfer for kStallMs.
    bool peerStalled() const { return m_watch->stalled(); }
    // The clock the stall watch and the runs read, in milliseconds; tests drive their own.
    void setClock(std::function<qint64()> clock);
    // Where the room on the disk is read, for the files received from now on; the
    // file system's own by default (tests give a stand-in).
    void setFreeSpace(std::shared_ptr<const FreeSpace> space);
    // The names that files on their way hold, shared by the program's sessions so
    // that two peers' files of one name take two names; the session's own by default.
    void setNamesInFlight(std::shared_ptr<NamesInFlight> names);

    SendPhase sendPhase() const { return m_sender->phase(); }
    ReceivePhase receivePhase() const { return m_receiver->phase(); }
    // A transfer runs: the window takes no input meanwhile.
    bool isTransferring() const;
    // A question of ours is open.
    bool asking() const;
    // Something we said has not left yet: a message that waits for its pause, bytes
    // the system has not taken, or the refusal a stopped receive still owes.
    bool hasUnsentOutput() const;
    // Bytes of all the messages handled so far (tests wait on it), and of those
    // held unhandled now.
    qint64 bytesHandled() const;
    qsizetype heldBytes() const;
    // The name shown for the peer in notices.
    QString peerName() const;
    // The file of the transfer that runs, as offered; empty when none runs.
    QString transferFileName() const;
    // How long the stream must stay quiet to end a message of free length, now.
    int quietMs() const;

    // How long a running transfer may go unanswered before the user is told.
    static constexpr qint64 kStallMs = StallWatch::kStallMs;
    // How often the stall watch looks, and a waiting offer tells its time.
    static constexpr int kWatchMs = StallWatch::kWatchMs;

signals:
    // While closed: the peer's first message came; it and all that follows are
    // held. tag tells which message it was.
    void firstHeld(Wire::Tag tag);
    // While closed: the connection ended.
    void leftBeforeOpen();
    // A chat line for the transcript: own lines carry strMyNick, the peer's strNick.
    void chatLine(const QString &nickname, const QString &text);
    // Bytes with no known tag that followed the peer's chat line at once: its rest.
    void chatContinued(const QString &nickname, const QString &text);
    // A chat line from the peer (shown through chatLine too); nicknames may be alike.
    void peerChat(const QString &text);
    // A line of the program's own about the exchange.
    void notice(const QString &text);
    // A notice the user must see and acknowledge (a box in the windows).
    void alert(const QString &text, const QString &title);
    // The transfer's progress; total 0 empties the bar.
    void progressChanged(qint64 done, qint64 total);
    // A phase changed; isTransferring() and the phases tell the new state.
    void phaseChanged();
    // A transfer in either direction ended, however it ended.
    void transferEnded(const TransferReport &report);
    // Our offer waits for the peer's answer, for waitedMs so far.
    void offerWaiting(qint64 waitedMs);
    // The questions; answered through answerOffer() and chooseSaveTarget().
    void offerArrived(const OfferQuestion &question);
    void saveTargetWanted(const SaveQuestion &question);
    // The question with this id can no longer be answered: its box goes.
    void questionVoid(quint64 id, const QString &why);
    // The peer closed the connection or it failed; reason is empty for an orderly close.
    void peerLeft(const QString &reason);

private:
    void handle(const Wire::Message &message);
    void handleClosed(const Wire::Message &message);
    void onLost(const QString &reason);
    void onNick(const QString &nickname);
    void onChat(const QString &text);
    void onUnknown(QByteArrayView message);
    void onOffer(const Wire::Offer &offer);
    void onTransferEnded(const TransferReport &report);
    void onPhaseChanged();

    void offerNextInList();
    Sender::Offered offer(const QString &path, const QString &name,
                          const std::optional<FileList::Entry> &listed = std::nullopt);
    // A withdrawn offer of ours still waits for its answer: told, and no new offer goes.
    bool waitsForWithdrawnAnswer();
    void continueList(const TransferReport &report);
    void endList();
    void saveUnasked(const QString &path);
    void heardFromPeer();
    StallWatch::Waiting waitingFor() const;
    qint64 now() const { return m_clock(); }

    Channel *m_channel;
    Sender *m_sender;
    Receiver *m_receiver;
    RateCounter m_counter;
    std::function<qint64()> m_clock;
    std::shared_ptr<const FreeSpace> m_space;
    quint64 m_lastQuestion = 0;

    Gate m_gate;
    std::optional<QByteArray> m_heldFirst; // the first message, held while closed
    QString m_pendingNick;
    std::optional<QString> m_lostWhileClosed;
    bool m_peerGone = false;
    bool m_greeted = false;   // the peer's greeting has come
    bool m_afterChat = false; // the last message handled was a chat line

    QString m_strNick;
    QString m_strMyNick;
    QString m_strFileName;
    QString m_strFileSize;

    StallWatch *m_watch;
    OfferList m_list;
    UnaskedSaving *m_unasked;
    bool m_sameFolderAsked = false; // the answer to the open question ticked it
};
