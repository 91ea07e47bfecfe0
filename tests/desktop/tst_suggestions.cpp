// The Client role's address box suggests the servers found, from a scripted source.
#include "ScriptedSource.h"
#include "TestKit.h"

#include "desktop/ConnectWindow.h"
#include "discovery/FoundServers.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace TestKit;

// Each test body builds its own Fixture, so found servers, typed text and dialogs never carry
// over. Keys go to the address box to open the list and to the popup once it is showing.
class SuggestionsTest : public QObject
{
    Q_OBJECT

private:
    // A Client-role Connect window whose list holds Ann (on 127.0.0.1) and Bob.
    struct Fixture
    {
        Fixture()
            : program(dialogs, freePort())
        {
            program.setServiceSource(&source);
            program.start();
            window = program.frmConnect();
            // Both services carry the program's own port number; aPickedServerIsConnectedTo starts
            // its server on that same number.
            source.appear(ScriptedSource::service("a", "Ann", "127.0.0.1", "ann.local", program.port()));
            source.appear(ScriptedSource::service("b", "Bob", "192.0.2.9", "bob.local", program.port()));
            window->activateWindow();
            // Kept for the tests to check, because QVERIFY here would only leave the constructor
            // and the test would run on.
            active = QTest::qWaitForWindowActive(window);
            txtIP = ConnectControls(window).txtIP;
            QTest::mouseClick(ConnectControls(window).cmdClient, Qt::LeftButton);
            // The box takes suggestions only while it has the focus, as when typed in.
            txtIP->setFocus();
        }
        QAbstractItemView *popup() const { return window->suggestions()->popup(); }
        QStringList listed() const
        {
            // Rows are read from the popup's own model, which holds the completions on offer at
            // the moment rather than all the servers known.
            QStringList rows;
            const QAbstractItemModel *model = popup()->model();
            for (int i = 0; i < model->rowCount(); ++i)
                rows << model->index(i, 0).data().toString();
            return rows;
        }

        // The dialogs and the source are declared before the program that is given them, so they
        // are destroyed after it.
        ScriptedDialogs dialogs;
        ScriptedSource source;
        Program program;
        ConnectWindow *window = nullptr;
        QLineEdit *txtIP = nullptr;
        bool active = false;
    };

private slots:
    void downThenEnterTakesTheFirstServer()
    {
        Fixture f;
        QVERIFY(f.active);
        // This text is the box's real content, yet it does not filter: Down on the untouched box
        // lists both servers.
        QCOMPARE(f.txtIP->text(), QStringLiteral("Server's IP"));
        QTest::keyClick(f.txtIP, Qt::Key_Down);
        QTRY_VERIFY(f.popup()->isVisible());
        QCOMPARE(f.listed(),
                 QStringList({QStringLiteral("Ann \u2014 ann.local (127.0.0.1)"),
                              QStringLiteral("Bob \u2014 bob.local (192.0.2.9)")}));
        // Opening with Down already makes row 0 current, so Enter alone takes Ann.
        QCOMPARE(f.popup()->currentIndex().row(), 0);
        // Wider than the box where needed: no entry is cut short.
        for (const QString &entry : f.listed())
            QVERIFY(f.popup()->width() > f.popup()->fontMetrics().horizontalAdvance(entry));
        QTest::keyClick(f.popup(), Qt::Key_Return);
        QTRY_VERIFY(!f.popup()->isVisible());
        // Only the address goes into the box, not the whole row with nickname and host.
        QCOMPARE(f.txtIP->text(), QStringLiteral("127.0.0.1"));
        // Taking a suggestion does not press Connect by itself.
        QVERIFY(!f.program.rendezvous()->connecting());
    }

    void downDownEnterTakesTheSecond()
    {
        Fixture f;
        QVERIFY(f.active);
        QTest::keyClick(f.txtIP, Qt::Key_Down);
        QTRY_VERIFY(f.popup()->isVisible());
        // The first Down opened the list on row 0; this one moves to row 1, Bob.
        QTest::keyClick(f.popup(), Qt::Key_Down);
        QTest::keyClick(f.popup(), Qt::Key_Return);
        QCOMPARE(f.txtIP->text(), QStringLiteral("192.0.2.9"));
    }

