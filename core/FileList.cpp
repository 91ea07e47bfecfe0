#include "FileList.h"

#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <QSet>

#include <sys/stat.h>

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

QString flattened(const QStringList &parts)
{
    return FileNames::fitted(parts.join(kPartSeparator));
}

QList<Offer> offers(const QStringList &paths, int *leftOut)
{
    QList<Offer> found;
    int skipped = 0;
    QSet<QPair<dev_t, ino_t>> visited;
    // A folder to read, and the parts of its path from the folder given.
    struct Pending
    {
        QString folder;
        QStringList parts;
    };
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            struct stat status;
            std::optional<Entry> listed;
            if (::stat(QFile::encodeName(path).constData(), &status) == 0)
                listed = Entry{status.st_dev, status.st_ino, false};
            found.append({path, info.fileName(), listed});
            continue;
        }
        // Depth first without recursion: a deep tree cannot exhaust the stack. The
        // folder's own files keep their names; the rest are named from there.
        QList<Pending> stack{{path, QStringList()}};
        while (!stack.isEmpty()) {
            const Pending next = stack.takeLast();
            struct stat status;
            if (::stat(QFile::encodeName(next.folder).constData(), &status) != 0
                || visited.contains({status.st_dev, status.st_ino}))
                continue;
            visited.insert({status.st_dev, status.st_ino});
            const QFileInfoList entries =
                    QDir(next.folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            QList<Pending> subFolders;
            for (const QFileInfo &entry : entries) {
                struct stat status;
                if (entry.isFile() && !entry.isSymLink()
                    && ::lstat(QFile::encodeName(entry.filePath()).constData(), &status) == 0
                    && S_ISREG(status.st_mode)) {
                    found.append({entry.filePath(), flattened(next.parts + QStringList{entry.fileName()}),
                                  Entry{status.st_dev, status.st_ino, true}});
                } else if (entry.isDir() && !entry.isSymLink()) {
                    subFolders.append({entry.filePath(), next.parts + QStringList{entry.fileName()}});
                } else {
                    ++skipped; // a link or a special file
                }
            }
            // Taken from the end: the first sub-folder goes on top.
            for (qsizetype i = subFolders.size() - 1; i >= 0; --i)
                stack.append(subFolders[i]);
        }
    }
    if (leftOut)
        *leftOut = skipped;
    return found;
}

} // namespace FileList
