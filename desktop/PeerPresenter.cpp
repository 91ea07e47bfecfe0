#include "PeerPresenter.h"

#include "adapters/TextCodec.h"
#include "core/FileList.h"
#include "core/PeerText.h"
#include "core/RateMeter.h"
#include "core/Session.h"
#include "core/TransferReport.h"
#include "core/Units.h"
#include "core/Words.h"
#include "desktop/FileDrop.h"
#include "desktop/Remembered.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace {

int percent(qint64 done, qint64 total)
{
    return total > 0 ? int(qMin<qint64>(100, done * 100 / total)) : 0;
}

PeerPresenter::Clock steadyClock()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return [started] { return started->elapsed(); };
}

} // namespace

PeerPresenter::PeerPresenter(Role role, Dialogs &dialogs, Clock clock, QObject *parent)
    : QObject(parent)
    , m_role(role)
    , m_dialogs(dialogs)
    , m_clock(clock ? std::move(clock) : steadyClock())
    , m_questions(dialogs)
    , m_frameTimer(new QTimer(this))
    , m_rateCaption(QString::fromLatin1(RateMeter::kInitialCaption))
{
    m_frameTimer->setSingleShot(true);
    connect(m_frameTimer, &QTimer::timeout, this, &PeerPresenter::showSoon);
    auto *rateTimer = new QTimer(this);
    rateTimer->setObjectName(QStringLiteral("tmrKBps"));
    rateTimer->setInterval(RateMeter::kIntervalMs);
    connect(rateTimer, &QTimer::timeout, this, &PeerPresenter::tickRateMeter);
    rateTimer->start();
}

PeerPresenter::~PeerPresenter()
{
    // Its signals reach this presenter until its very end.
    delete m_session.data();
}

void PeerPresenter::attach(Session *session)
{
    if (m_session == session)
        return;
    if (m_session) {
        m_session->disconnect(this);
        m_session->close();
        m_session->deleteLater();
    }
    m_questions.attach(session);
    m_session = session;
    session->setParent(this);
    connect(session, &Session::chatLine, this,
            [this](const QString &nickname, const QString &text) { addLines(PeerText::chatLines(nickname, text, 0)); });
    // The rest of the line before, marked as every further line of a chat text is.
    connect(session, &Session::chatContinued, this,
            [this](const QString &, const QString &text) { addLines(PeerText::continuationLines(text, 0)); });
    connect(session, &Session::notice, this, &PeerPresenter::addNotice);
    connect(session, &Session::alert, this,
            [this](const QString &text, const QString &title) { m_dialogs.inform(m_boxParent, text, title); });
    connect(session, &Session::progressChanged, this, &PeerPresenter::onProgress);
    connect(session, &Session::phaseChanged, this, &PeerPresenter::onPhase);
    connect(session, &Session::offerWaiting, this, [this](qint64 waitedMs) {
        m_offerWaitedMs = waitedMs;
        showSoon();
    });
    connect(session, &Session::transferEnded, this, &PeerPresenter::onEnded);
    connect(session, &Session::peerLeft, this, &PeerPresenter::offerToConnectAgain);
    // A session after the first carries the transcript on.
    m_connectingAgain = false;
    emit linkRetired();
    updateChatMark();
    emit waitsChanged();
    emit sessionAttached(session);
}

bool PeerPresenter::hasPeer() const
{
    return m_session && m_session->isConnected();
}

// What the session tells.

void PeerPresenter::addLines(const QStringList &lines)
{
    m_pendingLines += lines;
    showSoon();
}

void PeerPresenter::addNotice(const QString &text)
{
    addLines({PeerText::notice(text)});
}

void PeerPresenter::onProgress(qint64 done, qint64 total)
{
    if (total > 0 && (done == 0 || total != m_total))
        m_ended.clear(); // a new transfer: the last one's words go
    m_done = done;
    m_total = total;
    showSoon();
}

