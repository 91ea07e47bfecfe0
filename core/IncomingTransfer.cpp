#include "IncomingTransfer.h"

#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// Moves part to target without ever replacing what may have come there meanwhile.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // A file system without that: a second link, then the part's name goes.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

IncomingTransfer::~IncomingTransfer()
{
    abandon();
}

bool IncomingTransfer::create(const QString &target, bool replace, QString *why)
{
    const QFileInfo info(target);
    m_target = target;
    m_replace = replace;
    written = 0;
    digest.reset();
    // Unbuffered, so that a write that fails fails at its own chunk.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    // A link chosen as the target stands for the file it names.
    const QString resolved = info.isSymLink() ? info.symLinkTarget() : target;
    const QFileInfo real(resolved);
    m_direct = real.exists() && !real.isFile();
    if (m_direct) {
        m_file.setFileName(resolved);
        m_path = resolved;
        if (!m_file.open(mode)) {
            *why = m_file.errorString();
            m_path.clear();
            return false;
        }
        return true;
    }
    m_target = resolved;
    // Made new, never over anything that is there.
    const QString part = FileNames::freeName(resolved + QStringLiteral(".part"));
    m_file.setFileName(part);
    if (!m_file.open(mode | QIODevice::NewOnly)) {
        *why = m_file.errorString();
        return false;
    }
    m_path = part;
    return true;
}

bool IncomingTransfer::write(QByteArrayView bytes)
{
    // A write that stops part way tells no reason; the next one for the rest does.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = m_file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    written += done;
    return done == bytes.size();
}

bool IncomingTransfer::stillThere() const
{
    // The open file is gone from every folder once its name or folder was removed.
    struct stat status;
    return fstat(m_file.handle(), &status) != 0 || status.st_nlink > 0;
}

bool IncomingTransfer::commit(QString *why)
{
    if (m_direct) {
        const bool flushed = m_file.flush();
        if (!flushed)
            *why = m_file.errorString();
        m_file.close();
        return flushed;
    }
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0) {
        *why = m_file.error() != QFileDevice::NoError ? m_file.errorString() : systemError(errno);
        return false;
    }
    m_file.close();
    const QByteArray from = QFile::encodeName(m_path);
    QString to = m_target;
    for (;;) {
        int error = 0;
        if (m_replace)
            error = ::rename(from.constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
        else
            error = renameNoReplace(from, QFile::encodeName(to));
        if (error == 0)
            break;
        if (error != EEXIST) {
            *why = systemError(error);
            return false;
        }
        // A file came under our own choice of name meanwhile: the next free one.
        to = FileNames::freeName(m_target);
    }
    syncFolder(to);
    m_path = to;
    m_target = to;
    return true;
}

QString IncomingTransfer::setAside()
{
    m_file.close();
    if (m_direct || m_path.isEmpty())
        return QString();
    if (!QFileInfo::exists(m_path)) {
        m_path.clear(); // removed with its folder: nothing is kept
        return QStringLiteral("nothing is kept");
    }
    const bool old = QFileInfo::exists(m_target);
    const QString unchanged = old ? QStringLiteral("; %1 is as it was").arg(m_target) : QString();
    if (written == 0) {
        if (!QFile::remove(m_path))
            return QStringLiteral("%1 is left empty").arg(m_path);
        m_path.clear();
        if (old)
            return QStringLiteral("nothing arrived%1").arg(unchanged);
        return QStringLiteral("nothing arrived, so %1 was removed").arg(m_target);
    }
    return QStringLiteral("the part that arrived is kept as %1%2").arg(m_path, unchanged);
}

void IncomingTransfer::abandon()
{
    m_file.close();
}