    void typingNarrowsTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("nicknames");
        QTest::addColumn<QString>("taken");
        // Nickname, address and host are each matched from their start without regard to case:
        // "BOB.L" finds bob.local, "127." finds Ann but not Bob's 192.0.2.9. The last row's third
        // value is not reached, since the test returns once nothing is listed.
        QTest::newRow("nickname start, other case") << "b" << QStringList({"Bob"}) << "192.0.2.9";
        QTest::newRow("address start") << "127." << QStringList({"Ann"}) << "127.0.0.1";
        QTest::newRow("host start") << "BOB.L" << QStringList({"Bob"}) << "192.0.2.9";
        QTest::newRow("nothing matches") << "zz" << QStringList() << "";
    }
    void typingNarrowsTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, nicknames);
        QFETCH(QString, taken);
        Fixture f;
        QVERIFY(f.active);
        // Selecting everything makes the first key replace "Server's IP"; otherwise the typed
        // letters would join that text.
        f.txtIP->selectAll();
        QTest::keyClicks(f.txtIP, typed);
        QCOMPARE(f.txtIP->text(), typed);
        if (nicknames.isEmpty()) {
            QVERIFY(!f.popup()->isVisible());
            return;
        }
        QTRY_VERIFY(f.popup()->isVisible());
        QStringList shown;
        // The nickname is read through its own role, so this check does not depend on how a row is
        // worded.
        for (int i = 0; i < f.popup()->model()->rowCount(); ++i)
            shown << f.popup()->model()->index(i, 0).data(FoundServers::NicknameRole).toString();
        QCOMPARE(shown, nicknames);
        // What was typed stays until an entry is chosen: Down, then Enter.
        QCOMPARE(f.txtIP->text(), typed);
        // Each matching case lists one row, so a single Down lands on the expected entry.
        QTest::keyClick(f.popup(), Qt::Key_Down);
        QTest::keyClick(f.popup(), Qt::Key_Return);
        QCOMPARE(f.txtIP->text(), taken);
    }

    void aPickedServerIsConnectedTo()
    {
        ScriptedDialogs serverDialogs;
        Fixture f;
        QVERIFY(f.active);
        Program server(serverDialogs, f.program.port());
        listenAsServer(server, QStringLiteral("Ann"));
        QTest::keyClick(f.txtIP, Qt::Key_Down);
        QTRY_VERIFY(f.popup()->isVisible());
        // The first Enter goes to the popup and only fills the box; the second goes to the box and
        // connects.
        QTest::keyClick(f.popup(), Qt::Key_Return);
        QTest::keyClick(f.txtIP, Qt::Key_Return);
        QTRY_VERIFY(f.program.activePeer());
        QTRY_COMPARE(f.program.activePeer()->session()->strNick(), QStringLiteral("Ann"));
    }

    void withoutDiscoveryTheBoxSaysSo()
    {
        Fixture f;
        QVERIFY(f.active);
        QVERIFY(f.txtIP->toolTip().contains(QLatin1String("Down")));
        // The tool tip is checked without waiting, so it has to change within the setAvailable()
        // call itself.
        f.source.setAvailable(false);
        QVERIFY(f.txtIP->toolTip().contains(QLatin1String("No automatic discovery")));
        f.source.setAvailable(true);
        QVERIFY(f.txtIP->toolTip().contains(QLatin1String("Down")));
        // With nothing found, Down opens nothing and changes nothing.
        f.source.vanish("a");
        // Both servers must go, as one left over would still give Down something to open.
        f.source.vanish("b");
        QTest::keyClick(f.txtIP, Qt::Key_Down);
        QVERIFY(!f.popup()->isVisible());
        QCOMPARE(f.txtIP->text(), QStringLiteral("Server's IP"));
        QCOMPARE(f.dialogs.shown.size(), 0);
    }
};

QTEST_MAIN(SuggestionsTest)
#include "tst_suggestions.moc"
