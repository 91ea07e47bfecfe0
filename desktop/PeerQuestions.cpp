/*
 * Puts a session's two questions, whether to take an offer and where to save it, to the user as
 * dialog boxes and returns each answer under the question's id. One question is open at a time, so
 * a new one first dismisses the box before it. Answers arrive later through callbacks, which do
 * nothing once the session that asked is gone.
 */
#include "PeerQuestions.h"

#include "core/FileNames.h"
#include "core/Session.h"
#include "core/Words.h"
#include "desktop/Remembered.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

PeerQuestions::PeerQuestions(Dialogs &dialogs)
    : m_dialogs(dialogs)
{ }

void PeerQuestions::attach(Session *session)
{
    // All three connections have m_context as receiver, so this one call cuts them and a session
    // attached twice is not heard twice.
    if (m_session)
        m_session->disconnect(&m_context);
    dropQuestion(m_question);
    m_session = session;
    QObject::connect(session, &Session::offerArrived, &m_context,
                     [this](const OfferQuestion &question) { askAboutOffer(question); });
    QObject::connect(session, &Session::saveTargetWanted, &m_context,
                     [this](const SaveQuestion &question) { askWhereToSave(question); });
    QObject::connect(session, &Session::questionVoid, &m_context, [this](quint64 id) { dropQuestion(id); });
}

void PeerQuestions::askAboutOffer(const OfferQuestion &question)
{
    dropQuestion(m_question);
    m_question = question.id;
    // The callback keeps its own guarded pointer, so the answer reaches the session that asked
    // even if m_session has changed by then.
    QPointer<Session> session = m_session;
    // The size helps the user decide; the check is there when the answer may take the next files too.
    const QString text = Words::offerQuestion(question.peerNick, question.fileName, question.size);
    const QString check = question.offersSameFolder ? Words::saveWithoutAskingCheck(question.peerName) : QString();
    m_questionBox = m_dialogs.askWithCheck(m_boxParent, text, Words::offerTitle(), check,
                                           [this, session, id = question.id](Dialogs::Answer answer, bool checked) {
                                               if (!session)
                                                   return;
                                               // Cleared before the answer goes out, and only if
                                               // still this question: when 5 has replaced 4, a late
                                               // answer to 4 leaves 5 open.
                                               if (m_question == id)
                                                   m_question = 0;
                                               session->answerOffer(id, answer == Dialogs::Yes, checked);
                                           });
}

void PeerQuestions::askWhereToSave(const SaveQuestion &question)
{
    dropQuestion(m_question);
    m_question = question.id;
    // Where the last file went, in this run or an earlier one; else the user's
    // download folder.
    QString folder = m_saveFolder;
    if (folder.isEmpty())
        folder = Remembered::folder(Remembered::kSaveFolder);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // With no folder remembered and no download folder on disk, the dialog opens in the home
        // folder.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    // The proposed name fits the file system, counted in bytes as it stores them.
    const QString proposed = QDir(folder).filePath(FileNames::fitted(question.fileName));
    QPointer<Session> session = m_session;
    m_questionBox = m_dialogs.saveFile(m_boxParent, proposed, question.filter,
                                       [this, session, id = question.id](const QString &path) {
                                           if (!session)
                                               return;
                                           if (m_question == id)
                                               m_question = 0;
                                           // An empty path keeps the remembered folder but still
                                           // goes to the session as the answer.
                                           if (!path.isEmpty()) {
                                               m_saveFolder = QFileInfo(path).absolutePath();
                                               Remembered::keep(Remembered::kSaveFolder, m_saveFolder);
                                           }
                                           // Set before the session hears the path, so whatever
                                           // runs inside that call already reads the new
                                           // savingTo().
                                           m_savingTo = path;
                                           session->chooseSaveTarget(id, path);
                                       });
}

void PeerQuestions::dropQuestion(quint64 id)
{
    // Zero means no open question; a void for an id already replaced must not close the newer box.
    if (id == 0 || id != m_question)
        return;
    m_question = 0;
    Dialogs::dismiss(m_questionBox);
}
