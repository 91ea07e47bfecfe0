// Living on a desktop: screen readers, the keyboard, larger fonts, drops and
// the user's attention.
#include "TestKit.h"

#include "connect/ConnectWindow.h"
#include "platform/ClickLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace TestKit;

namespace {

// The specified controls of a window, found by their names' prefixes.
QList<QWidget *> controlsOf(QWidget *window)
{
    static const QRegularExpression named(QStringLiteral("^(cmd|txt|lbl|Frame|Line|PBar)"));
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (named.match(w->objectName()).hasMatch())
            found << w;
    return found;
}

// Drags mime onto target and drops it there, offered as a copy or a move as a file
// manager does; the action the window chose, or IgnoreAction when it refused.
Qt::DropAction dropOnto(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    // File managers offer the paths as text too, which a text box would paste.
    QStringList paths;
    for (const QUrl &url : urls)
        paths << url.toString();
    mime.setText(paths.join(u'\n'));
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT
private slots:
    void everyControlIsDescribed_data();
    void everyControlIsDescribed();
    void peerAccessKeys_data();
    void peerAccessKeys();
    void ownAddressByKeyboard();
    void dropDecides_data();
    void dropDecides();
    void dropOnAnyControl_data();
    void dropOnAnyControl();
    void connectWindowSays_data();
    void connectWindowSays();
    void connectWindowFollowsTheAddress();
};

void DesktopTest::everyControlIsDescribed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("controls");
    QTest::newRow("Connect") << "connect" << 7;
    QTest::newRow("Peer, server role") << "server" << 9;
    QTest::newRow("Peer, client role") << "client" << 9;
}

void DesktopTest::everyControlIsDescribed()
{
    QFETCH(QString, window);
    QFETCH(int, controls);
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    QWidget *w = window == QLatin1String("connect") ? static_cast<QWidget *>(program.frmConnect())
                 : window == QLatin1String("server") ? program.frmServer()
                                                      : program.frmClient();
    const QList<QWidget *> found = controlsOf(w);
    QCOMPARE(found.size(), controls);
    QSet<QString> names;
    for (QWidget *control : found) {
        // As the accessibility layer hands it to a screen reader.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(!accessible->text(QAccessible::Description).trimmed().isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names << name;
    }
}

void DesktopTest::peerAccessKeys_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("server role") << true;
    QTest::newRow("client role") << false;
}

void DesktopTest::peerAccessKeys()
{
    QFETCH(bool, server);
    ScriptedDialogs dialogs;
    PeerWindow w(server ? PeerWindow::Role::Server : PeerWindow::Role::Client, dialogs);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    const QList<QPair<QPushButton *, QString>> buttons{
        {w.cmdSendChat, QStringLiteral("Send Chat")},
        {w.cmdSelect, QStringLiteral("Select File")},
        {w.cmdSend, QStringLiteral("Send File")},
    };
    QSet<int> keys;
    for (const auto &[button, caption] : buttons) {
        // The caption shows as specified; one letter of it is the access key.
        QCOMPARE(QString(button->text()).remove(u'&'), caption);
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        QVERIFY2(!key.isEmpty(), qPrintable(caption));
        QVERIFY2(!keys.contains(key[0].toCombined()), qPrintable(caption));
        keys << key[0].toCombined();

        // Alt and the key press that button and no other.
        QList<QSignalSpy *> spies;
        for (const auto &other : buttons)
            spies << new QSignalSpy(other.first, &QPushButton::clicked);
        QTest::keyClick(&w, key[0].key(), key[0].keyboardModifiers());
        const qsizetype pressed = buttons.indexOf(qMakePair(button, caption));
        QTRY_COMPARE(spies[pressed]->count(), 1); // a mnemonic clicks after a short animation
        for (qsizetype i = 0; i < buttons.size(); ++i)
            QVERIFY2(spies[i]->count() == (buttons[i].first == button ? 1 : 0), qPrintable(caption + " " + buttons[i].second));
        qDeleteAll(spies);
    }
}

void DesktopTest::ownAddressByKeyboard()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The label stays out of the tab order; a shortcut copies it from anywhere.
    QCOMPARE(w->lblIP->focusPolicy(), Qt::NoFocus);
    w->chooseClient();
    w->txtIP->setFocus();
    QCOMPARE(w->txtIP->text(), QStringLiteral("Server's IP"));
    QTest::keyClick(w->txtIP, ConnectWindow::kCopyAddressKey.key(), ConnectWindow::kCopyAddressKey.keyboardModifiers());
    QCOMPARE(w->txtIP->text(), program.localIP());
    QCOMPARE(tabOrder(w->cmdServer), (QList<QWidget *>{w->cmdServer, w->cmdClient, w->txtIP, w->cmdConnect, w->txtName}));
}

void DesktopTest::dropDecides_data()
{
    QTest::addColumn<QStringList>("dropped"); // names in a scratch folder, or URLs
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("notice");
    QTest::newRow("one file") << QStringList{"a.bin"} << true << "";
    QTest::newRow("two files") << QStringList{"a.bin", "b.bin"} << false << "2 items were dropped";
    QTest::newRow("a file and a folder") << QStringList{"a.bin", "sub"} << false << "2 items were dropped";
    QTest::newRow("a folder") << QStringList{"sub"} << false << "is a folder";
    QTest::newRow("a missing file") << QStringList{"gone.bin"} << false << "does not exist";
    QTest::newRow("a web address") << QStringList{"https://example.invalid/a.bin"} << false << "not a file on this machine";
}

