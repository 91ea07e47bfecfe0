// Living on a desktop: screen readers, the keyboard, larger fonts, drops and
// the user's attention.
#include "TestKit.h"

#include "connect/ConnectWindow.h"
#include "platform/ClickLabel.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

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

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
