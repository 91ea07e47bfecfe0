#include "Session.h"

#include "adapters/TextCodec.h"
#include "core/Channel.h"
#include "core/DiskRoom.h"
#include "core/FileList.h"
#include "core/FileNames.h"
#include "core/PeerText.h"
#include "core/UnaskedSaving.h"
#include "core/Words.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace {

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

} // namespace

Session::Session(Link *link, Gate gate, QObject *parent, Clock *messageClock)
    : QObject(parent)
    , m_channel(new Channel(link, messageClock, this))
    , m_gate(gate)
{
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    m_clock = [monotonic] { return monotonic->elapsed(); };

    const auto peerName = [this] { return this->peerName(); };
    const auto peerNick = [this] { return m_strNick; };
    const auto clock = [this] { return now(); };
    m_sender = new Sender(*m_channel, {peerName, peerNick, clock, &m_counter}, this);
    m_receiver = new Receiver(
            *m_channel, {peerName, peerNick, clock, &m_counter}, [this] { return ++m_lastQuestion; }, this);
    m_channel->setExpectedChunk([this] { return m_receiver->expectedChunkLength(); });

    connect(m_channel, &Channel::message, this, [this](const Wire::Message &message) {
        if (m_gate == Gate::Open)
            handle(message);
        else
            handleClosed(message);
    });
    connect(m_channel, &Channel::lost, this, &Session::onLost);

    // Both machines tell through the session, alike.
    for (TransferMachine *machine :
         {static_cast<TransferMachine *>(m_sender), static_cast<TransferMachine *>(m_receiver)}) {
        connect(machine, &TransferMachine::notice, this, &Session::notice);
        connect(machine, &TransferMachine::alert, this, &Session::alert);
        connect(machine, &TransferMachine::progressChanged, this, &Session::progressChanged);
        connect(machine, &TransferMachine::transferEnded, this, &Session::onTransferEnded);
        connect(machine, &TransferMachine::phaseChanged, this, &Session::onPhaseChanged);
    }
    // A question holds what arrives until its answer.
    connect(m_receiver, &Receiver::offerArrived, this, [this](const OfferQuestion &question) {
        m_channel->hold(true);
        emit offerArrived(question);
    });
    connect(m_receiver, &Receiver::saveTargetWanted, this, [this](const SaveQuestion &question) {
        m_channel->hold(true);
        emit saveTargetWanted(question);
    });
    connect(m_receiver, &Receiver::questionVoid, this, &Session::questionVoid);

    m_watch = new StallWatch(
            clock, [this] { return waitingFor(); }, [this] { return m_sender->offeredAt(); }, this);
    connect(m_watch, &StallWatch::offerWaiting, this, &Session::offerWaiting);
    connect(m_watch, &StallWatch::stalledFor, this,
            [this](qint64 silentMs) { emit notice(Words::notAnswering(this->peerName(), int(silentMs / 1000))); });
    connect(m_watch, &StallWatch::answersAgain, this, [this] { emit notice(Words::answersAgain(this->peerName())); });

    m_unasked = new UnaskedSaving(clock, peerName, this);
    connect(m_unasked, &UnaskedSaving::notice, this, &Session::notice);
    setNamesInFlight(std::make_shared<NamesInFlight>());
}

Session::~Session() = default;

QString Session::peerAddress() const
{
    return m_channel->peerAddress();
}

bool Session::isConnected() const
{
    return m_channel->isConnected();
}

qint64 Session::bytesHandled() const
{
    return m_channel->bytesHandled();
}

qsizetype Session::heldBytes() const
{
    return m_channel->heldBytes();
}

QString Session::transferFileName() const
{
    if (sendPhase() == SendPhase::Sending)
        return m_sender->fileName();
    if (receivePhase() == ReceivePhase::Receiving)
        return m_receiver->fileName();
    return QString();
}

int Session::quietMs() const
{
    return m_channel->quietMs();
}

QString Session::peerName() const
{
    return m_strNick.isEmpty() ? Words::thePeer() : m_strNick;
}

void Session::setNamesInFlight(std::shared_ptr<NamesInFlight> names)
{
    m_unasked->setNamesInFlight(names);
    m_receiver->setNamesInFlight(std::move(names));
}

void Session::setFreeSpace(std::shared_ptr<const FreeSpace> space)
{
    m_space = space;
    m_receiver->setFreeSpace(std::move(space));
}

void Session::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
    m_watch->heard();
}

QString Session::autoSaveFolder() const
{
    return m_unasked->folder();
}

