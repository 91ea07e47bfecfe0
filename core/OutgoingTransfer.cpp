#include "OutgoingTransfer.h"

#include "core/Protocol.h"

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
            *why = QStringLiteral("it is a link now");
            return Opened::Changed;
        }
        *why = errno == ENOENT ? QStringLiteral("not found") : QString::fromLocal8Bit(strerror(errno));
        return Opened::Failed;
    }
    // Only a regular file has a length to offer; a device or a pipe has none.
    struct stat status;
    const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (listed && (!regular || status.st_dev != listed->device || status.st_ino != listed->inode)) {
        ::close(fd);
        *why = regular ? QStringLiteral("another file has its name now") : QStringLiteral("it is no regular file now");
        return Opened::Changed;
    }
    if (!regular) {
        ::close(fd);
        *why = QStringLiteral("it is not a regular file (a device, a pipe or a socket has no length to offer)");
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

void OutgoingTransfer::readAhead()
{
    if (strChunk.size() < Wire::kTagLength) {
        strChunk.resize(Wire::kTagLength + Wire::kChunkSize);
        memcpy(strChunk.data(), Wire::kFileTag.data(), Wire::kTagLength);
    }
    const qint64 length = qMin<qint64>(Wire::kChunkSize, strSendSize - bytesRead);
    // The message is read in place behind its tag: no copy of the chunk. The one
    // sent before is the kernel's by now, so the same buffer serves.
    strChunk.resize(Wire::kTagLength + length);
    const qint64 got = length > 0 ? m_file.read(strChunk.data() + Wire::kTagLength, length) : 0;
    m_aheadLength = length;
    m_aheadFailure.clear();
    if (got != length)
        m_aheadFailure = got < 0 ? m_file.errorString() : QStringLiteral("the file ended early");
}
