#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// Where the free space of a file system is read: the file system itself, or a
// test's stand-in.
class FreeSpace
{
public:
    struct Reading
    {
        qint64 available = 0; // bytes an ordinary writer may still take
        qint64 total = 0;     // the size of the file system
        // Files (inodes) an ordinary writer may still make, and how many the file
        // system has; 0 inodes when it counts none, and none can run out.
        qint64 freeInodes = 0;
        qint64 inodes = 0;
    };
    virtual ~FreeSpace() = default;
    // The file system that holds the open file or folder fd; empty when it cannot
    // be read.
    virtual std::optional<Reading> read(int fd) const = 0;
};

// fstatvfs() of the descriptor.
class FileSystemSpace final : public FreeSpace
{
public:
    std::optional<Reading> read(int fd) const override;
};

// The one rule for the room a received file may take: a file system keeps a
// reserve (1 % of it, at most kMaxReserve) that a peer's bytes never eat into, and
// one of its inodes (1 %, at most kMaxInodeReserve) that a peer's files never take,
// so that a full disk, or one that can hold no more files, is not the peer's doing.
class DiskRoom
{
public:
    static constexpr qint64 kMaxReserve = qint64(256) << 20;
    static constexpr qint64 kMaxInodeReserve = 4096;

    // Readings from space; the file system's own when none is given.
    explicit DiskRoom(std::shared_ptr<const FreeSpace> space = nullptr);

    static qint64 reserve(qint64 total);
    static qint64 inodeReserve(qint64 inodes);
    // Bytes that may still be written under the rule (never below 0).
    static qint64 room(const FreeSpace::Reading &reading);
    // Room for a file of size bytes, and an inode for it.
    static bool fits(qint64 size, const FreeSpace::Reading &reading);
    // The bytes a file of size bytes takes on the disk, about: its blocks and their index.
    static qint64 footprint(qint64 size);
    // Why folder cannot take a file of size bytes: "Downloads has only 12.0 MiB
    // free", with the reserve when it is what stands in the way; or that it can
    // take no more files.
    static QString shortOf(const QString &folder, const FreeSpace::Reading &reading, qint64 size = 0);

    // Why a file of size bytes cannot be saved in the folder that fd holds (or is),
    // named folder in the words; empty when it can, or when nothing can be read.
    QString refusal(int fd, const QString &folder, qint64 size) const;
    // The same for a folder by its path.
    QString refusal(const QString &folder, qint64 size) const;
    // Why writing into the file system of fd must stop now (free space or inodes
    // are under their reserve: someone else took them); empty while it may go on.
    QString exhausted(int fd, const QString &folder) const;

private:
    std::shared_ptr<const FreeSpace> m_space;
};
