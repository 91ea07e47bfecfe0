#include "OutgoingTransfer.h"

#include "core/Protocol.h"
#include "core/Words.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OutgoingTransfer::Opened OutgoingTransfer::open(const QString &file, QString *why,
                                                const std::optional<FileList::Entry> &listed)
{
    // A file found in a folder is never reached through a link put in its place.
    const int noFollow = listed && listed->inFolder ? O_NOFOLLOW : 0;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow);
    if (fd < 0) {
        if (noFollow && errno == ELOOP) {
            *why = Words::linkNow();
            return Opened::Changed;
        }
        *why = errno == ENOENT ? Words::notFound() : QString::fromLocal8Bit(strerror(errno));
        return Opened::Failed;
    }
    // Only a regular file has a length to offer; a device or a pipe has none.
    struct stat status;
    const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (listed && (!regular || status.st_dev != listed->device || status.st_ino != listed->inode)) {
        ::close(fd);
        *why = regular ? Words::otherFileNow() : Words::noRegularFileNow();
        return Opened::Changed;
    }
    if (!regular) {
        ::close(fd);
        *why = Words::itIsNotRegularFile();
        return Opened::Failed;
    }
    if (!m_file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = m_file.errorString();
        return Opened::Failed;
    }
    strSendSize = m_file.size();
    bytesRead = 0;
    return Opened::Open;
}

bool OutgoingTransfer::readBlock()
{
    // Every chunk of the block before has gone by now: the digest takes it whole.
    hashSent(m_blockAt + m_block.size());
    m_blockAt += m_block.size();
    m_blockUsed = 0;
    const qint64 want = qMin<qint64>(kBlockChunks * Wire::kChunkSize, strSendSize - m_blockAt);
    if (m_block.capacity() < want)
        m_block.reserve(want);
    m_block.resize(want);
    qint64 got = 0;
    qint64 n = 0;
    while (got < want && (n = m_file.read(m_block.data() + got, want - got)) > 0)
        got += n;
    m_block.resize(got);
    if (got > 0)
        return true;
    m_aheadFailure = n < 0 ? m_file.errorString() : Words::fileEndedEarly();
    return false;
}

void OutgoingTransfer::readAhead()
{
    if (strChunk.size() < Wire::kTagLength) {
        strChunk.resize(Wire::kTagLength + Wire::kChunkSize);
        memcpy(strChunk.data(), Wire::kFileTag.data(), Wire::kTagLength);
    }
    const qint64 length = qMin<qint64>(Wire::kChunkSize, strSendSize - bytesRead);
    // The one sent before is the kernel's by now, so the same buffer serves.
    strChunk.resize(Wire::kTagLength + length);
    m_aheadLength = length;
    m_aheadFailure.clear();
    qint64 copied = 0;
    while (copied < length) {
        if (m_blockUsed == m_block.size() && !readBlock())
            return;
        const qint64 n = qMin<qint64>(length - copied, m_block.size() - m_blockUsed);
        memcpy(strChunk.data() + Wire::kTagLength + copied, m_block.constData() + m_blockUsed, size_t(n));
        m_blockUsed += n;
        copied += n;
    }
}

void OutgoingTransfer::hashSent(qint64 sent)
{
    // What has gone is still in the block: the file is read once.
    const qint64 upTo = qBound<qint64>(m_hashed, sent, m_blockAt + m_block.size());
    if (upTo > m_hashed && m_hashed >= m_blockAt) {
        m_digest.add(QByteArrayView(m_block).sliced(m_hashed - m_blockAt, upTo - m_hashed));
        m_hashed = upTo;
    }
}

QByteArray OutgoingTransfer::digestOfSent(qint64 sent)
{
    hashSent(sent);
    return m_digest.hex();
}
