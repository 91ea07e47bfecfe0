#include "ScriptedDialogs.h"

Dialogs::Answer ScriptedDialogs::ask(QWidget *, const QString &text, const QString &title)
{
    shown.append({Kind::Ask, text, title});
    if (whileAsking)
        whileAsking();
    return answers.isEmpty() ? No : answers.takeFirst();
}

Dialogs::Answer ScriptedDialogs::askWithCheck(QWidget *parent, const QString &text, const QString &title,
                                              const QString &checkText, bool *checked)
{
    checkTexts.append(checkText);
    *checked = checks.isEmpty() ? false : checks.takeFirst();
    return ask(parent, text, title);
}

QStringList ScriptedDialogs::openFiles(QWidget *parent, const QString &startName, const QString &filter)
{
    if (files) {
        shown.append({Kind::Open, startName, filter});
        return files->openFiles(parent, startName, filter);
    }
    if (openLists.isEmpty())
        return Dialogs::openFiles(parent, startName, filter);
    shown.append({Kind::Open, startName, filter});
    return openLists.takeFirst();
}

void ScriptedDialogs::inform(QWidget *, const QString &text, const QString &title)
{
    shown.append({Kind::Inform, text, title});
}

QString ScriptedDialogs::openFile(QWidget *, const QString &startName, const QString &filter)
{
    shown.append({Kind::Open, startName, filter});
    return openPaths.isEmpty() ? QString() : openPaths.takeFirst();
}

QString ScriptedDialogs::saveFile(QWidget *parent, const QString &startName, const QString &filter)
{
    shown.append({Kind::Save, startName, filter});
    if (files)
        return files->saveFile(parent, startName, filter);
    if (whileSaving)
        whileSaving();
    return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
}

bool ScriptedDialogs::openFolder(const QString &folder)
{
    shown.append({Kind::Folder, folder, QString()});
    return folderOpens;
}

int ScriptedDialogs::count(Kind kind) const
{
    int n = 0;
    for (const Shown &s : shown)
        n += s.kind == kind;
    return n;
}

QString ScriptedDialogs::lastText(Kind kind) const
{
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if (it->kind == kind)
            return it->text;
    }
    return QString();
}

QString ScriptedDialogs::lastTitle(Kind kind) const
{
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if (it->kind == kind)
            return it->title;
    }
    return QString();
}

Dialogs::Answer ScriptedDialogs::askAdmission(QWidget *, const QString &text, const QString &title, int seconds)
{
    Q_UNUSED(title);
    admissionTexts << text;
    admissionSeconds = seconds;
    if (whileAdmitting)
        whileAdmitting();
    return admissions.isEmpty() ? Yes : admissions.takeFirst();
}
