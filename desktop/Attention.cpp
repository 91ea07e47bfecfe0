/*
 * Turns session events into desktop notifications while the Peer window is visible but not active.
 * The handlers compose a summary and a body and pass them to call(), which checks wanted() and
 * returns the notification's id, or 0 when the user is not to be called. Kept ids let a later
 * event replace a notification instead of adding one: chat lines count up in one, and files saved
 * without a question take over the one that announced the offer.
 */
#include "Attention.h"

#include "core/Words.h"
#include "desktop/Notifier.h"
#include "desktop/PeerWindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>

Attention::Attention(PeerWindow &window, Notifier *notifier)
    : QObject(&window)
    , m_window(window)
    , m_notifier(notifier)
    , m_clock([] {
        // One clock serves all windows; it starts at the first reading.
        static QElapsedTimer steady;
        if (!steady.isValid())
            steady.start();
        return steady.elapsed();
    })
{
    // Once the user looks at the window, the lines so far are seen.
    window.installEventFilter(this);
    connect(&window, &PeerWindow::sessionAttached, this, &Attention::listenTo);
    // A session attached before this object was made has no signal left to send, so it is taken up
    // here.
    if (window.session())
        listenTo(window.session());
}

void Attention::listenTo(Session *session)
{
    // Starting from the session's present phase makes only a later step into Asking count as an
    // offer.
    m_receivePhase = session->receivePhase();
    connect(session, &Session::peerChat, this, &Attention::onPeerChat);
    connect(session, &Session::phaseChanged, this, &Attention::onPhaseChanged);
    connect(session, &Session::transferEnded, this, &Attention::onTransferEnded);
    connect(session, &Session::peerLeft, this, &Attention::onPeerLeft);
}

QString Attention::bounded(const QString &text, int max)
{
    QString line;
    line.reserve(qMin<qsizetype>(text.size(), max + 1));
    for (const QChar c : text) {
        const bool blank =
                c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        line += blank ? u' ' : c;
    }
    line = line.simplified();
    if (line.size() <= max)
        return line;
    // Cut between characters, never inside a surrogate pair.
    qsizetype cut = max - 1;
    // With max 240 the cut is at 239, leaving room for the ellipsis. If a low surrogate stands at
    // 239, its first half at 238 goes too.
    if (cut > 0 && line.at(cut).isLowSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}

QString Attention::nickname() const
{
    return bounded(m_window.session()->peerName(), kMaxNickname);
}

bool Attention::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowActivate)
        m_chatLines = 0;
    return QObject::eventFilter(watched, event);
}

void Attention::onPeerChat(const QString &text)
{
    // A line that arrives while the user is looking counts as seen, so the next run starts from
    // one.
    if (!wanted()) {
        m_chatLines = 0;
        return;
    }
    const qint64 now = m_clock();
    // A pause ends the run of lines: the next one gets a notification of its own.
    if (m_chatLines > 0 && now - m_lastChatAt > kBurstMs)
        m_chatLines = 0;
    // The pause is measured from the previous line, not the first: lines at 0, 4000 and 8000 ms
    // share one notification that counts three.
    m_lastChatAt = now;
    ++m_chatLines;
    const QString summary = Words::chatNotification(nickname(), m_chatLines);
    m_chatNotice = call(summary, text, QStringLiteral("im.received"), m_chatLines == 1 ? 0 : m_chatNotice);
}

void Attention::onPhaseChanged()
{
    const Session *session = m_window.session();
    const Session::ReceivePhase phase = session->receivePhase();
    const bool offered = phase == Session::ReceivePhase::Asking && m_receivePhase != phase;
    // Stored before the returns below, so that a repeated signal in the same phase is not taken
    // for a new offer.
    m_receivePhase = phase;
    if (!offered)
        return;
    // Saved without a question: the run's notification tells of it once it ends.
    if (!session->autoSaveFolder().isEmpty())
        return;
    // A question: any run before it is over. Raised before it opens, as it waits for the user.
    m_run = {};
    m_offerNotice = call(Words::offersAFile(nickname()), session->strFileName(), QStringLiteral("transfer"));
}

void Attention::onUnaskedFileEnded(const TransferReport &report, const QString &folder)
{
    if (!m_run.started) {
        // The question that began the run gives its notification to the run.
        m_run.started = true;
        // If the question's notification was dismissed, the run starts with 0 and gets one of its
        // own.
        m_run.notice = m_notifier && !m_notifier->dismissed(m_offerNotice) ? m_offerNotice : 0;
    }
    const bool saved = report.outcome == TransferReport::Outcome::Completed;
    // Counted before any return, so files that ended while nothing was shown are still in the next
    // total.
    ++(saved ? m_run.saved : m_run.notSaved);
    if (!m_notifier || (m_run.notice != 0 && m_notifier->dismissed(m_run.notice)))
        return;
    // A path that ends in a slash, such as the root, has no file name; the whole path is shown
    // then.
    const QString place = QFileInfo(folder).fileName().isEmpty() ? folder : QFileInfo(folder).fileName();
    const QString summary = Words::runSaved(nickname(), m_run.saved, bounded(place, kMaxNickname), m_run.notSaved);
    const QString body = saved ? report.fileName : Words::fileAndReason(report.fileName, report.reason);
    const unsigned shown = call(
            summary, body, m_run.notSaved > 0 ? QStringLiteral("transfer.error") : QStringLiteral("transfer.complete"),
            m_run.notice);
    // While the user looks at the window call() returns 0; the old id is kept so that the next
    // file still replaces that notification.
    if (shown != 0)
        m_run.notice = shown;
}

void Attention::onTransferEnded(const TransferReport &report)
{
    using Outcome = TransferReport::Outcome;
    const bool sent = report.direction == TransferReport::Direction::Sent;
    const QString unaskedFolder = m_window.session()->autoSaveFolder();
    if (!sent && !unaskedFolder.isEmpty()) {
        onUnaskedFileEnded(report, unaskedFolder);
        return;
    }
    // A decline on this side was the user's own answer.
    if (!sent && report.outcome == Outcome::Declined)
        return;
    const QString body = Words::fileAndReason(report.fileName, report.reason);
    const QString category = report.outcome == Outcome::Completed ? QStringLiteral("transfer.complete")
            : report.outcome == Outcome::Declined                 ? QStringLiteral("transfer")
                                                                  : QStringLiteral("transfer.error");
    call(Words::endingNotification(report, nickname()), body, category);
}

void Attention::onPeerLeft(const QString &reason)
{
    call(Words::hasLeftTitle(nickname()), reason.isEmpty() ? Words::connectionClosed() : reason,
         QStringLiteral("network.disconnected"));
}

bool Attention::wanted() const
{
    // The user is looking already, or the window is not on the screen at all.
    return m_notifier && m_window.isVisible() && !m_window.isActiveWindow();
}

unsigned Attention::call(const QString &summary, const QString &body, const QString &category, unsigned replaces)
{
    // Also guards the calls below against a null notifier, which wanted() checks first.
    if (!wanted())
        return 0;
    m_notifier->alert(&m_window);
    return m_notifier->notify({summary, bounded(body, kMaxBody), category, replaces});
}
