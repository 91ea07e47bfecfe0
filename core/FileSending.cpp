// Offering a file and sending it chunk by chunk, one chunk per acknowledgement.
#include "Session.h"

#include "adapters/SocketControl.h"
#include "core/FileList.h"
#include "core/OutgoingTransfer.h"
#include "core/Protocol.h"
#include "core/SessionQuestions.h"
#include "core/Units.h"

#include <QFileInfo>

#include <memory>

namespace {
const QString kSendTitle = QStringLiteral("Send File");
const QString kCanceledTitle = QStringLiteral("File Transfer Canceled!");
} // namespace

void Session::SendFile(const QString &path)
{
    // One transfer at a time: a second offer would tear down the first.
    if (busyWithTransfer())
        return;
    if (path.isEmpty())
        return;
    if (refusedWhileWithdrawn())
        return;
    m_strFileName.clear();
    m_strFileSize.clear();

    const QFileInfo info(path);
    if (info.isDir()) {
        m_questions.inform(QStringLiteral("%1 is a folder, not a file.").arg(path), kSendTitle);
        return;
    }
    auto out = std::make_unique<OutgoingTransfer>();
    QString why;
    if (!out->open(path, &why)) {
        m_questions.inform(QStringLiteral("%1 cannot be offered: %2").arg(path, why), kSendTitle);
        return;
    }
    out->path = info.absoluteFilePath();
    // The name offered is that of the file actually sent.
    out->name = info.fileName();
    m_out = std::move(out);
    await(AwaitedAnswer::Kind::Offer);
    if (!send(Wire::offer(m_out->name, m_out->strSendSize))) {
        m_awaited.removeLast();
        m_out.reset();
        m_questions.inform(QStringLiteral("The offer was not sent: there is no connection to %1.").arg(peerName()),
                           kSendTitle);
        return;
    }
    // The answer arrives as an event; the window stays usable meanwhile.
    setSendPhase(SendPhase::Offered);
    const QString place =
            m_listLength > 0 ? QStringLiteral(", file %1 of %2,").arg(m_listPosition).arg(m_listLength) : QString();
    // Before the peer's greeting has come, it has no name to give.
    const QString to = m_strNick.isEmpty() ? QString() : QStringLiteral(" to ") + m_strNick;
    emit notice(QStringLiteral("You offer %1 (%2)%3%4 and wait for the answer.")
                        .arg(m_out->name, Units::size(m_out->strSendSize), place, to));
}

bool Session::refusedWhileWithdrawn()
{
    for (const AwaitedAnswer &answer : m_awaited) {
        if (answer.kind != AwaitedAnswer::Kind::WithdrawnOffer)
            continue;
        // Its answer would be taken for the answer to the new offer.
        emit notice(
                QStringLiteral("%1 has not answered your withdrawn offer of %2 yet; a new offer can go once it has.")
                        .arg(peerName(), answer.name));
        return true;
    }
    return false;
}

void Session::SendFiles(const QStringList &paths)
{
    // One file goes exactly as it always went.
    if (paths.size() == 1 && !QFileInfo(paths.first()).isDir()) {
        SendFile(paths.first());
        return;
    }
    if (paths.isEmpty() || busyWithTransfer() || m_listLength > 0 || refusedWhileWithdrawn())
        return;
    int leftOut = 0;
    const QStringList files = FileList::expand(paths, &leftOut);
    if (files.isEmpty()) {
        m_questions.inform(QStringLiteral("%1 holds no file to send.").arg(paths.join(QStringLiteral(", "))),
                           kSendTitle);
        return;
    }
    qint64 total = 0;
    QStringList names;
    for (const QString &file : files) {
        const QFileInfo info(file);
        total += info.size();
        if (names.size() < 10)
            names << info.fileName();
    }
    if (files.size() > names.size())
        names << QStringLiteral("and %1 more").arg(files.size() - names.size());
    QString line = QStringLiteral("%1 %2, %3: %4")
                           .arg(files.size())
                           .arg(files.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                                Units::size(total), names.join(QStringLiteral(", ")));
    if (leftOut > 0)
        line += leftOut == 1 ? QStringLiteral(" (1 sub-folder or special file left out)")
                             : QStringLiteral(" (%1 sub-folders and special files left out)").arg(leftOut);
    emit notice(line + u'.');
    m_listQueue = files;
    m_listLength = int(files.size());
    m_listPosition = 0;
    m_listSent = 0;
    offerNextInList();
}

