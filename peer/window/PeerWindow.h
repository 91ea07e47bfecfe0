#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Dialogs;
struct FileDrop;
class ProgressBar;
class Session;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The working window once the connection stands, one for each role: it builds the
// controls, hands the user's clicks to its session and shows what the session tells.
class PeerWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Role { Server, Client };

    PeerWindow(Role role, Dialogs &dialogs, QWidget *parent = nullptr);
    ~PeerWindow() override;

    Role role() const { return m_role; }
    Session *session() const { return m_session; }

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

    // Handlers, public so that tests can drive them as the events would.
    void SendChat();
    void SelectFile();
    void SendFile();
    void tickRateMeter();

signals:
    // The user closed the window: the program ends.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void reject() override;

private:
    class Questions;

    void buildControls();
    void setTabOrder();
    void describeControls();
    // A file dropped anywhere on the window, text boxes included.
    void acceptFileDrops();
    bool takeFileDrag(QEvent *event);
    void takeDrop(const FileDrop &drop);
    void appendChatLine(const QString &nickname, const QString &text);
    void appendNotice(const QString &text);
    void appendText(const QString &text);
    void showProgress(qint64 done, qint64 total);
    void showPhase();

    Role m_role;
    Dialogs &m_dialogs;
    std::unique_ptr<Questions> m_questions;
    Session *m_session;
    QString m_dialogFileName; // what the file dialogs open on: the file last chosen
};
