#pragma once

#include "core/Questions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Session;

// A session's user as a test scripts it: every question and alert is recorded,
// and each question is answered from its queue. Answers come on the next turn of
// the event loop, as from a box, or at once, inside the question's own signal, or
// only when the test says so.
class ScriptedUser : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Ask, Save, Inform };
    struct Shown
    {
        Kind kind;
        QString text;  // question or alert; the start name for the save question
        QString title; // title; the filter for the save question
    };
    enum class Answering { Later, AtOnce, WhenTold };

    explicit ScriptedUser(Session &session, QObject *parent = nullptr);

    QList<Shown> shown;
    QList<bool> answers;   // for the offer question; No when the queue is empty
    QStringList savePaths; // for the save question; "" (cancel) when empty
    QList<bool> checks;    // the offer question's check box; unticked when empty
    Answering answering = Answering::Later;
    // Run while a question is open, before its answer, as events would come
    // while a box is up.
    std::function<void()> whileAsking;
    std::function<void()> whileSaving;

    // The question that waits for its answer (Answering::WhenTold, or Later until
    // the loop turns), and what became of the last one.
    bool questionOpen() const { return m_open != 0; }
    // Answers the open question from the queues now.
    void answerOpen();
    // Questions that became void before their answer.
    int voided = 0;

    int count(Kind kind) const;
    QString lastText(Kind kind) const;

private:
    void opened(Kind kind, quint64 id);

    Session &m_session;
    quint64 m_open = 0;
    Kind m_openKind = Kind::Ask;
};