void Session::offerNextInList()
{
    while (m_listLength > 0 && !m_listQueue.isEmpty()) {
        if (busyWithTransfer())
            return; // a transfer of the peer's runs: the list goes on when it ends
        const QString next = m_listQueue.takeFirst();
        ++m_listPosition;
        SendFile(next);
        if (m_sendPhase == SendPhase::Offered)
            return;
        // Not offered (its box told why): on with the next.
    }
    if (m_listLength == 0)
        return;
    emit notice(QStringLiteral("The list is through: %1 of %2 sent.")
                        .arg(m_listSent)
                        .arg(Units::count(m_listLength, "file", "files")));
    m_listLength = m_listPosition = 0;
}

void Session::continueList(const TransferReport &report)
{
    if (m_listLength == 0)
        return;
    if (report.direction == TransferReport::Direction::Sent && report.outcome == TransferReport::Outcome::Completed)
        ++m_listSent;
    // After the handler that ended it has run to its end.
    QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_sendPhase == SendPhase::Idle)
                    offerNextInList();
            },
            Qt::QueuedConnection);
}

void Session::endList()
{
    if (m_listLength == 0)
        return;
    const int unsent = m_listLength - m_listSent;
    emit notice(QStringLiteral("%1 of the %2 of the list %3 not sent.")
                        .arg(unsent)
                        .arg(Units::count(m_listLength, "file", "files"),
                             unsent == 1 ? QStringLiteral("was") : QStringLiteral("were")));
    m_listQueue.clear();
    m_listLength = m_listPosition = 0;
}

bool Session::goneOut(const AwaitedAnswer &answer) const
{
    // No peer answers a message before it has reached it.
    if (m_wireForTesting)
        return answer.end >= 0 && answer.end <= m_wireBytes - (m_wireUnread ? m_wireUnread() : 0);
    return answer.end >= 0 && answer.end <= m_winsock->BytesDelivered();
}

bool Session::answerable(const AwaitedAnswer &answer) const
{
    // Two answers read together for one chunk would let the second take the chunk
    // that the first one sent.
    return answer.end >= 0 && answer.end <= m_deliveredWhenRead;
}

void Session::acknowledge(QByteArrayView message)
{
    using Kind = AwaitedAnswer::Kind;
    // The two answers are told apart: each answers only its own question.
    const Wire::Answer answer = Wire::answerOf(message);
    if (answer == Wire::Answer::Acceptance) {
        // The peer has gone on to an offer of ours: no chunk's answer is coming now.
        while (!m_awaited.isEmpty()
               && (m_awaited.first().kind == Kind::StoppedChunk || m_awaited.first().kind == Kind::LastChunk)) {
            const AwaitedAnswer ended = m_awaited.takeFirst();
            if (ended.report)
                completeSent(*ended.report);
        }
    }
    if (m_awaited.isEmpty())
        return; // an answer to nothing of ours
    const Kind head = m_awaited.first().kind;
    // "keep sending" answers a chunk, never an offer.
    const bool offerAnswer = answer != Wire::Answer::ChunkAnswer;
    const bool chunkAnswer = answer != Wire::Answer::Acceptance;
    if ((head == Kind::Offer || head == Kind::WithdrawnOffer) ? !offerAnswer : !chunkAnswer)
        return;
    const AwaitedAnswer answered = m_awaited.takeFirst();
    switch (head) {
    case Kind::StoppedChunk:
        return;
    case Kind::WithdrawnOffer:
        answerWithdrawn(answered, true);
        return;
    case Kind::LastChunk: {
        if (goneOut(answered)) {
            completeSent(*answered.report);
        } else if (m_wireForTesting || m_winsock->State() == SocketControl::sckConnected) {
            // Told once the kernel has taken the end too.
            m_endUnsent = answered;
        } else {
            TransferReport report = *answered.report;
            report.outcome = TransferReport::Outcome::Lost;
            report.reason = QStringLiteral("the end was not sent");
            emit transferEnded(report);
        }
        return;
    }
    case Kind::Offer:
        if (!answerable(answered)) {
            m_awaited.prepend(answered);
            faultSending(QStringLiteral("accepted an offer that had not reached it"));
            return;
        }
        acceptOffer();
        return;
    case Kind::Chunk:
        if (!answerable(answered)) {
            m_awaited.prepend(answered);
            faultSending(QStringLiteral("answered a chunk that had not reached it"));
            return;
        }
        sendNextChunk();
        return;
    }
}

