#include "DropBox.h"

#include "cli/ExitStatus.h"
#include "cli/TerminalPeer.h"
#include "cli/TerminalText.h"
#include "core/FileNames.h"
#include "core/Protocol.h"
#include "core/Session.h"
#include "core/TransferReport.h"
#include "core/Words.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTimer>

#include <algorithm>
#include <utility>

using TerminalText::forTerminal;

namespace {

// As the single peer's run: the bytes on their way out, and a peer that never
// answers a stop, hold the end this long at most.
constexpr int kDrainLimitMs = 5000;
constexpr int kStopLimitMs = 10000;

// How bad an exit status is for the drop box's end; the larger, the worse.
int badness(int status)
{
    switch (status) {
    case ExitStatus::kFailed:
        return 4;
    case ExitStatus::kLost:
        return 3;
    case ExitStatus::kStopped:
        return 2;
    case ExitStatus::kDeclined:
        return 1;
    default:
        return 0;
    }
}

} // namespace

DropBox::DropBox(const Options &options, QIODevice *out, QIODevice *err, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_out(out)
    , m_err(err)
    , m_names(std::make_shared<NamesInFlight>())
{
    m_rendezvous = new Rendezvous(options.port, this);
    m_rendezvous->setNickname([this] { return m_options.nickname; });
    m_rendezvous->setMaxPeers(options.maxPeers);
    connect(m_rendezvous, &Rendezvous::connected, this, &DropBox::onConnected);
    connect(m_rendezvous, &Rendezvous::admissionWanted, this, [this](const Rendezvous::Request &request) {
        ask({Asked::Admission, nullptr, request.id, TerminalPeer::admissionPrompt(request),
             [this, id = request.id](const std::optional<QString> &line) {
                 m_rendezvous->admit(id, line && TerminalText::isYes(*line));
             }});
    });
    connect(m_rendezvous, &Rendezvous::admissionVoid, this, [this](quint64 id, const QString &why) {
        if (m_open && m_open->kind == Asked::Admission && m_open->id == id)
            notice(Words::requestVoid(why));
        dropQuestion(Asked::Admission, nullptr, id);
    });
    TerminalPeer::tellAdmissions(m_rendezvous, this, [this](const QString &text) { notice(text); });
}

DropBox::~DropBox()
{
    delete m_rendezvous;
    qDeleteAll(std::exchange(m_peers, {}));
}

void DropBox::setTerminals(bool input, bool errors)
{
    Q_UNUSED(errors) // no progress line: several transfers run at once
    m_inputIsTerminal = input;
}

int DropBox::worse(int a, int b)
{
    return badness(b) > badness(a) ? b : a;
}

void DropBox::start()
{
    const QFileInfo info(m_options.folder);
    if (!info.isDir() || !info.isWritable()) {
        notice(Words::notWritableFolder(m_options.folder));
        m_status = ExitStatus::kFailed;
        finishSoon();
        return;
    }
    QStringList allowed;
    const QString unknown = TerminalPeer::resolveHosts(m_options.from, &allowed);
    if (!unknown.isEmpty()) {
        notice(unknown);
        m_status = ExitStatus::kUsage;
        finishSoon();
        return;
    }
    m_rendezvous->setAllowedAddresses(allowed);
    m_rendezvous->setQuestionLimitMs(m_options.answerWithinMs);
    // As for one peer: without a terminal, every peer that greets is let in.
    m_rendezvous->setAdmission(allowed.isEmpty() && m_inputIsTerminal ? Rendezvous::Admission::Ask
                                                                      : Rendezvous::Admission::First);
    const QString error = m_rendezvous->listen();
    if (!error.isEmpty()) {
        notice(Words::cannotListen(m_options.port, error));
        m_status = ExitStatus::kNoConnection;
        finishSoon();
        return;
    }
    notice(Words::listeningAs(m_options.port, m_options.nickname));
    if (m_options.announce)
        m_announcement.start(m_options.nickname, m_options.port);
}

void DropBox::onConnected()
{
    Session *session = m_rendezvous->takeSession();
    if (!session)
        return;
    session->setParent(this);
    if (m_stage != Stage::Listening) {
        session->close(); // came in as the listening ended
        session->deleteLater();
        return;
    }
    m_peers << session;
    session->setNamesInFlight(m_names);
    // Chat from a peer goes to standard error, as for one peer that is not chatted with.
    connect(session, &Session::peerChat, this,
            [this, session](const QString &text) { m_err->write(TerminalPeer::chatLine(session->strNick(), text)); });
    connect(session, &Session::chatContinued, this, [this](const QString &nickname, const QString &text) {
        m_err->write(TerminalPeer::chatLine(nickname, QStringLiteral("\u2026") + text));
    });
    connect(session, &Session::notice, this, &DropBox::notice);
    connect(session, &Session::alert, this, [this](const QString &text) { notice(text); });
    connect(session, &Session::phaseChanged, this, &DropBox::checkStopped);
    // Taken now: once the peer has gone, its socket tells no address.
    connect(session, &Session::transferEnded, this,
            [this, session, address = session->peerAddress()](const TransferReport &report) {
                onTransferEnded(session, address, report);
            });
    connect(session, &Session::peerLeft, this, [this, session] { onPeerLeft(session); });
    connect(session, &Session::offerArrived, this,
            [this, session](const OfferQuestion &question) { onOffer(session, question); });
    connect(session, &Session::saveTargetWanted, this,
            [this, session](const SaveQuestion &question) { onSaveTarget(session, question); });
    connect(session, &Session::questionVoid, this,
            [this, session](quint64 id) { dropQuestion(Asked::Offer, session, id); });
    if (m_options.yes)
        session->saveEveryOfferIn(m_options.folder, m_options.overwrite);
}

void DropBox::onOffer(Session *session, const OfferQuestion &question)
{
    ask({Asked::Offer, session, question.id, TerminalPeer::offerPrompt(question),
         [session, id = question.id](const std::optional<QString> &line) {
             session->answerOffer(id, line && TerminalText::isYes(*line));
         }});
}

void DropBox::onSaveTarget(Session *session, const SaveQuestion &question)
{
    // Into the folder, never over a file there unless asked to, nor over one
    // another peer is sending: the next free name instead.
    const QString bare = question.fileName.isEmpty() ? QString::fromLatin1(Wire::kDefaultFileName) : question.fileName;
    const QString wanted = QDir(m_options.folder).absoluteFilePath(bare);
    const QString path = m_options.overwrite ? wanted : m_names->freeName(wanted);
    notice(Words::savingTo(path));
    session->chooseSaveTarget(question.id, path, m_options.overwrite);
}

void DropBox::onTransferEnded(const Session *session, const QString &address, const TransferReport &report)
{
    m_out->write(TerminalPeer::summaryLine(report, TerminalPeer::SummaryPeer{session->strNick(), address}));
    m_status = worse(m_status, TerminalPeer::statusOf(report.outcome));
    checkStopped();
}

void DropBox::onPeerLeft(Session *session)
{
    // Its questions go with it; the others go on.
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [session](const Question &question) { return question.session == session; }),
                    m_waiting.end());
    if (m_open && m_open->session == session)
        dropQuestion(m_open->kind, session, m_open->id);
    m_peers.removeOne(session);
    session->disconnect(this);
    session->deleteLater();
    checkStopped();
}

