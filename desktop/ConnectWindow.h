#pragma once

#include "core/Rendezvous.h"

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

    QString strRole;

    static constexpr int kRetryIntervalMs = Rendezvous::kRetryMs;
    // Copies the own address into txtIP, as a click on lblIP does.
    static constexpr QKeyCombination kCopyAddressKey{Qt::AltModifier, Qt::Key_I};

    // Handlers, public so that tests can drive them as the events would.
    void chooseServer();
    void chooseClient();
    void copyLocalIP();
    void Connect();

    // What the window is doing, in words, as its tooltips tell it.
    QString status() const { return m_status; }
    // The mark at the end of txtIP while the retries run: its tooltip says why the
    // last attempt failed.
    QAction *statusMark() const { return m_statusMark; }

    // What the window shows, for the hand-off.
    QString nickname() const;
    void stopRetrying();
    // Hand-off: the window goes without ending the program.
    void closeForHandOff();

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
    enum class Status { Idle, Listening, Trying, Failed };
    void showStatus(Status status, const QString &detail);
    void showTrying(const QString &address);
    void showAttemptFailed(const QString &address, const QString &reason);
    void showHandOffNews(const QString &text);
    void fitSuggestions();
    void showAddressTip();
    // Keeps the nickname and, as client, the server's address for the next run.
    void rememberChoices();

    Program &m_program;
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
