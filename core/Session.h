#pragma once

#include "core/AwaitedAnswer.h"
#include "core/MessageSplitter.h"
#include "core/Protocol.h"
#include "core/TransferReport.h"
#include "core/UnaskedRun.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class IncomingTransfer;
class OutgoingTransfer;
class SessionQuestions;
class SocketControl;
class QTimer;

// One connection's exchange, without any widget: the socket, the message
// boundaries, the peer state, and the file being sent or received. It takes the
// user's intents and tells what happens through its signals; whatever it must ask
// goes through SessionQuestions.
class Session : public QObject
{
    Q_OBJECT
public:
    enum class SendPhase { Idle, Offered, Sending };
    enum class ReceivePhase { Idle, Asking, Choosing, Receiving };

    explicit Session(SessionQuestions &questions, QObject *parent = nullptr);
    ~Session() override;

    // The one socket of this side: before the hand-off the program listens or
    // makes its attempts with it, afterwards only the session reads it.
    SocketControl *Winsock() const { return m_winsock; }

    // Peer state, read here and changed only by the session itself.
    // The peer's nickname, from its "Nick" greeting (empty until then).
    const QString &strNick() const { return m_strNick; }
    // The user's own nickname, set by greet().
    const QString &strMyNick() const { return m_strMyNick; }
    // Bytes counted since the last rate-meter tick; empty until the first tick.
    const std::optional<qint64> &strBytes() const { return m_strBytes; }
    // The last offer's file name and size text, as the peer gave them (the name
    // made safe); Send File clears them.
    const QString &strFileName() const { return m_strFileName; }
    const QString &strFileSize() const { return m_strFileSize; }
    // What the peer still owes us, oldest first.
    QList<AwaitedAnswer::Kind> awaitedAnswers() const;

    // Intents.
    // Hand-off: the greeting, and the user's own nickname from then on.
    void greet(const QString &nickname);
    // False when the line was not sent (blank, or no connection): the input keeps it.
    bool SendChat(const QString &text);
    void SendFile(const QString &path);
    // Several files offered one after another, each once the previous one has ended;
    // folders stand for the regular files in them. One file is SendFile.
    void SendFiles(const QStringList &paths);
    // The running list's file (from 1) and its length; 0 outside a list.
    int listPosition() const { return m_listPosition; }
    int listLength() const { return m_listLength; }
    // Offers are taken without a question into this folder; empty when asking.
    QString autoSaveFolder() const { return m_autoSaveFolder; }
    // The rate meter's tick: the caption to show, or nothing before the first tick.
    std::optional<QString> tickRateMeter();
    // While held, messages that arrive are kept, unhandled, in order: the one being
    // handled when the hold began is the last until it ends.
    void holdMessages(bool held);
    // Closes the socket; a receive under way ends as if the peer had left, its
    // part set aside. Nothing more is said to the peer.
    void close();
    // Ends what runs at once: our sending, our receiving, or our offer that waits.
    // The peer learns of it through the protocol's own words.
    void stop();
    bool canStop() const;
    // Send File would make an offer now: nothing of ours runs or waits for an answer.
    bool readyToOffer() const;
    // Milliseconds since the running transfer began (for the time left).
    qint64 transferElapsedMs() const;
    // The peer has not answered a running transfer for kStallMs.
    bool peerStalled() const { return m_stalled; }
    // The clock the stall watch reads, in milliseconds; tests drive their own.
    void setClock(std::function<qint64()> clock);

    SendPhase sendPhase() const { return m_sendPhase; }
    ReceivePhase receivePhase() const { return m_receivePhase; }
    // A transfer runs: the window takes no input meanwhile.
    bool isTransferring() const;
    // Messages wait for the peer to see the end of our last free-length one.
    bool holdsMessages() const { return !m_outbox.isEmpty(); }
    // Bytes of all the messages handled so far (tests wait on it).
    qint64 bytesHandled() const { return m_bytesHandled + m_splitter.dropped(); }
    // The name a Peer window shows for the peer in notices.
    QString peerName() const;

    // How long the stream must stay quiet before a message of free length is complete:
    // a few milliseconds, more on a path with a long round trip.
    int quietMs() const;
    static constexpr int kQuietMs = 5;
    // How long a running transfer may go unanswered before the user is told.
    static constexpr qint64 kStallMs = 10000;
    // How often the stall watch looks, and a waiting offer tells its time.
    static constexpr int kWatchMs = 1000;
    static constexpr int kMaxQuietMs = 3000;
    // The least pause after a message of free length before the next one leaves,
    // and the pause after the greeting.
    static constexpr int kPaceFloorMs = 30;
    static constexpr int kGreetingPaceMs = 250;
    // What TCP sends of a message before its first acknowledgement, about.
    static constexpr qsizetype kInitialWindowBytes = qsizetype(10) * 1448;

    // For the fuzz target and its like: what the session sends goes to wire instead
    // of the socket, at once; bytes arrive, and the stream goes quiet, when told.
    void setWireForTesting(std::function<void(QByteArrayView)> wire);
    // How much of what went to the wire its far end has not read yet; above the
    // socket's bound the session stops handling arrivals, as with a real socket,
    // until wireReadForTesting() says more was read.
    void holdBackForTesting(std::function<qint64()> unread);
    void wireReadForTesting();
    void arriveForTesting(QByteArrayView bytes);
    void quietForTesting();
    void peerLeftForTesting();

signals:
    // The peer's first message of one of the seven tags is about to be handled.
    void firstMessage();
    // A chat line for the transcript: own lines carry strMyNick, the peer's strNick.
    void chatLine(const QString &nickname, const QString &text);
    // A chat line from the peer (shown through chatLine too); nicknames may be alike.
    void peerChat(const QString &text);
    // A line of the program's own about the exchange.
    void notice(const QString &text);
    // The transfer's progress; total 0 empties the bar.
    void progressChanged(qint64 done, qint64 total);
    // A phase changed; isTransferring() and the phases tell the new state.
    void phaseChanged();
    // A transfer in either direction ended, however it ended.
    void transferEnded(const TransferReport &report);
    // Our offer waits for the peer's answer, for waitedMs so far.
    void offerWaiting(qint64 waitedMs);
    // The peer closed the connection or it failed; reason is empty for an orderly close.
    void peerLeft(const QString &reason);

private:
    // Message dispatch and chat.
    void onDataArrival();
    void onQuiet();
    void onWritten();
    void dispatchMessages(bool quiet);
    void handleMessage(QByteArrayView message);
    void onConnectionLost(const QString &reason);

