// Saving every offer without a question, as the terminal's --yes asks: how a full
// run and our Stop end it, on a session over a link in memory.
#include "MemorySession.h"

#include "core/DiskRoom.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file system of 2,500 inodes, of which others use all but 100 and the files
// in folder take the rest.
struct FewInodes : FreeSpace
{
    explicit FewInodes(QString path)
        : folder(std::move(path))
    { }
    QString folder;
    std::optional<Reading> read(int) const override
    {
        const qint64 files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size();
        return Reading{qint64(1) << 30, qint64(100) << 30, 100 - files, 2500};
    }
};

// A session over a link in memory whose peer has greeted.
struct GreetedSession : MemorySession
{
    GreetedSession() { say("NickRaw"); }
    // One quick file of one byte, saved without a question.
    bool receiveUnasked()
    {
        sent();
        say("Namex.bin:1");
        if (sent() != "OKOK i want the file|")
            return false;
        link->arrive("Filex");
        say("Stop the maddness!");
        return sent() == "OKOK keep sending!|";
    }
};

} // namespace

class SaveEveryOfferTest : public QObject
{
    Q_OBJECT
private slots:
    void aFullRunIsToldOnce();
    void stopEndsSavingEveryOffer();
    void emptyOffersStopAtTheInodeReserve();
};

// Saving every offer (the terminal's --yes): once a run is full, each offer is
// asked about; that the run is full is told once, not at every offer after it.
void SaveEveryOfferTest::aFullRunIsToldOnce()
{
    QTemporaryDir dir;
    GreetedSession m;
    m.session.saveEveryOfferIn(dir.path(), false);
    for (int n = 1; n <= 1000; ++n)
        QVERIFY2(m.receiveUnasked(), qPrintable(QString::number(n)));
    m.user.answers = {false, false};
    m.say("Namex.bin:1");
    QCOMPARE(m.sent(), QByteArray("Nope dont want it!|"));
    m.say("Namex.bin:1");
    QCOMPARE(m.sent(), QByteArray("Nope dont want it!|"));
    QCOMPARE(m.user.count(ScriptedUser::Kind::Ask), 2);
    QCOMPARE(m.notices.filter(QStringLiteral("this one is asked about")).size(), 1);
}

// Our Stop ends saving every offer too: an offer that comes after it, before the
// run has ended, is asked about, not taken.
void SaveEveryOfferTest::stopEndsSavingEveryOffer()
{
    QTemporaryDir dir;
    GreetedSession m;
    m.session.saveEveryOfferIn(dir.path(), false);
    m.sent();
    m.say("Namea.bin:5000");
    QCOMPARE(m.sent(), QByteArray("OKOK i want the file|"));
    m.link->arrive("File" + QByteArray(2040, 'a'));
    QCOMPARE(m.sent(), QByteArray("OKOK keep sending!|"));
    m.session.stop();
    m.user.answers = {false};
    m.say("Nameb.bin:3"); // a list sender's next file, at once
    QCOMPARE(m.sent(), QByteArray("Nope dont want it!|"));
}

// Inodes keep their reserve as bytes do: empty offers, each a file, stop where a
// file more would take the reserve (1 % of 2,500), declined with the reason.
void SaveEveryOfferTest::emptyOffersStopAtTheInodeReserve()
{
    QTemporaryDir dir;
    GreetedSession m;
    m.session.setFreeSpace(std::make_shared<FewInodes>(dir.path()));
    m.session.saveEveryOfferIn(dir.path(), false);
    int saved = 0;
    for (; saved < 100; ++saved) {
        m.sent();
        m.notices.clear();
        m.say("Nameempty.bin:0");
        if (m.sent() != "OKOK i want the file|")
            break;
        m.link->arrive("File");
        m.say("Stop the maddness!");
        QCOMPARE(m.sent(), QByteArray("OKOK keep sending!|"));
    }
    QCOMPARE(saved, 100 - 25);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), saved);
    QVERIFY2(
            m.notices.join(u'\n').contains(QLatin1String("empty.bin (0 bytes) from Raw is declined: "))
                    && m.notices.join(u'\n').contains(QLatin1String("25 files (inodes) more, and keeps 25 in reserve")),
            qPrintable(m.notices.join(u'\n')));
}

QTEST_GUILESS_MAIN(SaveEveryOfferTest)
#include "tst_saveeveryoffer.moc"