void Session::acceptOffer()
{
    m_out->digest.reset();
    m_transferStartedAt = now();
    setSendPhase(SendPhase::Sending);
    emit progressChanged(0, m_out->strSendSize);
    m_out->readAhead();
    sendNextChunk();
}

void Session::completeSent(TransferReport report)
{
    report.outcome = TransferReport::Outcome::Completed;
    emit transferEnded(report);
}

void Session::faultSending(const QString &what)
{
    // The peer's answers no longer match what we sent: whatever it holds is not
    // known, so the transfer ends here, with the end text.
    const QString name = m_out->name;
    const QString why = QStringLiteral("%1 %2").arg(peerName(), what);
    const TransferReport report = sentReport(TransferReport::Outcome::Failed, why);
    if (m_sendPhase == SendPhase::Sending)
        send(Wire::kStop);
    m_awaited.clear();
    endSending();
    emit notice(QStringLiteral("The transfer of %1 ended: %2, against the protocol.").arg(name, why));
    emit transferEnded(report);
}

void Session::sendNextChunk()
{
    if (!m_out->aheadFailure().isEmpty()) {
        // Never filler bytes: the receiver sees the end and a short file.
        const QString why = m_out->aheadFailure();
        send(Wire::kStop);
        const QString what = sentSoFar();
        const TransferReport report = sentReport(TransferReport::Outcome::Failed, why);
        endSending();
        emit transferEnded(report);
        m_questions.inform(QStringLiteral("%1 could not be read to its end (%2); %3.").arg(report.fileName, why, what),
                           kSendTitle);
        return;
    }
    const qint64 length = m_out->aheadLength();
    m_out->bytesRead += length;
    countBytes(length);
    await(AwaitedAnswer::Kind::Chunk, length);
    send(m_out->strChunk);
    if (length == Wire::kChunkSize)
        m_winsock->ExpectAnswer();
    // The digest and the bar while the chunk travels. Until the peer has taken the
    // chunk, a refusal leaves it out again (hexWithoutLast).
    m_out->digest.add(QByteArrayView(m_out->strChunk).sliced(Wire::kTagLength));
    if (length < Wire::kChunkSize) {
        finishSending();
        return;
    }
    emit progressChanged(m_out->bytesRead, m_out->strSendSize);
    // While the chunk travels and the peer writes it.
    m_out->readAhead();
}

void Session::finishSending()
{
    // The report waits for the last chunk's answer; a refusal of it says so there.
    AwaitedAnswer &last = m_awaited.last();
    last.kind = AwaitedAnswer::Kind::LastChunk;
    last.length = 0; // counted as sent: the peer writes it before it reads the end
    last.report = sentReport(TransferReport::Outcome::Completed);
    send(Wire::kStop);
    endSending();
}

void Session::endSending()
{
    if (m_out)
        m_out->close();
    setSendPhase(SendPhase::Idle);
    emit progressChanged(0, 0);
}

QString Session::sentSoFar() const
{
    return Units::partOf(m_out->bytesRead, m_out->strSendSize, "sent");
}

