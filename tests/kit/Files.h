#pragma once

#include <QByteArray>
#include <QString>

namespace TestKit {

// The fixed texts as a raw peer writes and expects them.
inline const QByteArray kWant = "OKOK i want the file";
inline const QByteArray kKeep = "OKOK keep sending!";
inline const QByteArray kNope = "Nope dont want it!";
inline const QByteArray kStop = "Stop the maddness!";

bool writeFile(const QString &path, const QByteArray &bytes);
// The file's bytes, or "<cannot read>".
QByteArray readFile(const QString &path);
// Bytes of every value, the same for the same seed.
QByteArray randomBytes(qsizetype size, quint32 seed);
// Lower-case hex, as the transfer reports print it.
QByteArray sha256(const QByteArray &bytes);

} // namespace TestKit
