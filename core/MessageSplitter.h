#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Finds the message boundaries in the byte stream of the connection, which keeps
// none of its own: a message may arrive in pieces, and several in one read.
//   - the fixed texts are known by their exact text;
//   - a "File" message during a receive has the payload length the receiver expects;
//   - a chunk cut short by the end text ends there once the stream stays quiet
//     for longer than a network split lasts; a chunk of its full length is data,
//     whatever its last bytes;
//   - an offer ends at its size when a fixed text follows the digits at once;
//   - any other message is everything that has arrived once the stream stays quiet,
//     bounded so that a peer that never pauses cannot fill our memory; the rest of
//     a message cut at the bound is dropped up to the next quiet.
class MessageSplitter
{
public:
    static constexpr qsizetype kMaxMessage = 1 << 20;

    enum class Result {
        Message,   // *message holds the next message
        NeedMore,  // its end has not arrived yet
        NeedQuiet, // its end is where the stream goes quiet: ask again with quiet set
        // A chunk shorter than expected, with the end text at the tail of what
        // came: ask again with quiet set once the stream has been quiet for
        // kEndQuietMs. Bytes that come meanwhile make it a chunk again.
        NeedEndQuiet,
    };
    // Longer than a network holds back the rest of a split segment.
    static constexpr int kEndQuietMs = 500;

    // Where the connection's bytes go; read them in with append() or straight into this.
    QByteArray &inbox();
    void append(QByteArrayView bytes) { inbox().append(bytes); }

    // fileLength: the payload length a "File" message must have now, or -1 outside a
    // receive. quiet: no byte has arrived for the quiet period. The view stays valid
    // until the splitter is fed again.
    Result next(qint64 fileLength, bool quiet, QByteArrayView *message);

    qsizetype pending() const { return m_buffer.size() - m_read; }
    // Bytes dropped as the rest of messages that were too long.
    qint64 dropped() const { return m_dropped; }

private:
    QByteArrayView unread() const { return QByteArrayView(m_buffer).sliced(m_read); }
    Result take(qsizetype length, QByteArrayView *message);
    bool skipRestOfFixed();

    QByteArray m_buffer;
    qsizetype m_read = 0;
    // The start of a fixed text that was taken when the stream went quiet: its rest,
    // when it comes, belongs to it and is no message of its own.
    QByteArray m_cutFixed;
    bool m_droppingRest = false;
    qint64 m_dropped = 0;
};
