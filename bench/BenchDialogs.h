#pragma once

#include "desktop/Dialogs.h"

#include <QString>

#include <functional>

// The dialogs as the benchmark's user answers them: every offer is accepted (or,
// for the waiting figure, answered only after a while) and saved to a given path.
class BenchDialogs : public Dialogs
{
public:
    QString savePath;   // where the next accepted file goes
    int askDelayMs = 0; // the question stays open this long, events running
    Answer answer = Yes;

    std::function<void()> onAccepted;                               // the save path was handed out
    std::function<void(const QString &, const QString &)> onInform; // text, title

    Answer ask(QWidget *parent, const QString &text, const QString &title) override;
    void inform(QWidget *parent, const QString &text, const QString &title) override;
    QString openFile(QWidget *parent, const QString &startName, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &startName, const QString &filter) override;
};
