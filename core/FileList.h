#pragma once

#include <QString>
#include <QStringList>

// The path box's text as a list of files, the way Qt's file dialog writes several
// names: each in double quotes, separated by a blank. Text without a leading quote
// is one path, as typed.
namespace FileList {

QStringList parse(const QString &text);
// The form parse() reads back: one path as it is, several each in quotes.
QString join(const QStringList &paths);

// Paths with every folder replaced by the regular files directly in it, in name
// order; *leftOut counts the sub-folders and special files passed over.
QStringList expand(const QStringList &paths, int *leftOut);

} // namespace FileList
