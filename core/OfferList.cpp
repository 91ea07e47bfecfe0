#include "OfferList.h"

#include "core/Units.h"

#include <QFileInfo>

std::optional<QString> OfferList::start(const QStringList &paths)
{
    int leftOut = 0;
    const QList<FileList::Offer> files = FileList::offers(paths, &leftOut);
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
    if (files.size() > names.size())
        names << QStringLiteral("and %1 more").arg(files.size() - names.size());
    QString line = QStringLiteral("%1 %2, %3: %4")
                           .arg(files.size())
                           .arg(files.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                                Units::size(total), names.join(QStringLiteral(", ")));
    if (deeper)
        line += QStringLiteral(" (the files of sub-folders go under their path as one name)");
    if (leftOut > 0)
        line += QStringLiteral(" (%1 left out)")
                        .arg(Units::count(leftOut, "link or special file", "links and special files"));
    clear();
    m_queue = files;
    m_length = int(files.size());
    return line + u'.';
}

QString OfferList::place() const
{
    return m_length > 0 ? QStringLiteral(", file %1 of %2,").arg(m_position).arg(m_length) : QString();
}

std::optional<FileList::Offer> OfferList::next()
{
    if (m_queue.isEmpty())
        return std::nullopt;
    ++m_position;
    return m_queue.takeFirst();
}

QString OfferList::through()
{
    QString line = QStringLiteral("The list is through: %1 of %2 sent")
                           .arg(m_sent)
                           .arg(Units::count(m_length, "file", "files"));
    if (!m_changed.isEmpty()) {
        // Named, so that the user knows what the peer did not get, and why.
        QStringList names = m_changed.mid(0, 3);
        if (m_changed.size() > names.size())
            names << QStringLiteral("%1 more").arg(m_changed.size() - names.size());
        line += QStringLiteral(", %1 changed after %2 chosen")
                        .arg(names.join(QStringLiteral(", ")),
                             m_changed.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
    }
    clear();
    return line + u'.';
}

QString OfferList::abandon()
{
    if (m_length == 0)
        return QString();
    const int unsent = m_length - m_sent;
    QString line = QStringLiteral("%1 of the %2 of the list %3 not sent.")
                           .arg(unsent)
                           .arg(Units::count(m_length, "file", "files"),
                                unsent == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    clear();
    return line;
}

void OfferList::clear()
{
    m_queue.clear();
    m_length = m_position = m_sent = 0;
    m_changed.clear();
}
