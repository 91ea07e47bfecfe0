#include "TerminalPeer.h"

#include "adapters/SocketControl.h"
#include "cli/ExitStatus.h"
#include "cli/TerminalText.h"
#include "core/FileNames.h"
#include "core/PeerText.h"
#include "core/Protocol.h"
#include "core/Rendezvous.h"
#include "core/Session.h"
#include "core/Units.h"
#include "core/Words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QIODevice>
#include <QTimer>

#include <algorithm>
#include <utility>

using TerminalText::forTerminal;
using TerminalText::isYes;

namespace {

// Erases the progress line: a carriage return and "erase to the end of the line".
constexpr QByteArrayView kEraseLine = "\r\x1b[K";
constexpr int kProgressEveryMs = 100;
// How long the end of a run waits for bytes still on their way out, and for the
// chunk that a stopped receive must refuse.
constexpr int kDrainLimitMs = 5000;
// How long a stopped transfer may wait for the peer before the run ends anyway.
constexpr int kStopLimitMs = 10000;

// Why path cannot be offered, or nothing when it is a file that can be opened for
// reading or a folder that can be read (its files are offered one by one).
QString unsendable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Words::notFound();
    if (info.isDir()) {
        if (!info.isReadable() || !info.isExecutable())
            return Words::folderUnreadable();
        return QString();
    }
    if (!info.isFile())
        return Words::notRegularFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

// The same words, apart from punctuation.
bool sameWords(const QString &a, const QString &b)
{
    const auto words = [](const QString &text) {
        QString kept;
        for (QChar c : text) {
            if (c.isLetterOrNumber() || c.isSpace())
                kept += c;
        }
        return kept.simplified();
    };
    return !a.isEmpty() && words(a) == words(b);
}

const char *outcomeName(TransferReport::Outcome outcome)
{
    switch (outcome) {
    case TransferReport::Outcome::Completed:
        return "completed";
    case TransferReport::Outcome::Declined:
        return "declined";
    case TransferReport::Outcome::Stopped:
        return "stopped";
    case TransferReport::Outcome::Failed:
        return "failed";
    case TransferReport::Outcome::Lost:
        return "lost";
    }
    return "failed";
}

} // namespace

