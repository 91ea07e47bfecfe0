#include "MessageSplitter.h"

#include "Protocol.h"

namespace {

using Wire::kFixedTexts;

enum class Match { Whole, Prefix, None };

// How the start of the stream stands to one fixed text.
Match matchFixed(QByteArrayView data, QByteArrayView fixed)
{
    if (data.size() >= fixed.size())
        return data.startsWith(fixed) ? Match::Whole : Match::None;
    return fixed.startsWith(data) ? Match::Prefix : Match::None;
}

// Where an offer ends when one of the fixed texts follows its size straight away
// (the answer that the peer sent too soon after it): a size is decimal digits only,
// so nothing after them belongs to it. Its name may hold colons, as Wire::parseOffer
// reads it: the size follows the first colon whose digits a whole fixed text
// follows. 0 when no such text follows.
qsizetype offerFollowedByFixed(QByteArrayView data)
{
    if (!data.startsWith("Name"))
        return 0;
    for (qsizetype colon = data.indexOf(':'); colon >= 0; colon = data.indexOf(':', colon + 1)) {
        qsizetype end = colon + 1;
        while (end < data.size() && data[end] >= '0' && data[end] <= '9')
            ++end;
        if (end == data.size())
            return 0; // what follows has not come yet
        if (!Wire::parseSize(data.sliced(colon + 1, end - colon - 1)))
            continue;
        // Only a whole text: a piece of one might as well be the end of a bad size.
        for (QByteArrayView fixed : kFixedTexts) {
            if (matchFixed(data.sliced(end), fixed) == Match::Whole)
                return end;
        }
    }
    return 0;
}

} // namespace

QByteArray &MessageSplitter::inbox()
{
    // Drop what has been read before the buffer grows, without giving its memory back.
    if (m_read == m_buffer.size()) {
        m_buffer.resize(0);
        m_read = 0;
    } else if (m_read > 0 && m_read >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_read);
        m_read = 0;
    }
    return m_buffer;
}

MessageSplitter::Result MessageSplitter::take(qsizetype length, QByteArrayView *message)
{
    *message = unread().first(length);
    m_read += length;
    return Result::Message;
}

// Drops the rest of a cut fixed text from the front; false while all that has
// arrived is still part of that rest.
bool MessageSplitter::skipRestOfFixed()
{
    const QByteArrayView data = unread();
    if (data.isEmpty())
        return false;
    for (QByteArrayView fixed : kFixedTexts) {
        if (!fixed.startsWith(m_cutFixed))
            continue;
        const QByteArrayView rest = fixed.sliced(m_cutFixed.size());
        switch (matchFixed(data, rest)) {
        case Match::Whole:
            m_read += rest.size();
            m_cutFixed.clear();
            return true;
        case Match::Prefix:
            m_read += data.size();
            m_cutFixed += data;
            return false;
        case Match::None:
            break;
        }
    }
    m_cutFixed.clear();
    return true;
}

MessageSplitter::Result MessageSplitter::next(qint64 fileLength, bool quiet, QByteArrayView *message)
{
    if (m_droppingRest) {
        // A piece of a message that was too long is never a message of its own.
        m_dropped += pending();
        m_read = m_buffer.size();
        if (!quiet)
            return Result::NeedQuiet;
        m_droppingRest = false;
        return Result::NeedMore;
    }
    if (!m_cutFixed.isEmpty() && !skipRestOfFixed())
        return Result::NeedMore;
    const QByteArrayView data = unread();
    if (data.isEmpty())
        return Result::NeedMore;

    const bool receiving = fileLength >= 0;
    for (QByteArrayView fixed : kFixedTexts) {
        switch (matchFixed(data, fixed)) {
        case Match::Whole:
            return take(fixed.size(), message);
        case Match::Prefix:
            // During a receive only "File" or the end may come next: wait for the rest.
            if (receiving && fixed == Wire::kStop)
                return Result::NeedMore;
            break;
        case Match::None:
            break;
        }
    }

    if (receiving) {
        if (data.size() < Wire::kTagLength && Wire::kFileTag.startsWith(data))
            return Result::NeedMore;
        if (data.startsWith(Wire::kFileTag)) {
            const qint64 length = Wire::kTagLength + fileLength;
            // The end text at the tail of an arrival, where the chunk should still
            // go on: the sender ended inside the chunk. No honest chunk reaches
            // past its length into it; one that merely stops there (its bytes
            // happen to end so, and the network split it there) is told apart by
            // a quiet longer than any split. A chunk of its full length is data,
            // whatever its tail: its sender now waits for the answer, in silence.
            const qsizetype endAt = data.size() - Wire::kStop.size();
            if (data.size() != length && endAt >= Wire::kTagLength && endAt < length && data.endsWith(Wire::kStop)) {
                if (data.size() > length || quiet)
                    return take(endAt, message);
                return Result::NeedEndQuiet;
            }
            if (data.size() >= length)
                return take(length, message);
            return Result::NeedMore;
        }
    }

    if (const qsizetype end = offerFollowedByFixed(data))
        return take(end, message);
    if (data.size() >= kMaxMessage) {
        // What follows until the stream goes quiet is the rest of this message.
        m_droppingRest = true;
        return take(kMaxMessage, message);
    }
    if (quiet) {
        for (QByteArrayView fixed : kFixedTexts) {
            if (matchFixed(data, fixed) == Match::Prefix) {
                m_cutFixed = data.toByteArray();
                break;
            }
        }
        return take(data.size(), message);
    }
    return Result::NeedQuiet;
}
