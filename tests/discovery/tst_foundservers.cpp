/*
 * Feeds scripted announcements into a FoundServers model and checks the rows, roles and signals
 * that come out. A test gives the model a ScriptedSource, calls appear() or vanish() on it and
 * reads the result straight after, without turning the event loop. Services are told apart by the
 * key given first to service(). Sources on the stack are declared before the model and so outlive
 * it; the availability test deletes its source first instead.
 */
#include "ScriptedSource.h"
#include "discovery/FoundServers.h"

#include <QSignalSpy>
#include <QTest>

// The list of found servers, fed by a scripted source: no bus, no daemon.
class TestFoundServers : public QObject
{
    Q_OBJECT

private:
    // Column 0 of all rows in model order, so that one comparison covers the number of rows, their
    // order and their text. It takes the base class because the filter is read through it too.
    QStringList shown(const QAbstractItemModel &model, int role = Qt::DisplayRole)
    {
        QStringList list;
        for (int i = 0; i < model.rowCount(); ++i)
            list << model.index(i, 0).data(role).toString();
        return list;
    }

private slots:
    void appearAndVanishInOrder()
    {
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        source.appear(ScriptedSource::service("a", "Ann", "192.168.1.7", "ann-pc.local"));
        source.appear(ScriptedSource::service("b", "Bob", "fe80::1%eth0", "bob.local"));
        QCOMPARE(shown(model),
                 QStringList({QStringLiteral("Ann \u2014 ann-pc.local (192.168.1.7)"),
                              QStringLiteral("Bob \u2014 bob.local (fe80::1%eth0)")}));
        // What the box takes from a row is the bare address.
        QCOMPARE(shown(model, Qt::EditRole), QStringList({"192.168.1.7", "fe80::1%eth0"}));

        // A key that was not announced must leave the rows alone.
        source.vanish("zzz");
        QCOMPARE(model.rowCount(), 2);
        source.vanish("a");
        QCOMPARE(shown(model, Qt::EditRole), QStringList({"fe80::1%eth0"}));
        source.vanish("b");
        QCOMPARE(model.rowCount(), 0);
    }

