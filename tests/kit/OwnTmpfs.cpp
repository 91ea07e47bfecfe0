/*
 * Runs one test function of the same executable again, in a child whose private mount namespace
 * holds a tmpfs of the given size. The mount folder travels in an environment variable, which
 * ownTmpfs() reads inside the child and finds empty elsewhere. The verdict comes from the child's
 * output and exit code.
 */
#include "OwnTmpfs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/statvfs.h>
#include <unistd.h>

namespace TestKit {

namespace {
const char kFolderVariable[] = "TANDEM_TEST_TMPFS";
}

TmpfsRun runOnOwnTmpfs(const char *insideFunction, int sizeMiB, int timeoutMs)
{
    TmpfsRun run;
    if (geteuid() != 0) {
        run.skipped = QStringLiteral("needs root for a mount namespace with a small tmpfs of its own");
        return run;
    }
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        run.skipped = QStringLiteral("needs unshare (util-linux)");
        return run;
    }
    QTemporaryDir mountPoint;
    if (!mountPoint.isValid()) {
        run.output = "no folder to mount on";
        return run;
    }
    // Declared after mountPoint and so destroyed first: a child that outlasts the timeout is
    // killed before its folder is removed.
    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kFolderVariable), mountPoint.path());
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    // The shell gets the folder as $0 and the executable as $1, so spaces in paths do no harm.
    // exec replaces the shell, which makes the exit code the test's own.
    inside.start(unshare,
                 {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                  QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("mount -t tmpfs -o size=%1m tandem-test \"$0\" && exec \"$1\" %2")
                          .arg(sizeMiB)
                          .arg(QLatin1String(insideFunction)),
                  mountPoint.path(), QCoreApplication::applicationFilePath()});
    const bool finished = inside.waitForFinished(timeoutMs);
    run.output = inside.readAll();
    const QByteArray passLine = QByteArray("::") + insideFunction + "()";
    run.passed = false;
    // The function needs its own PASS line, so a skipped test, which may also exit with 0, doesn't
    // count as passed.
    for (const QByteArray &line : run.output.split('\n'))
        run.passed = run.passed || (line.startsWith("PASS   : ") && line.endsWith(passLine));
    run.passed = run.passed && finished && inside.exitCode() == 0;
    if (run.output.contains("mount: ") && !run.passed)
        run.skipped = QStringLiteral("no tmpfs here: ") + QString::fromLocal8Bit(run.output.trimmed());
    // A root that is no mount point of its own (a bare chroot) has no private copy.
    else if (run.output.startsWith("unshare: ") && !run.passed)
        run.skipped = QStringLiteral("no mount namespace here: ") + QString::fromLocal8Bit(run.output.trimmed());
    return run;
}

QString ownTmpfs()
{
    return qEnvironmentVariable(kFolderVariable);
}

// Counts what unprivileged users may fill: 256 blocks of 4096 give 1048576. Returns -1 on failure.
qint64 freeBytesOn(const QString &folder)
{
    struct statvfs status;
    return statvfs(QFile::encodeName(folder).constData(), &status) == 0
            ? qint64(status.f_bavail) * qint64(status.f_frsize)
            : qint64(-1);
}

} // namespace TestKit