TerminalPeer::TerminalPeer(const Options &options, QIODevice *out, QIODevice *err, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_out(out)
    , m_err(err)
{
    m_rendezvous = new Rendezvous(options.port, this);
    m_rendezvous->setNickname([this] { return m_options.nickname; });
    connect(m_rendezvous, &Rendezvous::connected, this, &TerminalPeer::onConnected);
    connect(m_rendezvous, &Rendezvous::admissionWanted, this, &TerminalPeer::askAdmission);
    connect(m_rendezvous, &Rendezvous::admissionVoid, this, [this](quint64 id, const QString &why) {
        if (m_question && m_question->kind == Asked::Admission && m_question->id == id) {
            dropQuestion(Asked::Admission, id);
            notice(Words::requestVoid(why));
        }
    });
    tellAdmissions(m_rendezvous, this, [this](const QString &text) { notice(text); });
    connect(m_rendezvous, &Rendezvous::waitingForServer, this, [this] { notice(Words::waitingForServer()); });
    // Each attempt that fails is tried again without a word; the end is told.
    connect(m_rendezvous, &Rendezvous::attemptFailed, this,
            [this](const QString &host, AttemptFailure failure, AttemptNext next) {
                if (next == AttemptNext::Retry)
                    return;
                notice(Words::attemptEnded(failure, host, m_options.port));
                if (next == AttemptNext::Stop)
                    finishSoon(ExitStatus::kNoConnection);
            });
}

void TerminalPeer::tellAdmissions(Rendezvous *rendezvous, QObject *context,
                                  const std::function<void(const QString &text)> &notice)
{
    connect(rendezvous, &Rendezvous::declined, context,
            [notice](const QString &nickname, const QString &address, Rendezvous::Decline how) {
                notice(how == Rendezvous::Decline::Unanswered ? Words::unansweredAdmission(nickname, address)
                                                              : Words::declinedAdmission(nickname, address));
            });
    connect(rendezvous, &Rendezvous::refusedAgain, context, [notice](const QString &nickname, const QString &address) {
        notice(Words::turnedAway(nickname, address));
    });
    connect(rendezvous, &Rendezvous::refusedFull, context,
            [notice](const QString &nickname, const QString &address, int maxPeers) {
                notice(Words::refusedFull(nickname, address, maxPeers));
            });
    connect(rendezvous, &Rendezvous::questionsPaused, context,
            [notice](int declines, int seconds) { notice(Words::questionsPaused(declines, seconds)); });
    connect(rendezvous, &Rendezvous::acceptingStalled, context,
            [notice](const QString &reason) { notice(Words::acceptingStalled(reason)); });
}

QString TerminalPeer::admissionPrompt(const Rendezvous::Request &request)
{
    return Words::admissionPrompt(forTerminal(Words::admissionQuestion(request.address, {}, request.nickname)));
}

QString TerminalPeer::offerPrompt(const OfferQuestion &question)
{
    // The size in bytes, as offered: the user may compare it with the sender's.
    return Words::offerPrompt(forTerminal(question.peerName), forTerminal(question.fileName, Wire::kMaxNameChars),
                              question.size);
}

QByteArray TerminalPeer::chatLine(const QString &nickname, const QString &text)
{
    return ('<' + forTerminal(nickname) + QStringLiteral("> ") + forTerminal(text)).toUtf8() + '\n';
}

TerminalPeer::~TerminalPeer()
{
    delete m_rendezvous;
    delete m_session.data();
}

void TerminalPeer::setTerminals(bool input, bool errors)
{
    m_inputIsTerminal = input;
    m_errorsIsTerminal = errors;
}

void TerminalPeer::start()
{
    if (m_options.mode == Options::Mode::Send) {
        for (const QString &path : std::as_const(m_options.files)) {
            const QString why = unsendable(path);
            if (!why.isEmpty()) {
                notice(Words::cannotSend(path, why));
                finishSoon(ExitStatus::kFailed);
                return;
            }
        }
    } else if (m_options.mode == Options::Mode::Receive) {
        const QFileInfo info(m_options.folder);
        if (!info.isDir() || !info.isWritable()) {
            notice(Words::notWritableFolder(m_options.folder));
            finishSoon(ExitStatus::kFailed);
            return;
        }
    }
    if (m_options.role == Options::Role::Listen) {
        QStringList allowed;
        const QString unknown = resolveHosts(m_options.from, &allowed);
        if (!unknown.isEmpty()) {
            notice(unknown);
            finishSoon(ExitStatus::kUsage);
            return;
        }
        m_rendezvous->setAllowedAddresses(allowed);
        m_rendezvous->setQuestionLimitMs(m_options.answerWithinMs);
        // A script without a terminal keeps working: the first peer is let in.
        m_rendezvous->setAdmission(allowed.isEmpty() && m_inputIsTerminal ? Rendezvous::Admission::Ask
                                                                          : Rendezvous::Admission::First);
        const QString error = m_rendezvous->listen();
        if (!error.isEmpty()) {
            notice(Words::cannotListen(m_options.port, error));
            finishSoon(ExitStatus::kNoConnection);
            return;
        }
        notice(Words::listeningAs(m_options.port, m_options.nickname));
        if (m_options.announce) // found on the network while it listens
            m_announcement.start(m_options.nickname, m_options.port);
    } else {
        notice(Words::connectingAs(m_options.host, m_options.port, m_options.nickname));
        m_rendezvous->connectTo(m_options.host, m_options.timeoutMs.value_or(-1));
    }
}

QString TerminalPeer::resolveHosts(const QStringList &hosts, QStringList *addresses)
{
    // Names are resolved once, now: the list does not change under a run.
    for (const QString &host : hosts) {
        const QHostInfo info = QHostInfo::fromName(host);
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            return Words::cannotFindFrom(host, info.errorString());
        for (const QHostAddress &address : info.addresses())
            *addresses << address.toString();
    }
    return QString();
}

void TerminalPeer::onConnected()
{
    m_announcement.stop(); // the hand-off ends the listening
    Session *session = m_rendezvous->takeSession();
    if (!session || m_session)
        return;
    m_session = session;
    session->setParent(this);
    if (m_stage == Stage::Starting)
        m_stage = Stage::Talking;
    // The peer's lines only: the terminal shows what was typed here already.
    connect(session, &Session::peerChat, this, [this](const QString &text) { onChatLine(m_session->strNick(), text); });
    connect(session, &Session::chatContinued, this, [this](const QString &nickname, const QString &text) {
        onChatLine(nickname, QStringLiteral("\u2026") + text);
    });
    connect(session, &Session::notice, this, [this](const QString &text) {
        notice(text);
        // A list of ours ends with a notice, and the session is idle once the
        // handler that told it has returned.
        checkDoneSoon();
    });
    connect(session, &Session::alert, this, [this](const QString &text) { inform(text); });
    connect(session, &Session::progressChanged, this, &TerminalPeer::onProgress);
    connect(session, &Session::phaseChanged, this, &TerminalPeer::onPhase);
    connect(session, &Session::transferEnded, this, &TerminalPeer::onTransferEnded);
    connect(session, &Session::peerLeft, this, &TerminalPeer::onPeerLeft);
    connect(session, &Session::offerArrived, this, &TerminalPeer::onOffer);
    connect(session, &Session::saveTargetWanted, this, &TerminalPeer::onSaveTarget);
    connect(session, &Session::questionVoid, this, [this](quint64 id) {
        dropQuestion(Asked::Offer, id);
        dropQuestion(Asked::Save, id);
    });
    // The user asked for every file: the session saves them without a question,
    // in runs, and asks only when a run is full.
    if (m_options.mode == Options::Mode::Receive && m_options.yes)
        session->saveEveryOfferIn(m_options.folder, m_options.overwrite);
    if (m_options.mode == Options::Mode::Send)
        m_outgoing.prepend(QString()); // the offer before anything typed meanwhile
    // The session opens from the event loop: the offer follows the peer's greeting.
    QTimer::singleShot(0, this, [this] {
        pump();
        checkDone();
    });
}

void TerminalPeer::pump()
{
    while (!m_outgoing.isEmpty()) {
        const bool open = m_stage == Stage::Talking || m_stage == Stage::Stopping;
        if (!open || !m_session || m_session->isTransferring())
            return; // the end of the transfer pumps again
        const QString next = m_outgoing.takeFirst();
        if (!next.isEmpty()) {
            m_session->SendChat(next);
            continue;
        }
        // Several files and folders go as one run of offers, as the desktop sends them.
        m_session->SendFiles(m_options.files);
        m_listLength = m_session->listLength();
        // Nothing could be offered: its alert told why.
        if (m_session->sendPhase() == Session::SendPhase::Idle && m_session->listLength() == 0) {
            finishSoon(ExitStatus::kFailed);
            return;
        }
    }
    checkDone();
}

// Standard input.

void TerminalPeer::input(QByteArrayView bytes)
{
    for (const QString &line : m_input.take(bytes))
        takeLine(line);
}

void TerminalPeer::endOfInput()
{
    if (m_inputEnded)
        return;
    if (m_input.hasRest())
        takeLine(m_input.rest());
    m_inputEnded = true;
    if (m_question)
        answer(std::nullopt);
    checkDone();
}

void TerminalPeer::takeLine(const QString &line)
{
    if (m_question) {
        answer(line);
        return;
    }
    // Typed for a prompt that went void meanwhile: it must not answer the next one,
    // let the next client in, or go out as chat.
    if (std::exchange(m_lateLineDue, false)) {
        notice(Words::lineTooLate());
        return;
    }
    if (!m_options.chats()) {
        m_answers << line; // for the next question
        return;
    }
    // A line of spaces is no chat line; it must not hold the queue either.
    if (QString(line).remove(u' ').isEmpty())
        return;
    m_outgoing << line;
    pump();
}

void TerminalPeer::interrupt()
{
    switch (m_stage) {
    case Stage::Finishing:
    case Stage::Finished:
        return;
    case Stage::Stopping:
        finishSoon(); // the second Ctrl-C ends at once
        return;
    case Stage::Starting:
    case Stage::Talking:
        break;
    }
    m_stage = Stage::Stopping;
    if (m_shortSendStatus != ExitStatus::kLost)
        m_shortSendStatus = ExitStatus::kStopped;
    if (m_question) {
        answer(std::nullopt);
        return; // the question ends as no; checkDone() follows its report
    }
    if (!m_session) {
        finishSoon();
        return;
    }
    if (m_session->isTransferring()) {
        // A receiver refuses the chunk on its way: the run lasts until it went.
        m_session->stop(); // reports at once; checkDone() follows
        // A peer that never answers must not hold the run.
        QTimer::singleShot(kStopLimitMs, this, [this] { finishSoon(); });
        return;
    }
    // An offer that waits is no transfer yet: leaving withdraws it, and its
    // summary tells so.
    if (m_session->sendPhase() == Session::SendPhase::Offered) {
        m_session->stop();
        finishSoon(ExitStatus::kStopped);
        return;
    }
    finishSoon();
}

// What the session tells.

void TerminalPeer::onChatLine(const QString &nickname, const QString &text)
{
    const QByteArray line = chatLine(nickname, text);
    if (m_options.chats())
        writeOut(line);
    else
        writeErr(line);
}

void TerminalPeer::onPhase()
{
    if (m_session->isTransferring())
        return;
    clearProgress();
    pump();
}

void TerminalPeer::onProgress(qint64 done, qint64 total)
{
    if (!m_errorsIsTerminal || m_stage == Stage::Finishing || m_stage == Stage::Finished)
        return;
    if (total <= 0 || !m_session->isTransferring()) {
        clearProgress();
        return;
    }
    if (m_progressClock.isValid() && m_progressClock.elapsed() < kProgressEveryMs)
        return;
    const qint64 elapsed = m_session->transferElapsedMs();
    const int percent = int(done * 100 / total);
    constexpr int kWidth = 24;
    const int filled = percent * kWidth / 100;
    QString line = QStringLiteral("%1% [%2%3] %4 / %5")
                           .arg(percent, 3)
                           .arg(QString(filled, u'#'), QString(kWidth - filled, u'-'))
                           .arg(Units::size(done), Units::size(total));
    if (m_session->peerStalled()) {
        line += QStringLiteral("  ") + Words::terminalStalled();
    } else if (elapsed > 0 && done > 0) {
        const qint64 leftMs = (total - done) * elapsed / done;
        line += QStringLiteral("  ") + Words::terminalRateAndLeft(Units::rate(done, elapsed), Units::duration(leftMs));
    }
    QByteArray bytes = kEraseLine.toByteArray() + line.toUtf8();
    m_err->write(bytes);
    m_progressClock.start();
}

void TerminalPeer::onTransferEnded(const TransferReport &report)
{
    const bool sent = report.direction == TransferReport::Direction::Sent;
    m_reports << report;
    m_reportCounts << (sent || m_options.mode == Options::Mode::Receive);
    writeOut(summaryLine(report));
    checkDone();
    // A list offers its next file from the event loop.
    if (sent)
        checkDoneSoon();
}

void TerminalPeer::onPeerLeft()
{
    if (m_shortSendStatus != ExitStatus::kStopped)
        m_shortSendStatus = ExitStatus::kLost;
    finishSoon();
    if (m_question)
        answer(std::nullopt);
}

void TerminalPeer::askAdmission(const Rendezvous::Request &request)
{
    ask(Asked::Admission, request.id, admissionPrompt(request),
        [this, id = request.id](const std::optional<QString> &line) {
            m_rendezvous->admit(id, line && isYes(*line));
            if (m_stage == Stage::Stopping)
                finishSoon();
        });
}

// The questions of the session.

void TerminalPeer::onOffer(const OfferQuestion &question)
{
    if (m_options.mode != Options::Mode::Receive) {
        notice(Words::offerNotReceived(forTerminal(question.peerName),
                                       forTerminal(question.fileName, Wire::kMaxNameChars), question.size));
        m_session->answerOffer(question.id, false);
        return;
    }
    // After Ctrl-C the question is answered with nothing as it is asked: declined.
    ask(Asked::Offer, question.id, offerPrompt(question), [this, id = question.id](const std::optional<QString> &line) {
        if (m_session)
            m_session->answerOffer(id, line && isYes(*line));
    });
}

void TerminalPeer::onSaveTarget(const SaveQuestion &question)
{
    const QString bare = question.fileName.isEmpty() ? QString::fromLatin1(Wire::kDefaultFileName) : question.fileName;
    const QString suggestion = QDir(m_options.folder).absoluteFilePath(bare);
    if (m_options.yes) {
        // Never over an existing file unless asked to: the next free name instead.
        const QString path = m_options.overwrite ? suggestion : FileNames::freeName(suggestion);
        notice(Words::savingTo(path));
        m_session->chooseSaveTarget(question.id, path, m_options.overwrite);
        return;
    }
    askSavePath(question.id, suggestion, bare);
}

void TerminalPeer::askSavePath(quint64 id, const QString &suggestion, const QString &bare)
{
    const auto cancel = [this, id] {
        if (m_session)
            m_session->chooseSaveTarget(id, QString());
    };
    ask(Asked::Save, id, Words::saveAsPrompt(forTerminal(suggestion)), [=](const std::optional<QString> &line) {
        if (!line || !m_session)
            return cancel();
        const bool proposed = line->trimmed().isEmpty();
        QString path = proposed ? suggestion : line->trimmed();
        if (path == u'~' || path.startsWith(QLatin1String("~/")))
            path = QDir::homePath() + path.mid(1);
        // A folder typed takes the file; the name proposed is the peer's, and a
        // link planted under it must not lead the file out of the folder.
        if (FileNames::saveTarget(path, proposed) == FileNames::SaveTarget::Folder)
            path = QDir(path).filePath(bare);
        path = QFileInfo(path).absoluteFilePath();
        if (FileNames::saveTarget(path, true) == FileNames::SaveTarget::Free || m_options.overwrite) {
            m_session->chooseSaveTarget(id, path);
            return;
        }
        ask(Asked::Save, id, Words::replacePrompt(forTerminal(path)), [=](const std::optional<QString> &replace) {
            if (!replace || !m_session)
                return cancel();
            if (isYes(*replace))
                m_session->chooseSaveTarget(id, path);
            else
                askSavePath(id, FileNames::freeName(path), bare);
        });
    });
}

void TerminalPeer::inform(const QString &text)
{
    // A box in the desktop program often repeats the notice just shown; here both
    // would be the same line twice.
    for (const QString &shown : std::as_const(m_lastNotices)) {
        if (sameWords(text, shown))
            return;
    }
    notice(text);
}

void TerminalPeer::ask(Asked kind, quint64 id, const QString &prompt,
                       std::function<void(const std::optional<QString> &line)> answered)
{
    clearProgress();
    m_err->write(prompt.toUtf8());
    m_question = Question{kind, id, std::move(answered)};
    m_lateLineDue = false; // what is typed now answers this one
    // Ctrl-C first: once the run is stopped or ends, the lines typed ahead were
    // meant for questions of a run that is over, and answer none.
    if (m_stage != Stage::Starting && m_stage != Stage::Talking) {
        m_answers.clear();
        answer(std::nullopt);
        return;
    }
    // Lines typed ahead answer the questions that follow, in order.
    if (!m_answers.isEmpty()) {
        answer(m_answers.takeFirst());
        return;
    }
    if (m_inputEnded)
        answer(std::nullopt);
}

void TerminalPeer::answer(const std::optional<QString> &line)
{
    if (!m_question)
        return;
    // Taken out first: its answer may ask the next question.
    const Question question = *std::exchange(m_question, std::nullopt);
    // A typed answer ended its own line on the terminal.
    if (!line || !m_inputIsTerminal)
        m_err->write(line ? forTerminal(*line).toUtf8() + '\n' : QByteArray("\n"));
    question.answered(line);
    checkDone();
}

void TerminalPeer::dropQuestion(Asked kind, quint64 id)
{
    if (!m_question || m_question->kind != kind || m_question->id != id)
        return;
    // Its answer can no longer count: the prompt's line ends here.
    m_question.reset();
    m_err->write("\n");
    // A person may be typing the answer; a script typed its lines ahead.
    m_lateLineDue = m_inputIsTerminal;
    checkDone();
}

// The end of the run.

// Sent reports so far.
int TerminalPeer::offersEnded() const
{
    return int(std::count_if(m_reports.cbegin(), m_reports.cend(), [](const TransferReport &report) {
        return report.direction == TransferReport::Direction::Sent;
    }));
}

// Every offer of the run has ended, one way or another.
bool TerminalPeer::offersThrough() const
{
    return m_session && offersEnded() > 0 && m_session->sendPhase() == Session::SendPhase::Idle
            && m_session->listLength() == 0;
}

void TerminalPeer::checkDone()
{
    if (m_question)
        return;
    switch (m_stage) {
    case Stage::Starting: // the hand-off comes first
    case Stage::Finishing:
    case Stage::Finished:
        return;
    case Stage::Stopping:
        if (!m_session) {
            finishSoon();
            return;
        }
        break;
    case Stage::Talking:
        break;
    }
    const bool busy = m_session->isTransferring() || m_session->receivePhase() != Session::ReceivePhase::Idle;
    if (m_stage == Stage::Stopping && !busy) {
        finishSoon();
        return;
    }
    switch (m_options.mode) {
    case Options::Mode::Send:
        if (offersThrough() && (!m_options.chat || (m_inputEnded && m_outgoing.isEmpty())))
            finishSoon();
        break;
    case Options::Mode::Receive:
        break; // until the peer leaves
    case Options::Mode::Chat:
        if (m_inputEnded && m_outgoing.isEmpty() && !busy)
            finishSoon();
        break;
    }
}

void TerminalPeer::checkDoneSoon()
{
    QMetaObject::invokeMethod(this, &TerminalPeer::checkDone, Qt::QueuedConnection);
}

void TerminalPeer::finishSoon(std::optional<int> status)
{
    if (status && !m_forcedStatus)
        m_forcedStatus = status;
    if (m_stage == Stage::Finishing || m_stage == Stage::Finished)
        return;
    m_stage = Stage::Finishing;
    m_drainClock.start();
    // Never from inside a handler of the session's: it closes the socket.
    QMetaObject::invokeMethod(this, &TerminalPeer::finishNow, Qt::QueuedConnection);
}

void TerminalPeer::finishNow()
{
    if (m_stage == Stage::Finished)
        return;
    if (m_question)
        answer(std::nullopt);
    m_rendezvous->cancel();
    m_announcement.stop();
    // The last message (an end, a refusal, a chat line) must leave before the close,
    // also one the session still holds back after a message of free length.
    if (m_session && m_session->hasUnsentOutput() && m_drainClock.elapsed() < kDrainLimitMs) {
        QTimer::singleShot(5, this, &TerminalPeer::finishNow);
        return;
    }
    if (m_session)
        m_session->close();
    clearProgress();
    m_status = runStatus();
    m_stage = Stage::Finished;
    emit finished(m_status);
}

int TerminalPeer::statusOf(TransferReport::Outcome outcome)
{
    switch (outcome) {
    case TransferReport::Outcome::Completed:
        return ExitStatus::kCompleted;
    case TransferReport::Outcome::Declined:
        return ExitStatus::kDeclined;
    case TransferReport::Outcome::Stopped:
        return ExitStatus::kStopped;
    case TransferReport::Outcome::Failed:
        return ExitStatus::kFailed;
    case TransferReport::Outcome::Lost:
        return ExitStatus::kLost;
    }
    return ExitStatus::kFailed;
}

int TerminalPeer::runStatus() const
{
    if (m_forcedStatus)
        return *m_forcedStatus;
    // The first transfer that did not complete tells how the run went.
    for (int i = 0; i < m_reports.size(); ++i) {
        if (m_reportCounts.at(i) && m_reports.at(i).outcome != TransferReport::Outcome::Completed)
            return statusOf(m_reports.at(i).outcome);
    }
    // Every file of the run, or one for a send that never got as far as a list.
    if (m_options.mode == Options::Mode::Send && offersEnded() < std::max(1, m_listLength))
        return m_shortSendStatus;
    return ExitStatus::kCompleted;
}

QByteArray TerminalPeer::summaryLine(const TransferReport &report, const std::optional<SummaryPeer> &peer)
{
    using TerminalText::quoted;
    const bool sent = report.direction == TransferReport::Direction::Sent;
    const qint64 ms = report.elapsedMs;
    QByteArray line = sent ? "sent" : "received";
    if (peer) {
        line += " peer=" + quoted(peer->nickname);
        line += " address=" + peer->address.toUtf8(); // from the socket: no spaces
    }
    line += " name=" + quoted(report.fileName);
    line += " path=" + quoted(report.path);
    line += QByteArray(" outcome=") + outcomeName(report.outcome);
    line += " bytes=" + QByteArray::number(report.bytes);
    if (report.size)
        line += " size=" + QByteArray::number(*report.size);
    line += " seconds=" + QByteArray::number(ms / 1000.0, 'f', 3);
    line += " rate=" + QByteArray::number(ms > 0 ? report.bytes * 1000 / ms : report.bytes);
    // Nothing passed: no digest, rather than that of nothing.
    if (report.hasDigest())
        line += " sha256=" + report.sha256;
    if (!report.reason.isEmpty())
        line += " reason=" + quoted(report.reason);
    return line + '\n';
}

// Output.

void TerminalPeer::notice(const QString &text)
{
    // A box follows its notice closely: the summary line may come between them.
    m_lastNotices << text;
    if (m_lastNotices.size() > 3)
        m_lastNotices.removeFirst();
    writeErr(TerminalText::noticeLine(text));
}

void TerminalPeer::writeOut(const QByteArray &bytes)
{
    clearProgress();
    m_out->write(bytes);
}

void TerminalPeer::writeErr(const QByteArray &bytes)
{
    clearProgress();
    m_err->write(bytes);
}

void TerminalPeer::clearProgress()
{
    if (!m_progressClock.isValid())
        return;
    m_progressClock.invalidate();
    m_err->write(kEraseLine.data(), kEraseLine.size());
}
