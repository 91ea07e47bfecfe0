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

// Exact, case-sensitive comparison of the first four bytes; a shorter text has no tag.
Tag tagOf(QByteArrayView message);
// The bytes after the tag; empty for a message of four bytes or fewer.
QByteArrayView payloadOf(QByteArrayView message);

// What an "OKOK" message answers, from as much of its fixed text as arrived.
enum class Answer { Acceptance, ChunkAnswer, Either };
Answer answerOf(QByteArrayView message);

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