void DesktopTest::dropDecides()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, taken);
    QFETCH(QString, notice);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString name : {"a.bin", "b.bin"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QList<QUrl> urls;
    for (const QString &item : dropped)
        urls << (item.contains(u':') ? QUrl(item) : QUrl::fromLocalFile(dir.filePath(item)));

    ScriptedDialogs dialogs;
    PeerWindow w(PeerWindow::Role::Client, dialogs);
    w.txtFile->setText(QStringLiteral("before"));
    QCOMPARE(dropOnto(&w, urls), Qt::CopyAction); // never a move: the source keeps its file
    if (taken) {
        QCOMPARE(w.txtFile->text(), dir.filePath(dropped.first()));
        QCOMPARE(transcript(&w), QString());
        // The next Select File opens on the dropped file, as after choosing it there.
        dialogs.openPaths << QString();
        w.SelectFile();
        QCOMPARE(dialogs.lastText(ScriptedDialogs::Kind::Open), dir.filePath(dropped.first()));
    } else {
        QCOMPARE(w.txtFile->text(), QStringLiteral("before"));
        QVERIFY2(transcript(&w).startsWith(QStringLiteral("*** Not taken: ")), qPrintable(transcript(&w)));
        QVERIFY2(transcript(&w).contains(notice), qPrintable(transcript(&w)));
    }
}

void DesktopTest::dropOnAnyControl_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("window") << "window";
    QTest::newRow("file path box") << "txtFile";
    QTest::newRow("chat input") << "txtSend";
    QTest::newRow("transcript") << "txtChat";
    QTest::newRow("progress bar") << "PBar";
}

void DesktopTest::dropOnAnyControl()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    ScriptedDialogs dialogs;
    PeerWindow w(PeerWindow::Role::Server, dialogs);
    QWidget *onto = target == QLatin1String("window") ? &w
                    : target == QLatin1String("txtChat") ? w.txtChat->viewport()
                                                          : w.findChild<QWidget *>(target);
    QVERIFY(onto);
    w.txtSend->setText(QStringLiteral("typed"));
    QCOMPARE(dropOnto(onto, {QUrl::fromLocalFile(file.fileName())}), Qt::CopyAction);
    QCOMPARE(w.txtFile->text(), file.fileName());
    QCOMPARE(w.txtSend->text(), QStringLiteral("typed")); // no URL pasted into a box
}

void DesktopTest::connectWindowSays_data()
{
    QTest::addColumn<QString>("address"); // empty: the server role
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::newRow("listening") << "" << "Connect - listening" << "Listening on port %1 for the peer to connect";
    // Nobody listens on the port.
    QTest::newRow("refused") << "127.0.0.1" << "Connect - Connection refused"
                             << "Trying to reach 127.0.0.1 on port %1; the last attempt failed: Connection refused";
    // A name the resolver turns down itself, so that no query leaves the machine.
    QTest::newRow("name not found") << "no-such-host..invalid" << "Connect - Host not found"
                                    << "Trying to reach no-such-host..invalid on port %1; the last attempt failed: Host not found";
}

void DesktopTest::connectWindowSays()
{
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(QString, status);
    ScriptedDialogs dialogs;
    const quint16 port = freePort();
    Program program(dialogs, port);
    address.isEmpty() ? listenAsServer(program, QStringLiteral("A")) : connectAsClient(program, QStringLiteral("B"), address);
    ConnectWindow *w = program.frmConnect();
    const QString expected = status.arg(port);
    QTRY_VERIFY2(w->status().startsWith(expected), qPrintable(w->status()));
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(w->cmdConnect->toolTip().startsWith(expected));
    QVERIFY(w->lblIP->toolTip().startsWith(expected));
    QVERIFY(w->lblIP->toolTip().contains(QStringLiteral("Alt+I")));
    QCOMPARE(w->accessibleDescription(), w->status());
    if (!address.isEmpty()) {
        // The retries go on and the count of failures grows.
        QTRY_VERIFY2(w->status().endsWith(QStringLiteral("(3 failed so far)")), qPrintable(w->status()));
        QVERIFY(w->tmrClient->isActive());
    }
}

void DesktopTest::connectWindowFollowsTheAddress()
{
    ScriptedDialogs dialogs;
    const quint16 port = freePort();
    Program program(dialogs, port);
    connectAsClient(program, QStringLiteral("B"), QStringLiteral("127.0.0.1"));
    ConnectWindow *w = program.frmConnect();
    QCOMPARE(w->status(), QStringLiteral("Trying to reach 127.0.0.1 on port %1").arg(port));
    QCOMPARE(w->windowTitle(), QStringLiteral("Connect - trying"));
    QTRY_VERIFY(w->status().contains(QStringLiteral("refused")));

    // A corrected address is spoken of from the next tick, with its own outcome.
    w->txtIP->setText(QStringLiteral("localhost"));
    const QString trying = QStringLiteral("Trying to reach localhost on port %1").arg(port);
    QTRY_VERIFY2(w->status().startsWith(trying), qPrintable(w->status()));
    QTRY_VERIFY2(w->status().startsWith(trying + QStringLiteral("; the last attempt failed: Connection refused")),
                 qPrintable(w->status()));
}

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
