/*
 * Judges a drop as a whole: the first URL that is not local or does not exist refuses it all, so
 * of three files with the second missing, none is sent.
 */
#include "FileDrop.h"

#include "core/Words.h"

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
    const QList<QUrl> urls = carriesFiles(mime) ? mime->urls() : QList<QUrl>();
    // A null mime arrives here too, as an empty list.
    if (urls.isEmpty())
        return {{}, Words::nothingDropped()};
    // Files and folders go as a list, in turn; all of them must be here.
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            return {{}, Words::dropNotLocal(url.toDisplayString())};
        const QFileInfo info(url.toLocalFile());
        const QString shown = QDir::toNativeSeparators(info.filePath());
        if (!info.exists())
            return {{}, Words::dropMissing(shown)};
        paths << shown;
    }
    return {paths, QString()};
}
