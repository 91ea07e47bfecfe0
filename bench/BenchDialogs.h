#pragma once

#include "desktop/Dialogs.h"

#include <QObject>
#include <QString>

#include <functional>

// The dialogs as the benchmark's user answers them: every client is let in, every
// offer is accepted (or, for the waiting figure, answered only after a while) and
// saved to a given path. Each box replies from the event loop, as a real one does.
class BenchDialogs : public Dialogs
{
public:
    QString savePath;   // where the next accepted file goes
    int askDelayMs = 0; // the question stays open this long, events running
    Answer answer = Yes;
    int admitDelayMs = 0; // the admission question stays open this long
    Answer admission = Yes;

    std::function<void()> onAccepted;                               // the save path was handed out
    std::function<void(const QString &, const QString &)> onInform; // text, title

    Open ask(QWidget *parent, const QString &text, const QString &title, Reply reply) override;
    Open askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                      CheckedReply reply) override;
    Open askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds, bool alongside,
                      Reply reply) override;
    Open askToClose(QWidget *parent, const QString &text, const QString &title, Reply reply) override;
    Open inform(QWidget *parent, const QString &text, const QString &title) override;
    Open openFiles(QWidget *parent, const QString &startName, const QString &filter, PathsReply reply) override;
    Open saveFile(QWidget *parent, const QString &startName, const QString &filter, PathReply reply) override;
    // Nothing opens in a benchmark.
    void openFolder(const QString &, FailedReply) override { }

private:
    // A box that replies after delayMs, unless it is dismissed or its window goes.
    Open replyLater(QWidget *parent, int delayMs, std::function<void()> reply);
    // The answer to the offer question, once: the next question is answered Yes.
    Answer takeAnswer();

    QObject m_owner; // of the boxes that have no window
};
