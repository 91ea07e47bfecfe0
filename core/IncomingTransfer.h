#pragma once

#include "adapters/Sha256.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

// One file being received. Its bytes go into a part file made beside the chosen
// name; only a whole file, flushed to the disk, takes that name. Any other end
// keeps the part (or removes it when nothing arrived), so a file under the chosen
// name is never a truncated one, and a file it replaces stays until the new one
// is whole. A device chosen as the target (/dev/null, say) is written directly.
class IncomingTransfer
{
public:
    IncomingTransfer() = default;
    ~IncomingTransfer();
    IncomingTransfer(const IncomingTransfer &) = delete;
    IncomingTransfer &operator=(const IncomingTransfer &) = delete;

    // The name offered (made safe) and the size it gave.
    QString name;
    std::optional<qint64> size;
    qint64 written = 0;
    Sha256 digest;

    // Makes the part file for target; replace says whether a file there may be
    // replaced at the end (the user said so) or the name of our own choosing must
    // stay free of it. False, with the system's reason, when it cannot be made.
    bool create(const QString &target, bool replace, QString *why);
    bool isOpen() const { return m_file.isOpen(); }
    // Writes all of bytes; false when the write stopped (written counts what went).
    bool write(QByteArrayView bytes);
    QString errorString() const { return m_file.errorString(); }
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

private:
    QFile m_file;
    QString m_target;
    QString m_path;
    bool m_direct = false;
    bool m_replace = true;
};
