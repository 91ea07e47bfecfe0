#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The messages two copies of the program exchange: a 4-character tag directly
// followed by its payload, with no length, terminator or separator.
namespace Wire {

inline constexpr qsizetype kTagLength = 4;
inline constexpr qsizetype kChunkSize = 2040;

// The fixed texts, sent exactly as they stand.
inline constexpr QByteArrayView kWantFile = "OKOK i want the file";
inline constexpr QByteArrayView kKeepSending = "OKOK keep sending!";
inline constexpr QByteArrayView kDontWant = "Nope dont want it!";
inline constexpr QByteArrayView kStop = "Stop the maddness!";
inline constexpr QByteArrayView kFileTag = "File";

enum class Tag { File, Name, Stop, Nick, Nope, OKOK, Chat, Unknown };

// How the receiver finds where a message ends: the stream keeps no boundaries.
enum class End {
    FixedText,   // one of the fixed texts below, known by its exact text
    ChunkLength, // the length the receiver expects from the offer and the bytes so far
    // Free length: where the stream goes quiet after it. What we send next waits
    // until the peer has surely seen that quiet.
    Quiet,
};
// What the peer owes us for a message we send.
enum class Owes {
    Nothing,
    OfferAnswer, // "OKOK i want the file" or "Nope dont want it!"
    ChunkAnswer, // "OKOK keep sending!", or "Nope dont want it!" from a receiver that stops
};
// Every kind of message of the protocol, in the order the receiver compares the tags.
struct Kind
{
    Tag tag;
    QByteArrayView text; // the tag as it stands on the wire
    End end;
    Owes owes;
};
inline constexpr Kind kKinds[] = {
        {Tag::File, "File", End::ChunkLength, Owes::ChunkAnswer}, {Tag::Name, "Name", End::Quiet, Owes::OfferAnswer},
        {Tag::Stop, "Stop", End::FixedText, Owes::Nothing},       {Tag::Nick, "Nick", End::Quiet, Owes::Nothing},
        {Tag::Nope, "Nope", End::FixedText, Owes::Nothing},       {Tag::OKOK, "OKOK", End::FixedText, Owes::Nothing},
        {Tag::Chat, "Chat", End::Quiet, Owes::Nothing},
};
// The texts of the messages that end by their text.
inline constexpr QByteArrayView kFixedTexts[] = {kWantFile, kKeepSending, kDontWant, kStop};

// The table's row for tag; Unknown has none.
const Kind *kindOf(Tag tag);
// Exact, case-sensitive comparison of the first four bytes; a shorter text has no tag.
Tag tagOf(QByteArrayView message);
// The bytes after the tag; empty for a message of four bytes or fewer.
QByteArrayView payloadOf(QByteArrayView message);

// One whole message as it stands on the wire, its tag read once. It views the
// bytes it was made from.
class Message
{
public:
    Message(QByteArrayView bytes)
        : m_bytes(bytes)
        , m_tag(tagOf(bytes))
    { }
    Message(const QByteArray &bytes)
        : Message(QByteArrayView(bytes))
    { }

    Tag tag() const { return m_tag; }
    QByteArrayView bytes() const { return m_bytes; }
    QByteArrayView payload() const { return payloadOf(m_bytes); }
    qsizetype size() const { return m_bytes.size(); }
    const Kind *kind() const { return kindOf(m_tag); }

private:
    QByteArrayView m_bytes;
    Tag m_tag;
};

// What an "OKOK" message answers, from as much of its fixed text as arrived.
enum class Answer { Acceptance, ChunkAnswer, Either };
Answer answerOf(QByteArrayView message);
// Whether message may be the answer owed.
bool mayAnswer(const Message &message, Owes owed);
// A chunk, the end or an answer: the messages of a transfer, none of free length.
inline bool ofTransfer(const Message &message)
{
    return message.kind() && message.kind()->end != End::Quiet;
}

QByteArray nick(const QString &nickname);
QByteArray chat(const QString &text);
QByteArray offer(const QString &fileName, qint64 size);

// An offer as its receiver reads it: split at the last ":" when what follows it is
// a size, so that a name keeps its own colons; else at the first ":", as a peer
// that reads only that would. Without a colon the name is "Name" (the tag) and the
// size text is the whole payload.
struct Offer
{
    QString fileName;
    QString sizeText;
    QString payload; // as it came, name and size
};
Offer parseOffer(const QString &payload);

// Decimal digits only, no sign or blanks, within 64 bits; anything else is no number.
std::optional<qint64> parseSize(const QString &text);
std::optional<qint64> parseSize(QByteArrayView text);

// The name a peer offers, reduced to a bare file name that cannot leave the folder
// the user chooses: nothing up to its last "/", no control characters, no dots or blanks at
// the end; a hidden name or a device name of other systems gets a "_" in front;
// at most FileNames::kMaxNameBytes bytes on disk, keeping the extension.
QString safeFileName(const QString &offeredName);
inline constexpr const char *kDefaultFileName = "received file";
// How much of an offered name our own lines show.
inline constexpr qsizetype kMaxNameChars = 200;

// The save dialog's filter: the name's own type (the text after its last dot), and
// all files.
QString saveFilter(const QString &fileName);

} // namespace Wire