    void sameServiceAgainUpdatesItsRow()
    {
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        source.appear(ScriptedSource::service("a", "Ann", "10.0.0.1"));
        source.appear(ScriptedSource::service("b", "Bob", "10.0.0.2"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        source.appear(ScriptedSource::service("a", "Ann", "10.0.0.9"));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(shown(model, Qt::EditRole), QStringList({"10.0.0.9", "10.0.0.2"}));

        // Turning unusable takes the row away.
        source.appear(ScriptedSource::service("a", "Ann", "0.0.0.0"));
        QCOMPARE(shown(model, Qt::EditRole), QStringList({"10.0.0.2"}));
    }

    // Qt Test calls the function without the _data ending once per row made here. The rows pair an
    // announced name with the nickname expected: control and format characters go, and a run of
    // line breaks or tabs becomes one space.
    void networkTextIsMadeHarmless_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nickname");
        QTest::newRow("plain") << "Ann"
                               << "Ann";
        QTest::newRow("terminal escape") << "Ann\x1b[31m red"
                                         << "Ann[31m red";
        QTest::newRow("line breaks") << "Ann\r\nBob:\tHi"
                                     << "Ann Bob: Hi";
        QTest::newRow("direction override") << QStringLiteral("Ann\u202Etxt.exe\u202C") << "Anntxt.exe";
        QTest::newRow("isolates and marks") << QStringLiteral("\u2067A\u2069\u200F\u200Bnn") << "Ann";
        QTest::newRow("line separator") << QStringLiteral("Ann\u2028Bob") << "Ann Bob";
        // Nothing is left after cleaning, so the nickname is a question mark and not an empty
        // string.
        QTest::newRow("nothing visible") << "\x01\x02\n\t "
                                         << "?";
        QTest::newRow("long") << QString(1000, u'x') << QString(FoundServers::kNameLimit - 1, u'x') + QChar(0x2026);
        // The input is 40 letters and 60 emoji of two UTF-16 units, 160 units in all. Expected are
        // 40 letters, 23 emoji and the ellipsis: 64 code points but 87 units, so the cut counts
        // code points and splits no surrogate pair. QString(n, c) repeats a single unit, hence the
        // placeholder that replace() turns into an emoji.
        QTest::newRow("long with surrogates")
                << QString(40, u'a') + QString(60, QChar(0xD83D)).replace(QChar(0xD83D), QStringLiteral("\U0001F600"))
                << QString(40, u'a') + QString(23, u'x').replace(u'x', QStringLiteral("\U0001F600")) + QChar(0x2026);
    }
    void networkTextIsMadeHarmless()
    {
        QFETCH(QString, name);
        QFETCH(QString, nickname);
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        // The same text goes into the host name, so that the checks of the display text cover both
        // parts.
        source.appear(ScriptedSource::service("k", name, "10.1.2.3", name + ".local"));
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(FoundServers::NicknameRole).toString(), nickname);
        const QString display = row.data().toString();
        // Two names of at most kNameLimit code points, at up to two units each, and 32 units for
        // address and punctuation, which take 14 here.
        QVERIFY(display.size() <= FoundServers::kNameLimit * 2 * 2 + 32);
        for (const QChar c : display) {
            QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                     qPrintable(QString::number(c.unicode(), 16)));
        }
    }

    void nicknameFromTheTxtRecordWins()
    {
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        FoundService s = ScriptedSource::service("k", "Ann #2", "10.1.2.3");
        // The nick entry beats the service name Ann #2 and is cleaned as well: the trailing bell
        // character is gone.
        s.txt = {"proto=tandem1", "nick=Ann\x07"};
        source.appear(s);
        QCOMPARE(model.index(0, 0).data(FoundServers::NicknameRole).toString(), QStringLiteral("Ann"));
    }

    // Only a literal address that can name one machine passes, loopback and link-local included;
    // unspecified, multicast and broadcast addresses and host names do not. Where a proto entry is
    // given, tandem1 passes and tandem2 does not.
    void onlyUsableServersAreSuggested_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("txt");
        QTest::addColumn<bool>("suggested");
        QTest::newRow("IPv4") << "192.168.0.10" << QByteArray() << true;
        QTest::newRow("loopback") << "127.0.0.1" << QByteArray() << true;
        QTest::newRow("IPv6 global") << "2001:db8::5" << QByteArray() << true;
        QTest::newRow("IPv6 link-local") << "fe80::1%eth0" << QByteArray() << true;
        QTest::newRow("our protocol") << "10.0.0.1" << QByteArray("proto=tandem1") << true;
        QTest::newRow("IPv4 unspecified") << "0.0.0.0" << QByteArray() << false;
        QTest::newRow("IPv6 unspecified") << "::" << QByteArray() << false;
        QTest::newRow("IPv4 multicast") << "224.0.0.251" << QByteArray() << false;
        QTest::newRow("IPv6 multicast") << "ff02::fb" << QByteArray() << false;
        QTest::newRow("broadcast") << "255.255.255.255" << QByteArray() << false;
        QTest::newRow("mapped unspecified") << "::ffff:0.0.0.0" << QByteArray() << false;
        QTest::newRow("host name") << "evil.example" << QByteArray() << false;
        QTest::newRow("empty") << "" << QByteArray() << false;
        QTest::newRow("garbage") << "10.0.0.1; rm -rf" << QByteArray() << false;
        QTest::newRow("another protocol") << "10.0.0.1" << QByteArray("proto=tandem2") << false;
    }
    void onlyUsableServersAreSuggested()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, txt);
        QFETCH(bool, suggested);
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        FoundService s = ScriptedSource::service("k", "Ann", address);
        if (!txt.isEmpty())
            s.txt = {txt};
        source.appear(s);
        QCOMPARE(model.rowCount(), suggested ? 1 : 0);
    }

    void portZeroIsNotSuggested()
    {
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        // The same address passes in the test above, so the port of 0 is what keeps the row out.
        source.appear(ScriptedSource::service("k", "Ann", "10.0.0.1", "h.local", 0));
        QCOMPARE(model.rowCount(), 0);
    }

    void aFloodOfServicesIsBounded()
    {
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        // The keys differ while name and address are the same, so these are separate services; the
        // model must stop at kRowLimit rows when offered three times as many.
        for (int i = 0; i < 3 * FoundServers::kRowLimit; ++i)
            source.appear(ScriptedSource::service(QString::number(i), "n", "10.0.0.1"));
        QCOMPARE(model.rowCount(), FoundServers::kRowLimit);
    }

    void availabilityFollowsTheSource()
    {
        // On the heap, because the source has to go before the model does: after the delete the
        // model must be empty and unavailable.
        auto *source = new ScriptedSource;
        FoundServers model;
        QVERIFY(!model.available());
        model.setSource(source);
        QVERIFY(model.available());
        QSignalSpy availability(&model, &FoundServers::availableChanged);
        source->setAvailable(false);
        QCOMPARE(availability.takeFirst().at(0).toBool(), false);
        QVERIFY(!model.available());

        source->appear(ScriptedSource::service("a", "Ann", "10.0.0.1"));
        delete source;
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.available());
    }

    // Typed text matches from the start only, in any letter case. For example, bobs finds Bob
    // through the host bobsbox.local, while nn sits inside Ann and annsbox.local and finds
    // nothing.
    void filterMatchesTheStartOfNicknameHostOrAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("nothing typed") << "" << QStringList({"192.168.1.7", "10.0.0.2"});
        QTest::newRow("nickname, any case") << "aN" << QStringList({"192.168.1.7"});
        QTest::newRow("host") << "bobs" << QStringList({"10.0.0.2"});
        QTest::newRow("address") << "192.1" << QStringList({"192.168.1.7"});
        QTest::newRow("inside a word") << "nn" << QStringList();
        QTest::newRow("the box's first text") << "Server's IP" << QStringList();
    }
    void filterMatchesTheStartOfNicknameHostOrAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, addresses);
        ScriptedSource source;
        FoundServers model;
        model.setSource(&source);
        source.appear(ScriptedSource::service("a", "Ann", "192.168.1.7", "annsbox.local"));
        source.appear(ScriptedSource::service("b", "Bob", "10.0.0.2", "bobsbox.local"));
        FoundServersFilter filter;
        filter.setSourceModel(&model);
        filter.setTyped(typed);
        QCOMPARE(shown(filter, Qt::EditRole), addresses);
    }
};

QTEST_GUILESS_MAIN(TestFoundServers)
#include "tst_foundservers.moc"