void PeerPresenter::onPhase()
{
    // Which file arrives, from whom, as it starts; a run saved without a question
    // says so itself.
    const bool receiving = m_session->receivePhase() == Session::ReceivePhase::Receiving;
    if (receiving && !m_receiveTold && m_session->autoSaveFolder().isEmpty())
        addNotice(Words::receiving(m_session->transferFileName(), m_total, m_session->peerName(),
                                   m_questions.savingTo()));
    m_receiveTold = receiving;
    if (m_session->receivePhase() != Session::ReceivePhase::Choosing)
        m_questions.forgetSavingTo();
    if (m_session->sendPhase() == Session::SendPhase::Offered && !m_session->isTransferring())
        m_offerWaitedMs = 0;
    emit waitsChanged();
    // Once nothing runs any more, at once.
    showSoon();
    closeOnceTransferEnds();
}

void PeerPresenter::onEnded(const TransferReport &report)
{
    using Outcome = TransferReport::Outcome;
    // Told as it happened: withdrawn, stopped by either side, the peer gone...
    m_ended = Words::endingBar(report);
    // A rate of a second that ended with the transfer would read as a transfer
    // that still runs.
    if (report.outcome != Outcome::Declined) {
        m_rateCaption = RateMeter::lastCaption(report.bytes, report.elapsedMs);
        m_lastRateShown = true;
        emit rateShown(m_rateCaption);
    }
    if (report.direction == TransferReport::Direction::Received && !report.path.isEmpty()) {
        m_receivedFile = QFileInfo(report.path).absoluteFilePath();
        m_receivedFolder = QFileInfo(report.path).absolutePath();
        emit receivedFolderShown(m_receivedFolder);
    }
    // Exactly as it ended; within a list we send, the list's end is the end.
    if (m_session->listPosition() < m_session->listLength())
        showSoon();
    else
        showNow();
    closeOnceTransferEnds();
}

void PeerPresenter::tickRateMeter()
{
    if (!m_session)
        return;
    // Between transfers the label keeps the last one's average, if it told one.
    const std::optional<QString> caption = m_session->tickRateMeter();
    if (caption && (m_session->isTransferring() || !m_lastRateShown)) {
        m_rateCaption = *caption;
        m_lastRateShown = false;
        emit rateShown(m_rateCaption);
    }
    // The bar's words change with the second, not with every chunk.
    showNow();
}

// The frame.

bool PeerPresenter::transferring() const
{
    return m_session && m_session->isTransferring();
}

bool PeerPresenter::stoppable() const
{
    return m_session && m_session->canStop();
}

void PeerPresenter::showSoon()
{
    if (!m_session) {
        showNow();
        return;
    }
    const qint64 now = m_clock();
    const qint64 since = m_shownAt ? now - *m_shownAt : kFrameMs;
    // A list we send is one transfer to the eye, until its last file: the ends of
    // the files before wait for the frame too.
    const bool running =
            transferring() || (m_session->listLength() > 0 && m_session->listPosition() < m_session->listLength());
    if (!running || since >= kFrameMs) {
        showNow();
        return;
    }
    if (!m_frameTimer->isActive())
        m_frameTimer->start(int(kFrameMs - since));
}

void PeerPresenter::showNow()
{
    m_frameTimer->stop();
    m_shownAt = m_clock();
    if (!m_pendingLines.isEmpty()) {
        const QStringList lines = std::exchange(m_pendingLines, {});
        emit linesAdded(lines);
    }
    // Between transfers the bar is empty, and its words tell how the last one ended.
    const qint64 total = qMax<qint64>(0, m_total);
    const qint64 done = total > 0 ? m_done : 0;
    if (done != m_shownDone || total != m_shownTotal) {
        m_shownDone = done;
        m_shownTotal = total;
        emit progressShown(done, total);
    }
    const QString caption = m_session ? progressText() : QString();
    if (caption != m_caption) {
        m_caption = caption;
        emit captionShown(caption);
    }
}

