#pragma once

#include <QObject>
#include <QString>

// What the Connect window shows and what its controls may do, without a widget:
// the role, the address, the nickname, the status and what is enabled, changed
// by the user's intents and by the run's news.
class ConnectModel : public QObject
{
    Q_OBJECT
public:
    enum class Role { None, Server, Client };
    enum class Stage {
        Choosing, // either role may be chosen
        Chosen,   // a role was chosen: Connect listens or tries
        Listening,
        Trying,
    };
    // The mark at the end of the address box: what the attempts to it are doing.
    enum class Mark { None, Trying, Warning };
    // Where the user types next.
    enum class Focus { Address, Connect };

    ConnectModel(const QString &ownAddress, quint16 port, QObject *parent = nullptr);

    // What the window shows.
    Role role() const { return m_role; }
    Stage stage() const { return m_stage; }
    // Listening or trying, until the hand-off or a cancel.
    bool isConnecting() const { return m_stage == Stage::Listening || m_stage == Stage::Trying; }
    QString address() const { return m_address; }
    QString nickname() const { return m_nickname; }
    // What the peer will read of the nickname when the connection cannot carry
    // all of its letters; empty when it can.
    QString nicknameMark() const;
    QString ownAddress() const { return m_ownAddress; }
    // What the Client button put in the address box: typing replaces it whole.
    QString offeredAddress() const { return m_offeredAddress; }
    // The status whole, as the tooltips tell it; the status line shows statusLine().
    QString status() const;
    QString statusLine() const { return m_shown; }
    Mark mark() const { return m_mark; }
    bool rolesEnabled() const { return m_stage == Stage::Choosing; }
    bool addressEnabled() const { return m_role == Role::Client; }
    // The attempts go to the address as it was at Connect: nothing half typed is tried.
    bool addressReadOnly() const { return m_stage == Stage::Trying; }
    bool connectEnabled() const { return m_role != Role::None; }
    // Enter never cancels by accident; Escape does it on purpose.
    bool connectIsDefault() const { return !isConnecting(); }
    QString connectCaption() const;
    QString connectName() const;
    // The empty address box's text while listening, and a shorter one where that
    // does not fit.
    QString placeholder() const;
    QString shortPlaceholder() const;
    QString addressTip() const;
    QString connectTip() const;
    QString ownAddressTip() const;
    // Whether servers found on the network are offered in the address box.
    void setDiscoveryAvailable(bool available);

    // Why text is plainly no address to try (empty when it may be one): not an IP
    // address, and no host name either.
    static QString notAnAddress(const QString &text);

    // The user's intents.
    void chooseServer();
    void chooseClient();
    void editAddress(const QString &text);
    void editNickname(const QString &text);
    void copyOwnAddress();
    // Connect while choosing, Cancel while connecting.
    void pressConnect();
    void connectNow();
    // Ends the listening or the attempts: the address can be changed and a role
    // chosen again.
    void cancel();

    // The run's news.
    void listening();
    void notListening(const QString &error);
    void attemptFailed(const QString &address, const QString &reason);
    // The attempts are over: the next would fail in the same way.
    void attemptsEnded(const QString &address, const QString &reason, bool hostNotFound);
    // Connected and greeted, and the server has said nothing for a long while.
    void serverSilent(const QString &text);
    // The system gave no descriptor for a connection; listening goes on.
    void acceptingStalled(const QString &reason);
    void waitingForServer();
    void turnedAway();
    void declined(const QString &nickname, const QString &address);
    // Nobody answered the question in time.
    void unanswered(const QString &nickname, const QString &address);
    void questionsPaused(int declines, int seconds);
    void refusedAgain(const QString &nickname, const QString &address);
    // The nickname and the server's address are kept for the next run.
    void handedOff();

signals:
    void changed();
    void focusWanted(ConnectModel::Focus focus);
    // Asked of the run; it answers with listening() or notListening().
    void listenWanted(const QString &caption);
    void connectWanted(const QString &address, const QString &caption);
    void cancelWanted();
    // A box over the window.
    void problem(const QString &text);

private:
    // shown goes into the status line; more only into the tooltips, after it.
    void showStatus(Mark mark, const QString &shown, const QString &more = QString());
    void rememberServer();
    QString caption() const;

    QString m_ownAddress;
    quint16 m_port;
    Role m_role = Role::None;
    Stage m_stage = Stage::Choosing;
    QString m_address;
    QString m_nickname;
    QString m_offeredAddress;
    QString m_tryingAddress; // the address the status speaks of
    int m_failedAttempts = 0;
    QString m_shown;
    QString m_more;
    Mark m_mark = Mark::None;
    bool m_discovery = false;
};
