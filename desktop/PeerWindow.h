#pragma once

#include "desktop/PeerPresenter.h"

#include <QDialog>
#include <QKeySequence>

#include <memory>

class Anchors;
class ProgressBar;
class Session;
class TranscriptBox;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The working window once the connection stands, one for each role: it shows what
// its presenter holds and hands the user's clicks, keys and drops to it.
class PeerWindow : public QDialog
{
    Q_OBJECT
public:
    using Role = PeerPresenter::Role;

    PeerWindow(Role role, Dialogs &dialogs, QWidget *parent = nullptr);
    ~PeerWindow() override;

    PeerPresenter &presenter() { return m_presenter; }
    const PeerPresenter &presenter() const { return m_presenter; }
    Role role() const { return m_presenter.role(); }
    // The session of the connection the window shows; none before the hand-off.
    Session *session() const { return m_presenter.session(); }
    // Hand-off: the window shows this session from now on, and owns it.
    void attach(Session *session);
    // The window's own controls, which a transfer disables as a whole; Stop and
    // Open Folder stand outside them.
    QWidget *controls() const { return m_controls; }
    bool takesInput() const;
    bool hasPeer() const { return m_presenter.hasPeer(); }

    // Once the peer has gone, the window offers to connect again in its role, as
    // the same nickname, to the same address: this one, in the Client role.
    void setAgainAddress(const QString &address) { m_presenter.setAgainAddress(address); }
    // Listens or connects again, and stops that while it runs; as the transcript's
    // link does.
    static constexpr QKeyCombination kConnectAgainKey{Qt::ControlModifier, Qt::Key_R};
    // Meanwhile the program listens or tries for this window (news tells how), or
    // has stopped; the next session it hands over is attached here.
    void showConnectingAgain(bool running, const QString &news = QString())
    {
        m_presenter.showConnectingAgain(running, news);
    }
    // What the hand-off says while it runs, as a transcript line.
    void showAgainNews(const QString &text) { m_presenter.showAgainNews(text); }

    // Server role: listening goes on behind the conversation, for more peers, each
    // in a window of its own; the entry toggles it. Client role: another Connect
    // window, for another server. Both in the window's context menu and the
    // transcript's, with a key.
    static constexpr QKeyCombination kListenForAnotherKey{Qt::ControlModifier, Qt::Key_N};
    static constexpr QKeyCombination kConnectToAnotherKey{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N};
    QAction *anotherPeerAction() const { return m_another; }
    // The program's word on that listening, shown by the entry's check.
    void showListeningForAnother(bool on);

    // Closing during a transfer asks first, unless the run ends at once (a signal,
    // logging out): then it never asks.
    void setClosingAsks(bool asks) { m_presenter.setClosingAsks(asks); }
    // The question is open.
    bool askingToClose() const { return m_presenter.askingToClose(); }

signals:
    // The user closed the window: its conversation ends, and the run with its last window.
    void closedByUser();
    // A session was attached.
    void sessionAttached(Session *session);
    // The user asks to listen or connect again (true), or to stop that (false).
    void connectAgainWanted(bool connect);
    // Server role: the user turns the listening for another peer on or off.
    void listenForAnotherWanted(bool on);
    // Client role: the user wants another Connect window.
    void connectToAnotherWanted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void offerAnotherPeer();
    void placeControls();
    void setTabOrder();
    void describeControls();
    void followPresenter();
    // A file dropped anywhere on the window, text boxes included.
    void acceptFileDrops();
    bool takeFileDrag(QEvent *event);

    void showProgress(qint64 done, qint64 total);
    void showState();
    void showWaits();
    void showMarks();
    void showReceivedFolder(const QString &folder);
    void focusChatLine();

    PeerPresenter m_presenter;
    QWidget *m_controls;
    std::unique_ptr<Anchors> m_anchors; // the places as the window grows

    TranscriptBox *txtChat;
    QLineEdit *txtSend;
    QPushButton *cmdSendChat;
    QFrame *Line1;
    QPushButton *cmdSelect;
    QPushButton *cmdSend;
    QLineEdit *txtFile;
    ProgressBar *PBar;
    QLabel *lblKBps;
    // Shown only while there is something to stop, and after a file was received.
    QPushButton *cmdStop;
    QPushButton *cmdOpenFolder;
    // The warning marks in the two text boxes.
    QAction *m_chatMark;
    QAction *m_fileMark;
    QAction *m_another = nullptr;
};
