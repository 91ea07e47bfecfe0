#pragma once

#include "desktop/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The dialogs as a test scripts them: answers are taken from queues, and every
// dialog that would have been shown is recorded.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Ask, Inform, Open, Save, Folder };
    struct Shown
    {
        Kind kind;
        QString text;  // question or notice; the start name for the file dialogs
        QString title; // title; the filter for the file dialogs
    };

    QList<Shown> shown;
    QList<Answer> answers;        // for ask(); No when the queue is empty
    QStringList openPaths;        // for openFile(); "" (cancel) when empty
    QStringList savePaths;        // for saveFile(); "" (cancel) when empty
    QList<QStringList> openLists; // for openFiles(); openPaths' next one when empty
    QList<bool> checks;           // the check box of askWithCheck(); unticked when empty
    QStringList checkTexts;       // the check box texts shown, one per askWithCheck()
    QList<Answer> admissions;     // for askAdmission(); Accept when empty
    QStringList admissionTexts;   // the admission questions asked, apart from shown
    int admissionSeconds = 0;     // the time limit the last admission question had

    // When set, the file dialogs are this one's (the real ones), still recorded.
    Dialogs *files = nullptr;

    // Runs while the "modal" is open, as events would during a real one.
    std::function<void()> whileAsking;
    std::function<void()> whileSaving;
    std::function<void()> whileAdmitting;

    Answer ask(QWidget *parent, const QString &text, const QString &title) override;
    Answer askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                        bool *checked) override;
    void inform(QWidget *parent, const QString &text, const QString &title) override;
    QStringList openFiles(QWidget *parent, const QString &startName, const QString &filter) override;
    QString openFile(QWidget *parent, const QString &startName, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &startName, const QString &filter) override;
    bool openFolder(const QString &folder) override; // recorded as Folder, nothing opens
    bool folderOpens = true;                         // what openFolder() answers
    Answer askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds) override;

    int count(Kind kind) const;
    QString lastText(Kind kind) const;
    QString lastTitle(Kind kind) const;
};
