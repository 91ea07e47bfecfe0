#pragma once

#include "core/AttemptFailure.h"

#include <QDialog>
#include <QKeySequence>
#include <QString>

class ClickLabel;
class QAction;
class FoundServers;
class FoundServersFilter;
class Program;
class QCompleter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The window shown at start: the role, the nickname, the server's address, and the
// button that listens (Server) or keeps trying to connect (Client).
class ConnectWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ConnectWindow(Program &program);

    QGroupBox *Frame1;
    QPushButton *cmdServer;
    QPushButton *cmdClient;
    QLineEdit *txtIP;
    QLineEdit *txtName;
    ClickLabel *lblIP;
    QPushButton *cmdConnect;
    QTimer *tmrClient;
    // What the window is doing, in words, under the specified controls.
    QLabel *lblStatus;

    QString strRole;

    // Copies the own address into txtIP, as a click on lblIP does.
    static constexpr QKeyCombination kCopyAddressKey{Qt::AltModifier, Qt::Key_I};
    // Connect's caption while it listens or tries: a click, or Escape, stops.
    static constexpr const char *kCancelCaption = "C&ancel";

    // Handlers, public so that tests can drive them as the events would.
    void chooseServer();
    void chooseClient();
    void copyLocalIP();
    void Connect();
    // Ends the listening or the attempts: the address can be changed and a role
    // chosen again.
    void cancelConnecting();
    // Listening or trying, until the hand-off or a cancel.
    bool isConnecting() const { return m_stage != Stage::Choosing; }

    // What the window is doing, in words: the status line, whole, as its tooltips
    // tell it.
    QString status() const { return m_status; }
    // Why text is plainly no address to try (empty when it may be one): not an IP
    // address, and no host name either.
    static QString notAnAddress(const QString &text);
    // The mark at the end of txtIP while the retries run: its tooltip says why the
    // last attempt failed.
    QAction *statusMark() const { return m_statusMark; }

    // What the window shows, for the hand-off.
    QString nickname() const;
    void stopRetrying();
    // Hand-off: the window goes without ending the program.
    void closeForHandOff();
    // Server role: a client was closed without a question, its address having
    // been declined less than a minute ago.
    void showTurnedAway(const QString &nickname, const QString &address);

    // The address box suggests these servers: Down opens the list with the first
    // one chosen, typing narrows it, picking one puts its address in the box.
    void offerFoundServers(FoundServers *servers);
    QCompleter *suggestions() const { return m_suggestions; }
    void showSuggestions();

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void describeControls();
    void load();
    enum class Stage { Choosing, Listening, Trying };
    void setStage(Stage stage);
    void clickConnect();
    enum class Status { Idle, Listening, Trying, Failed };
    // shown goes into the status line, each of its lines wrapped; more only into
    // the tooltips, after it.
    void showStatus(Status status, const QString &shown, const QString &more = QString());
    void showTrying(const QString &address);
    void showAttemptFailed(const QString &address, AttemptFailure failure, AttemptNext next);
    void showHandOffNews(const QString &text);
    void fitSuggestions();
    void showAddressTip();
    // The server's address is kept for the next run once it was reached.
    void rememberServer();
    void editAddress();

    Program &m_program;
    Stage m_stage = Stage::Choosing;
    bool m_handingOff = false;
    QString m_status;
    QAction *m_statusMark = nullptr;
    QString m_tryingAddress; // the address the status speaks of
    int m_failedAttempts = 0;
    QCompleter *m_suggestions = nullptr;
    FoundServersFilter *m_suggestionFilter = nullptr;
    QString m_discoveryTip;
    QString m_offeredAddress; // what the Client button put in txtIP
};