// The gate.

void Session::handleClosed(const Wire::Message &message)
{
    // Nothing of it is handled before the session opens: its first message tells
    // the hand-off who is there, and everything is held.
    m_channel->hold(true);
    m_gate = Gate::Closed;
    const Wire::Tag tag = message.tag();
    if (tag == Wire::Tag::Nick)
        m_pendingNick = PeerText::nickname(TextCodec::fromWire(message.payload()));
    m_heldFirst = message.bytes().toByteArray();
    emit firstHeld(tag);
}

void Session::begin()
{
    if (m_gate == Gate::Open)
        return;
    m_gate = Gate::Open;
    // From the event loop: whoever opened it has wired its signals by then.
    QTimer::singleShot(0, this, [this] {
        if (m_heldFirst) {
            const QByteArray first = *std::exchange(m_heldFirst, std::nullopt);
            handle(Wire::Message(first));
        }
        if (m_lostWhileClosed) {
            onLost(*std::exchange(m_lostWhileClosed, std::nullopt));
            return;
        }
        if (!asking())
            m_channel->hold(false);
    });
}

// Messages.

void Session::handle(const Wire::Message &message)
{
    const QByteArrayView payload = message.payload();
    const Wire::Tag tag = message.tag();
    if (Wire::ofTransfer(message))
        heardFromPeer();
    if (tag != Wire::Tag::Unknown)
        m_afterChat = tag == Wire::Tag::Chat;
    switch (tag) {
    case Wire::Tag::File:
        m_receiver->chunk(payload, message.size());
        break;
    case Wire::Tag::Name:
        onOffer(Wire::parseOffer(TextCodec::fromWire(payload)));
        break;
    case Wire::Tag::Stop:
        if (sendPhase() != SendPhase::Sending) // our own transfer keeps the window
            m_receiver->end();
        break;
    case Wire::Tag::Nick:
        // Kept as it is shown: it appears in every later line and notice.
        onNick(PeerText::nickname(TextCodec::fromWire(payload)));
        break;
    case Wire::Tag::Nope:
        m_sender->decline();
        break;
    case Wire::Tag::OKOK:
        m_sender->acknowledge(message.bytes());
        break;
    case Wire::Tag::Chat:
        onChat(TextCodec::fromWire(payload));
        break;
    case Wire::Tag::Unknown:
        onUnknown(message.bytes());
        break;
    }
}

void Session::onNick(const QString &nickname)
{
    if (!m_greeted) {
        m_greeted = true;
        m_strNick = nickname;
        emit notice(Words::connectedTo(m_strNick, m_channel->peerAddress()));
    } else if (nickname != m_strNick) {
        // A new name mid-session stands, but lines under it must not pass for another person's.
        emit notice(Words::nicknameChanged(peerName(), nickname));
        m_strNick = nickname;
    }
}

void Session::onChat(const QString &text)
{
    emit chatLine(m_strNick, text);
    emit peerChat(text);
}

void Session::onUnknown(QByteArrayView message)
{
    if (m_receiver->lastChunkIn() && receivePhase() == ReceivePhase::Receiving) {
        m_receiver->fault(Words::bytesPastSize(peerName()));
        return;
    }
    // Nothing the peer sends is dropped without a word. Right after a chat line it
    // is most likely that line's rest, which the network delivered late.
    const QString text = TextCodec::fromWire(message);
    if (m_afterChat) {
        emit chatContinued(m_strNick, text);
        return;
    }
    emit notice(Words::noMessage(peerName(), message.size(), PeerText::inLine(text, PeerText::kNameChars)));
}

void Session::greet(const QString &nickname)
{
    // Our own lines show the nickname as the peer will read it.
    m_strMyNick = TextCodec::fromWire(TextCodec::toWire(nickname));
    m_channel->send(Wire::nick(nickname));
    if (m_strMyNick != nickname)
        emit notice(Words::nicknameNotCarried(m_strMyNick));
}

bool Session::SendChat(const QString &text)
{
    if (isBlank(text))
        return false;
    if (m_channel->send(Wire::chat(text)) < 0) {
        emit notice(Words::chatNotSent(peerName()));
        return false;
    }
    // The line as the peer will read it, so that the two transcripts agree.
    const QString carried = TextCodec::fromWire(TextCodec::toWire(text));
    emit chatLine(m_strMyNick, carried);
    if (carried != text)
        emit notice(Words::lineNotCarried(peerName()));
    return true;
}

