// Measures how long a newly listening server takes to show among a Client-role
// window's suggestions, and to leave them once it stops listening. Run it where
// Avahi runs, e.g.:  tests/platform/with-avahi.sh build/tests/discovery_latency [ROUNDS]
//
// With --watch NICKNAME it is only the client: it prints "ready" once browsing,
// then the wall-clock time (seconds since the epoch) at which NICKNAME is listed,
// to be set against the moment another process started listening.
#include "ScriptedDialogs.h"
#include "TestKit.h"

#include "desktop/ConnectWindow.h"
#include "discovery/FoundServers.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {
bool listed(const FoundServers &model, const QString &nickname)
{
    for (int i = 0; i < model.rowCount(); ++i) {
        if (model.index(i, 0).data(FoundServers::NicknameRole).toString() == nickname)
            return true;
    }
    return false;
}

void print(const char *what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s min %7.1f  median %7.1f  max %7.1f ms  (%lld rounds)\n", what, ms.first(), ms[ms.size() / 2],
                ms.last(), static_cast<long long>(ms.size()));
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool watch = argc > 2 && qstrcmp(argv[1], "--watch") == 0;
    const int rounds = argc > 1 && !watch ? std::max(1, atoi(argv[1])) : 10;
    ScriptedDialogs dialogs;
    const quint16 port = TestKit::freePort();
    Program client(dialogs, port);
    client.start();
    client.connectModel()->chooseClient();
    if (!QTest::qWaitFor([&] { return client.foundServers()->available(); }, 20000)) {
        std::fprintf(stderr, "no discovery here: is avahi-daemon running?\n");
        return 1;
    }
    if (watch) {
        const QString nickname = QString::fromLocal8Bit(argv[2]);
        std::printf("ready\n");
        std::fflush(stdout);
        if (!QTest::qWaitFor([&] { return listed(*client.foundServers(), nickname); }, 60000))
            return 1;
        std::printf("listed %.3f\n", QDateTime::currentMSecsSinceEpoch() / 1000.0);
        return 0;
    }
    QList<double> appear;
    QList<double> vanish;
    for (int i = 0; i < rounds; ++i) {
        const QString nickname = QStringLiteral("Round %1").arg(i);
        Program server(dialogs, port);
        server.start();
        server.connectModel()->editNickname(nickname);
        server.connectModel()->chooseServer();
        QElapsedTimer clock;
        clock.start();
        server.connectModel()->connectNow();
        if (!QTest::qWaitFor([&] { return listed(*client.foundServers(), nickname); }, 30000)) {
            std::fprintf(stderr, "round %d: never listed\n", i);
            return 1;
        }
        appear << clock.nsecsElapsed() / 1e6;
        clock.restart();
        server.frmConnect()->close();
        if (!QTest::qWaitFor([&] { return !listed(*client.foundServers(), nickname); }, 30000)) {
            std::fprintf(stderr, "round %d: never left the list\n", i);
            return 1;
        }
        vanish << clock.nsecsElapsed() / 1e6;
    }
    print("Connect (listening) to listed", appear);
    print("closing (withdrawn) to unlisted", vanish);
    return 0;
}