// The terminal's questions, one at a time.

void DropBox::ask(Question question)
{
    // After Ctrl-C nothing more is taken.
    if (m_stage != Stage::Listening) {
        question.answered(std::nullopt);
        return;
    }
    m_waiting << std::move(question);
    askNext();
}

void DropBox::askNext()
{
    if (m_open || m_waiting.isEmpty())
        return;
    m_open = m_waiting.takeFirst();
    m_err->write(m_open->prompt.toUtf8());
    m_lateLineDue = false;
    if (!m_answers.isEmpty())
        answer(m_answers.takeFirst());
    else if (m_inputEnded || m_stage != Stage::Listening)
        answer(std::nullopt);
}

void DropBox::answer(const std::optional<QString> &line)
{
    if (!m_open)
        return;
    const Question question = *std::exchange(m_open, std::nullopt);
    if (!line || !m_inputIsTerminal)
        m_err->write(line ? forTerminal(*line).toUtf8() + '\n' : QByteArray("\n"));
    question.answered(line);
    askNext();
}

void DropBox::dropQuestion(Asked kind, const Session *session, quint64 id)
{
    const auto same = [&](const Question &question) {
        return question.kind == kind && question.session == session && question.id == id;
    };
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(), same), m_waiting.end());
    if (!m_open || !same(*m_open))
        return;
    m_open.reset();
    m_err->write("\n");
    m_lateLineDue = m_inputIsTerminal;
    askNext();
}