    // File sending.
    void acknowledge(QByteArrayView message);
    void decline();
    void acceptOffer();
    void sendNextChunk();
    void finishSending();
    void endSending();
    void faultSending(const QString &what);
    void completeSent(TransferReport report);
    bool goneOut(const AwaitedAnswer &answer) const;
    // The message answered had gone out before the answer was read.
    bool answerable(const AwaitedAnswer &answer) const;
    void readArrivals();
    // Our unsent output is above the bound: the peer's messages wait.
    bool congested() const;
    QString sentSoFar() const;

    // File receiving.
    void receiveOffer(const QString &payload);
    void receiveChunk(QByteArrayView payload, qsizetype arrivalBytes);
    void receiveEnd();
    bool busyWithTransfer() const;
    qint64 expectedChunkLength() const;
    void failReceiving(const QString &why);
    void faultReceiving(const QString &what);
    void endReceivingLost(const QString &lost);
    void stopReceiving();
    QString receivedSoFar() const;

    TransferReport sentReport(TransferReport::Outcome outcome, const QString &reason = QString());
    void reportReceived(TransferReport::Outcome outcome, const QString &reason = QString());
    void setSendPhase(SendPhase phase);
    void setReceivePhase(ReceivePhase phase);
    void countBytes(qint64 bytes);
    // Every message goes out through send(), in order; false without a connection.
    bool send(QByteArrayView bytes);
    bool write(QByteArrayView bytes);
    void markAnswersOwed(Wire::Tag sent, qint64 streamEnd);
    void flushOutbox();
    int paceGapMs(qsizetype messageBytes) const;
    void await(AwaitedAnswer::Kind kind, qint64 length = 0);
    AwaitedAnswer *awaitedLast(AwaitedAnswer::Kind kind);

    // Stop, and the watch over an unanswered peer.
    void stopSending();
    void withdrawOffer();
    void stopOwnReceiving();
    void answerWithdrawn(const AwaitedAnswer &answer, bool accepted);
    void heardFromPeer();
    bool refusedWhileWithdrawn();
    void offerNextInList();
    void continueList(const TransferReport &report);
    void endList();
    QString autoSavePath();
    bool takeUnasked();
    void stopUnasked();
    void endUnasked(bool atOffer);
    void unaskedFileEnded();
    void watch();
    qint64 now() const { return m_clock(); }

    SessionQuestions &m_questions;
    MessageSplitter m_splitter;
    QTimer *m_quietTimer;
    // Messages held back until the peer has seen the end of our last free-length one.
    QList<QByteArray> m_outbox;
    QElapsedTimer m_sinceFreeLength;
    QElapsedTimer m_linkCheck; // when the receive last looked for its file in a folder
    int m_paceGapMs = 0;
    QTimer *m_paceTimer;
    std::function<void(QByteArrayView)> m_wireForTesting;
    std::function<qint64()> m_wireUnread;
    qint64 m_wireBytes = 0;         // what went to the wire stand-in
    qint64 m_deliveredWhenRead = 0; // what had gone out when the peer's bytes were last read

    SocketControl *m_winsock;
    QString m_strNick;
    QString m_strMyNick;
    std::optional<qint64> m_strBytes;
    QString m_strFileName;
    QString m_strFileSize;
    // Answers owed by the peer, in the order of the messages they answer.
    QList<AwaitedAnswer> m_awaited;
    // A last chunk answered before the end text had left our buffers: completed
    // once it has.
    std::optional<AwaitedAnswer> m_endUnsent;

    SendPhase m_sendPhase = SendPhase::Idle;
    std::unique_ptr<OutgoingTransfer> m_out;

    ReceivePhase m_receivePhase = ReceivePhase::Idle;
    std::unique_ptr<IncomingTransfer> m_in;
    // After our stop, the chunk still on its way is refused: its length.
    std::optional<qint64> m_refusedChunk;
    // The last chunk has come: only the end may follow.
    bool m_lastChunkIn = false;

    std::optional<qint64> m_transferStartedAt; // on the clock below
    bool m_peerGone = false;
    bool m_heardFromPeer = false;
    bool m_greeted = false; // the peer's greeting has come
    bool m_held = false;
    qint64 m_bytesHandled = 0;
    bool m_congested = false; // dispatch waits until our answers have gone out

    std::function<qint64()> m_clock;
    QTimer *m_watchTimer;
    qint64 m_heardAt = 0; // when the peer last answered the transfer, or it began
    qint64 m_offeredAt = 0;
    bool m_stalled = false;

    // A list of files being offered in turn.
    QStringList m_listQueue;
    int m_listLength = 0;
    int m_listPosition = 0;
    int m_listSent = 0;
    // The user ticked "without asking": where the next offers go, for one run.
    QString m_autoSaveFolder;
    UnaskedRun m_unasked;
    QTimer *m_unaskedTimer = nullptr; // tells when the pause has ended the run
};
