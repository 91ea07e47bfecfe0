#pragma once

#include <QString>

class QMimeData;

// What a drop onto the Peer window asks for: one file to send, or why what was
// dropped cannot be sent as it stands.
struct FileDrop
{
    QString path;    // the file to send; empty when refused
    QString refusal; // why it cannot be sent; empty when accepted

    // Only drops that carry URLs are taken; text goes where it falls.
    static bool carriesFiles(const QMimeData *mime);
    static FileDrop judge(const QMimeData *mime);
};
