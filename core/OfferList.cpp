/*
 * Turns chosen paths into a queue handed out one file at a time, and builds the summary lines from
 * counters. start() fills the queue, next() drains it, and through() or abandon() ends the list.
 * An empty queue alone does not end it: running() rests on m_length, which stays set until
 * clear().
 */
#include "OfferList.h"

#include "core/Words.h"

#include <QFileInfo>

std::optional<QString> OfferList::start(const QStringList &paths)
{
    int leftOut = 0;
    const QList<FileList::Offer> files = FileList::offers(paths, &leftOut);
    // Returns before clear(), so a list already running stays as it was.
    if (files.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    QStringList names;
    bool deeper = false;
    for (const FileList::Offer &file : files) {
        total += QFileInfo(file.path).size();
        deeper = deeper || file.name != QFileInfo(file.path).fileName();
        if (names.size() < 10)
            names << file.name;
    }
    const QString line = Words::listOffered(files.size(), total, names, files.size() - names.size(), deeper, leftOut);
    clear();
    m_queue = files;
    m_length = int(files.size());
    return line;
}

QString OfferList::place() const
{
    return Words::placeInList(m_position, m_length);
}

std::optional<FileList::Offer> OfferList::next()
{
    if (m_queue.isEmpty())
        return std::nullopt;
    // Counted from 1: the first file taken makes the position 1.
    ++m_position;
    return m_queue.takeFirst();
}

// With five changed files, three names and a remainder of 2 go into the line.
QString OfferList::through()
{
    // The changed ones named, so that the user knows what the peer did not get, and why.
    QString line = m_changed.isEmpty()
            ? Words::listThrough(m_sent, m_length)
            : Words::listThroughChanged(m_sent, m_length, m_changed.mid(0, 3),
                                        m_changed.size() - qMin<qsizetype>(3, m_changed.size()));
    // Only after the line is built, since this zeroes the counts it uses.
    clear();
    return line;
}

QString OfferList::abandon()
{
    if (m_length == 0)
        return QString();
    // Changed files and one still under way count as not sent: 5 listed with 2 sent gives 3.
    QString line = Words::listNotSent(m_length - m_sent, m_length);
    clear();
    return line;
}

void OfferList::clear()
{
    m_queue.clear();
    m_length = m_position = m_sent = 0;
    m_changed.clear();
}
