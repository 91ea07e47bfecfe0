// The one rule for the room a received file may take: the reserve a file system
// keeps, what a file of a size needs, and the words that say why it does not fit.
#include "core/DiskRoom.h"

#include <QTest>

namespace {
// Typed qint64 so that products such as 9 * GiB are computed in 64 bits and match the qint64
// columns they are streamed into.
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 GiB = 1024 * MiB;
constexpr qint64 TiB = 1024 * GiB;

// A reading that a test sets.
struct Gauge : FreeSpace
{
    // Empty until a test sets it, which stands for a file system that could not be read.
    std::optional<Reading> reading;
    // Ignores its argument: whatever is asked about, the answer is the reading the test set.
    std::optional<Reading> read(int) const override { return reading; }
};
} // namespace

// Static functions are checked with a reading passed in, and a DiskRoom holding a Gauge is checked
// by the text it returns, where empty text means go ahead.
class DiskRoomTest : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void inodes_data();
    void inodes();
    void words_data();
    void words();
    void nothingReadNothingRefused();
};

void DiskRoomTest::rule_data()
{
    QTest::addColumn<qint64>("available");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("reserve");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("exhausted"); // writing must stop now
    // 1 % of the file system, at most 256 MiB.
    QTest::newRow("large disk, the cap") << 10 * GiB << TiB << 9 * GiB << 256 * MiB << true << false;
    // 300 MiB less the reserve of 256 leaves 44 MiB, too little for 100; writing may still go on,
    // since 300 is above the reserve.
    QTest::newRow("large disk, the reserve says no") << 300 * MiB << TiB << 100 * MiB << 256 * MiB << false << false;
    QTest::newRow("10 GiB, 1 %") << 200 * MiB << 10 * GiB << 90 * MiB << 10 * GiB / 100 << true << false;
    // Anything added to this size would overflow qint64, so the rule must refuse it without
    // wrapping round to a small need.
    QTest::newRow("32 MiB, the largest offer")
            << 32 * MiB << 32 * MiB << std::numeric_limits<qint64>::max() << 32 * MiB / 100 << false << false;
    QTest::newRow("32 MiB, 16 MiB") << 32 * MiB << 32 * MiB << 16 * MiB << 32 * MiB / 100 << true << false;
    // The file takes its blocks and their index besides its bytes.
    const qint64 total = 10 * GiB;
    const qint64 available = 500 * MiB;
    const qint64 room = available - total / 100;
    // A size equal to the room, 500 - 102.4 = 397.6 MiB, leaves nothing for the blocks and index,
    // so it is refused.
    QTest::newRow("exactly the room") << available << total << room << total / 100 << false << false;
    // Solved backwards from the room: about 397.15 MiB, plus 1/1024 of itself, plus 64 KiB, comes
    // to 397.6 MiB. The division rounds down, so the sum never passes the room.
    QTest::newRow("room for its blocks too")
            << available << total << (room - 64 * KiB) * 1024 / 1025 << total / 100 << true << false;
    QTest::newRow("under the reserve: not even an empty file")
            << 50 * MiB << 10 * GiB << qint64(0) << 10 * GiB / 100 << false << true;
    // Exhausted means strictly below the reserve. At exactly 100 MiB writing goes on, but a new
    // file is refused, as even an empty one needs some room.
    QTest::newRow("at the reserve") << 100 * MiB << 10000 * MiB << qint64(0) << 100 * MiB << false << false;
    // 99 / 100 is 0 in whole numbers, so there is no reserve to fall under, yet 99 bytes are too
    // few for an empty file.
    QTest::newRow("a tiny file system keeps nothing")
            << qint64(99) << qint64(99) << qint64(0) << qint64(0) << false << false;
}

void DiskRoomTest::rule()
{
    QFETCH(qint64, available);
    QFETCH(qint64, total);
    QFETCH(qint64, size);
    QFETCH(qint64, reserve);
    QFETCH(bool, fits);
    QFETCH(bool, exhausted);
    QCOMPARE(DiskRoom::reserve(total), reserve);
    const FreeSpace::Reading reading{available, total};
    QCOMPARE(DiskRoom::fits(size, reading), fits);
    auto gauge = std::make_shared<Gauge>();
    gauge->reading = reading;
    const DiskRoom room(gauge);
    // The same reading goes through the gauge here, so the refusal text and the static rule must
    // agree on every row.
    QCOMPARE(room.refusal(0, QStringLiteral("Downloads"), size).isEmpty(), fits);
    QCOMPARE(!room.exhausted(0, QStringLiteral("Downloads")).isEmpty(), exhausted);
}

