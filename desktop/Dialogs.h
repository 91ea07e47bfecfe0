#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The questions, notices and file dialogs the windows use: real Qt dialogs in the
// program, a scripted stand-in in tests. Every text is shown as plain text.
//
// None of them waits: each opens its box, window-modal to parent, and returns at
// once; the reply comes later, from the event loop, at most once. A box goes
// without a reply when its handle is dismissed (its question became void) or when
// parent goes.
class Dialogs
{
public:
    enum Answer { Yes = 6, No = 7 };
    using Reply = std::function<void(Answer answer)>;
    using CheckedReply = std::function<void(Answer answer, bool checked)>;
    using PathReply = std::function<void(const QString &path)>;
    using PathsReply = std::function<void(const QStringList &paths)>;
    // An open box; empty once it has gone.
    using Open = QPointer<QObject>;
    // Closes an open box without a reply.
    static void dismiss(Open &open);

    virtual ~Dialogs() = default;

    // A Yes/No question, Yes the default button, no icon.
    virtual Open ask(QWidget *parent, const QString &text, const QString &title, Reply reply) = 0;
    // The same with a check box under the text, whose state comes with the answer.
    virtual Open askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                              CheckedReply reply) = 0;
    // Whether to let a peer in: Accept and Decline, Decline the default; after
    // seconds without an answer, Decline. Yes is Accept. Over a window whose
    // conversation goes on (alongside), the box leaves that window free to use.
    virtual Open askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds, bool alongside,
                              Reply reply) = 0;
    // Whether to stop what runs and close: "Stop and close" (Yes) and "Keep the
    // transfer", the default.
    virtual Open askToClose(QWidget *parent, const QString &text, const QString &title, Reply reply) = 0;
    // An information icon and an OK button.
    virtual Open inform(QWidget *parent, const QString &text, const QString &title) = 0;
    // Existing files, several at once; an empty list when cancelled.
    virtual Open openFiles(QWidget *parent, const QString &startName, const QString &filter, PathsReply reply) = 0;
    // The path to save to, or empty when cancelled; asks before an existing file is
    // replaced. The proposed name is kept whatever characters it holds.
    virtual Open saveFile(QWidget *parent, const QString &startName, const QString &filter, PathReply reply) = 0;
    // Shows the folder in the platform's file manager. Where it cannot, failed
    // tells why, at once or later: empty when no program here opens folders.
    using FailedReply = std::function<void(const QString &why)>;
    virtual void openFolder(const QString &folder, FailedReply failed) = 0;
};

// Turns a "description|pattern|description|pattern" filter into Qt's ";;" form.
QString qtFileFilter(const QString &pipeFilter);
