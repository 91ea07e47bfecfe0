#pragma once

#include "adapters/Sha256.h"
#include "core/DiskRoom.h"
#include "core/FileNames.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

#include <sys/types.h>

// One file being received. Its bytes go into a part file made beside the chosen
// name; only a whole file, flushed to the disk, takes that name. Any other end
// keeps the part (or removes it when nothing arrived), so a file under the chosen
// name is never a truncated one, and a file it replaces stays until the new one
// is whole. A device chosen as the target (/dev/null, say) is written directly.
//
// A part is marked as ours and locked while it is written: a new receive of the
// same name takes the place of an old part of ours that nothing writes, and leaves
// any other file of that name alone.
//
// Every write stays in the chosen folder: the part is made new there, relative to
// the folder held open, never through a link, and the whole file takes the
// target's directory entry. A link at the target is replaced as a link, never
// followed, so a link planted in a shared folder cannot lead the bytes elsewhere.
// The room is checked by DiskRoom's rule when the part is made and now and then
// while it is written.
//
// A name of our own choosing (replace false) is claimed in the names in flight
// from the part's making to the end: another receive of the same program takes
// the next free name, and so does this one at the end when a file came there.
class IncomingTransfer
{
public:
    // Free space as space reads it; the file system's own when none is given.
    // names: those every receive of the program holds; its own when none is given.
    explicit IncomingTransfer(std::shared_ptr<const FreeSpace> space = nullptr,
                              std::shared_ptr<NamesInFlight> names = nullptr);
    virtual ~IncomingTransfer();
    IncomingTransfer(const IncomingTransfer &) = delete;
    IncomingTransfer &operator=(const IncomingTransfer &) = delete;

    // The name offered (made safe) and the size it gave.
    QString name;
    std::optional<qint64> size;
    // Bytes taken, and the digest of those on the disk: once the last block is
    // written out (commit(), setAside()), the two tell the same bytes.
    qint64 written = 0;
    Sha256 digest;

    // How often a write looks at the room left, whichever comes first.
    static constexpr qint64 kRoomCheckMs = 250;
    static constexpr qint64 kRoomCheckBytes = qint64(4) << 20;

    enum class Created {
        Open,   // the part is made (or the device opened): write()
        NoRoom, // the target's file system has no room for the offered size
        Failed, // it cannot be made; *why has the system's reason
    };
    // Makes the part file for target; replace says whether a file there may be
    // replaced at the end (the user said so) or the name of our own choosing must
    // stay free of it: then the target becomes the next free name, when another
    // file or receive has it. *why says why when the result is not Open.
    Created create(const QString &target, bool replace, QString *why);
    bool isOpen() const { return m_file.isOpen(); }
    // Takes all of bytes, into a block written out whole; false when the bytes
    // cannot be taken: the file system's free space has fallen under its reserve,
    // or a block before could not be written (written counts what went).
    bool write(QByteArrayView bytes);
    // Writes the block out once it is full, after the answer has gone: one write for
    // many chunks. False when it failed; the next write() fails too.
    bool writeOutFullBlock();
    // Writes out what was taken; false when that failed.
    bool writeOut();
    // The size of the blocks written out at once.
    static constexpr qint64 kWriteBlock = qint64(256) << 10;
    QString errorString() const;
    // False once the part's name or its folder was removed.
    bool stillThere() const;
    // The bytes still owed for the offered size, at most one chunk's worth.
    qint64 remaining() const { return size ? *size - written : 0; }

    // Whole and checked: flushed to the disk and renamed to the chosen name.
    // False, with the reason, when that failed; the part is then set aside.
    bool commit(QString *why);
    // Any other end: the part stays as "name.part", or goes when nothing arrived.
    // Returns the words that say which, empty for a device.
    QString setAside();
    // Closes the file without a word, as a crash would: the part stays.
    void abandon();

    // The chosen name, and where the bytes are now (empty once nothing is kept).
    QString target() const { return m_target; }
    QString path() const { return m_path; }

protected:
    // The name, in folder, of the part file for the target called targetName: the
    // next free "targetName.part". Asked again when that name is taken by the time
    // the part is made.
    virtual QString partName(const QString &folder, const QString &targetName) const;

private:
    // An old part of ours for the same name, no longer written, gives way to the
    // new one, so that parts do not pile up as "name (2).part".
    void replaceOldPart();
    Created fail(int error, QString *why);
    bool ours(const QString &entry) const;
    void closeFolder();
    void releaseName();

    DiskRoom m_room;
    std::shared_ptr<NamesInFlight> m_names;
    QString m_claimed; // the name held in m_names, empty when none
    QFile m_file;
    int m_folder = -1; // the target's folder, held open for the transfer
    QString m_folderPath;
    QString m_targetName; // the target's entry in the folder
    QString m_partName;   // the part's entry, empty once nothing is kept
    QString m_olderPart;  // a part of that name that is not ours, kept beside ours
    dev_t m_partDevice = 0;
    ino_t m_partInode = 0;
    QString m_target;
    QString m_path;
    bool m_direct = false;
    bool m_replace = true;
    // The room's reason when it stopped a write.
    QString m_roomShort;
    QElapsedTimer m_sinceRoomCheck;
    QByteArray m_pending; // taken, not written yet
    bool m_writeFailed = false;
    qint64 m_bytesSinceRoomCheck = 0;
};
