// The session core against any bytes a peer may send, in any state: the input is a
// script of arrivals, quiet moments, the user's actions, the answers to its
// questions (at once, later, or never) and turns of the event loop.
#include "ScriptedUser.h"
#include "TestLink.h"

#include "core/Channel.h"
#include "core/MessageSplitter.h"
#include "core/Protocol.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_dir = nullptr;

// Where accepted files go; emptied after every input.
QString savesFolder()
{
    return g_dir->filePath(QStringLiteral("saves"));
}

QString fixture(int which)
{
    switch (which % 7) {
    case 0:
        return g_dir->filePath(QStringLiteral("empty.bin"));
    case 1:
        return g_dir->filePath(QStringLiteral("small.bin"));
    case 2:
        return g_dir->filePath(QStringLiteral("three-chunks.bin"));
    case 3:
        return g_dir->filePath(QStringLiteral("exactly-two.bin"));
    case 4:
        return g_dir->filePath(QStringLiteral("missing.bin"));
    case 5:
        return g_dir->path();
    default:
        return QStringLiteral("/dev/null");
    }
}

void makeFixtures()
{
    const std::pair<const char *, int> files[] = {
            {"empty.bin", 0}, {"small.bin", 100}, {"three-chunks.bin", 5000}, {"exactly-two.bin", 4080}};
    for (const auto &[name, size] : files) {
        QFile file(g_dir->filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray(size, 'f'));
    }
}

struct Run
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    // The far end of the link takes what is sent unless it holds back, as a peer
    // that never reads does: then the session's bound on unsent output shows.
    TestLink *link = new TestLink;
    // Closed, as the hand-off holds a connection before it is let in, or open.
    Session session{link, size > 0 && (data[0] & 0x40) ? Session::Gate::Closed : Session::Gate::Open, nullptr,
                    &link->clock};
    ScriptedUser user{session};
    bool holding = false;

    bool more() const { return at < size; }
    uint8_t byte() { return more() ? data[at++] : 0; }
    QByteArray bytes(size_t n)
    {
        n = qMin(n, size - at);
        QByteArray out(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        return out;
    }

    Run(const uint8_t *d, size_t s)
        : data(d)
        , size(s)
    {
        user.answering = ScriptedUser::Answering::WhenTold;
    }

    // What arrives is handled only while the unsent output stays within the bound:
    // one message's answers may pass it, never more. And while a question is open,
    // what is held stays within its own bound: the reading stops there.
    void arrive(QByteArrayView bytes)
    {
        const qint64 before = link->bytesUnsent();
        link->arrive(bytes);
        const qint64 after = link->bytesUnsent();
        if (after > before && after > qMax(before, Link::kMaxUnsent) + 4096)
            abort();
        if (session.heldBytes() >= Channel::kMaxHeld + bytes.size() + MessageSplitter::kMaxMessage)
            abort();
        if (session.heldBytes() >= Channel::kMaxHeld && link->readingOn && session.asking())
            abort();
    }

    void step()
    {
        const uint8_t op = byte();
        switch (op & 7) {
        case 0: { // an arrival of free bytes
            const size_t n = (op & 0x80) ? size_t(byte()) * 64 : byte();
            arrive(bytes(n));
            break;
        }
        case 1:
            link->quiet();
            break;
        case 2: // a message of the protocol, whole
            arrive(message(byte()));
            break;
        case 3:
            session.SendChat(QString::fromLatin1(bytes(byte() % 32)));
            break;
        case 4:
            session.SendFile(fixture(byte()));
            break;
        case 5: { // the answers to the next questions, and how they come
            const uint8_t bits = byte();
            for (int i = 0; i < 4; ++i) {
                user.answers << bool(bits & (1 << i));
                user.checks << bool(bits & (2 << i));
                user.savePaths << ((bits & (16 << i)) ? savesFolder() + QStringLiteral("/saved-%1.bin").arg(i)
                                                      : QString());
            }
            const uint8_t how = byte();
            user.answering = how & 1 ? ScriptedUser::Answering::AtOnce : ScriptedUser::Answering::WhenTold;
            if (how & 2)
                user.answerOpen();
            break;
        }
        case 6:
            if (op & 0x80)
                QCoreApplication::processEvents(); // what the session left for the event loop
            else
                session.tickRateMeter();
            break;
        default:
            if (op & 0x80)
                link->hangUp();
            else if (op & 0x40)
                session.stop(); // the user's Stop, in whatever phase
            else if (op & 0x20)
                session.SendFiles({fixture(byte()), fixture(byte())});
            else if (op & 0x08)
                session.close(); // the window closed, in whatever phase
            else if (op & 0x04)
                session.begin(); // let in
            else if (op & 0x10) {
                // The peer stops reading, or reads everything and goes on reading.
                holding = !holding;
                link->holdBack(holding);
            }
            break;
        }
    }

    QByteArray message(uint8_t which)
    {
        switch (which % 9) {
        case 0:
            return Wire::kWantFile.toByteArray();
        case 1:
            return Wire::kKeepSending.toByteArray();
        case 2:
            return Wire::kDontWant.toByteArray();
        case 3:
            return Wire::kStop.toByteArray();
        case 4: { // the chunk the receive expects now, or a whole one
            const int length = which & 0x80 ? 2040 : int(byte()) * 8;
            return "File" + QByteArray(qMin(length, 2040), 'c');
        }
        case 5:
            return "Nick" + bytes(byte() % 16);
        case 6:
            return "Namefuzz.bin:" + QByteArray::number(int(byte()) * (which & 0x80 ? 97 : 1));
        case 7:
            return "Chat" + bytes(byte() % 64);
        default:
            return "Name" + bytes(byte() % 32);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    std::atexit([] { delete g_dir; }); // before the application goes
    makeFixtures();
    QDir().mkpath(savesFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        Run run(data, size);
        while (run.more())
            run.step();
        run.link->quiet();
        QCoreApplication::processEvents();
    }
    // What the session left for the event loop, and saved files: nothing of one
    // input is left for the next.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir(savesFolder()).removeRecursively();
    QDir().mkpath(savesFolder());
    return 0;
}
