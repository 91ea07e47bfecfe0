#pragma once

#include <QByteArray>
#include <QString>

namespace TestKit {

// A test that needs a small real file system runs one of its own functions again
// in a mount namespace, on a tmpfs of its own, so that the machine's disks never
// fill. Needs root and unshare; skipped says why a run could not be made.
struct TmpfsRun
{
    QString skipped;
    bool passed = false;
    QByteArray output;
};
TmpfsRun runOnOwnTmpfs(const char *insideFunction, int sizeMiB, int timeoutMs);
// The tmpfs inside such a run; empty outside one.
QString ownTmpfs();
// What a writer may still put on the file system that holds folder; -1 unknown.
qint64 freeBytesOn(const QString &folder);

} // namespace TestKit
