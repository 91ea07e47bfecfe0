// What the peer can make the Peer window lay out and keep: how long the window is
// busy with one chat line of the largest size a message can have, and how memory
// grows under a flood of long chat lines. Prints figures; asserts nothing.
#include "BenchDialogs.h"
#include "TestLink.h"

#include "core/Session.h"
#include "desktop/PeerWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>

#include <cstdio>

namespace {

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// A window with a session of its own over a link in memory, as at the hand-off.
TestLink *attachLink(PeerWindow &window)
{
    auto *link = new TestLink;
    window.attach(new Session(link, Session::Gate::Open, nullptr, &link->clock));
    return link;
}

// Milliseconds the GUI thread spends on one arrival: dispatch, the transcript,
// and the paint that shows it.
double busyWithLine(PeerWindow &window, TestLink &link, const QByteArray &message)
{
    QElapsedTimer clock;
    clock.start();
    link.arrive(message);
    link.quiet();
    window.findChild<QPlainTextEdit *>(QStringLiteral("txtChat"))->viewport()->repaint();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

QByteArray words(qsizetype bytes, QRandomGenerator &random)
{
    static const char *const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "again"};
    QByteArray text;
    text.reserve(bytes + 8);
    while (text.size() < bytes) {
        text += kWords[random.bounded(10)];
        text += ' ';
    }
    text.truncate(bytes);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchDialogs dialogs;
    const qsizetype lineBytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : (1 << 20) - 4;

    {
        PeerWindow window(PeerWindow::Role::Server, dialogs);
        TestLink *link = attachLink(window);
        window.show();
        busyWithLine(window, *link, "NickBob");
        const double ms = busyWithLine(window, *link, "Chat" + QByteArray(lineBytes, 'x'));
        std::printf("one unbreakable chat line of %lld bytes: window busy %.1f ms\n", (long long)lineBytes, ms);
        const double next = busyWithLine(window, *link, "Chatand then a short one");
        std::printf("the next short line: %.1f ms\n", next);
    }

    {
        // For comparison: the same line laid out whole in a plain text box.
        const qsizetype plainBytes = argc > 2 ? QByteArray(argv[2]).toLongLong() : qsizetype(128) * 1024;
        QPlainTextEdit plain;
        plain.resize(345, 200);
        plain.show();
        QElapsedTimer clock;
        clock.start();
        plain.appendPlainText(QString(plainBytes, u'x'));
        plain.viewport()->repaint();
        QCoreApplication::processEvents();
        std::printf("reference, one line of %lld characters laid out whole: %.1f ms\n", (long long)plainBytes,
                    clock.nsecsElapsed() / 1e6);
    }

    {
        PeerWindow window(PeerWindow::Role::Server, dialogs);
        TestLink *link = attachLink(window);
        window.show();
        busyWithLine(window, *link, "NickBob");
        QRandomGenerator random(7);
        const qsizetype floodLine = qsizetype(192) * 1024;
        const qint64 before = residentKiB();
        std::printf("flood of %lld-byte chat lines of words: resident memory before %lld KiB\n", (long long)floodLine,
                    (long long)before);
        double worst = 0;
        for (int i = 1; i <= 1000; ++i) {
            worst = qMax(worst, busyWithLine(window, *link, "Chat" + words(floodLine, random)));
            if (i % 100 == 0)
                std::printf("  after %4d lines (%6.1f MiB of chat): %lld KiB resident, %d characters kept, "
                            "slowest line %.1f ms\n",
                            i, i * floodLine / 1048576.0, (long long)residentKiB(),
                            window.findChild<QPlainTextEdit *>(QStringLiteral("txtChat"))->document()->characterCount(),
                            worst);
        }
    }
    return 0;
}
