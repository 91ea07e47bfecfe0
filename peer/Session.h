#pragma once

#include "peer/MessageSplitter.h"
#include "peer/TransferReport.h"
#include "platform/Sha256.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <optional>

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
    SocketControl *Winsock;

    // Peer state.
    QString strNick;
    QString strMyNick;
    QString strFileName;
    bool blnOK = false;
    QString strFileSize;
    std::optional<qint64> strBytes; // empty until the first rate-meter tick
    QByteArray strChunk;            // the "File" message being sent, tag included
    std::optional<qint64> strSendSize;

    // Intents.
    // Hand-off: the greeting, and the user's own nickname from then on.
    void greet(const QString &nickname);
    // False when the line was not sent (blank, or no connection): the input keeps it.
    bool SendChat(const QString &text);
    void SendFile(const QString &path);
    // The rate meter's tick: the caption to show, or nothing before the first tick.
    std::optional<QString> tickRateMeter();
    // Closes the socket and the transfer file; nothing more is said to the peer.
    void close();

    SendPhase sendPhase() const { return m_sendPhase; }
    ReceivePhase receivePhase() const { return m_receivePhase; }
    // A transfer runs: the window takes no input meanwhile.
    bool isTransferring() const;
    // Bytes of all the messages handled so far (tests wait on it).
    qint64 bytesHandled() const { return m_bytesHandled; }
    // The name a Peer window shows for the peer in notices.
    QString peerName() const;

    // How long the stream must stay quiet before a message of free length is complete.
    static constexpr int kQuietMs = 5;

signals:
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
    // The peer closed the connection or it failed; reason is empty for an orderly close.
    void peerLeft(const QString &reason);

private:
    // Message dispatch and chat.
    void onDataArrival();
    void onQuiet();
    void dispatchMessages(bool quiet);
    void handleMessage(QByteArrayView message);
    void onConnectionLost(const QString &reason);

    // File sending.
    void acknowledge();
    void decline();
    void sendNextChunk();
    void readAhead();
    void finishSending();
    void endSending();
    QString sentSoFar() const;

    // File receiving.
    void receiveOffer(const QString &payload);
    void receiveChunk(QByteArrayView payload, qsizetype arrivalBytes);
    void receiveEnd();
    bool busyWithTransfer() const;
    qint64 expectedChunkLength() const;
    void stopReceiving();
    QString receivedSoFar() const;

    TransferReport sentReport(TransferReport::Outcome outcome, const QString &reason = QString());
    void reportReceived(TransferReport::Outcome outcome, const QString &reason = QString());
    void setSendPhase(SendPhase phase);
    void setReceivePhase(ReceivePhase phase);
    void countBytes(qint64 bytes);
    void send(QByteArrayView bytes);

    SessionQuestions &m_questions;
    MessageSplitter m_splitter;
    QTimer *m_quietTimer;

    QFile m_transferFile;
    SendPhase m_sendPhase = SendPhase::Idle;
    qint64 m_bytesRead = 0; // sent so far
    // The next chunk is read from the file while the one before it travels: its
    // payload length in strChunk, or why it could not be read.
    qint64 m_aheadLength = 0;
    QString m_aheadFailure;
    QString m_outgoingName;
    QString m_outgoingPath;
    // The file whose last chunk the peer has yet to answer: that answer is no reply
    // to a later offer, and it decides how the transfer ended.
    std::optional<TransferReport> m_lastChunkUnanswered;

    ReceivePhase m_receivePhase = ReceivePhase::Idle;
    std::optional<qint64> m_offeredSize;
    qint64 m_bytesWritten = 0;
    QString m_incomingName;
    // What every transfer reports: its bytes' digest and its time.
    Sha256 m_digest;
    QElapsedTimer m_transferClock;
    bool m_peerGone = false;
    qint64 m_bytesHandled = 0;
};
