#include "OutgoingTransfer.h"

#include "core/Protocol.h"
#include "core/Words.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OutgoingTransfer::open(const QString &file, QString *why)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ENOENT ? Words::notFound() : QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Only a regular file has a length to offer; a device or a pipe has none.
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *why = Words::itIsNotRegularFile();
        return false;
    }
    if (!m_file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = m_file.errorString();
        return false;
    }
    strSendSize = m_file.size();
    bytesRead = 0;
    return true;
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
        m_aheadFailure = got < 0 ? m_file.errorString() : Words::fileEndedEarly();
}
