#include "FileList.h"

#include <QDir>
#include <QFileInfo>

namespace FileList {

QStringList parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'"'))
        return trimmed.isEmpty() ? QStringList() : QStringList{text};
    // A name ends at the quote that a blank or the end follows, so a quote inside
    // a name survives.
    QStringList paths;
    qsizetype i = 0;
    while (i < trimmed.size()) {
        if (trimmed[i] == u' ') {
            ++i;
            continue;
        }
        if (trimmed[i] != u'"') {
            // An unquoted rest: one more name as it stands.
            paths << trimmed.mid(i).trimmed();
            break;
        }
        qsizetype end = i + 1;
        while (end < trimmed.size()
               && !(trimmed[end] == u'"' && (end + 1 == trimmed.size() || trimmed[end + 1] == u' ')))
            ++end;
        const QString name = trimmed.mid(i + 1, end - i - 1);
        if (!name.isEmpty())
            paths << name;
        i = end + 1;
    }
    return paths;
}

QString join(const QStringList &paths)
{
    if (paths.size() == 1)
        return paths.first();
    QStringList quoted;
    for (const QString &path : paths)
        quoted << u'"' + path + u'"';
    return quoted.join(u' ');
}

QStringList expand(const QStringList &paths, int *leftOut)
{
    QStringList files;
    int skipped = 0;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files << path;
            continue;
        }
        const QDir folder(path);
        const QFileInfoList entries =
                folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (entry.isFile() && !entry.isSymLink())
                files << entry.filePath();
            else
                ++skipped;
        }
    }
    if (leftOut)
        *leftOut = skipped;
    return files;
}

} // namespace FileList
