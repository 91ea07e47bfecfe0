#include "DiskRoom.h"

#include "core/Words.h"

#include <QFile>

#include <limits>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

std::optional<FreeSpace::Reading> FileSystemSpace::read(int fd) const
{
    struct statvfs status;
    if (fd < 0 || fstatvfs(fd, &status) != 0 || status.f_frsize == 0)
        return std::nullopt;
    const auto block = qint64(status.f_frsize);
    return Reading{qint64(status.f_bavail) * block, qint64(status.f_blocks) * block, qint64(status.f_favail),
                   qint64(status.f_files)};
}

DiskRoom::DiskRoom(std::shared_ptr<const FreeSpace> space)
    : m_space(space ? std::move(space) : std::make_shared<FileSystemSpace>())
{ }

qint64 DiskRoom::reserve(qint64 total)
{
    // The cap takes over from 25 GiB: 10 GiB keeps about 102 MiB, 100 GiB keeps 256 MiB instead of
    // 1 GiB.
    return qBound<qint64>(0, total / 100, kMaxReserve);
}

qint64 DiskRoom::inodeReserve(qint64 inodes)
{
    return qBound<qint64>(0, inodes / 100, kMaxInodeReserve);
}

namespace {
// The file system can make the one more file that a received file is.
bool inodeLeft(const FreeSpace::Reading &reading)
{
    return reading.inodes <= 0 || reading.freeInodes > DiskRoom::inodeReserve(reading.inodes);
}
// Someone else made files into the reserve.
bool inodesExhausted(const FreeSpace::Reading &reading)
{
    return reading.inodes > 0 && reading.freeInodes < DiskRoom::inodeReserve(reading.inodes);
}
} // namespace

qint64 DiskRoom::room(const FreeSpace::Reading &reading)
{
    return qMax<qint64>(0, reading.available - reserve(reading.total));
}

qint64 DiskRoom::footprint(qint64 size)
{
    // Whole blocks, and about one block of index per thousand: written in full,
    // the file leaves the reserve as it was.
    constexpr qint64 kSlack = qint64(64) << 10;
    const qint64 limit = std::numeric_limits<qint64>::max() - kSlack;
    // Compared before adding, so a huge size saturates instead of overflowing; 1 MiB gives 1048576
    // + 1024 + 65536 = 1115136.
    return size > limit - size / 1024 ? std::numeric_limits<qint64>::max() : size + size / 1024 + kSlack;
}

bool DiskRoom::fits(qint64 size, const FreeSpace::Reading &reading)
{
    return footprint(size) <= room(reading) && inodeLeft(reading);
}

QString DiskRoom::shortOf(const QString &folder, const FreeSpace::Reading &reading, qint64 size)
{
    // The bytes first: what they say is the likelier need.
    const bool bytesShort = size == std::numeric_limits<qint64>::max() ? reading.available < reserve(reading.total)
                                                                       : footprint(size) > room(reading);
    if (!bytesShort && (!inodeLeft(reading) || inodesExhausted(reading)))
        return Words::onlyMoreFiles(folder, qMax<qint64>(0, reading.freeInodes), inodeReserve(reading.inodes));
    const qint64 available = qMax<qint64>(0, reading.available);
    const qint64 kept = reserve(reading.total);
    // The file alone would fit: it is the reserve that says no.
    if (footprint(size) <= reading.available && kept > 0)
        return Words::onlyFreeWithReserve(folder, available, kept);
    return Words::onlyFree(folder, available);
}

QString DiskRoom::refusal(int fd, const QString &folder, qint64 size) const
{
    const std::optional<FreeSpace::Reading> reading = m_space->read(fd);
    if (!reading || fits(size, *reading))
        return QString();
    return shortOf(folder, *reading, size);
}

QString DiskRoom::refusal(const QString &folder, qint64 size) const
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QString(); // whoever writes there finds out why
    QString why = refusal(fd, folder, size);
    ::close(fd);
    return why;
}

QString DiskRoom::exhausted(int fd, const QString &folder) const
{
    const std::optional<FreeSpace::Reading> reading = m_space->read(fd);
    if (!reading || (reading->available >= reserve(reading->total) && !inodesExhausted(*reading)))
        return QString();
    return shortOf(folder, *reading, std::numeric_limits<qint64>::max());
}
