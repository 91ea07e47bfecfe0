#pragma once

#include "core/Protocol.h"
#include "core/Questions.h"
#include "core/TransferMachine.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FreeSpace;
class IncomingTransfer;
class NamesInFlight;

// Our side of a file that comes from the peer: the offer, the user's answer and
// where to save it, then each chunk written and answered, the end, and the report.
// It owns the file being received; nothing else changes it. It never waits for
// its user: a question is a phase and a signal, and the answer an intent.
class Receiver : public TransferMachine
{
    Q_OBJECT
public:
    enum class Phase {
        Idle,
        Asking,    // the user is asked whether to take the offer
        Choosing,  // the user chooses where to save it (and whether to replace)
        Receiving, // the file is open and the chunks come
    };

    // nextQuestionId numbers the questions of the whole session.
    Receiver(Channel &channel, Context context, std::function<quint64()> nextQuestionId, QObject *parent = nullptr);
    ~Receiver() override;

    Phase phase() const { return m_phase; }
    // The payload length the next "File" message must have, or -1 when none is
    // expected (also the chunk a stopped receive refuses).
    qint64 expectedChunkLength() const;
    // The last chunk has come: only the end may follow.
    bool lastChunkIn() const { return m_lastChunkIn; }
    // A stopped receive still owes the peer the refusal of the chunk on its way.
    bool refusalPending() const { return m_refusedChunk.has_value(); }
    // The offer's name (made safe) and size.
    QString fileName() const;
    std::optional<qint64> size() const;
    // The open question's id, 0 when none is open.
    quint64 questionId() const { return m_question; }
    // Where the room on the disk is read; the file system's own when empty.
    void setFreeSpace(std::shared_ptr<const FreeSpace> space) { m_space = std::move(space); }
    // The names the program's receives hold; the files from now on claim theirs there.
    void setNamesInFlight(std::shared_ptr<NamesInFlight> names) { m_names = std::move(names); }

    // Takes the peer's offer; false when it was declined at once (told why).
    bool take(const Wire::Offer &offer);
    // Asks the user about the offer taken: offerArrived(). sameFolder: the answer
    // may also take the next files of the run without a question.
    void ask(bool sameFolder);
    // The user's answer; false when the question was void. Yes asks where to save
    // next: saveTargetWanted().
    bool answer(quint64 id, bool yes);
    // Saves into path (replace: a file there may be replaced once the new one is
    // whole). id is the save question's; 0 when nobody was asked. False when the
    // question was void.
    bool saveTo(quint64 id, const QString &path, bool replace);
    // Declines the offer taken, for why (nobody was asked).
    void decline(const QString &why, TransferReport::Ending ending);

    void chunk(QByteArrayView payload, qsizetype arrivalBytes);
    void end();
    // Our user's stop.
    void stop();
    // The refusal a stopped receive owes goes now, before the chunk on its way has
    // come: the connection closes here.
    void refuseOwedChunk();
    // The peer broke the protocol (why, a whole reason): the receive ends without an answer.
    void fault(const QString &why);
    // The connection ended (the peer left, or it broke); lost says how.
    void peerLost(TransferReport::Ending ending, const QString &lost);
    // The session closes here: a receive under way keeps its part.
    void close();

signals:
    void offerArrived(const OfferQuestion &question);
    void saveTargetWanted(const SaveQuestion &question);
    // The open question was answered elsewhere or can no longer be: the box goes.
    void questionVoid(quint64 id, const QString &why);

private:
    void setPhase(Phase phase);
    void voidQuestion(const QString &why);
    void failWriting(const QString &why);
    void endLost(TransferReport::Ending ending, const QString &lost);
    void stopReceiving();
    // Its reason the ending's own when none is given.
    void report(TransferReport::Ending ending, const QString &reason = QString());
    QString receivedSoFar() const;

    std::function<quint64()> m_nextQuestionId;
    std::shared_ptr<const FreeSpace> m_space;
    std::shared_ptr<NamesInFlight> m_names;
    Phase m_phase = Phase::Idle;
    std::unique_ptr<IncomingTransfer> m_in;
    quint64 m_question = 0;
    // After our stop, the chunk still on its way is refused: its length.
    std::optional<qint64> m_refusedChunk;
    bool m_lastChunkIn = false;
    QElapsedTimer m_linkCheck; // when the receive last looked for its file in a folder
};
