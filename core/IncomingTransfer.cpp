#include "IncomingTransfer.h"

#include "core/FileNames.h"
#include "core/Words.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often the part's name is chosen again when something took it first.
constexpr int kPartAttempts = 16;

QString systemError(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// Moves part to target in the same folder without ever replacing what may have
// come there meanwhile.
int renameNoReplace(int folder, const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // A file system without that: a second link, then the part's name goes.
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(folder, from.constData(), 0);
    return 0;
}

} // namespace

IncomingTransfer::IncomingTransfer(std::shared_ptr<const FreeSpace> space)
    : m_room(std::move(space))
{ }

IncomingTransfer::~IncomingTransfer()
{
    abandon();
    closeFolder();
}

void IncomingTransfer::closeFolder()
{
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
}

QString IncomingTransfer::partName(const QString &folder, const QString &targetName) const
{
    return QFileInfo(FileNames::freeName(QDir(folder).filePath(targetName + QStringLiteral(".part")))).fileName();
}

IncomingTransfer::Created IncomingTransfer::fail(int error, QString *why)
{
    *why = systemError(error);
    m_file.close();
    m_path.clear();
    m_partName.clear();
    return Created::Failed;
}

IncomingTransfer::Created IncomingTransfer::create(const QString &target, bool replace, QString *why)
{
    const QFileInfo info(target);
    m_target = target;
    m_replace = replace;
    m_direct = false;
    m_roomShort.clear();
    written = 0;
    digest.reset();
    closeFolder();
    m_folderPath = info.absolutePath();
    m_targetName = info.fileName();
    if (m_targetName.isEmpty())
        return fail(EISDIR, why);
    m_folder = ::open(QFile::encodeName(m_folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return fail(errno, why);
    // Unbuffered, so that a write that fails fails at its own chunk.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    const QByteArray entry = QFile::encodeName(m_targetName);

    // The entry itself, never what a link there names.
    struct stat status;
    if (::fstatat(m_folder, entry.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(status.st_mode))
            return fail(EISDIR, why);
        m_direct = !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode);
    }
    if (m_direct) {
        // A device takes the bytes as they come; a pipe without a reader fails
        // here rather than hold us in open().
        const int fd = ::openat(m_folder, entry.constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return fail(errno, why);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (!m_file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            *why = m_file.errorString();
            return Created::Failed;
        }
        m_path = target;
        return Created::Open;
    }

    const QString full = m_room.refusal(m_folder, m_folderPath, size.value_or(0));
    if (!full.isEmpty()) {
        *why = full;
        m_path.clear();
        return Created::NoRoom;
    }
    // Made new, never over anything that is there, not even through a link that
    // came after the name was chosen.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kPartAttempts; ++attempt) {
        m_partName = partName(m_folderPath, m_targetName);
        fd = ::openat(m_folder, QFile::encodeName(m_partName).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno, why);
    }
    if (fd < 0)
        return fail(EEXIST, why);
    struct stat made;
    if (::fstat(fd, &made) == 0) {
        m_partDevice = made.st_dev;
        m_partInode = made.st_ino;
    }
    if (!m_file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlinkat(m_folder, QFile::encodeName(m_partName).constData(), 0);
        *why = m_file.errorString();
        m_partName.clear();
        return Created::Failed;
    }
    m_path = QDir(m_folderPath).filePath(m_partName);
    m_sinceRoomCheck.start();
    m_bytesSinceRoomCheck = 0;
    return Created::Open;
}

bool IncomingTransfer::write(QByteArrayView bytes)
{
    // A reading per chunk would cost more than the chunk's write: now and then.
    m_bytesSinceRoomCheck += bytes.size();
    if (!m_direct && !bytes.isEmpty()
        && (m_bytesSinceRoomCheck >= kRoomCheckBytes || !m_sinceRoomCheck.isValid()
            || m_sinceRoomCheck.elapsed() >= kRoomCheckMs)) {
        m_sinceRoomCheck.start();
        m_bytesSinceRoomCheck = 0;
        m_roomShort = m_room.exhausted(m_file.handle(), m_folderPath);
        if (!m_roomShort.isEmpty())
            return false;
    }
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

QString IncomingTransfer::errorString() const
{
    return m_roomShort.isEmpty() ? m_file.errorString() : m_roomShort;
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
    const QByteArray from = QFile::encodeName(m_partName);
    QString to = m_targetName;
    for (;;) {
        const QByteArray entry = QFile::encodeName(to);
        int error = 0;
        // The directory entry is replaced: a link there goes, what it names stays.
        if (m_replace)
            error = ::renameat(m_folder, from.constData(), m_folder, entry.constData()) == 0 ? 0 : errno;
        else
            error = renameNoReplace(m_folder, from, entry);
        if (error == 0)
            break;
        if (error != EEXIST) {
            *why = systemError(error);
            return false;
        }
        // A file came under our own choice of name meanwhile: the next free one.
        to = QFileInfo(FileNames::freeName(QDir(m_folderPath).filePath(m_targetName))).fileName();
    }
    ::fsync(m_folder);
    m_partName.clear();
    m_path = m_target = QDir(m_folderPath).filePath(to);
    return true;
}

bool IncomingTransfer::ours(const QString &entry) const
{
    struct stat status;
    return ::fstatat(m_folder, QFile::encodeName(entry).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && status.st_dev == m_partDevice && status.st_ino == m_partInode;
}

QString IncomingTransfer::setAside()
{
    m_file.close();
    if (m_direct || m_path.isEmpty())
        return QString();
    if (m_partName.isEmpty() || !ours(m_partName)) {
        // Removed, with its folder or alone: nothing is kept.
        m_partName.clear();
        m_path.clear();
        return Words::nothingKept();
    }
    struct stat status;
    const bool old =
            ::fstatat(m_folder, QFile::encodeName(m_targetName).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    const QString unchanged = old ? m_target : QString();
    if (written == 0) {
        if (::unlinkat(m_folder, QFile::encodeName(m_partName).constData(), 0) != 0)
            return Words::leftEmpty(m_path);
        m_partName.clear();
        m_path.clear();
        if (old)
            return Words::nothingArrived(unchanged);
        return Words::nothingArrivedRemoved(m_target);
    }
    return Words::partKept(m_path, unchanged);
}

void IncomingTransfer::abandon()
{
    m_file.close();
}
