#pragma once

#include "adapters/Sha256.h"
#include "core/FileList.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// One file being sent: the open file, what has been read of it, the chunk
// buffer and the digest of the bytes sent. The file is read ahead in blocks of
// whole chunks, one read for many chunks, and the digest takes in a block once
// all of it has gone, or what of it has gone when asked.
class OutgoingTransfer
{
public:
    OutgoingTransfer() = default;
    OutgoingTransfer(const OutgoingTransfer &) = delete;
    OutgoingTransfer &operator=(const OutgoingTransfer &) = delete;

    enum class Opened {
        Open,
        Changed, // not the entry a list chose: a link, a pipe or another file now
        Failed,
    };
    // Opens a regular file without blocking (a pipe would wait for a writer), the
    // entry listed when one is given; *why says why not otherwise.
    Opened open(const QString &path, QString *why, const std::optional<FileList::Entry> &listed = std::nullopt);
    void close() { m_file.close(); }

    QString name; // as offered: the name of the file actually sent
    QString path;
    qint64 strSendSize = 0;
    qint64 bytesRead = 0; // sent so far
    // The "File" message being sent, tag included. One buffer for every chunk:
    // resizing within its capacity allocates nothing.
    QByteArray strChunk;

    // How much is read at once: whole chunks, so that none spans two blocks.
    static constexpr qint64 kBlockChunks = 128;

    // The digest of the first sent bytes of the file (no fewer than asked before).
    QByteArray digestOfSent(qint64 sent);

    // The next chunk is read from the file while the one before it travels: its
    // payload length in strChunk, or why it could not be read.
    void readAhead();
    qint64 aheadLength() const { return m_aheadLength; }
    QString aheadFailure() const { return m_aheadFailure; }

private:
    bool readBlock();
    // Takes the first sent bytes of the file into the digest, without making its text.
    void hashSent(qint64 sent);

    QFile m_file;
    qint64 m_aheadLength = 0;
    QString m_aheadFailure;
    Sha256 m_digest;
    QByteArray m_block;     // read from the file, not all sent yet
    qint64 m_blockAt = 0;   // the file's offset of m_block's first byte
    qint64 m_blockUsed = 0; // bytes of m_block put into chunks
    qint64 m_hashed = 0;    // bytes of the file the digest has taken in
};
