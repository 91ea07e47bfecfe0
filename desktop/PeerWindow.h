#pragma once

#include "core/Questions.h"
#include "core/Session.h"
#include "desktop/Dialogs.h"
#include "desktop/TranscriptBox.h"

#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <memory>
#include <optional>

class Anchors;
struct FileDrop;
class ProgressBar;
class Session;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
struct TransferReport;

// The working window once the connection stands, one for each role: it builds the
// controls, hands the user's clicks to its session and shows what the session tells.
class PeerWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Role { Server, Client };

    PeerWindow(Role role, Dialogs &dialogs, QWidget *parent = nullptr);
    ~PeerWindow() override;

    // The transcript keeps the most recent text up to this many characters.
    static constexpr int kTranscriptChars = 2'000'000;
    // The transcript's lines as they were written, one per line.
    QString writtenTranscript() const;

    Role role() const { return m_role; }
    // The session of the connection the window shows; none before the hand-off.
    Session *session() const { return m_session; }
    // Hand-off: the window shows this session from now on, and owns it.
    void attach(Session *session);
    // The window's own controls, which a transfer disables as a whole; Stop and
    // Open Folder stand outside them.
    QWidget *controls() const { return m_controls; }
    bool takesInput() const;

    // A peer is there: the session's connection stands.
    bool hasPeer() const;
    // Once the peer has gone, the window offers to connect again in its role, as
    // the same nickname, to the same address: this one, in the Client role.
    void setAgainAddress(const QString &address) { m_againAddress = address; }
    // Listens or connects again, and stops that while it runs; as the transcript's
    // link does.
    static constexpr QKeyCombination kConnectAgainKey{Qt::ControlModifier, Qt::Key_R};
    // Meanwhile the program listens or tries for this window (news tells how), or
    // has stopped; the next session it hands over is attached here.
    void showConnectingAgain(bool running, const QString &news = QString());
    bool connectingAgain() const { return m_connectingAgain; }
    // What the hand-off says while it runs, as a transcript line.
    void showAgainNews(const QString &text);

    // Closing during a transfer asks first, unless the run ends at once (a signal,
    // logging out): then it never asks.
    void setClosingAsks(bool asks);
    // The question is open.
    bool askingToClose() const { return !m_closeBox.isNull(); }

    // Controls.
    TranscriptBox *txtChat;
    QLineEdit *txtSend;
    QPushButton *cmdSendChat;
    QFrame *Line1;
    QPushButton *cmdSelect;
    QPushButton *cmdSend;
    QLineEdit *txtFile;
    ProgressBar *PBar;
    QLabel *lblKBps;
    QTimer *tmrKBps;
    // Shown only while there is something to stop, and after a file was received.
    QPushButton *cmdStop;
    QPushButton *cmdOpenFolder;

    // Handlers, public so that tests can drive them as the events would.
    void SendChat();
    void SelectFile();
    void SendFile();
    void tickRateMeter();
    void Stop();
    void OpenFolder();
    void ConnectAgain();

signals:
    // The user closed the window: the program ends.
    void closedByUser();
    // A session was attached.
    void sessionAttached(Session *session);
    // The user asks to listen or connect again (true), or to stop that (false).
    void connectAgainWanted(bool connect);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void setTabOrder();
    void describeControls();
    // A file dropped anywhere on the window, text boxes included.
    void acceptFileDrops();
    bool takeFileDrag(QEvent *event);
    void takeDrop(const FileDrop &drop);
    void appendChatLine(const QString &nickname, const QString &text);
    void appendContinuation(const QString &text);
    void askAboutOffer(const OfferQuestion &question);
    void askWhereToSave(const SaveQuestion &question);
    void dropQuestion(quint64 id);
    void showAlert(const QString &text, const QString &title);
    void appendNotice(const QString &text);
    void appendLines(const QStringList &lines);
    void dropEarlyLines();
    void showProgress(qint64 done, qint64 total);
    void showPhase();
    void showOfferWaiting(qint64 waitedMs);
    void showProgressText();
    void showResult(const TransferReport &report);
    void showEnd(const TransferReport &report);
    void showLastRate(const TransferReport &report);
    QString startPath(const QString &folder, const QString &name) const;
    std::optional<qint64> timeLeftMs() const;
    void focusChatLine();

    // What waits for what: chat and Send File for a peer, chat for the transfer's end.
    void showWhatWaits();
    QString noPeerReason() const;
    // Connecting again: the offer in the transcript, its link, and following it.
    void offerToConnectAgain();
    void appendLinkLine(const QString &before, const QString &link, const QString &after);
    void retireLink();
    bool followLink(QObject *watched, QEvent *event);

    // Closing during a transfer.
    bool closingWaitsForAnswer();
    QString closeQuestion() const;
    void closeOnceTransferEnds();

    Role m_role;
    Dialogs &m_dialogs;
    QPointer<Session> m_session;
    // The session's open question, and its box.
    quint64 m_question = 0;
    Dialogs::Open m_questionBox;
    QWidget *m_controls;
    std::unique_ptr<Anchors> m_anchors; // the places as the window grows
    bool m_lastRateShown = false;       // lblKBps tells the last transfer's average
    QString m_dialogFileName;           // what Select File opens on: the file last chosen
    QString m_selection;                // the last choice, in the path box's form
    QString m_saveFolder;               // where the save dialog opens: the folder last saved to
    QString m_receivedFolder;           // what Open Folder opens
    QString m_receivedFile;             // the file received last, in it
    qint64 m_done = 0;
    qint64 m_total = 0;
    QString m_ended; // how the last transfer ended, shown on the bar until the next

    QString m_againAddress;
    bool m_connectingAgain = false;
    QTextCursor m_liveLink; // the transcript's link that still works, if any
    bool m_linkPressed = false;

    bool m_closingAsks = true;
    bool m_closeConfirmed = false; // Stop and close, or the transfer ended meanwhile
    Dialogs::Open m_closeBox;
};
