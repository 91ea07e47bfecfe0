#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

#include <sys/types.h>

// The path box's text as a list of files, the way Qt's file dialog writes several
// names: each in double quotes, separated by a blank. Text without a leading quote
// is one path, as typed.
namespace FileList {

QStringList parse(const QString &text);
// The form parse() reads back: one path as it is, several each in quotes.
QString join(const QStringList &paths);

// The entry a list chose, so that what is sent is that entry: a file found in a
// folder is never reached through a link, and a file given by itself is the one
// it led to then.
struct Entry
{
    dev_t device = 0;
    ino_t inode = 0;
    bool inFolder = false; // found in a folder given; given by itself otherwise
};
// A file to offer: where it is, the name it goes under (one file per offer), and
// the entry it was when the list was made.
struct Offer
{
    QString path;
    QString name;
    std::optional<Entry> listed;
};
// What separates the parts of a flattened name: "photos – 2024 – a.jpg".
inline constexpr QStringView kPartSeparator = u" \u2013 ";
// The files that paths stand for, in name order, a folder's own files before
// those of its sub-folders. A file given by itself, or directly in a folder given,
// goes under its own name; one deeper in a tree under its path from that folder,
// flattened into one name that fits a file system ("2024 – a.jpg").
// Links and special files are passed over; *leftOut counts them. A folder met
// twice (a bind mount) is read once. Each offer keeps the entry it was.
QList<Offer> offers(const QStringList &paths, int *leftOut);
// The parts of a relative path as one name, fitted to FileNames::kMaxNameBytes.
QString flattened(const QStringList &parts);

} // namespace FileList