void DropBox::input(QByteArrayView bytes)
{
    for (const QString &line : m_input.take(bytes))
        takeLine(line);
}

void DropBox::endOfInput()
{
    if (m_inputEnded)
        return;
    if (m_input.hasRest())
        takeLine(m_input.rest());
    m_inputEnded = true;
    // The questions still to come are answered no; the drop box goes on.
    while (m_open)
        answer(std::nullopt);
}

void DropBox::takeLine(const QString &line)
{
    if (m_open) {
        answer(line);
        return;
    }
    if (std::exchange(m_lateLineDue, false)) {
        notice(Words::lineTooLate());
        return;
    }
    if (m_answers.size() < kMaxLinesAhead)
        m_answers << line;
}

// The end.

void DropBox::interrupt()
{
    switch (m_stage) {
    case Stage::Finishing:
    case Stage::Finished:
        return;
    case Stage::Stopping:
        finishSoon(); // the second Ctrl-C ends at once
        return;
    case Stage::Listening:
        break;
    }
    m_stage = Stage::Stopping;
    m_rendezvous->cancel();
    m_announcement.stop();
    m_answers.clear();
    while (m_open || !m_waiting.isEmpty()) {
        if (m_open)
            answer(std::nullopt);
        else
            askNext();
    }
    // Every session stops what runs at once; each reports its stop.
    // A copy: a session that ends as it stops leaves the list.
    const QList<Session *> peers = m_peers;
    for (Session *session : peers) {
        if (session->isTransferring())
            session->stop();
    }
    // A peer that never answers must not hold the end.
    QTimer::singleShot(kStopLimitMs, this, &DropBox::finishSoon);
    checkStopped();
}

bool DropBox::anyBusy() const
{
    return std::any_of(m_peers.cbegin(), m_peers.cend(), [](const Session *session) {
        return session->isTransferring() || session->receivePhase() != Session::ReceivePhase::Idle;
    });
}

void DropBox::checkStopped()
{
    if (m_stage == Stage::Stopping && !anyBusy())
        QMetaObject::invokeMethod(this, &DropBox::finishSoon, Qt::QueuedConnection);
}

void DropBox::finishSoon()
{
    if (m_stage == Stage::Finishing || m_stage == Stage::Finished)
        return;
    m_stage = Stage::Finishing;
    m_drainClock.start();
    // Never from inside a handler of a session's: it closes the socket.
    QMetaObject::invokeMethod(this, &DropBox::finishNow, Qt::QueuedConnection);
}

void DropBox::finishNow()
{
    if (m_stage == Stage::Finished)
        return;
    m_rendezvous->cancel();
    m_announcement.stop();
    // The refusals of the chunks on their way leave before the close.
    const bool unsent = std::any_of(m_peers.cbegin(), m_peers.cend(),
                                    [](const Session *session) { return session->hasUnsentOutput(); });
    if (unsent && m_drainClock.elapsed() < kDrainLimitMs) {
        QTimer::singleShot(5, this, &DropBox::finishNow);
        return;
    }
    const QList<Session *> peers = m_peers; // closing one may end it here
    for (Session *session : peers)
        session->close();
    m_stage = Stage::Finished;
    emit finished(m_status);
}

void DropBox::notice(const QString &text)
{
    m_err->write(TerminalText::noticeLine(text));
}
