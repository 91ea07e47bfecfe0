#include "FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace FileNames {

namespace {
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link is taken too
}
} // namespace

QString freeName(const QString &path)
{
    if (!taken(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString base = info.fileName();
    if (!suffix.isEmpty() && base.size() > suffix.size() + 1)
        base.chop(suffix.size() + 1);
    const QString tail = base == info.fileName() ? QString() : u'.' + suffix;
    const QDir folder = info.dir();
    for (int n = 2;; ++n) {
        QString candidate = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(tail));
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace FileNames
