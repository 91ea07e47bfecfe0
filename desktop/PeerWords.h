/*
 * Declares functions that return ready-made text for transfer progress, a missing peer and the
 * question on closing. They hold no state; the caller passes in the figures and does the showing.
 */
#pragma once

#include "core/TransferReport.h"
#include "desktop/PeerPresenter.h"

#include <QString>

#include <optional>

// The sentences the Peer window says of its own, each made here once.
namespace PeerWords {

QString percentOf(int percent, qint64 done, qint64 total);
QString fileOfList(int position, int length);
QString noAnswer();
QString timeLeft(qint64 ms);
QString waitingForAnswer(const QString &peer, qint64 waitedMs);
QString done(qint64 bytes);
QString declined();
QString endedAt(TransferReport::Outcome outcome, int percent, qint64 bytes, qint64 whole);
QString receiving(const QString &name, qint64 size, const QString &peer, const QString &path);
QString nothingToSend();
QString peerReads(const QString &carried);
QString noFolderProgram(const QString &file, const QString &why);
QString chatWaitsBrief();
QString chatWaitsWhy();
// The flag again chooses between the attempt under way and the offer to start one; address appears
// only in the Client role while trying.
QString noPeerBrief(PeerPresenter::Role role, bool again, const QString &address);
QString noPeerWhy(PeerPresenter::Role role, bool again, const QString &address);
QString closeQuestion(const QString &name, int percent, std::optional<qint64> leftMs);
QString closeTitle();

} // namespace PeerWords
