#pragma once

#include <QString>

// Shared by the files of Words: a text with a count in it, its English plural
// marks resolved where no catalogue translates it.
namespace Words {

QString counted(const char *source, qint64 n);

} // namespace Words