void Session::onLost(const QString &reason)
{
    if (m_gate == Gate::Closed) {
        // Told once the session opens, after what came before the end.
        m_lostWhileClosed = reason;
        emit leftBeforeOpen();
        return;
    }
    if (m_peerGone)
        return;
    m_peerGone = true;
    // What arrived before the end is still a message, also what a question held.
    m_channel->handOutHeld();
    if (reason.isEmpty())
        emit notice(Words::hasLeft(peerName()));
    else
        emit notice(Words::connectionLost(peerName(), reason));
    const QString lost = reason.isEmpty() ? Words::peerLeft(peerName()) : reason;
    const TransferReport::Ending ending =
            reason.isEmpty() ? TransferReport::Ending::PeerLeft : TransferReport::Ending::ConnectionLost;
    m_unasked->peerGone();
    m_sender->peerLost(ending, lost);
    m_receiver->peerLost(ending, lost);
    endList();
    emit peerLeft(reason);
}

void Session::close()
{
    // A refusal still owed goes before the close: the peer reads that we stopped,
    // not that we left.
    if (!m_peerGone && m_gate == Gate::Open)
        m_receiver->refuseOwedChunk();
    m_channel->close();
    if (!m_peerGone && m_gate == Gate::Open)
        m_receiver->close();
    m_sender->close();
}

// Intents and state.

void Session::stop()
{
    const bool sending = sendPhase() != SendPhase::Idle;
    const bool receiving = receivePhase() == ReceivePhase::Receiving;
    m_sender->stop();
    // Our stop ends the rest of a list, and taking offers without a question.
    if (sending)
        endList();
    if (receiving) {
        m_receiver->stop();
        m_unasked->stop();
    }
}

bool Session::canStop() const
{
    return sendPhase() != SendPhase::Idle || receivePhase() == ReceivePhase::Receiving;
}

bool Session::readyToOffer() const
{
    return m_sender->readyToOffer();
}

bool Session::isTransferring() const
{
    return sendPhase() == SendPhase::Sending || receivePhase() == ReceivePhase::Receiving;
}

bool Session::asking() const
{
    return receivePhase() == ReceivePhase::Asking || receivePhase() == ReceivePhase::Choosing;
}

bool Session::hasUnsentOutput() const
{
    return m_channel->hasUnsent() || (!m_peerGone && m_receiver->refusalPending());
}

qint64 Session::transferElapsedMs() const
{
    if (sendPhase() == SendPhase::Sending)
        return m_sender->elapsedMs();
    if (receivePhase() == ReceivePhase::Receiving)
        return m_receiver->elapsedMs();
    return 0;
}

void Session::onPhaseChanged()
{
    heardFromPeer();
    emit phaseChanged();
}

void Session::onTransferEnded(const TransferReport &report)
{
    if (report.direction == TransferReport::Direction::Received)
        m_unasked->fileEnded();
    emit transferEnded(report);
    // The result line follows every report, on each side.
    emit notice(report.summary());
    continueList(report);
}

// The stall watch.

StallWatch::Waiting Session::waitingFor() const
{
    if (isTransferring())
        return StallWatch::Waiting::Transfer;
    return sendPhase() == SendPhase::Offered ? StallWatch::Waiting::Answer : StallWatch::Waiting::Nothing;
}

void Session::heardFromPeer()
{
    m_watch->heard();
}

// Offers of ours, one file or a list.

bool Session::waitsForWithdrawnAnswer()
{
    const QString withdrawn = m_sender->withdrawnUnanswered();
    if (withdrawn.isEmpty())
        return false;
    // Its answer would be taken for the answer to the new offer.
    emit notice(Words::withdrawnUnanswered(peerName(), withdrawn));
    return true;
}

void Session::SendFile(const QString &path)
{
    offer(path, QString());
}

Sender::Offered Session::offer(const QString &path, const QString &name, const std::optional<FileList::Entry> &listed)
{
    // One transfer at a time: a second offer would tear down the first.
    if (sendPhase() != SendPhase::Idle || receivePhase() != ReceivePhase::Idle || path.isEmpty())
        return Sender::Offered::No;
    if (waitsForWithdrawnAnswer())
        return Sender::Offered::No;
    m_strFileName.clear();
    m_strFileSize.clear();
    return m_sender->offer(path, m_list.place(), name, listed);
}

