/*
 * Turns the data of a drop into either one path to send or a sentence saying why it is refused.
 * The checks run from the number of items to the kind of URL to the file itself, and the first
 * that fails decides the refusal.
 */
#include "FileDrop.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

bool FileDrop::carriesFiles(const QMimeData *mime)
{
    return mime && mime->hasUrls();
}

FileDrop FileDrop::judge(const QMimeData *mime)
{
    // Null data and data without URLs both become an empty list, so they share one refusal.
    const QList<QUrl> urls = carriesFiles(mime) ? mime->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return {QString(), QStringLiteral("Nothing to send was dropped.")};
    // One transfer carries one file.
    if (urls.size() > 1)
        return {QString(), QStringLiteral("Not taken: %1 items were dropped; one file at a time can be sent.").arg(urls.size())};
    const QUrl &url = urls.first();
    if (!url.isLocalFile())
        return {QString(), QStringLiteral("Not taken: %1 is not a file on this machine.").arg(url.toDisplayString())};
    const QFileInfo info(url.toLocalFile());
    const QString shown = QDir::toNativeSeparators(info.filePath());
    if (info.isDir())
        return {QString(), QStringLiteral("Not taken: %1 is a folder; one file at a time can be sent.").arg(shown)};
    if (!info.exists())
        return {QString(), QStringLiteral("Not taken: %1 does not exist.").arg(shown)};
    return {shown, QString()};
}
