// Chat over a real path with delay: one side listens and prints every chat line
// it gets, with its length and the time it was shown; the other connects and
// sends lines of growing length, printing when each went out. Both print the
// round trip TCP measures and the quiet period that follows from it. The times
// are of the machine's monotonic clock, so that two processes on one machine (in
// two network namespaces) can be compared.
#include "adapters/SocketControl.h"
#include "core/Session.h"
#include "core/SessionQuestions.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class NoQuestions : public SessionQuestions
{
public:
    bool ask(const QString &, const QString &) override { return false; }
    QString savePath(const QString &, const QString &) override { return QString(); }
    void inform(const QString &, const QString &) override { }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s listen | connect ADDRESS\n", argv[0]);
        return 2;
    }
    NoQuestions questions;
    Session session(questions);
    SocketControl *socket = session.Winsock;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QObject::connect(&session, &Session::chatLine, [&](const QString &nick, const QString &text) {
        if (nick == session.strMyNick)
            return;
        const bool whole = text.size() >= 2 && text.front() == u'<' && text.back() == u'>';
        std::printf("%.1f got %lld characters %s; rtt %.1f ms, quiet %d ms\n", nowMs(), (long long)text.size(),
                    whole ? "whole" : "CUT", socket->RoundTripMicros() / 1e3, session.quietMs());
    });
    QObject::connect(&session, &Session::peerLeft, &app, &QCoreApplication::quit);

    if (args[1] == QLatin1String("listen")) {
        QObject::connect(socket, &SocketControl::ConnectionRequest, socket, [&](int id) {
            socket->Close();
            socket->Accept(id);
            session.greet(QStringLiteral("listener"));
        });
        socket->setLocalPort(4050);
        if (!socket->Listen()) {
            std::fprintf(stderr, "cannot listen: %s\n", qPrintable(socket->ListenError()));
            return 1;
        }
        return app.exec();
    }

    const QList<int> sizes = {10, 1000, 16 * 1024, 64 * 1024, 64 * 1024, 256 * 1024};
    int next = 0;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (next == sizes.size()) {
            app.quit();
            return;
        }
        const int size = sizes[next++];
        // "<xxx...x>": the receiver tells a whole line by its two ends.
        const QString text = u'<' + QString(size - 2, u'x') + u'>';
        std::printf("%.1f sent %d characters; rtt %.1f ms, quiet %d ms\n", nowMs(), size,
                    socket->RoundTripMicros() / 1e3, session.quietMs());
        session.SendChat(text);
    });
    QObject::connect(socket, &SocketControl::Connected, [&] {
        session.greet(QStringLiteral("sender"));
        pace.start(4000);
    });
    socket->Connect(args.value(2), 4050);
    return app.exec();
}
