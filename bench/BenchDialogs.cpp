#include "BenchDialogs.h"

#include <QEventLoop>
#include <QTimer>

Dialogs::Answer BenchDialogs::ask(QWidget *, const QString &, const QString &)
{
    if (askDelayMs > 0) {
        // A modal box runs the events while the user thinks.
        QEventLoop loop;
        QTimer::singleShot(askDelayMs, &loop, &QEventLoop::quit);
        loop.exec();
        askDelayMs = 0;
    }
    const Answer given = answer;
    answer = Yes;
    return given;
}

void BenchDialogs::inform(QWidget *, const QString &text, const QString &title)
{
    if (onInform)
        onInform(text, title);
}

QString BenchDialogs::openFile(QWidget *, const QString &, const QString &)
{
    return QString();
}

QString BenchDialogs::saveFile(QWidget *, const QString &, const QString &)
{
    if (!savePath.isEmpty() && onAccepted)
        onAccepted();
    return savePath;
}
