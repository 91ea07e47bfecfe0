#pragma once

#include "core/AwaitedAnswer.h"
#include "core/FileList.h"
#include "core/TransferMachine.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class OutgoingTransfer;

// Our side of a file that goes to the peer: the offer and its answer, then one
// chunk per acknowledgement, the end, and the report. It owns the file being sent
// and what the peer still owes us, oldest first; nothing else changes them.
class Sender : public TransferMachine
{
    Q_OBJECT
public:
    enum class Phase { Idle, Offered, Sending };

    Sender(Channel &channel, Context context, QObject *parent = nullptr);
    ~Sender() override;

    Phase phase() const { return m_phase; }
    // Nothing of ours runs, and no withdrawn offer still waits for its answer.
    bool readyToOffer() const;
    // What the peer still owes us, oldest first.
    QList<AwaitedAnswer::Kind> awaitedAnswers() const;
    // The withdrawn offer whose answer is still to come, or empty.
    QString withdrawnUnanswered() const;
    qint64 offeredAt() const { return m_offeredAt; }
    // The file offered or being sent, as offered; empty when idle.
    QString fileName() const;

    enum class Offered {
        Yes,
        Changed, // not the entry listed any more: skipped, with a notice
        No,      // it could not be offered: a box told why
    };
    // Offers the file at path under name (its own when empty); place says where it
    // stands in a list (", file 2 of 5,"), listed the entry the list chose.
    Offered offer(const QString &path, const QString &place = QString(), const QString &name = QString(),
                  const std::optional<FileList::Entry> &listed = std::nullopt);
    // The peer's answers: "OKOK" (either text) and "Nope".
    void acknowledge(QByteArrayView message);
    void decline();
    // The peer offered a file just as ours waits: its answer will be no.
    void crossedBy(const QString &theirOffer);
    // Our user's stop: the transfer ends, or the offer is withdrawn.
    void stop();
    // The connection ended (the peer left, or it broke); lost says how, for the reports.
    void peerLost(TransferReport::Ending ending, const QString &lost);
    // The session closes: the file goes, nothing more is said.
    void close();

private:
    void accepted();
    void sendNextChunk();
    void finish();
    void end();
    void fault(const QString &why);
    void complete(TransferReport report);
    void answerWithdrawn(const AwaitedAnswer &answer, bool accepted);
    void onWritten();
    void setPhase(Phase phase);
    void await(AwaitedAnswer::Kind kind, qint64 end, qint64 length = 0);
    AwaitedAnswer *awaitedLast(AwaitedAnswer::Kind kind);
    // Its reason the ending's own when none is given.
    TransferReport report(TransferReport::Ending ending, const QString &reason = QString());
    QString sentSoFar() const;

    Phase m_phase = Phase::Idle;
    std::unique_ptr<OutgoingTransfer> m_out;
    // Answers owed by the peer, in the order of the messages they answer.
    QList<AwaitedAnswer> m_awaited;
    // A last chunk answered before the end text had left our buffers: completed
    // once it has.
    std::optional<AwaitedAnswer> m_endUnsent;
    qint64 m_offeredAt = 0;
};