void Session::decline()
{
    using Kind = AwaitedAnswer::Kind;
    if (m_awaited.isEmpty())
        return; // no offer of ours is waiting
    const AwaitedAnswer answered = m_awaited.takeFirst();
    switch (answered.kind) {
    case Kind::LastChunk: {
        // In place of the last chunk's answer: the peer could not write the end.
        TransferReport report = *answered.report;
        report.outcome = TransferReport::Outcome::Failed;
        report.reason = QStringLiteral("%1 could not save the end").arg(peerName());
        emit transferEnded(report);
        m_questions.inform(QStringLiteral("%1 could not save the end of %2; the file is incomplete there.")
                                   .arg(peerName(), answered.name),
                           kCanceledTitle);
        return;
    }
    case Kind::StoppedChunk:
        return;
    case Kind::WithdrawnOffer:
        answerWithdrawn(answered, false);
        return;
    case Kind::Offer:
        endSending();
        if (!answered.crossedBy.isEmpty()) {
            emit transferEnded(sentReport(TransferReport::Outcome::Declined,
                                          QStringLiteral("it crossed %1's offer").arg(peerName())));
            m_questions.inform(QStringLiteral("Your offer of [%1] crossed %2's offer of [%3]: neither file is sent. "
                                              "Offer it again when you like.")
                                       .arg(answered.name, peerName(), answered.crossedBy),
                               kCanceledTitle);
            return;
        }
        emit transferEnded(sentReport(TransferReport::Outcome::Declined));
        m_questions.inform(m_strNick + QStringLiteral(" declined your file transfer request."), kCanceledTitle);
        return;
    case Kind::Chunk: {
        // The receiver stopped the transfer, for instance because it cannot write;
        // the chunk it refused is not counted.
        m_awaited.append(answered); // for the report, which leaves it out
        const TransferReport report =
                sentReport(TransferReport::Outcome::Stopped, QStringLiteral("%1 stopped it").arg(peerName()));
        m_awaited.removeLast();
        const QString what = Units::partOf(report.bytes, m_out->strSendSize, "sent");
        endSending();
        emit notice(QStringLiteral("%1 stopped the transfer of %2: %3.").arg(peerName(), answered.name, what));
        emit transferEnded(report);
        m_questions.inform(QStringLiteral("%1 stopped the transfer of %2; %3.").arg(peerName(), answered.name, what),
                           kCanceledTitle);
        return;
    }
    }
}

void Session::stopSending()
{
    // In place of the next chunk; the answer to the one on its way is still to come.
    send(Wire::kStop);
    const QString what = sentSoFar();
    // The peer writes the chunk on its way before it reads the end.
    if (AwaitedAnswer *inFlight = awaitedLast(AwaitedAnswer::Kind::Chunk))
        inFlight->kind = AwaitedAnswer::Kind::StoppedChunk;
    const TransferReport report = sentReport(TransferReport::Outcome::Stopped, QStringLiteral("stopped by you"));
    endSending();
    emit notice(QStringLiteral("You stopped sending %1: %2.").arg(report.fileName, what));
    emit transferEnded(report);
}

void Session::withdrawOffer()
{
    // Nothing goes to the peer; its question stays open until its user answers.
    if (AwaitedAnswer *offer = awaitedLast(AwaitedAnswer::Kind::Offer))
        offer->kind = AwaitedAnswer::Kind::WithdrawnOffer;
    const TransferReport report =
            sentReport(TransferReport::Outcome::Declined, QStringLiteral("you withdrew the offer"));
    endSending();
    emit notice(QStringLiteral("You withdrew the offer of %1. Should %2 still accept it, the transfer ends at once, "
                               "before any byte.")
                        .arg(report.fileName, peerName()));
    emit transferEnded(report);
}

void Session::answerWithdrawn(const AwaitedAnswer &answer, bool accepted)
{
    if (accepted) {
        // The end at once: the peer closes its file with no byte in it.
        send(Wire::kStop);
        emit notice(QStringLiteral("%1 accepted your withdrawn offer of %2; it was ended at once, with no byte sent.")
                            .arg(peerName(), answer.name));
    } else {
        emit notice(QStringLiteral("%1 declined your withdrawn offer of %2.").arg(peerName(), answer.name));
    }
    emit phaseChanged(); // a new offer may go now
}

bool Session::busyWithTransfer() const
{
    return m_sendPhase != SendPhase::Idle || m_receivePhase != ReceivePhase::Idle;
}
