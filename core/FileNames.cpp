#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTextBoundaryFinder>

namespace FileNames {

namespace {
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link is taken too
}

// An extension worth keeping when a name is cut: short, after a dot that does not begin the name.
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || dot == fileName.size() - 1 || fileName.size() - dot - 1 > 16)
        return QString();
    return fileName.mid(dot + 1);
}

// The last number freeName() gave out for a path. Bounded: a peer offering ever new
// names must not grow it without end; forgetting costs only a longer search once.
QMutex g_numbersLock;
QHash<QString, int> g_lastNumbers;
constexpr qsizetype kRememberedNames = 4096;
} // namespace

qsizetype nameBytes(const QString &fileName)
{
    return QFile::encodeName(fileName).size();
}

QString fitted(const QString &fileName, qsizetype maxBytes)
{
    if (nameBytes(fileName) <= maxBytes)
        return fileName;
    QString tail = extensionOf(fileName);
    if (!tail.isEmpty())
        tail.prepend(u'.');
    // An extension that leaves no room for the name is cut like the rest.
    if (nameBytes(tail) * 2 > maxBytes)
        tail.clear();
    const QString base = fileName.left(fileName.size() - tail.size());
    const qsizetype budget = maxBytes - nameBytes(tail);
    // Whole characters as the reader sees them: a letter keeps its accents, a pair of
    // surrogates stays together.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, base);
    qsizetype keep = 0;
    qsizetype bytes = 0;
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        bytes += nameBytes(base.mid(keep, at - keep));
        if (bytes > budget)
            break;
        keep = at;
    }
    // One character longer than the budget (a letter under hundreds of marks): cut
    // between code points then, never inside a surrogate pair.
    if (keep == 0) {
        bytes = 0;
        for (qsizetype at = 0; at < base.size();) {
            const qsizetype length = base.at(at).isHighSurrogate() && at + 1 < base.size() ? 2 : 1;
            bytes += nameBytes(base.mid(at, length));
            if (bytes > budget)
                break;
            at += length;
            keep = at;
        }
    }
    // A cut that ends in dots or blanks would hide the type, as in the offered names.
    while (keep > 0 && (base.at(keep - 1) == u'.' || base.at(keep - 1).isSpace()))
        --keep;
    return base.left(keep) + tail;
}

QString freeName(const QString &path)
{
    return freeName(path, [](const QString &) { return false; });
}

QString freeName(const QString &path, const std::function<bool(const QString &)> &held)
{
    const auto inUse = [&held](const QString &candidate) { return held(candidate) || taken(candidate); };
    const QFileInfo info(path);
    const QString fileName = fitted(info.fileName());
    const QDir folder = info.dir();
    QString first = fileName == info.fileName() ? path : folder.filePath(fileName);
    if (!inUse(first))
        return first;
    const QString suffix = QFileInfo(fileName).suffix();
    QString base = fileName;
    if (!suffix.isEmpty() && base.size() > suffix.size() + 1)
        base.chop(suffix.size() + 1);
    const QString tail = base == fileName ? QString() : u'.' + suffix;

    const QMutexLocker lock(&g_numbersLock);
    // From the last number given out: a file saved since takes it, one never
    // created leaves it free for this call.
    for (int n = qMax(2, g_lastNumbers.value(first));; ++n) {
        const QString number = QStringLiteral(" (%1)").arg(n) + tail;
        QString candidate = folder.filePath(fitted(base, kMaxNameBytes - nameBytes(number)) + number);
        if (!inUse(candidate)) {
            if (g_lastNumbers.size() >= kRememberedNames && !g_lastNumbers.contains(first))
                g_lastNumbers.clear();
            g_lastNumbers.insert(first, n);
            return candidate;
        }
    }
}

SaveTarget saveTarget(const QString &path, bool proposed)
{
    const QFileInfo entry(path);
    if (entry.isSymLink())
        return !proposed && entry.isDir() ? SaveTarget::Folder : SaveTarget::InUse;
    if (entry.isDir())
        return SaveTarget::Folder;
    return entry.exists() ? SaveTarget::InUse : SaveTarget::Free;
}

} // namespace FileNames

QString NamesInFlight::key(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString NamesInFlight::freeName(const QString &path) const
{
    return FileNames::freeName(path, [this](const QString &candidate) { return holds(candidate); });
}

QString NamesInFlight::claim(const QString &path)
{
    QString name = freeName(path);
    m_held.insert(key(name));
    return name;
}

void NamesInFlight::release(const QString &path)
{
    m_held.remove(key(path));
}

bool NamesInFlight::holds(const QString &path) const
{
    return m_held.contains(key(path));
}
