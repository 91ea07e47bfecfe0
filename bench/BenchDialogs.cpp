#include "BenchDialogs.h"

#include <QTimer>
#include <QWidget>

#include <utility>

Dialogs::Open BenchDialogs::replyLater(QWidget *parent, int delayMs, std::function<void()> reply)
{
    // As child of the window and context of the timer, the box cancels its own reply when either
    // of them is destroyed early.
    auto *box = new QObject(parent ? static_cast<QObject *>(parent) : &m_owner);
    QTimer::singleShot(delayMs, box, [box, reply = std::move(reply)] {
        const Open open(box);
        reply();
        delete open.data(); // unless the reply took its window with it
    });
    return Open(box);
}

// Runs when the reply is due, so answer may still change while the question is open. The reset
// comes before the reply, which can therefore set the next answer.
Dialogs::Answer BenchDialogs::takeAnswer()
{
    const Answer given = answer;
    answer = Yes;
    return given;
}

Dialogs::Open BenchDialogs::ask(QWidget *parent, const QString &, const QString &, Reply reply)
{
    // The user thinks for a while: the box stays open, the events run.
    const int delay = std::exchange(askDelayMs, 0);
    return replyLater(parent, delay, [this, reply = std::move(reply)] { reply(takeAnswer()); });
}

Dialogs::Open BenchDialogs::askWithCheck(QWidget *parent, const QString &, const QString &, const QString &,
                                         CheckedReply reply)
{
    const int delay = std::exchange(askDelayMs, 0);
    return replyLater(parent, delay, [this, reply = std::move(reply)] { reply(takeAnswer(), false); });
}

Dialogs::Open BenchDialogs::askAdmission(QWidget *parent, const QString &, const QString &, int, bool, Reply reply)
{
    const int delay = std::exchange(admitDelayMs, 0);
    const Answer given = std::exchange(admission, Yes);
    return replyLater(parent, delay, [given, reply = std::move(reply)] { reply(given); });
}

Dialogs::Open BenchDialogs::askToClose(QWidget *parent, const QString &, const QString &, Reply reply)
{
    // A run that is over stops what still runs.
    return replyLater(parent, 0, [reply = std::move(reply)] { reply(Yes); });
}

Dialogs::Open BenchDialogs::inform(QWidget *, const QString &text, const QString &title)
{
    if (onInform)
        onInform(text, title);
    return Open();
}

Dialogs::Open BenchDialogs::openFiles(QWidget *parent, const QString &, const QString &, PathsReply reply)
{
    return replyLater(parent, 0, [reply = std::move(reply)] { reply(QStringList()); });
}

Dialogs::Open BenchDialogs::saveFile(QWidget *parent, const QString &, const QString &, PathReply reply)
{
    // The path is read when the timer fires. An empty one is passed on without onAccepted;
    // otherwise the hook runs before the reply can start anything.
    return replyLater(parent, 0, [this, reply = std::move(reply)] {
        if (!savePath.isEmpty() && onAccepted)
            onAccepted();
        reply(savePath);
    });
}
