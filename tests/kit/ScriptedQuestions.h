#pragma once

#include "core/SessionQuestions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A session's questions as a test scripts them: answers come from queues, and each
// question or notice that would have been shown is recorded.
class ScriptedQuestions : public SessionQuestions
{
public:
    enum class Kind { Ask, Save, Inform };
    struct Shown
    {
        Kind kind;
        QString text;  // question or notice; the start name for the save dialog
        QString title; // title; the filter for the save dialog
    };

    QList<Shown> shown;
    QList<bool> answers;   // for ask(); No when the queue is empty
    QStringList savePaths; // for savePath(); "" (cancel) when empty
    QList<bool> checks;    // the check box of askWithCheck(); unticked when empty

    // Run while the "modal" is open, as events would during a real one.
    std::function<void()> whileAsking;
    std::function<void()> whileSaving;
    std::function<void()> whileInforming;

    bool ask(const QString &text, const QString &title) override;
    bool askWithCheck(const QString &text, const QString &title, const QString &checkText, bool *checked) override;
    QString savePath(const QString &startName, const QString &filter) override;
    void inform(const QString &text, const QString &title) override;

    int count(Kind kind) const;
    QString lastText(Kind kind) const;
};