void Session::SendFiles(const QStringList &paths)
{
    // One file goes exactly as it always went.
    if (paths.size() == 1 && !QFileInfo(paths.first()).isDir()) {
        SendFile(paths.first());
        return;
    }
    if (paths.isEmpty() || sendPhase() != SendPhase::Idle || receivePhase() != ReceivePhase::Idle || m_list.running())
        return;
    if (waitsForWithdrawnAnswer())
        return;
    const std::optional<QString> announced = m_list.start(paths);
    if (!announced) {
        emit alert(Words::noFileToSend(paths), Words::sendFileTitle());
        return;
    }
    emit notice(*announced);
    offerNextInList();
}

void Session::offerNextInList()
{
    while (m_list.running()) {
        if (sendPhase() != SendPhase::Idle || receivePhase() != ReceivePhase::Idle)
            return; // a transfer of the peer's runs: the list goes on when it ends
        const std::optional<FileList::Offer> next = m_list.next();
        if (!next)
            break;
        const Sender::Offered offered = offer(next->path, next->name, next->listed);
        if (offered == Sender::Offered::Yes && sendPhase() == SendPhase::Offered)
            return;
        if (offered == Sender::Offered::Changed)
            m_list.changed(next->name);
        // Not offered (its box or notice told why): on with the next.
    }
    if (m_list.running())
        emit notice(m_list.through());
}

void Session::continueList(const TransferReport &report)
{
    if (!m_list.running())
        return;
    if (report.direction == TransferReport::Direction::Sent && report.outcome == TransferReport::Outcome::Completed)
        m_list.sent();
    // After the handler that ended it has run to its end.
    QMetaObject::invokeMethod(
            this,
            [this] {
                if (sendPhase() == SendPhase::Idle)
                    offerNextInList();
            },
            Qt::QueuedConnection);
}

void Session::endList()
{
    const QString unsent = m_list.abandon();
    if (!unsent.isEmpty())
        emit notice(unsent);
}

// Offers of the peer's.

void Session::onOffer(const Wire::Offer &offer)
{
    const QString shownName = PeerText::inLine(offer.fileName, Wire::kMaxNameChars);
    // Two transfers are never mixed in one file.
    if (sendPhase() != SendPhase::Idle || receivePhase() != ReceivePhase::Idle) {
        m_channel->send(Wire::kDontWant);
        if (sendPhase() == SendPhase::Offered && receivePhase() == ReceivePhase::Idle) {
            // Both users offered at the same moment: the peer declines ours the same way.
            m_sender->crossedBy(shownName);
            emit notice(Words::offerCrossedOurs(peerName(), shownName, m_sender->fileName()));
        } else {
            emit notice(Words::offerDuringTransfer(peerName(), shownName));
        }
        return;
    }
    if (!m_receiver->take(offer))
        return;
    m_strFileSize = offer.sizeText;
    m_strFileName = m_receiver->fileName();
    if (const std::optional<QString> path = m_unasked->take(m_receiver->fileName())) {
        saveUnasked(*path);
        return;
    }
    m_receiver->ask(true);
}

void Session::answerOffer(quint64 id, bool yes, bool sameFolder)
{
    if (receivePhase() != ReceivePhase::Asking || id == 0 || id != m_receiver->questionId())
        return; // a question that became void meanwhile
    // Before the answer: the save question may be answered inside it.
    m_sameFolderAsked = yes && sameFolder;
    m_receiver->answer(id, yes);
    if (!asking())
        m_channel->hold(false);
}

void Session::chooseSaveTarget(quint64 id, const QString &path, bool replace)
{
    if (receivePhase() != ReceivePhase::Choosing || id == 0 || id != m_receiver->questionId())
        return; // void meanwhile
    m_unasked->chosen(path, std::exchange(m_sameFolderAsked, false));
    m_receiver->saveTo(id, path, replace);
    if (!asking())
        m_channel->hold(false);
}

void Session::saveEveryOfferIn(const QString &folder, bool replace)
{
    m_unasked->saveEveryOfferIn(folder, replace);
}

void Session::saveUnasked(const QString &path)
{
    const QString name = m_receiver->fileName();
    const qint64 size = m_receiver->size().value_or(0);
    // The one rule for the room a received file may take, as when asked.
    const QString why = DiskRoom(m_space).refusal(m_unasked->folder(), size);
    if (!why.isEmpty()) {
        emit notice(Words::offerDeclinedForRoom(name, size, peerName(), why));
        m_receiver->decline(why, TransferReport::Ending::Declined);
        return;
    }
    emit notice(Words::savingUnasked(name, peerName(), path));
    m_receiver->saveTo(0, path, m_unasked->replaces());
}
