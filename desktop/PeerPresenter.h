#pragma once

#include "core/Session.h"
#include "desktop/Dialogs.h"
#include "desktop/PeerQuestions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

struct FileDrop;
class QTimer;
struct TransferReport;

// What the Peer window shows and does, without a widget: it follows its session,
// asks the user through the dialogs, and tells the window what to show.
//
// The screen moves at human speed: during a transfer the bar, its words, the rate
// and the transcript change at most once a frame (kFrameMs on the clock), and
// exactly when the transfer ends.
class PeerPresenter : public QObject
{
    Q_OBJECT
public:
    enum class Role { Server, Client };
    using Clock = std::function<qint64()>; // milliseconds

    // Without a clock, the steady clock of the machine.
    PeerPresenter(Role role, Dialogs &dialogs, Clock clock = {}, QObject *parent = nullptr);
    ~PeerPresenter() override;

    static constexpr qint64 kFrameMs = 33;

    Role role() const { return m_role; }
    // The session shown; none before the hand-off. attach() takes it over.
    Session *session() const { return m_session; }
    void attach(Session *session);
    // The boxes stand over this window.
    void setBoxParent(QWidget *parent)
    {
        m_boxParent = parent;
        m_questions.setBoxParent(parent);
    }
    // A peer is there: the session's connection stands.
    bool hasPeer() const;

    // What the two text boxes hold; the window hands the user's edits in.
    QString chatDraft() const { return m_chatDraft; }
    void setChatDraft(const QString &text);
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &text);
    // The draft as the peer will read it, when some of its letters cannot travel;
    // empty otherwise.
    QString chatMark() const { return m_chatMark; }
    // Why Send File sent nothing, until the path changes; empty otherwise.
    QString fileMark() const { return m_fileMark; }

    // What waits for what: chat and Send File for a peer, chat for the transfer's end.
    struct Waits
    {
        bool chat = false;
        bool sendFile = false;
        QString brief; // in the chat box while it waits
        QString why;   // the tooltip of what waits
    };
    Waits waits() const;
    bool transferring() const;
    bool stoppable() const;

    // The bar, its words and the rate label as shown now.
    qint64 shownDone() const { return m_shownDone; }
    qint64 shownTotal() const { return m_shownTotal; }
    QString caption() const { return m_caption; }
    QString rateCaption() const { return m_rateCaption; }
    // Where the last received file went; empty before one came.
    QString receivedFolder() const { return m_receivedFolder; }

    // Connecting again, in the window's role, to this address in the Client role.
    void setAgainAddress(const QString &address) { m_againAddress = address; }
    void showConnectingAgain(bool running, const QString &news);
    bool connectingAgain() const { return m_connectingAgain; }
    void showAgainNews(const QString &text);

    // Closing during a transfer asks first, unless the run ends at once.
    void setClosingAsks(bool asks) { m_closingAsks = asks; }
    bool askingToClose() const { return !m_closeBox.isNull(); }
    // True while the closing must wait for the user's answer (asked now, or before).
    bool closingWaitsForAnswer();

    // Intents.
    void sendChat();
    void selectFile();
    void sendFile();
    void takeDrop(const FileDrop &drop);
    void stop();
    void openFolder();
    // Listens or connects again once the peer has gone; stops that while it runs.
    void connectAgain();
    // Escape: stops what runs, the connecting again included.
    void escape();
    // The rate meter's tick, once a second.
    void tickRateMeter();

signals:
    void sessionAttached(Session *session);
    void connectAgainWanted(bool connect);
    // Lines for the end of the transcript.
    void linesAdded(const QStringList &lines);
    // A line whose link part works; the link before it no longer does.
    void linkLineAdded(const QString &line, const QString &link);
    void linkRetired();
    void progressShown(qint64 done, qint64 total);
    void captionShown(const QString &caption);
    void rateShown(const QString &caption);
    // waits(), transferring() or stoppable() changed.
    void waitsChanged();
    void chatDraftChanged(const QString &text);
    void filePathChanged(const QString &text);
    void marksChanged();
    void receivedFolderShown(const QString &folder);
    // The closing that waited may go on now.
    void closeConfirmed();

private:
    void addLines(const QStringList &lines);
    void addNotice(const QString &text);
    void onProgress(qint64 done, qint64 total);
    void onPhase();
    void onEnded(const TransferReport &report);
    void onPeerLeft();
    void offerToConnectAgain();
    // line holds link, the part that can be clicked.
    void addLinkLine(const QString &line, const QString &link);
    void closeOnceTransferEnds();

    // The frame: what changed waits for the next one, unless it is due.
    void showSoon();
    void showNow();
    QString progressText() const;
    QString offerWaitingText(qint64 waitedMs) const;
    std::optional<qint64> timeLeftMs() const;
    void updateChatMark();

    Role m_role;
    Dialogs &m_dialogs;
    Clock m_clock;
    QPointer<QWidget> m_boxParent;
    QPointer<Session> m_session;
    PeerQuestions m_questions;

    QString m_chatDraft;
    QString m_chatMark;
    QString m_filePath;
    QString m_fileMark;
    QString m_dialogFileName;   // what Select File opens on: the file last chosen
    bool m_receiveTold = false; // the transcript said which file arrives
    QString m_receivedFolder;   // what Open Folder opens
    QString m_receivedFile;     // the file received last, in it

    // The latest reading, and what the screen shows of it.
    qint64 m_done = 0;
    qint64 m_total = 0;
    QString m_ended; // how the last transfer ended, shown on the bar until the next
    QStringList m_pendingLines;
    std::optional<QString> m_pendingRate;
    bool m_pending = false;
    std::optional<qint64> m_shownAt;
    QTimer *m_frameTimer;
    qint64 m_shownDone = 0;
    qint64 m_shownTotal = -1; // nothing shown yet
    QString m_caption;
    QString m_rateCaption;
    bool m_lastRateShown = false; // the rate label tells the last transfer's average
    std::optional<qint64> m_offerWaitedMs;

    QString m_againAddress;
    bool m_connectingAgain = false;

    bool m_closingAsks = true;
    bool m_closeConfirmed = false; // Stop and close, or the transfer ended meanwhile
    Dialogs::Open m_closeBox;
};
