/*
 * Cuts arriving bytes into text lines, keeping an unfinished line in m_pending between calls to
 * take() until a later line break or rest() releases it.
 */
#include "InputLines.h"

#include <utility>

QStringList InputLines::take(QByteArrayView bytes)
{
    QStringList lines;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
        // Past the bound the rest of the line is dropped as it comes.
        const qsizetype room = qMax<qsizetype>(0, m_maxLineBytes - m_pending.size());
        m_pending.append(piece.first(qMin(room, piece.size())));
        if (end < 0)
            break;
        bytes = bytes.sliced(end + 1);
        QByteArray line = std::exchange(m_pending, {});
        if (line.endsWith('\r'))
            line.chop(1);
        // Decoded only once whole: a UTF-8 character may arrive split between two calls.
        lines << QString::fromUtf8(line);
    }
    return lines;
}

QString InputLines::rest()
{
    return QString::fromUtf8(std::exchange(m_pending, {}));
}
