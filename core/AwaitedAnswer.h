#pragma once

#include "core/TransferReport.h"

#include <QString>

#include <optional>

// One answer the peer still owes us. Answers come in the order of what we sent,
// so the oldest one owed is what the next "OKOK" or "Nope" answers.
struct AwaitedAnswer
{
    enum class Kind {
        Offer,          // our offer waits for yes or no
        Chunk,          // a chunk of the transfer under way
        StoppedChunk,   // the chunk that was on its way when we stopped
        WithdrawnOffer, // an offer we withdrew before the peer's user answered
        LastChunk,      // the last chunk: its answer decides how the transfer ended
    };
    Kind kind = Kind::Offer;
    QString name;                         // the file it concerns, as offered
    qint64 length = 0;                    // a chunk's payload length
    qint64 end = -1;                      // where its message ends in what we sent; -1 until written
    QString crossedBy;                    // an offer of the peer's that crossed this one, as shown
    std::optional<TransferReport> report; // the last chunk's, completed once answered
};
