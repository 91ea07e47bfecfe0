#pragma once

#include "core/FileList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The files of one Send offered one after another: what is left, where the list
// stands, what was sent, what changed after it was chosen, and the lines that
// tell it. The session offers each file; this keeps the count.
class OfferList
{
public:
    // A new list of the files that paths stand for; the line that announces it,
    // or nothing when they hold no file. Links and special files are left out.
    std::optional<QString> start(const QStringList &paths);
    bool running() const { return m_length > 0; }
    int position() const { return m_position; }
    int length() const { return m_length; }
    // Where the file being offered stands: ", file 2 of 5,"; empty outside a list.
    QString place() const;

    // The next file, counted as offered; nothing once every file was.
    std::optional<FileList::Offer> next();
    // The file offered last was sent whole.
    void sent() { ++m_sent; }
    // The file offered last was not the entry chosen any more: not sent.
    void changed(const QString &name) { m_changed << name; }
    // Every file was offered: the line that tells the count, and the list ends.
    QString through();
    // The rest is not offered (our stop, the peer gone): the line that tells how
    // much was not sent, and the list ends; empty outside a list.
    QString abandon();

private:
    void clear();

    QList<FileList::Offer> m_queue;
    int m_length = 0;
    int m_position = 0;
    int m_sent = 0;
    QStringList m_changed;
};
