// Chat over a real path with delay: one side listens and prints every chat line
// it gets, with its length and the time it was shown; the other connects and
// sends lines of growing length, printing when each went out. Both print the
// quiet period that follows from the round trip TCP measures. The times are of
// the machine's monotonic clock, so that two processes on one machine (in two
// network namespaces) can be compared.
//   tandem_bench_link listen | connect ADDRESS      (see bench/link.sh)
#include "BenchUtil.h"

#include "core/Rendezvous.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

double nowMs()
{
    return double(bench::nowNs()) / 1e6;
}

// The quiet that ends a message of free length on this connection, as its channel
// reckons it from the round trip.
int quietMs(const Session *session)
{
    return session ? session->quietMs() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool listen = args.value(1) == QLatin1String("listen");
    if (!listen && (args.value(1) != QLatin1String("connect") || args.size() < 3)) {
        std::fprintf(stderr, "usage: %s listen | connect ADDRESS\n", argv[0]);
        return 2;
    }
    Rendezvous rendezvous;
    rendezvous.setNickname([listen] { return listen ? QStringLiteral("listener") : QStringLiteral("sender"); });
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QPointer<Session> session;
    const QList<int> sizes = {10, 1000, 16 * 1024, 64 * 1024, 64 * 1024, 256 * 1024};
    qsizetype next = 0;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (next == sizes.size() || !session) {
            app.quit();
            return;
        }
        const int size = sizes[next++];
        // "<xxx...x>": the receiver tells a whole line by its two ends.
        const QString text = u'<' + QString(size - 2, u'x') + u'>';
        std::printf("%.1f sent %d characters; quiet %d ms\n", nowMs(), size, quietMs(session));
        session->SendChat(text);
    });
    QObject::connect(&rendezvous, &Rendezvous::connected, [&] {
        session = rendezvous.takeSession();
        if (!session)
            return;
        session->setParent(&app);
        QObject::connect(session, &Session::peerChat, [&](const QString &text) {
            const bool whole = text.size() >= 2 && text.front() == u'<' && text.back() == u'>';
            std::printf("%.1f got %lld characters %s; quiet %d ms\n", nowMs(), (long long)text.size(),
                        whole ? "whole" : "CUT", quietMs(session));
        });
        QObject::connect(session, &Session::peerLeft, &app, &QCoreApplication::quit);
        if (!listen)
            pace.start(4000);
    });

    if (listen) {
        if (const QString why = rendezvous.listen(); !why.isEmpty()) {
            std::fprintf(stderr, "cannot listen: %s\n", qPrintable(why));
            return 1;
        }
        return app.exec();
    }
    rendezvous.connectTo(args[2]);
    return app.exec();
}
