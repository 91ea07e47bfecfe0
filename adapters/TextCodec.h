#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Every text payload travels in the Windows-1252 code page, so that a peer on an
// 8-bit Western code page reads the same characters and ASCII passes unchanged.
namespace TextCodec {

// A character the code page lacks becomes "?".
QByteArray toWire(const QString &text);
QString fromWire(QByteArrayView bytes);

} // namespace TextCodec
