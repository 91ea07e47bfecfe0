/*
 * Answers a session's questions inside the call itself: each is logged in shown, its hook runs if
 * set, and the front of its queue is returned. Hooks run before answers and savePaths are read, so
 * they can still supply the answer.
 */
#include "ScriptedQuestions.h"

bool ScriptedQuestions::ask(const QString &text, const QString &title)
{
    shown.append({Kind::Ask, text, title});
    if (whileAsking)
        whileAsking();
    return answers.isEmpty() ? false : answers.takeFirst();
}

// The check is taken before ask() runs whileAsking, so what that hook adds to checks serves a
// later question.
bool ScriptedQuestions::askWithCheck(const QString &text, const QString &title, const QString &, bool *checked)
{
    *checked = checks.isEmpty() ? false : checks.takeFirst();
    return ask(text, title);
}

QString ScriptedQuestions::savePath(const QString &startName, const QString &filter)
{
    shown.append({Kind::Save, startName, filter});
    if (whileSaving)
        whileSaving();
    return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
}

void ScriptedQuestions::inform(const QString &text, const QString &title)
{
    shown.append({Kind::Inform, text, title});
    if (whileInforming)
        whileInforming();
}

int ScriptedQuestions::count(Kind kind) const
{
    int n = 0;
    for (const Shown &s : shown)
        n += s.kind == kind;
    return n;
}

QString ScriptedQuestions::lastText(Kind kind) const
{
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (shown[i].kind == kind)
            return shown[i].text;
    }
    return QString();
}
