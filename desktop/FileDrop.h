#pragma once

#include <QString>

class QMimeData;

#include <QStringList>

// What a drop onto the Peer window asks for: the files and folders to send, or why
// what was dropped cannot be sent as it stands.
struct FileDrop
{
    QStringList paths; // what to send; empty when refused
    QString refusal;   // why it cannot be sent; empty when accepted

    // Only drops that carry URLs are taken; text goes where it falls.
    static bool carriesFiles(const QMimeData *mime);
    static FileDrop judge(const QMimeData *mime);
};
