#pragma once

#include <QString>

namespace FileNames {

// path itself when nothing is there yet, else the first free "name (2).ext",
// "name (3).ext", ... in the same folder: an existing file is never touched.
QString freeName(const QString &path);

} // namespace FileNames
