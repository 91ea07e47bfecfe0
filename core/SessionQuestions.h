#pragma once

#include <QString>

// What a session must ask its user or tell them in a box: real dialogs in the
// program, a scripted stand-in in tests. Each call is modal: it returns once the
// user has answered, and the connection's events go on while it is open.
class SessionQuestions
{
public:
    virtual ~SessionQuestions() = default;

    // A Yes/No question; true for Yes.
    virtual bool ask(const QString &text, const QString &title) = 0;
    // The same with a check box under the text; *checked tells whether it was ticked.
    virtual bool askWithCheck(const QString &text, const QString &title, const QString &checkText, bool *checked)
    {
        Q_UNUSED(checkText);
        *checked = false;
        return ask(text, title);
    }
    // The path to save an offered file to, or empty when the user cancelled.
    virtual QString savePath(const QString &startName, const QString &filter) = 0;
    // A notice the user must acknowledge.
    virtual void inform(const QString &text, const QString &title) = 0;
};
