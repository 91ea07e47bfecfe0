#include "UnaskedSaving.h"

#include "core/FileNames.h"
#include "core/Words.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

UnaskedSaving::UnaskedSaving(std::function<qint64()> now, std::function<QString()> peerName, QObject *parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_peerName(std::move(peerName))
{ }

void UnaskedSaving::saveEveryOfferIn(const QString &folder, bool replace)
{
    m_folder = QFileInfo(folder).absoluteFilePath();
    m_everyRun = true;
    m_replace = replace;
    m_run.begin();
}

void UnaskedSaving::chosen(const QString &path, bool sameFolder)
{
    if (path.isEmpty())
        return;
    if (sameFolder) {
        m_folder = QFileInfo(path).absolutePath();
        m_run.begin();
        emit notice(
                Words::unaskedRunBegins(m_peerName(), m_folder, UnaskedRun::kPauseMs / 1000, UnaskedRun::kMaxFiles));
    } else if (m_everyRun) {
        // Asked because a run was full, and taken: the next run begins with it.
        m_run.begin();
        m_run.take(m_now());
        m_fullTold = false;
    }
}

std::optional<QString> UnaskedSaving::take(const QString &name)
{
    if (m_folder.isEmpty() || !takeInRun())
        return std::nullopt;
    const QString wanted = QDir(m_folder).filePath(name);
    // A name of our own choosing never replaces a file that is there.
    if (m_replace)
        return wanted;
    return m_names ? m_names->freeName(wanted) : FileNames::freeName(wanted);
}

bool UnaskedSaving::takeInRun()
{
    const qint64 now = m_now();
    if (m_run.take(now))
        return true;
    // Every file was asked for: a pause only starts a new run, while a flood of
    // quick offers is still asked about once a run is full.
    if (m_everyRun && !(m_run.state() == UnaskedRun::State::Full && !m_run.pausedAt(now))) {
        m_run.begin();
        m_fullTold = false;
        return m_run.take(now);
    }
    if (m_everyRun) {
        // Told once for the run; the offers after it are asked about until a pause.
        if (!std::exchange(m_fullTold, true))
            emit notice(Words::runFull(UnaskedRun::kMaxFiles, m_peerName()));
        return false;
    }
    end(true);
    return false;
}

void UnaskedSaving::stop()
{
    // Our stop ends saving without a question, also of every offer: the next one
    // (a list sender's, at once) is asked about.
    if (m_everyRun) {
        m_everyRun = false;
        m_folder.clear();
        m_run.stop();
        return;
    }
    if (!m_run.running())
        return;
    m_run.stop();
    end(false);
}

void UnaskedSaving::end(bool atOffer)
{
    m_folder.clear();
    if (m_pauseTimer)
        m_pauseTimer->stop();
    QString why;
    switch (m_run.state()) {
    case UnaskedRun::State::Paused:
        why = Words::runPaused(m_peerName(), UnaskedRun::kPauseMs / 1000);
        break;
    case UnaskedRun::State::Full:
        why = Words::runFullReason(UnaskedRun::kMaxFiles);
        break;
    case UnaskedRun::State::Stopped:
        why = Words::runStoppedReason();
        break;
    case UnaskedRun::State::NotStarted:
    case UnaskedRun::State::Running:
        return;
    }
    emit notice(Words::unaskedRunEnds(why, atOffer));
}

void UnaskedSaving::fileEnded()
{
    m_run.fileEnded(m_now());
    const std::optional<qint64> deadline = m_run.deadline();
    if (!deadline || m_everyRun)
        return;
    // The transcript tells when the pause has ended the run, not only at the next offer.
    if (!m_pauseTimer) {
        m_pauseTimer = new QTimer(this);
        m_pauseTimer->setObjectName(QStringLiteral("unaskedTimer"));
        m_pauseTimer->setSingleShot(true);
        connect(m_pauseTimer, &QTimer::timeout, this, [this] {
            if (m_peerGone)
                return; // no more offers come
            if (m_run.endIfPaused(m_now()))
                end(false);
            else if (const std::optional<qint64> later = m_run.deadline())
                m_pauseTimer->start(int(qMax<qint64>(1, *later - m_now() + 1))); // woken early
        });
    }
    m_pauseTimer->start(int(*deadline - m_now() + 1));
}

void UnaskedSaving::peerGone()
{
    m_peerGone = true;
}
