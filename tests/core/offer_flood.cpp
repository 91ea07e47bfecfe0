// Measures what saving without a question costs per offer when a peer offers the
// same name over and over: prints the time per 1,000 quick offers of a one-byte
// "x.bin", each taken into the same folder.
//   build/tests/offer_flood [OFFERS]   (default 4000)
#include "ScriptedUser.h"
#include "TestLink.h"

#include "core/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int offers = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 4000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    auto *link = new TestLink;
    Session session(link, Session::Gate::Open, nullptr, &link->clock);
    ScriptedUser questions(session);
    questions.answering = ScriptedUser::Answering::AtOnce;
    link->arrive("NickFlood");
    link->quiet();
    // Whenever the session asks, the user says yes and ticks the box again.
    for (int i = 0; i <= offers / 1000 + 1; ++i) {
        questions.answers << true;
        questions.checks << true;
        questions.savePaths << dir.filePath(QStringLiteral("asked %1.bin").arg(i + 1));
    }

    QElapsedTimer total;
    total.start();
    QElapsedTimer round;
    round.start();
    std::printf("offers\tms per 1000\n");
    for (int i = 1; i <= offers; ++i) {
        link->arrive("Namex.bin:1");
        link->quiet();
        link->arrive("Filex");
        link->arrive("Stop the maddness!");
        link->quiet();
        link->messages.clear();
        if (i % 1000 == 0 || i == offers) {
            const int inRound = i % 1000 == 0 ? 1000 : i % 1000;
            std::printf("%d\t%.1f\n", i, double(round.nsecsElapsed()) / 1e6 * 1000.0 / inRound);
            std::fflush(stdout);
            round.restart();
        }
    }
    const qsizetype files = QDir(dir.path()).entryList(QDir::Files).size();
    std::printf("total %.2f s, %lld files saved, %d questions, %lld bytes of answers sent\n",
                double(total.elapsed()) / 1000.0, static_cast<long long>(files),
                questions.count(ScriptedUser::Kind::Ask), static_cast<long long>(link->sent.size()));
    return files == offers ? 0 : 2;
}
