#pragma once

#include "peer/MessageSplitter.h"

#include <QDialog>
#include <QFile>
#include <QString>

#include <optional>

class Dialogs;
class ProgressBar;
class SocketControl;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The working window once the connection stands, one for each role: the chat
// transcript and input, the file controls, the progress bar and the rate label,
// the socket, and the peer state the exchange shares.
class PeerWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Role { Server, Client };
    enum class SendPhase { Idle, Offered, Sending };
    enum class ReceivePhase { Idle, Asking, Choosing, Receiving };

    PeerWindow(Role role, Dialogs &dialogs, QWidget *parent = nullptr);
    ~PeerWindow() override;

    Role role() const { return m_role; }
    SendPhase sendPhase() const { return m_sendPhase; }
    ReceivePhase receivePhase() const { return m_receivePhase; }
    // Hand-off: the greeting and the user's own nickname.
    void greet(const QString &nickname);
    // Bytes of all the messages handled so far (tests wait on it).
    qint64 bytesHandled() const { return m_bytesHandled; }

    // Controls.
    QPlainTextEdit *txtChat;
    QLineEdit *txtSend;
    QPushButton *cmdSendChat;
    QFrame *Line1;
    QPushButton *cmdSelect;
    QPushButton *cmdSend;
    QLineEdit *txtFile;
    ProgressBar *PBar;
    QLabel *lblKBps;
    QTimer *tmrKBps;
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

    // Handlers, public so that tests can drive them as the events would.
    void SendChat();
    void SelectFile();
    void SendFile();
    void tickRateMeter();

    // How long the stream must stay quiet before a message of free length is complete.
    static constexpr int kQuietMs = 5;

signals:
    // The user closed the window: the program ends.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void setTabOrder();

    // Message dispatch and chat.
    void onDataArrival();
    void dispatchMessages(bool quiet);
    void onQuiet();
    void handleMessage(QByteArrayView message);
    void appendTranscriptLine(const QString &nickname, const QString &text);
    void appendNotice(const QString &text);
    void onConnectionLost(const QString &reason);

    // File sending.
    void acknowledge();
    void decline();
    void sendNextChunk();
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

    void countBytes(qint64 bytes);
    void resetBar();
    void send(QByteArrayView bytes);
    QString peerName() const;

    Role m_role;
    Dialogs &m_dialogs;
    MessageSplitter m_splitter;
    QTimer *m_quietTimer;
    QString m_dialogFileName; // what the file dialogs open on: the file last chosen

    QFile m_transferFile;
    SendPhase m_sendPhase = SendPhase::Idle;
    qint64 m_bytesRead = 0;
    QString m_outgoingName;
    // The file whose last chunk the peer has yet to answer: that answer is no reply
    // to a later offer.
    std::optional<QString> m_lastChunkUnanswered;

    ReceivePhase m_receivePhase = ReceivePhase::Idle;
    std::optional<qint64> m_offeredSize;
    qint64 m_bytesWritten = 0;
    bool m_peerGone = false;
    qint64 m_bytesHandled = 0;
};