// Inodes keep a reserve as bytes do: 1 %, at most 4096; a file system that counts
// none has none to run out of.
void DiskRoomTest::inodes_data()
{
    QTest::addColumn<qint64>("freeInodes");
    QTest::addColumn<qint64>("inodes");
    QTest::addColumn<qint64>("reserve");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("exhausted");
    QTest::newRow("plenty") << qint64(1000) << qint64(2500) << qint64(25) << true << false;
    // The new file takes one inode and leaves 25, just the reserve; with 25 free it would leave
    // 24, so the next row refuses.
    QTest::newRow("one over the reserve") << qint64(26) << qint64(2500) << qint64(25) << true << false;
    QTest::newRow("at the reserve") << qint64(25) << qint64(2500) << qint64(25) << false << false;
    QTest::newRow("under the reserve") << qint64(3) << qint64(2500) << qint64(25) << false << true;
    QTest::newRow("the cap") << qint64(4096) << qint64(100000000) << qint64(4096) << false << false;
    // A total of 0 has to switch the check off: compared as plain numbers, 0 free would be at a
    // reserve of 0 and refused.
    QTest::newRow("none counted") << qint64(0) << qint64(0) << qint64(0) << true << false;
}

void DiskRoomTest::inodes()
{
    QFETCH(qint64, freeInodes);
    QFETCH(qint64, inodes);
    QFETCH(qint64, reserve);
    QFETCH(bool, fits);
    QFETCH(bool, exhausted);
    QCOMPARE(DiskRoom::inodeReserve(inodes), reserve);
    auto gauge = std::make_shared<Gauge>();
    // 1 GiB free is well over the 256 MiB byte reserve, so a refusal here can only come from the
    // inodes.
    gauge->reading = FreeSpace::Reading{GiB, TiB, freeInodes, inodes};
    const DiskRoom room(gauge);
    const QString refused = room.refusal(0, QStringLiteral("Downloads"), 0);
    QCOMPARE(refused.isEmpty(), fits);
    if (!fits)
        QCOMPARE(refused,
                 QStringLiteral("Downloads can hold only %1 more, and keeps %2 in reserve")
                         .arg(freeInodes == 1 ? QStringLiteral("1 file (inode)")
                                              : QStringLiteral("%1 files (inodes)").arg(freeInodes))
                         .arg(reserve));
    QCOMPARE(!room.exhausted(0, QStringLiteral("Downloads")).isEmpty(), exhausted);
}

void DiskRoomTest::words_data()
{
    QTest::addColumn<qint64>("available");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("words");
    QTest::newRow("too big for the free space") << 12 * MiB << 100 * GiB << GiB << "Downloads has only 12.0 MiB free";
    // The file is smaller than the free space, so the free figure alone would not explain the
    // refusal; the reserve is named as well.
    QTest::newRow("the reserve stands in the way")
            << 300 * MiB << TiB << 100 * MiB
            << "Downloads has only 300.0 MiB free, and keeps 256.0 MiB of it in reserve";
}

void DiskRoomTest::words()
{
    QFETCH(qint64, available);
    QFETCH(qint64, total);
    QFETCH(qint64, size);
    QFETCH(QString, words);
    QCOMPARE(DiskRoom::shortOf(QStringLiteral("Downloads"), {available, total}, size), words);
    // Under the reserve while writing: how little is left.
    QCOMPARE(DiskRoom::shortOf(QStringLiteral("Downloads"), {12 * MiB, 100 * GiB}, std::numeric_limits<qint64>::max()),
             QStringLiteral("Downloads has only 12.0 MiB free"));
}

// A file system that tells nothing stops nothing: the write itself finds out.
void DiskRoomTest::nothingReadNothingRefused()
{
    auto gauge = std::make_shared<Gauge>();
    const DiskRoom room(gauge);
    // The rule table refuses this same size when there is a reading, so here the missing reading
    // alone lets it pass.
    QVERIFY(room.refusal(0, QStringLiteral("x"), std::numeric_limits<qint64>::max()).isEmpty());
    QVERIFY(room.exhausted(0, QStringLiteral("x")).isEmpty());
    QVERIFY(DiskRoom().refusal(QStringLiteral("/nonexistent/folder"), 1).isEmpty());
}

QTEST_APPLESS_MAIN(DiskRoomTest)
#include "tst_diskroom.moc"
