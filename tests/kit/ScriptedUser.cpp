/*
 * Records a session's signals and answers its questions by id. opened() stores the id in m_open,
 * where 0 means no question, and the answering mode decides when answerOpen() takes from the
 * queues and calls the session back. A void signal for the open id clears it, so no answer
 * follows.
 */
#include "ScriptedUser.h"

#include "core/Session.h"
#include "core/Words.h"

#include <QPointer>
#include <QTimer>

ScriptedUser::ScriptedUser(Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    connect(&session, &Session::offerArrived, this, [this](const OfferQuestion &question) {
        shown.append({Kind::Ask, Words::offerQuestion(question.peerNick, question.fileName, question.size),
                      Words::offerTitle()});
        opened(Kind::Ask, question.id);
    });
    connect(&session, &Session::saveTargetWanted, this, [this](const SaveQuestion &question) {
        shown.append({Kind::Save, question.fileName, question.filter});
        opened(Kind::Save, question.id);
    });
    connect(&session, &Session::alert, this, [this](const QString &text, const QString &title) {
        shown.append({Kind::Inform, text, title});
    });
    connect(&session, &Session::questionVoid, this, [this](quint64 id) {
        if (id == m_open) {
            m_open = 0;
            ++voided;
        }
    });
}

void ScriptedUser::opened(Kind kind, quint64 id)
{
    m_open = id;
    m_openKind = kind;
    switch (answering) {
    case Answering::AtOnce:
        answerOpen();
        break;
    case Answering::Later:
        QTimer::singleShot(0, this, [this, id] {
            // The question may have been answered, voided or replaced before the loop turned; the
            // id tells.
            if (m_open == id)
                answerOpen();
        });
        break;
    case Answering::WhenTold:
        break;
    }
}

void ScriptedUser::answerOpen()
{
    const quint64 id = m_open;
    if (id == 0)
        return;
    QPointer<ScriptedUser> self(this);
    if (m_openKind == Kind::Ask) {
        if (whileAsking)
            whileAsking();
        // The hook can run arbitrary test code, which may delete this object or void the question,
        // so both are checked before a queue is touched.
        if (!self || m_open != id)
            return;
        // Cleared before the call: if the session asks again from inside it, opened() sets a new
        // id that clearing afterwards would wipe out.
        m_open = 0;
        const bool yes = answers.isEmpty() ? false : answers.takeFirst();
        const bool checked = checks.isEmpty() ? false : checks.takeFirst();
        m_session.answerOffer(id, yes, checked);
        return;
    }
    if (whileSaving)
        whileSaving();
    if (!self || m_open != id)
        return;
    m_open = 0;
    m_session.chooseSaveTarget(id, savePaths.isEmpty() ? QString() : savePaths.takeFirst());
}

int ScriptedUser::count(Kind kind) const
{
    int n = 0;
    for (const Shown &s : shown)
        n += s.kind == kind;
    return n;
}

QString ScriptedUser::lastText(Kind kind) const
{
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (shown[i].kind == kind)
            return shown[i].text;
    }
    return QString();
}
