#pragma once

#include "core/Questions.h"
#include "desktop/Dialogs.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class Session;

// Asks the user the session's questions (take the offer? save where?) in the
// dialogs, and hands the answers back to the session; a question that became void
// takes its box with it.
class PeerQuestions
{
public:
    explicit PeerQuestions(Dialogs &dialogs);

    // The questions of this session from now on; the open one of the last goes.
    void attach(Session *session);
    // The boxes stand over this window.
    void setBoxParent(QWidget *parent) { m_boxParent = parent; }
    // The file the last save question chose, until forgotten.
    QString savingTo() const { return m_savingTo; }
    void forgetSavingTo() { m_savingTo.clear(); }

private:
    void askAboutOffer(const OfferQuestion &question);
    void askWhereToSave(const SaveQuestion &question);
    void dropQuestion(quint64 id);

    Dialogs &m_dialogs;
    QObject m_context; // the connections to the session end with these questions
    QPointer<QWidget> m_boxParent;
    QPointer<Session> m_session;
    quint64 m_question = 0; // the session's open question, and its box
    Dialogs::Open m_questionBox;
    QString m_saveFolder; // where the save dialog opens: the folder last saved to
    QString m_savingTo;
};
