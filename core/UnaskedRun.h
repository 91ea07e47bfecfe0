#pragma once

#include <QtGlobal>

#include <optional>

// Offers saved without a question come as one run: each within kPauseMs of the end
// of the file before it, at most kMaxFiles in all. Any other offer is asked about
// again, so that a choice made once holds neither for a later, separate send nor
// for a flood. Times are the caller's clock, in milliseconds.
class UnaskedRun
{
public:
    static constexpr qint64 kPauseMs = 10000;
    static constexpr int kMaxFiles = 1000;

    enum class State { NotStarted, Running, Paused, Full, Stopped };

    // A new run, with no file counted yet; the file that is under way, if any,
    // ends it first.
    void begin();
    // An offer came at nowMs: true when it is saved without a question, and
    // counted. When the pause was too long or the run is full, the run ends and
    // state() says why.
    bool take(qint64 nowMs);
    // The file under way ended at nowMs, however it ended; the pause counts from here.
    void fileEnded(qint64 nowMs);
    // Ends the run if the pause since the last file has run out by nowMs; true when
    // it ended by this call.
    bool endIfPaused(qint64 nowMs);
    // The user ended it.
    void stop();

    State state() const { return m_state; }
    bool running() const { return m_state == State::Running; }
    // Files saved without a question in this run.
    int files() const { return m_files; }
    // The pause since the last file's end is longer than kPauseMs at nowMs (false
    // while a file is under way).
    bool pausedAt(qint64 nowMs) const;
    // When the pause after the last file runs out; empty while a file is under way
    // or no run goes on.
    std::optional<qint64> deadline() const;

private:
    State m_state = State::NotStarted;
    int m_files = 0;
    std::optional<qint64> m_lastEnd; // empty while a file is under way
};