QString PeerPresenter::progressText() const
{
    const Session::SendPhase sending = m_session->sendPhase();
    if (m_session->isTransferring() && m_total > 0) {
        // The percentage and the bytes are told from the same reading.
        const bool inList = m_session->listLength() > 0 && sending != Session::SendPhase::Idle;
        return Words::progress(m_done, m_total, inList ? m_session->listPosition() : 0,
                               inList ? m_session->listLength() : 0, m_session->peerStalled(), timeLeftMs());
    }
    if (sending == Session::SendPhase::Offered)
        return offerWaitingText(m_offerWaitedMs.value_or(0));
    return m_ended;
}

QString PeerPresenter::offerWaitingText(qint64 waitedMs) const
{
    const bool inList = m_session->listLength() > 0;
    return Words::waitingForAnswer(m_session->peerName(), waitedMs, inList ? m_session->listPosition() : 0,
                                   inList ? m_session->listLength() : 0);
}

std::optional<qint64> PeerPresenter::timeLeftMs() const
{
    // At the average rate so far, once there is one to speak of.
    const qint64 elapsed = m_session ? m_session->transferElapsedMs() : 0;
    if (m_done <= 0 || m_total <= 0 || elapsed < 1000)
        return std::nullopt;
    return qint64(double(m_total - m_done) * double(elapsed) / double(m_done));
}

// What waits for what.

PeerPresenter::Waits PeerPresenter::waits() const
{
    // Chat and Send File need a peer. Chat also waits while a transfer runs: a
    // peer that takes each arrival as one message would read a line that came with
    // a chunk as part of the file.
    Waits waits;
    waits.chat = hasPeer();
    waits.sendFile = waits.chat && m_session->readyToOffer();
    if (!waits.chat) {
        const bool server = m_role == Role::Server;
        waits.brief = Words::noPeerBrief(server, m_connectingAgain, m_againAddress);
        waits.why = Words::waitsForPeer(server, m_connectingAgain, m_againAddress);
    } else if (m_session->isTransferring()) {
        waits.brief = Words::chatWaits();
        waits.why = Words::chatWaitsWhy();
    }
    return waits;
}

// The text boxes.

void PeerPresenter::setChatDraft(const QString &text)
{
    if (text == m_chatDraft)
        return;
    m_chatDraft = text;
    emit chatDraftChanged(text);
    updateChatMark();
}

void PeerPresenter::updateChatMark()
{
    // The line as the peer will read it, before it goes.
    const QString carried = TextCodec::fromWire(TextCodec::toWire(m_chatDraft));
    const QString mark = carried == m_chatDraft ? QString() : Words::peerReads(carried);
    if (mark == m_chatMark)
        return;
    m_chatMark = mark;
    emit marksChanged();
}

void PeerPresenter::setFilePath(const QString &text)
{
    if (text != m_filePath) {
        m_filePath = text;
        emit filePathChanged(text);
    }
    if (!m_fileMark.isEmpty()) {
        m_fileMark.clear();
        emit marksChanged();
    }
}

// Intents.

void PeerPresenter::sendChat()
{
    if (m_session && m_session->SendChat(m_chatDraft))
        setChatDraft(QString());
}

void PeerPresenter::selectFile()
{
    // The file last chosen, in its folder; else the folder of an earlier run's
    // choice; else home.
    QString start = m_dialogFileName;
    if (start.isEmpty())
        start = Remembered::folder(Remembered::kOpenFolder);
    if (start.isEmpty())
        start = QDir::homePath();
    m_dialogs.openFiles(m_boxParent, start, Words::anyFileFilter() + QStringLiteral("|*.*"),
                        [self = QPointer<PeerPresenter>(this)](const QStringList &chosen) {
                            if (!self)
                                return;
                            if (!chosen.isEmpty()) {
                                self->m_dialogFileName = chosen.first();
                                Remembered::keep(Remembered::kOpenFolder,
                                                 QFileInfo(self->m_dialogFileName).absolutePath());
                                self->setFilePath(FileList::join(chosen));
                            }
                        });
}

void PeerPresenter::takeDrop(const FileDrop &drop)
{
    if (!drop.refusal.isEmpty()) {
        addNotice(drop.refusal);
        return;
    }
    // As if Select File had chosen them: the next dialog opens there too.
    m_dialogFileName = drop.paths.first();
    setFilePath(FileList::join(drop.paths));
}

