#include "IncomingTransfer.h"

#include "core/FileNames.h"
#include "core/Protocol.h"
#include "core/Words.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace {

// How often the part's name is chosen again when something took it first.
constexpr int kPartAttempts = 16;
// The mark of a part this program made; its value is the target's name.
constexpr char kPartMark[] = "user.tandem.part";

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

IncomingTransfer::IncomingTransfer(std::shared_ptr<const FreeSpace> space, std::shared_ptr<NamesInFlight> names)
    : m_room(std::move(space))
    , m_names(names ? std::move(names) : std::make_shared<NamesInFlight>())
{ }

IncomingTransfer::~IncomingTransfer()
{
    abandon();
    closeFolder();
    releaseName();
}

void IncomingTransfer::releaseName()
{
    if (!m_claimed.isEmpty())
        m_names->release(std::exchange(m_claimed, QString()));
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

void IncomingTransfer::replaceOldPart()
{
    const QString name = m_targetName + QStringLiteral(".part");
    const QByteArray entry = QFile::encodeName(name);
    struct stat status;
    if (::fstatat(m_folder, entry.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISREG(status.st_mode))
        return; // no part: whatever it is, the new part goes beside it
    m_olderPart = name;
    if (status.st_uid != ::geteuid())
        return;
    const int fd = ::openat(m_folder, entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Ours, for this name, and no receive writes it now (it would hold the lock).
    const QByteArray mark = QFile::encodeName(m_targetName);
    QByteArray value(mark.size() + 1, '\0');
    const ssize_t length = ::fgetxattr(fd, kPartMark, value.data(), size_t(value.size()));
    struct stat opened;
    if (length == mark.size() && value.left(length) == mark && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::fstat(fd, &opened) == 0 && opened.st_ino == status.st_ino && opened.st_dev == status.st_dev
        && ::unlinkat(m_folder, entry.constData(), 0) == 0)
        m_olderPart.clear();
    ::close(fd);
}

IncomingTransfer::Created IncomingTransfer::fail(int error, QString *why)
{
    *why = systemError(error);
    m_file.close();
    m_path.clear();
    m_partName.clear();
    releaseName();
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
    m_pending.resize(0);
    m_writeFailed = false;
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

    releaseName();
    if (!replace) {
        // Another receive of ours may be writing a file of this name: the next free one.
        m_claimed = m_names->claim(QDir(m_folderPath).filePath(m_targetName));
        m_targetName = QFileInfo(m_claimed).fileName();
        m_target = m_claimed;
    }
    const QString full = m_room.refusal(m_folder, m_folderPath, size.value_or(0));
    if (!full.isEmpty()) {
        *why = full;
        m_path.clear();
        releaseName();
        return Created::NoRoom;
    }
    m_olderPart.clear();
    replaceOldPart();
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
    // Where the file system keeps no marks, an old part is never taken for ours.
    const QByteArray mark = QFile::encodeName(m_targetName);
    ::fsetxattr(fd, kPartMark, mark.constData(), size_t(mark.size()), 0);
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (m_olderPart == m_partName)
        m_olderPart.clear();
    if (!m_file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlinkat(m_folder, QFile::encodeName(m_partName).constData(), 0);
        *why = m_file.errorString();
        m_partName.clear();
        releaseName();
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
    // A block that could not be written stops the chunk after it.
    if (m_writeFailed || (m_pending.size() + bytes.size() > kWriteBlock && !writeOut()))
        return false;
    if (m_pending.capacity() < kWriteBlock)
        m_pending.reserve(kWriteBlock);
    m_pending.append(bytes.data(), bytes.size());
    written += bytes.size();
    // A device takes the bytes as they come, and fails at the chunk that it cannot take.
    return !m_direct || writeOut();
}

bool IncomingTransfer::writeOutFullBlock()
{
    return m_pending.size() + Wire::kChunkSize <= kWriteBlock || writeOut();
}

bool IncomingTransfer::writeOut()
{
    if (m_writeFailed)
        return false;
    // A write that stops part way tells no reason; the next one for the rest does.
    qint64 done = 0;
    while (done < m_pending.size()) {
        const qint64 n = m_file.write(m_pending.constData() + done, m_pending.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    // The digest is of what is on the disk, and so is the count.
    digest.add(QByteArrayView(m_pending).first(done));
    written -= m_pending.size() - done;
    m_writeFailed = done < m_pending.size();
    m_pending.resize(0);
    return !m_writeFailed;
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
    if (!writeOut()) {
        *why = m_file.errorString();
        return false;
    }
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
        releaseName();
        m_claimed = m_names->claim(QDir(m_folderPath).filePath(m_targetName));
        to = QFileInfo(m_claimed).fileName();
    }
    ::fsync(m_folder);
    releaseName(); // the file itself holds the name now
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
    writeOut();
    m_file.close();
    releaseName();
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
    if (!m_olderPart.isEmpty())
        return Words::partKeptBesideOlder(m_path, m_olderPart, unchanged);
    return Words::partKept(m_path, unchanged);
}

void IncomingTransfer::abandon()
{
    if (m_file.isOpen())
        writeOut();
    m_file.close();
}
