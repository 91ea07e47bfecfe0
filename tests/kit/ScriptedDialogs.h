#pragma once

#include "desktop/Dialogs.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The dialogs as a test scripts them: every dialog that would have been shown is
// recorded, and each is answered from its queue on the next turn of the event
// loop, as a user would answer a box, unless the test keeps the boxes open and
// answers them itself.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Ask, Inform, Open, Save, Folder, Admission, Close };
    struct Shown
    {
        Kind kind;
        QString text;  // question or notice; the start name for the file dialogs
        QString title; // title; the filter for the file dialogs
    };

    QList<Shown> shown;
    QList<Answer> answers;        // for ask() and askWithCheck(); No when the queue is empty
    QStringList openPaths;        // for openFiles(), one file each; "" (cancel) when empty
    QStringList savePaths;        // for saveFile(); "" (cancel) when empty
    QList<QStringList> openLists; // for openFiles(); openPaths' next one when empty
    QList<bool> checks;           // the check box of askWithCheck(); unticked when empty
    QStringList checkTexts;       // the check box texts shown, one per askWithCheck()
    QList<Answer> admissions;     // for askAdmission(); Accept when empty
    QStringList admissionTexts;   // the admission questions asked, apart from shown
    int admissionSeconds = 0;     // the time limit the last admission question had
    QList<Answer> closeAnswers;   // for askToClose(); Keep (No) when empty

    // The replies given, one entry per reply, in order: a box replies at most once.
    QList<Kind> replied;

    // When set, the file dialogs are this one's (the real ones), still recorded.
    Dialogs *files = nullptr;
    // When set, every box is this one's (the real ones): still recorded, their
    // replies counted in replied.
    Dialogs *boxes = nullptr;
    // While set, new boxes stay open until answerOpen() or the box is dismissed.
    bool keepOpen = false;

    // Run while the box is open, before its answer, as events would.
    std::function<void()> whileAsking;
    std::function<void()> whileSaving;
    std::function<void()> whileAdmitting;

    Open ask(QWidget *parent, const QString &text, const QString &title, Reply reply) override;
    Open askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                      CheckedReply reply) override;
    Open askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds, bool alongside,
                      Reply reply) override;
    Open askToClose(QWidget *parent, const QString &text, const QString &title, Reply reply) override;
    Open inform(QWidget *parent, const QString &text, const QString &title) override;
    Open openFiles(QWidget *parent, const QString &startName, const QString &filter, PathsReply reply) override;
    Open saveFile(QWidget *parent, const QString &startName, const QString &filter, PathReply reply) override;
    void openFolder(const QString &folder, FailedReply failed) override; // recorded as Folder, nothing opens
    bool folderOpens = true; // else openFolder() fails, with folderFailure as the reason
    QString folderFailure;

    // Boxes open now (kept open, or not answered yet), oldest first.
    int openCount() const;
    // Answers the oldest open box from its queue now; false when none is open.
    bool answerOpen();

    int count(Kind kind) const;
    QString lastText(Kind kind) const;
    QString lastTitle(Kind kind) const;

private:
    struct Pending
    {
        Open box;
        std::function<void()> answer; // takes its answer from the queue, then replies
    };
    Open hold(QWidget *parent, std::function<void()> answer);
    template<typename Function>
    Function counted(Kind kind, Function reply);
    QList<Pending> m_open;
    QObject m_owner; // of the boxes that have no window
};
