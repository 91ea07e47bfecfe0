#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The modal questions, notices and file dialogs the windows use: real Qt dialogs in
// the program, a scripted stand-in in tests. Every text is shown as plain text.
class Dialogs
{
public:
    enum Answer { Yes = 6, No = 7 };

    virtual ~Dialogs() = default;

    // A Yes/No question, Yes the default button, no icon.
    virtual Answer ask(QWidget *parent, const QString &text, const QString &title) = 0;
    // The same with a check box under the text; *checked tells whether it was ticked.
    virtual Answer askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                                bool *checked);
    // An information icon and an OK button.
    virtual void inform(QWidget *parent, const QString &text, const QString &title) = 0;
    // The path of an existing file, or empty when cancelled.
    virtual QString openFile(QWidget *parent, const QString &startName, const QString &filter) = 0;
    // Several existing files at once; empty when cancelled.
    virtual QStringList openFiles(QWidget *parent, const QString &startName, const QString &filter);
    // The path to save to, or empty when cancelled; asks before an existing file is replaced.
    virtual QString saveFile(QWidget *parent, const QString &startName, const QString &filter) = 0;
    // Shows the folder in the platform's file manager; false when there is no
    // program here to open it with.
    virtual bool openFolder(const QString &folder);
    // Whether to let a peer in: Accept and Decline, Decline the default; after
    // seconds without an answer, Decline. Yes is Accept. By default a plain ask().
    virtual Answer askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds);
};

// Turns a "description|pattern|description|pattern" filter into Qt's ";;" form.
QString qtFileFilter(const QString &pipeFilter);