void PeerPresenter::sendFile()
{
    if (!m_session || !waits().sendFile)
        return;
    const QStringList paths = FileList::parse(m_filePath);
    if (paths.isEmpty()) {
        m_fileMark = Words::nothingToSend();
        emit marksChanged();
        return;
    }
    m_session->SendFiles(paths);
}

void PeerPresenter::stop()
{
    if (m_session)
        m_session->stop();
}

void PeerPresenter::openFolder()
{
    if (m_receivedFolder.isEmpty())
        return;
    // Where nothing can show the folder, the transcript tells why, and the path to copy.
    m_dialogs.openFolder(m_receivedFolder,
                         [self = QPointer<PeerPresenter>(this), file = m_receivedFile](const QString &why) {
                             if (self)
                                 self->addNotice(Words::noFolderProgram(file, why));
                         });
}

void PeerPresenter::escape()
{
    if (m_connectingAgain)
        emit connectAgainWanted(false);
    else if (m_session && m_session->canStop())
        stop();
}

// Connecting again.

void PeerPresenter::connectAgain()
{
    // Only once the peer has gone; while it runs, the same key stops it.
    if (m_connectingAgain)
        emit connectAgainWanted(false);
    else if (m_session && !hasPeer())
        emit connectAgainWanted(true);
}

void PeerPresenter::offerToConnectAgain()
{
    m_connectingAgain = false;
    emit waitsChanged();
    if (m_role == Role::Server)
        addLinkLine(Words::listenAgainLine(Words::listenAgainLink()), Words::listenAgainLink());
    else
        addLinkLine(Words::connectAgainLine(Words::connectAgainLink(), PeerText::inLine(m_againAddress)),
                    Words::connectAgainLink());
}

void PeerPresenter::showConnectingAgain(bool running, const QString &news)
{
    emit linkRetired();
    if (running) {
        m_connectingAgain = true;
        addLinkLine(Words::stopLine(news, Words::stopLink()), Words::stopLink());
        emit waitsChanged();
        return;
    }
    if (!news.isEmpty())
        addNotice(news);
    offerToConnectAgain();
}

void PeerPresenter::showAgainNews(const QString &text)
{
    addNotice(text);
}

void PeerPresenter::addLinkLine(const QString &line, const QString &link)
{
    // One link works at a time: the one that says what Ctrl+R does now.
    showNow();
    emit linkLineAdded(PeerText::notice(line), link);
}

// Closing during a transfer.

bool PeerPresenter::closingWaitsForAnswer()
{
    // Nothing runs, the user chose to stop, or the run ends at once: close now.
    if (!m_closingAsks || m_closeConfirmed || !transferring()) {
        Dialogs::dismiss(m_closeBox);
        return false;
    }
    if (m_closeBox)
        return true; // asked already
    const QString question = Words::closeQuestion(PeerText::inLine(m_session->transferFileName(), PeerText::kNameChars),
                                                  percent(m_done, m_total), timeLeftMs());
    m_closeBox = m_dialogs.askToClose(m_boxParent, question, Words::closeTitle(),
                                      [self = QPointer<PeerPresenter>(this)](Dialogs::Answer answer) {
                                          if (!self)
                                              return;
                                          self->m_closeBox = nullptr;
                                          if (answer != Dialogs::Yes)
                                              return;
                                          self->m_closeConfirmed = true;
                                          // The peer hears of the stop in the protocol's words.
                                          self->stop();
                                          emit self->closeConfirmed();
                                      });
    return true;
}

void PeerPresenter::closeOnceTransferEnds()
{
    // The question is moot once nothing runs: it goes, and closing goes on, from
    // the event loop, as the session is still telling what ended.
    if (!m_closeBox || transferring())
        return;
    Dialogs::dismiss(m_closeBox);
    m_closeConfirmed = true;
    QMetaObject::invokeMethod(
            this, [this] { emit closeConfirmed(); }, Qt::QueuedConnection);
}
