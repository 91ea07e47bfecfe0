/*
 * Decides offer by offer whether a run goes on, from its state, its file count and the end of its
 * last file. The caller begins a run, then pairs each take() that returned true with a
 * fileEnded(), which starts the pause.
 */
#include "UnaskedRun.h"

void UnaskedRun::begin()
{
    m_state = State::Running;
    m_files = 0;
    m_lastEnd.reset();
}

bool UnaskedRun::take(qint64 nowMs)
{
    if (m_state != State::Running)
        return false;
    if (pausedAt(nowMs)) {
        m_state = State::Paused;
        return false;
    }
    if (m_files >= kMaxFiles) {
        m_state = State::Full;
        return false;
    }
    ++m_files;
    m_lastEnd.reset();
    return true;
}

void UnaskedRun::fileEnded(qint64 nowMs)
{
    // Also once the run has ended: whoever starts the next one may ask how long ago.
    if (m_state != State::NotStarted)
        m_lastEnd = nowMs;
}

bool UnaskedRun::endIfPaused(qint64 nowMs)
{
    if (m_state != State::Running || !pausedAt(nowMs))
        return false;
    m_state = State::Paused;
    return true;
}

void UnaskedRun::stop()
{
    if (m_state == State::Running)
        m_state = State::Stopped;
}

bool UnaskedRun::pausedAt(qint64 nowMs) const
{
    // The bound itself still belongs to the run: a pause of 10000 ms passes, 10001 ends it.
    return m_lastEnd && nowMs - *m_lastEnd > kPauseMs;
}

std::optional<qint64> UnaskedRun::deadline() const
{
    if (m_state != State::Running || !m_lastEnd)
        return std::nullopt;
    return *m_lastEnd + kPauseMs;
}
