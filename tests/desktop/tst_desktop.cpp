// Living on a desktop: screen readers, the keyboard, larger fonts, drops and
// the user's attention.
#include "TestKit.h"
#include "core/FileList.h"

#include "desktop/Attention.h"
#include "desktop/ClickLabel.h"
#include "desktop/ConnectWindow.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/Dialogs.h"
#include "desktop/Notifier.h"
#include "desktop/ToolTitleBar.h"
#include "desktop/Twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace TestKit;

namespace {

// Records what would have called the user back.
struct ScriptedNotifier : Notifier
{
    // Keeping the window itself, not its title, lets a test compare the list with as many copies
    // of one window as there were notices, which checks the number of hints and their target
    // together.
    void alert(QWidget *window) override { alerted << window; }
    // One entry goes into each of the three lists per call, so the same index in calls, categories
    // and replaced describes the same notice. A replacement is recorded like a new notice, and the
    // lists therefore grow by one for every line of chat that is reported.
    unsigned notify(const Notice &notice) override
    {
        calls << notice.summary + u'|' + notice.body;
        categories << notice.category;
        replaced << notice.replaces;
        // A replacement keeps the handle it was given, a new notice gets the next number.
        // Replacing 0, 1, 1 in turn returns 1, 1, 1; a further new notice then returns 2.
        return notice.replaces ? notice.replaces : ++handles;
    }
    QList<QWidget *> alerted;
    QStringList calls; // "summary|body"
    QStringList categories;
    QList<unsigned> replaced;
    // Counts the new notices only. It is incremented before use, so the first handle is 1 and 0
    // stays free to mean that nothing is replaced.
    unsigned handles = 0;
};

// What a button's caption needs: its text and the style's margins around it, but
// not the style's minimum width for any button, which the default layout
// undercuts at every font size.
QSize captionNeeds(QPushButton *button)
{
    QStyleOptionButton option;
    // Takes over the button's state, font metrics and palette, which the style reads when it works
    // out margins. What is particular to a push button is not covered and is set by hand below.
    option.initFrom(button);
    // A style may reserve extra room around a default button, so leaving this out could make the
    // needed size come out too small.
    option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    // With this flag the ampersand that marks the access key is not measured: "&Send" is as wide
    // as "Send".
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    option.text.clear(); // no minimum width for a button without text
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
}

// The default controls of a window, found by their names' prefixes.
QList<QWidget *> controlsOf(QWidget *window)
{
    // Anchored at the start and case-sensitive, so the helper widgets Qt creates inside its own
    // controls, with names such as qt_scrollarea_viewport, do not count as controls. A control
    // named outside these prefixes is not found either.
    static const QRegularExpression named(QStringLiteral("^(cmd|txt|lbl|Frame|Line|PBar)"));
    QList<QWidget *> found;
    // The search goes down through all levels, so controls inside a frame are found as well as
    // direct children of the window.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (named.match(w->objectName()).hasMatch())
            found << w;
    return found;
}

// Drags mime onto target and drops it there, offered as a copy or a move as a file
// manager does; the action the window chose, or IgnoreAction when it refused.
Qt::DropAction dropOnto(QWidget *target, const QList<QUrl> &urls)
{
    // The events below keep only a pointer to this object. It may live on the stack because
    // sendEvent returns after the handlers have run.
    QMimeData mime;
    mime.setUrls(urls);
    // File managers offer the paths as text too, which a text box would paste.
    QStringList paths;
    for (const QUrl &url : urls)
        paths << url.toString();
    mime.setText(paths.join(u'\n'));
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    // The enter event has to come first: QApplication passes it up from target to a parent until a
    // widget accepts it, and remembers that widget as the one to receive the drop.
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from a move makes a result of Qt::CopyAction meaningful, since the window's handler
    // must have changed the action itself.
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    // A drop can still be turned down after the enter event was accepted, so acceptance is asked a
    // second time here.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace

// Qt Test runs the slots in the order declared. A slot ending in _data fills a table, and the slot
// of the same name without the ending runs once per row, reading its columns with QFETCH. The type
// given to QFETCH must be the one the column was added with. The tests mostly build their own
// windows, but the font and the layout direction belong to the whole application and are put back
// by the test that changes them.
class DesktopTest : public QObject
{
    Q_OBJECT
private slots:
    void everyControlIsDescribed_data();
    void everyControlIsDescribed();
    void peerAccessKeys_data();
    void peerAccessKeys();
    void windowsReadFromTheRightInSuchALanguage();
    void accessKeysOfDisabledControlsDoNothing_data();
    void accessKeysOfDisabledControlsDoNothing();
    void ownAddressByKeyboard();
    void dropDecides_data();
    void dropDecides();
    void dropOnAnyControl_data();
    void dropOnAnyControl();
    void connectWindowSays_data();
    void connectWindowSays();
    void connectWindowFollowsTheAddress();
    void attention_data();
    void attention();
    void chatLinesShareANotification_data();
    void chatLinesShareANotification();
    void attentionTextIsBounded_data();
    void attentionTextIsBounded();
    void notificationBodyEscapedForMarkup();
    void framedByQt_data();
    void framedByQt();
    void connectTitleWholeInItsOwnBar();
    void captionsFitAnyFontSize_data();
    void captionsFitAnyFontSize();
    void fontScale_data();
    void fontScale();
    void twips();
    void fileDialogFilter();
};

void DesktopTest::everyControlIsDescribed_data()
{
    QTest::addColumn<QString>("window");
    // Pins the number of controls, so that one renamed out of the prefixes of controlsOf fails the
    // test instead of going unchecked.
    QTest::addColumn<int>("controls");
    QTest::newRow("Connect") << "connect" << 8;
    QTest::newRow("Peer, server role") << "server" << 11;
    QTest::newRow("Peer, client role") << "client" << 11;
}

void DesktopTest::everyControlIsDescribed()
{
    QFETCH(QString, window);
    QFETCH(int, controls);
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    // The cast gives the conditional expression one common type, to which the Peer windows'
    // pointers then convert.
    QWidget *w = window == QLatin1String("connect") ? static_cast<QWidget *>(program.frmConnect())
            : window == QLatin1String("server")     ? program.frmServer()
                                                    : program.frmClient();
    const QList<QWidget *> found = controlsOf(w);
    QCOMPARE(found.size(), controls);
    QSet<QString> names;
    for (QWidget *control : found) {
        // As the accessibility layer hands it to a screen reader.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        // Qt returns null for an object it has no accessible interface for, so this stands before
        // the first use. The interface belongs to Qt's own cache and is not deleted here.
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(!accessible->text(QAccessible::Description).trimmed().isEmpty(), qPrintable(control->objectName()));
        // Two controls that read alike could not be told apart by ear. The set starts empty for
        // each row, so names need to differ within one window, not between the two Peer windows.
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

// A language written from the right mirrors both windows: what stands first from
// the left stands first from the right, each control as wide as ever.
void DesktopTest::windowsReadFromTheRightInSuchALanguage()
{
    // The direction applies to the whole application. The guard also runs when a failed check
    // returns early, so later tests do not get mirrored windows.
    const auto leftToRight = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    struct Places
    {
        // Plain copies of the geometry, because the windows they are read from are gone once
        // placesIn returns.
        QRect server, client, select, sendChat;
        int connectWidth = 0, peerWidth = 0;
    };
    // Sets the direction before it builds the windows, so each call measures windows laid out for
    // that direction from the start, not ones turned round afterwards.
    const auto placesIn = [](Qt::LayoutDirection direction) {
        QGuiApplication::setLayoutDirection(direction);
        ScriptedDialogs dialogs;
        Program program(dialogs, freePort());
        program.start();
        const ConnectControls c(program.frmConnect());
        PeerWindow peer(PeerWindow::Role::Server, dialogs);
        peer.show();
        // The values follow the order of the fields in Places, the four rectangles first and then
        // the two widths. The width of Frame1, not of the window, is what the role buttons are
        // mirrored in.
        Places places{c.cmdServer->geometry(),           c.cmdClient->geometry(), ui(&peer).cmdSelect->geometry(),
                      ui(&peer).cmdSendChat->geometry(), c.Frame1->width(),       peer.width()};
        return places;
    };
    const Places ltr = placesIn(Qt::LeftToRight);
    const Places rtl = placesIn(Qt::RightToLeft);
    QVERIFY(ltr.server.x() < ltr.client.x());
    // The gap on the left becomes the gap on the right. QRect::right() is x + width - 1, hence the
    // extra 1. In a frame 161 wide, a button at x 8 and 60 wide has right() 67 and moves to 161 -
    // 67 - 1 = 93, which leaves 8 pixels on its right.
    QCOMPARE(rtl.server.x(), ltr.connectWidth - ltr.server.right() - 1);
    QCOMPARE(rtl.client.x(), ltr.connectWidth - ltr.client.right() - 1);
    QCOMPARE(rtl.server.size(), ltr.server.size());
    QVERIFY(rtl.select.x() > rtl.sendChat.x());
    QCOMPARE(rtl.select.x(), ltr.peerWidth - ltr.select.right() - 1);
}

// Each button's access key is read from its own caption, checked against those seen before, then
// pressed for real while spies watch all three buttons.
void DesktopTest::peerAccessKeys()
{
    QFETCH(bool, server);
    ScriptedDialogs dialogs;
    PeerWindow w(server ? PeerWindow::Role::Server : PeerWindow::Role::Client, dialogs);
    w.show();
    w.activateWindow();
    // Qt matches shortcuts for the active window, so a key sent earlier could go unanswered.
    QVERIFY(QTest::qWaitForWindowActive(&w));

    const QList<QPair<QPushButton *, QString>> buttons{
            {ui(&w).cmdSendChat, QStringLiteral("Send Chat")},
            {ui(&w).cmdSelect, QStringLiteral("Select File")},
            {ui(&w).cmdSend, QStringLiteral("Send File")},
    };
    QSet<int> keys;
    for (const auto &[button, caption] : buttons) {
        // The caption shows as it is by default; one letter of it is the access key.
        QCOMPARE(QString(button->text()).remove(u'&'), caption);
        // Gives Alt with the letter after the ampersand, and an empty sequence for a caption
        // without one; the check that follows must pass before key[0] is used.
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        QVERIFY2(!key.isEmpty(), qPrintable(caption));
        // The combined value holds key and modifiers in one int, which is what the set stores. Two
        // buttons with the same letter would make the key ambiguous, and Qt would then click
        // neither.
        QVERIFY2(!keys.contains(key[0].toCombined()), qPrintable(caption));
        keys << key[0].toCombined();

        // Alt and the key press that button and no other.
        QList<QSignalSpy *> spies;
        // New spies in every round start their counts at 0, and their order is that of buttons, so
        // one index serves both lists.
        for (const auto &other : buttons)
            spies << new QSignalSpy(other.first, &QPushButton::clicked);
        // The key goes to the window, not to the button, so that Qt's shortcut handling has to
        // find the button.
        QTest::keyClick(&w, key[0].key(), key[0].keyboardModifiers());
        const qsizetype pressed = buttons.indexOf(qMakePair(button, caption));
        QTRY_COMPARE(spies[pressed]->count(), 1); // a mnemonic clicks after a short animation
        for (qsizetype i = 0; i < buttons.size(); ++i)
            QVERIFY2(spies[i]->count() == (buttons[i].first == button ? 1 : 0),
                     qPrintable(caption + " " + buttons[i].second));
        qDeleteAll(spies);
    }
}

void DesktopTest::accessKeysOfDisabledControlsDoNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QChar>("letter");
    // These texts are also what the test branches on, so a state renamed here has to be renamed
    // there. "peer window, no peer" does not end in "a peer", which is how the test tells the last
    // two states apart. Six states with five letters and two with six make 42 rows.
    const char *const connectStates[] = {"no role",   "Server chosen", "Client chosen",
                                         "listening", "trying",        "stopped trying"};
    // The Connect window's access keys, Cancel's among them, and one of none.
    for (const char *state : connectStates) {
        for (QChar letter : {u'S', u'L', u'C', u'A', u'Q'})
            QTest::addRow("%s, Alt+%c", state, char(letter.unicode())) << QString::fromLatin1(state) << letter;
    }
    // The Peer window's, without a peer and with one.
    for (const char *state : {"peer window, no peer", "peer window, a peer"}) {
        for (QChar letter : {u'C', u'S', u'F', u'T', u'O', u'Q'})
            QTest::addRow("%s, Alt+%c", state, char(letter.unicode())) << QString::fromLatin1(state) << letter;
    }
}

// Alt and a letter clicks the enabled button it belongs to, and nothing else: the
// key of a disabled button (or of none) types nothing into the box that has the
// focus, and changes nothing.
void DesktopTest::accessKeysOfDisabledControlsDoNothing()
{
    // Brings the window into the named state, puts the focus into a text box, takes a snapshot,
    // and presses the key. What is then expected depends on whether an enabled, visible button
    // owns that key.
    QFETCH(QString, state);
    QFETCH(QChar, letter);
    Pair pair;
    Program &program = *pair.clientProgram;
    QWidget *window = nullptr;
    if (state.startsWith(QLatin1String("peer window"))) {
        if (state.endsWith(QLatin1String("a peer"))) {
            QVERIFY(pair.connect());
            window = pair.client();
        } else {
            program.start();
            window = program.frmClient();
            window->show();
        }
    } else {
        program.start();
        window = program.frmConnect();
        ConnectModel *model = program.connectModel();
        // The three client states share one path and leave it at different points: "Client chosen"
        // stops after the address, "trying" goes on to connectNow, and "stopped trying" also
        // cancels.
        if (state == QLatin1String("Server chosen")) {
            model->chooseServer();
        } else if (state == QLatin1String("listening")) {
            listenAsServer(program, QStringLiteral("Bob"));
        } else if (state != QLatin1String("no role")) {
            // Refused: the attempts go on.
            model->chooseClient();
            model->editAddress(QStringLiteral("127.0.0.1"));
            if (state != QLatin1String("Client chosen"))
                model->connectNow();
            if (state == QLatin1String("stopped trying"))
                model->cancel();
        }
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The focus in the first box that takes typing.
    QLineEdit *typing = nullptr;
    // Fetched once, so the texts before and after the key come from the same boxes in the same
    // order.
    const QList<QLineEdit *> boxes = window->findChildren<QLineEdit *>();
    for (QLineEdit *box : boxes) {
        // Hidden, disabled and read-only boxes are passed over, since a stray letter could not
        // show up in them and the test would prove nothing.
        if (!typing && box->isEnabled() && box->isVisible() && !box->isReadOnly())
            typing = box;
    }
    QVERIFY(typing);
    typing->setFocus();
    QTRY_VERIFY(typing->hasFocus());
    const auto texts = [&] {
        QStringList all;
        for (QLineEdit *box : boxes)
            all << box->text();
        return all;
    };
    // Role, stage, address and nickname as strings, so that one comparison covers them. Without a
    // model the list is empty.
    const auto connectState = [&] {
        const ConnectModel *model = program.connectModel();
        return model ? QStringList{QString::number(int(model->role())), QString::number(int(model->stage())),
                                   model->address(), model->nickname()}
                     : QStringList();
    };
    // Both snapshots are taken after the focus has settled, so that a change caused by focusing is
    // not put down to the key.
    const QStringList textsBefore = texts();
    const QStringList stateBefore = connectState();

    // Stays null when no button of the window uses the letter; such a key is expected to do
    // nothing, like that of a disabled button.
    QAbstractButton *owner = nullptr;
    QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    QList<QSignalSpy *> clicks;
    for (QAbstractButton *button : buttons) {
        clicks << new QSignalSpy(button, &QAbstractButton::clicked);
        // Qt's key codes for A to Z equal the character codes of the capital letters, so the
        // letter from the table converts directly.
        if (QKeySequence::mnemonic(button->text()) == QKeySequence(Qt::ALT | Qt::Key(letter.unicode())))
            owner = button;
    }
    // Sent to the widget with the focus, as real typing is. A key that no shortcut takes therefore
    // reaches the text box, where a wrongly typed letter would be seen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter.unicode()), Qt::AltModifier);
    if (owner && owner->isEnabled() && owner->isVisible()) {
        QTRY_COMPARE(clicks.at(buttons.indexOf(owner))->count(), 1); // after a short animation
    } else {
        // An access key that works presses its button at once, and clicks later.
        for (QAbstractButton *button : std::as_const(buttons))
            QVERIFY2(!button->isDown(), qPrintable(button->objectName()));
        // No waiting is needed here: keyClick delivers the press and the release before it
        // returns, so typed text would already be in the box.
        QCOMPARE(texts(), textsBefore);
        QCOMPARE(connectState(), stateBefore);
        for (QSignalSpy *spy : std::as_const(clicks))
            QCOMPARE(spy->count(), 0);
    }
    qDeleteAll(clicks);
}

void DesktopTest::ownAddressByKeyboard()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The label stays out of the tab order; a shortcut copies it from anywhere.
    QCOMPARE(c.lblIP->focusPolicy(), Qt::NoFocus);
    model(w)->chooseClient();
    c.txtIP->setFocus();
    // The box starts with this text, so finding the address there afterwards shows that the
    // shortcut put it there.
    QCOMPARE(c.txtIP->text(), QStringLiteral("Server's IP"));
    // Reading the key from the window keeps this test in step if the shortcut changes;
    // connectWindowSays, however, expects "Alt+I" literally in a tooltip.
    QTest::keyClick(c.txtIP, ConnectWindow::kCopyAddressKey.key(), ConnectWindow::kCopyAddressKey.keyboardModifiers());
    QCOMPARE(c.txtIP->text(), program.localIP());
    // The parentheses around the list are needed, because the preprocessor would otherwise split
    // the macro's arguments at the commas between the braces.
    QCOMPARE(tabOrder(c.cmdServer), (QList<QWidget *>{c.cmdServer, c.cmdClient, c.txtIP, c.cmdConnect, c.txtName}));
}

void DesktopTest::dropDecides_data()
{
    QTest::addColumn<QStringList>("dropped"); // names in a scratch folder, or URLs
    QTest::addColumn<bool>("taken");
    // A piece of the reason expected in the transcript; empty for drops that are taken.
    QTest::addColumn<QString>("notice");
    QTest::newRow("one file") << QStringList{"a.bin"} << true << "";
    QTest::newRow("two files") << QStringList{"a.bin", "b.bin"} << true << "";
    QTest::newRow("a file and a folder") << QStringList{"a.bin", "sub"} << true << "";
    QTest::newRow("a folder") << QStringList{"sub"} << true << "";
    QTest::newRow("a missing file") << QStringList{"gone.bin"} << false << "does not exist";
    // One missing file refuses the whole drop: the box keeps its old text, and a.bin is not taken
    // on its own.
    QTest::newRow("a file and a missing one") << QStringList{"a.bin", "gone.bin"} << false << "does not exist";
    QTest::newRow("a web address") << QStringList{"https://example.invalid/a.bin"} << false
                                   << "not a file on this machine";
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
        // Opening for writing creates the file. It stays empty, as the test looks at paths and not
        // at contents.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QList<QUrl> urls;
    // A colon marks an item as a URL to be used as it stands; other items become file URLs in the
    // scratch folder. Names added to the table must therefore contain no colon.
    for (const QString &item : dropped)
        urls << (item.contains(u':') ? QUrl(item) : QUrl::fromLocalFile(dir.filePath(item)));

    ScriptedDialogs dialogs;
    PeerWindow w(PeerWindow::Role::Client, dialogs);
    // A text to recognise later: a refused drop has to leave it in the box.
    w.presenter().setFilePath(QStringLiteral("before"));
    // Holds for the refused rows too. The window accepts the drag in every case and gives its
    // refusal as a line in the transcript.
    QCOMPARE(dropOnto(&w, urls), Qt::CopyAction); // never a move: the source keeps its file
    if (taken) {
        // The box holds them as the open dialog would write them, one file as it is.
        QStringList paths;
        for (const QString &item : dropped)
            paths << dir.filePath(item);
        // Checked in both directions: the text splits back into the same paths, and it is exactly
        // what FileList::join writes for them.
        QCOMPARE(FileList::parse(ui(&w).txtFile->text()), paths);
        QCOMPARE(ui(&w).txtFile->text(), FileList::join(paths));
        QCOMPARE(transcript(&w), QString());
        // The next Select File opens on the dropped file, as after choosing it there.
        dialogs.openPaths << QString();
        w.presenter().selectFile();
        // The queued answer is empty because only the path the dialog was opened with matters
        // here. For two dropped files that is the first one.
        QCOMPARE(dialogs.lastText(ScriptedDialogs::Kind::Open), dir.filePath(dropped.first()));
    } else {
        QCOMPARE(ui(&w).txtFile->text(), QStringLiteral("before"));
        QVERIFY2(transcript(&w).startsWith(QStringLiteral("*** Not taken: ")), qPrintable(transcript(&w)));
        QVERIFY2(transcript(&w).contains(notice), qPrintable(transcript(&w)));
    }
}

void DesktopTest::dropOnAnyControl_data()
{
    // Apart from "window" and "txtChat", these are object names looked up with findChild.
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
    // A QPlainTextEdit receives its drops on the viewport, the child that shows the text, so the
    // transcript is addressed through that.
    QWidget *onto = target == QLatin1String("window") ? &w
            : target == QLatin1String("txtChat")      ? ui(&w).txtChat->viewport()
                                                      : w.findChild<QWidget *>(target);
    QVERIFY(onto);
    // With a draft already in place, a path pasted by the chat box's own drop handling would
    // change the text compared at the end.
    w.presenter().setChatDraft(QStringLiteral("typed"));
    QCOMPARE(dropOnto(onto, {QUrl::fromLocalFile(file.fileName())}), Qt::CopyAction);
    QCOMPARE(ui(&w).txtFile->text(), file.fileName());
    QCOMPARE(ui(&w).txtSend->text(), QStringLiteral("typed")); // no URL pasted into a box
}

void DesktopTest::connectWindowSays_data()
{
    QTest::addColumn<QString>("address"); // empty: the server role
    QTest::addColumn<QString>("status");  // the status line's text
    QTest::addColumn<bool>("retries");
    QTest::newRow("listening") << ""
                               << "Listening on port %1 for the peer to connect" << false;
    // Nobody listens on the port.
    QTest::newRow("refused") << "127.0.0.1"
                             << "Trying to reach 127.0.0.1\nconnection refused" << true;
    // A name the resolver would turn down is not tried at all.
    QTest::newRow("no name") << "no-such-host..invalid"
                             << "Not an address:\nno-such-host..invalid" << false;
}

void DesktopTest::connectWindowSays()
{
    QFETCH(QString, address);
    QFETCH(QString, status);
    QFETCH(bool, retries);
    ScriptedDialogs dialogs;
    // Refused until the server role listens there.
    RefusingPort refusing;
    const quint16 port = refusing.port();
    QVERIFY(port != 0);
    // Only the server row gives the port up, and does so before the program exists, because that
    // program listens on it. The client rows hold it to the end of the test.
    if (address.isEmpty())
        refusing.release();
    Program program(dialogs, port);
    address.isEmpty() ? listenAsServer(program, QStringLiteral("A"))
                      : connectAsClient(program, QStringLiteral("B"), address);
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    w->show();
    // A status without %1 comes back from arg unchanged, so the same line serves all the rows.
    const QString expected = status.arg(port);
    // In the status line, for the eye, and again in the tooltips.
    QTRY_VERIFY2(model(w)->status().startsWith(expected), qPrintable(model(w)->status()));
    QVERIFY(c.lblStatus->isVisible());
    // Whole, on one line or two.
    QCOMPARE(c.lblStatus->text().replace(u'\n', u' '), QString(expected).replace(u'\n', u' '));
    QCOMPARE(w->windowTitle(), QStringLiteral("Connect"));
    QVERIFY(c.cmdConnect->toolTip().startsWith(expected));
    QVERIFY(c.lblIP->toolTip().startsWith(expected));
    QVERIFY(c.lblIP->toolTip().contains(QStringLiteral("Alt+I")));
    QCOMPARE(w->accessibleDescription(), model(w)->status());
    if (address.isEmpty()) {
        // The disabled, empty address box says it, whole where it fits.
        const QString placeholder = c.txtIP->placeholderText();
        // Either wording passes, because which one fits depends on the font. The next check
        // requires that the chosen one really does fit.
        QVERIFY2(placeholder == QStringLiteral("Listening on port %1").arg(port)
                         || placeholder == QStringLiteral("Listening\u2026"),
                 qPrintable(placeholder));
        // Measured in the box's own font; more than 8 pixels of the box's width must stay free.
        QVERIFY(c.txtIP->fontMetrics().horizontalAdvance(placeholder) < c.txtIP->width() - 8);
        QCOMPARE(c.txtIP->text(), QString());
        // The mark is absent while listening and present for both client rows, whether the
        // attempts go on or the address was turned down.
        QVERIFY(!c.statusMark->isVisible());
    } else {
        QVERIFY(c.txtIP->placeholderText().isEmpty());
        QVERIFY(c.statusMark->isVisible());
        QVERIFY(c.statusMark->toolTip().startsWith(expected));
    }
    if (retries) {
        // The retries go on and the count of failures grows.
        QTRY_VERIFY2(model(w)->status().endsWith(QStringLiteral("3 attempts failed so far; the attempts go on")),
                     qPrintable(model(w)->status()));
        QVERIFY(program.rendezvous()->connecting());
    } else if (!address.isEmpty()) {
        QVERIFY(!program.rendezvous()->connecting());
        // Shows that the malformed name was stopped before any attempt, rather than tried once and
        // given up.
        QCOMPARE(program.rendezvous()->attemptsStarted(), 0);
    }
    // No control moved.
    QCOMPARE(c.txtIP->geometry(), Twips::rect(w, 120, 840, 2175, 285));
    QCOMPARE(c.lblIP->geometry(), Twips::rect(w, 120, 1560, 2175, 255));
    QCOMPARE(c.cmdConnect->geometry(), Twips::rect(w, 720, 1920, 975, 375));
}

void DesktopTest::connectWindowFollowsTheAddress()
{
    ScriptedDialogs dialogs;
    const quint16 port = freePort();
    Program program(dialogs, port);
    program.start();
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    QVERIFY(model(w)->status().isEmpty());
    QVERIFY(!c.statusMark->isVisible());
    connectAsClient(program, QStringLiteral("B"), QStringLiteral("127.0.0.1"));
    // Compared at once, without waiting, since this wording lasts only until the refusal is
    // reported. After that "connection refused" stands as a line of its own between the address
    // and the port, as the last check expects.
    QCOMPARE(model(w)->status(), QStringLiteral("Trying to reach 127.0.0.1\non port %1").arg(port));
    QVERIFY(c.statusMark->isVisible());
    QTRY_VERIFY(model(w)->status().contains(QStringLiteral("refused")));

    // The box is locked while the retries run: the status keeps to the address tried.
    QVERIFY(c.txtIP->isReadOnly());
    const QString trying = QStringLiteral("Trying to reach 127.0.0.1");
    QTRY_VERIFY2(model(w)->status().startsWith(trying + QStringLiteral("\nconnection refused\non port %1").arg(port)),
                 qPrintable(model(w)->status()));
}

void DesktopTest::attention_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("serverActive"); // else the client's window is the active one
    // The complete lists, in order, as "summary|body". An extra notice fails a row just as a
    // missing one does.
    QTest::addColumn<QStringList>("serverCalls");
    QTest::addColumn<QStringList>("clientCalls");
    const QStringList none;
    QTest::newRow("chat, in the background") << "chat" << false << QStringList{"Bob says|hi <b>there</b>"} << none;
    // The client's window is in the background, but its own line is no news to it.
    QTest::newRow("chat, looked at") << "chat" << true << none << none;
    QTest::newRow("declined, in the background")
            << "decline" << false << QStringList{"Bob offers a file|a.bin"} << none;
    QTest::newRow("declined, sender in the background")
            << "decline" << true << none << QStringList{"Alice declined the file|a.bin"};
    // The receiver is told twice, when the file is offered and when it has arrived. A declined
    // offer ends after the first.
    QTest::newRow("received, in the background")
            << "accept" << false << QStringList{"Bob offers a file|a.bin", "Received from Bob|a.bin"} << none;
    QTest::newRow("sent, sender in the background") << "accept" << true << none << QStringList{"Sent to Alice|a.bin"};
    QTest::newRow("peer leaves, in the background")
            << "leave" << false << QStringList{"Bob has left|The connection is closed."} << none;
    QTest::newRow("peer leaves, looked at") << "leave" << true << none << none;
}

void DesktopTest::attention()
{
    QFETCH(QString, action);
    QFETCH(bool, serverActive);
    QFETCH(QStringList, serverCalls);
    QFETCH(QStringList, clientCalls);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    QFile file(path);
    // The result of write is compared as well, so a short write fails here and not later as a
    // puzzling transfer.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(5000, 'x')) == 5000);
    // QFile buffers its writes; closing puts all 5000 bytes on disk before the session opens the
    // file by its path.
    file.close();

    Pair pair;
    ScriptedNotifier serverNotifier;
    ScriptedNotifier clientNotifier;
    pair.serverProgram->setNotifier(&serverNotifier);
    pair.clientProgram->setNotifier(&clientNotifier);
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    PeerWindow *server = pair.server();
    PeerWindow *client = pair.client();
    PeerWindow *active = serverActive ? server : client;
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    // The expected lists rest on exactly one window being looked at, so the other one is checked
    // too.
    QVERIFY(!(serverActive ? client : server)->isActiveWindow());

    if (action == QLatin1String("chat")) {
        // The tags are expected to reach the notifier unchanged. Escaping is the work of
        // DesktopNotifier::bodyFor, which has a test of its own.
        client->presenter().setChatDraft(QStringLiteral("hi <b>there</b>"));
        client->presenter().sendChat();
        QTRY_VERIFY(transcript(server).contains(QStringLiteral("hi <b>there</b>")));
    } else if (action == QLatin1String("leave")) {
        client->close();
        QTRY_VERIFY(transcript(server).contains(QStringLiteral("has left")));
    } else {
        const bool accept = action == QLatin1String("accept");
        // The answer and the save path are queued before the file is sent, because the receiving
        // side asks for them while the test is already waiting for the transfer to end.
        pair.serverDialogs.answers << (accept ? Dialogs::Yes : Dialogs::No);
        pair.serverDialogs.savePaths << dir.filePath(QStringLiteral("saved.bin"));
        QSignalSpy sent(client->session(), &Session::transferEnded);
        QSignalSpy received(server->session(), &Session::transferEnded);
        client->presenter().setFilePath(path);
        client->presenter().sendFile();
        // Both sides must have finished before the lists are compared, or the notice of the slower
        // one could be missing.
        QTRY_VERIFY(sent.count() == 1 && received.count() == 1);
    }
    QCOMPARE(serverNotifier.calls, serverCalls);
    QCOMPARE(clientNotifier.calls, clientCalls);
    // Each notification comes with the urgency hint of that window.
    QCOMPARE(serverNotifier.alerted, QList<QWidget *>(serverCalls.size(), server));
    QCOMPARE(clientNotifier.alerted, QList<QWidget *>(clientCalls.size(), client));
}

void DesktopTest::chatLinesShareANotification_data()
{
    // Each step: "line@ms" (the peer's line, that many ms after the start) or
    // "look" (the user activates the window, then turns to another one).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<unsigned>>("replaced"); // the handle each call replaces
    QTest::newRow("three lines in a row")
            << QStringList{"a@0", "b@1000", "c@2000"}
            << QStringList{"Bob says|a", "Bob: 2 new lines|b", "Bob: 3 new lines|c"} << QList<unsigned>{0, 1, 1};
    // The pause counts from the line before, not from the first one.
    QTest::newRow("each within the pause of the one before")
            << QStringList{"a@0", "b@5000", "c@10000"}
            << QStringList{"Bob says|a", "Bob: 2 new lines|b", "Bob: 3 new lines|c"} << QList<unsigned>{0, 1, 1};
    // The boundary lies between this row and the one above: a gap of 5000 ms still continues the
    // notification, 5001 ms starts a new one. That new one gets handle 2, and c, 999 ms later,
    // replaces it.
    QTest::newRow("a longer pause starts anew")
            << QStringList{"a@0", "b@5001", "c@6000"} << QStringList{"Bob says|a", "Bob says|b", "Bob: 2 new lines|c"}
            << QList<unsigned>{0, 0, 2};
    // c comes 100 ms after b, well within the pause, yet it starts anew with a count of one,
    // because looking at the window ends the series.
    QTest::newRow("looked at in between")
            << QStringList{"a@0", "b@100", "look", "c@200"}
            << QStringList{"Bob says|a", "Bob: 2 new lines|b", "Bob says|c"} << QList<unsigned>{0, 1, 0};
}

void DesktopTest::chatLinesShareANotification()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(QList<unsigned>, replaced);
    Pair pair;
    ScriptedNotifier notifier;
    pair.serverProgram->setNotifier(&notifier);
    QVERIFY(pair.connect(QStringLiteral("Alice"), QStringLiteral("Bob")));
    PeerWindow *server = pair.server();
    PeerWindow *client = pair.client();
    qint64 now = 0;
    // The clock reads the local variable, so the test moves time by assigning to it, and the ten
    // seconds of the longest row need not really pass.
    server->findChild<Attention *>()->setClock([&now] { return now; });
    client->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(client));

    for (const QString &step : steps) {
        if (step == QLatin1String("look")) {
            server->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(server));
            // Turning back to the client puts the server window in the background again; a line
            // that came while it was active would bring no notice.
            client->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(client));
            continue;
        }
        // "b@1000" splits into the line "b" and the time 1000.
        const QStringList parts = step.split(u'@');
        // Time is set before the line is sent, since the clock is read when the line arrives at
        // the other side.
        now = parts[1].toLongLong();
        const qsizetype before = notifier.calls.size();
        client->presenter().setChatDraft(parts[0]);
        client->presenter().sendChat();
        // Waiting after every line keeps the steps apart; otherwise now could move on before the
        // earlier line had been dealt with.
        QTRY_COMPARE(notifier.calls.size(), before + 1);
    }
    QCOMPARE(notifier.calls, calls);
    QCOMPARE(notifier.replaced, replaced);
    QCOMPARE(notifier.categories, QStringList(calls.size(), QStringLiteral("im.received")));
    QCOMPARE(notifier.alerted.size(), calls.size());
}

void DesktopTest::attentionTextIsBounded_data()
{
    QTest::addColumn<QString>("text");
    // Counted in UTF-16 units, as QString::size() does, with the ellipsis included.
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "hello" << 10 << "hello";
    QTest::newRow("line breaks and tabs") << "a\r\nb\tc\u2028d" << 10 << "a b c d";
    // The two control characters in a row become one space, and the one at the end leaves nothing
    // behind.
    QTest::newRow("other control characters") << QString::fromUtf8("x\x01\x1b[31my\x7f") << 20 << "x [31my";
    QTest::newRow("exactly at the bound") << "abcdefghij" << 10 << "abcdefghij";
    // Eleven characters do not fit into ten, so nine are kept and the ellipsis takes the tenth
    // place.
    QTest::newRow("over the bound") << "abcdefghijk" << 10 << QString::fromUtf8("abcdefghi\u2026");
    // U+1F600 is two UTF-16 units; the cut must not halve it.
    QTest::newRow("cut at a surrogate pair")
            << QString::fromUtf8("abcdefgh\U0001F600xyz") << 10 << QString::fromUtf8("abcdefgh\u2026");
}

void DesktopTest::attentionTextIsBounded()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, shown);
    QCOMPARE(Attention::bounded(text, max), shown);
    // At most, not exactly, the bound: in the surrogate row a ninth unit would be half a
    // character, so eight units and the ellipsis make 9 where 10 are allowed.
    QVERIFY(Attention::bounded(text, max).size() <= max);
}

void DesktopTest::notificationBodyEscapedForMarkup()
{
    const QString line = QStringLiteral("<b>bold</b> & <a href=\"x\">link</a>");
    // With true the text is escaped, quotation marks included, so it shows as typed. Each
    // ampersand is escaped once: the entities made from the angle brackets are not escaped again.
    QCOMPARE(DesktopNotifier::bodyFor(line, true),
             QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;"));
    // With false the body must stay as it is, or the user would read the entities themselves.
    QCOMPARE(DesktopNotifier::bodyFor(line, false), line);
}

void DesktopTest::framedByQt_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("byQt");
    // Qt's own decoration reports its margins; a compositor's frame is outside.
    QTest::newRow("Wayland, Qt's decoration") << "wayland" << QMargins(3, 30, 3, 3) << true;
    QTest::newRow("Wayland with EGL, Qt's decoration") << "wayland-egl" << QMargins(3, 30, 3, 3) << true;
    QTest::newRow("Wayland, the compositor's frame") << "wayland" << QMargins() << false;
    // The margins here are not empty and the answer is still false, so margins alone do not
    // decide; the platform has to be Wayland as well.
    QTest::newRow("X11, the window manager's frame") << "xcb" << QMargins(1, 24, 1, 1) << false;
}

void DesktopTest::framedByQt()
{
    QFETCH(QString, platform);
    QFETCH(QMargins, frame);
    QFETCH(bool, byQt);
    // Platform and margins are passed in, so all the rows can run on any desktop.
    QCOMPARE(ToolTitleBar::framedByQt(platform, frame), byQt);
}

void DesktopTest::connectTitleWholeInItsOwnBar()
{
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QSize client = w->size();
    QHash<QWidget *, QRect> places;
    // Recorded before the bar is put in, as the reference for the comparison further down.
    for (QWidget *control : controlsOf(w))
        places.insert(control, control->geometry());

    const ToolTitleBar *bar = ToolTitleBar::takeOver(w);
    // Changing the window flags of a visible widget hides it in Qt, so this shows that takeOver
    // brings the window back.
    QVERIFY(w->isVisible());
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    // Qt::Tool is made up of several type bits that it shares with other window types. The whole
    // type is therefore masked out and compared, where testing single bits could match a dialog.
    QCOMPARE(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    const int height = bar->height();
    QVERIFY(height > 0);
    QCOMPARE(bar->geometry(), QRect(0, 0, client.width(), height));
    // The client area below the bar keeps its size, and each control its place in it.
    QCOMPARE(w->size(), client + QSize(0, height));
    for (auto place = places.cbegin(); place != places.cend(); ++place) {
        QWidget *control = place.key();
        // Geometry is relative to the parent. Direct children of the window move down by the bar's
        // height, while a control inside a frame moves along with the frame and keeps its own
        // numbers.
        const QRect expected = control->parentWidget() == w ? place.value().translated(0, height) : place.value();
        QCOMPARE(control->geometry(), expected);
    }
    // The whole title beside the close box, which is the only button.
    QVERIFY2(bar->sizeHint().width() <= client.width(), qPrintable(QString::number(bar->sizeHint().width())));
    QVERIFY(bar->fontMetrics().horizontalAdvance(QStringLiteral("Connect")) < bar->closeButton()->x());
    // The close box lies in the right half of the bar and ends inside the window.
    QVERIFY(bar->closeButton()->x() > client.width() / 2 && bar->closeButton()->geometry().right() < client.width());
    QCOMPARE(bar->findChildren<QAbstractButton *>().size(), 1);

    // A click on the bar's own button has to be reported as closing by the user, and exactly once.
    QSignalSpy closed(w, &ConnectWindow::closedByUser);
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

void DesktopTest::captionsFitAnyFontSize_data()
{
    QTest::addColumn<qreal>("points"); // 0: the platform's own font
    QTest::newRow("platform font") << 0.0;
    for (const qreal points : {6.0, 9.0, 11.0, 14.0, 18.0, 24.0})
        QTest::addRow("%g pt", points) << points;
}

void DesktopTest::captionsFitAnyFontSize()
{
    QFETCH(qreal, points);
    // The font belongs to the whole application; this copy is put back at the end for the tests
    // that follow.
    const QFont original = QApplication::font();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (points > 0)
        font.setPointSizeF(points);
    // Set before the program creates its windows, so that they are built and sized with this font.
    QApplication::setFont(font);

    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    const QList<QWidget *> windows{program.frmConnect(), program.frmServer(), program.frmClient()};
    for (QWidget *window : windows) {
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            const QSize needs = captionNeeds(button);
            const QString what = QStringLiteral("%1 at %2 pt: needs %3 x %4, has %5 x %6")
                                         .arg(button->objectName())
                                         .arg(QFontInfo(button->font()).pointSizeF())
                                         .arg(needs.width())
                                         .arg(needs.height())
                                         .arg(button->width())
                                         .arg(button->height());
            // Only the width is held against the style's full needs. The height is held against
            // the font's line height below, so a button may be lower than the style would like.
            QVERIFY2(needs.width() <= button->width(), qPrintable(what));
            // The text's own height fits inside the button, with its frame.
            QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(what));
        }
        // The windows grow as the font does, and never shrink below their default size.
        const qreal scale =
                Twips::fontScale(QFontInfo(font).pointSizeF(),
                                 QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pointSizeF());
        const QSize defaultSize = window == windows.first() ? QSize(2415, 2385) : QSize(5385, 5505);
        // Twips to pixels, enlarged by the font scale: 2415 * 96 / 1440 = 161 pixels at 96 dpi and
        // scale 1, and 322 at scale 2.
        QCOMPARE(window->width(), qRound(defaultSize.width() * window->logicalDpiX() * scale / 1440));
        const int height = qRound(defaultSize.height() * window->logicalDpiY() * scale / 1440);
        if (window == windows.first()) {
            // Taller by the status line under the default area: four lines of text.
            const QLabel *status = ConnectControls(program.frmConnect()).lblStatus;
            // The status line begins exactly where the default area ends, so it takes no room from
            // the controls above it.
            QCOMPARE(status->y(), height);
            QVERIFY(status->height() >= 4 * status->fontMetrics().height());
            QVERIFY(window->height() > status->geometry().bottom());
        } else {
            QCOMPARE(window->height(), height);
        }
    }
    QApplication::setFont(original);
}

void DesktopTest::fontScale_data()
{
    QTest::addColumn<qreal>("font");
    QTest::addColumn<qreal>("platform");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("the platform's font") << 9.0 << 9.0 << 1.0;
    QTest::newRow("smaller than the platform's") << 7.0 << 9.0 << 1.0;
    // The scale is the ratio of the two sizes, 14 / 7 = 2, whereas the row before shows that a
    // ratio below 1 is raised to 1.
    QTest::newRow("larger than the platform's") << 14.0 << 7.0 << 2.0;
    QTest::newRow("larger than a small platform's") << 14.0 << 9.0 << 14.0 / 9.0;
    // A desktop set to a large font: the application uses it as it is.
    QTest::newRow("a large platform font") << 14.0 << 14.0 << 14.0 / 9.0;
    // QFont::pointSizeF() gives -1 for a font whose size was set in pixels. Such a size must leave
    // the windows at their default and not turn into a negative scale.
    QTest::newRow("unknown size") << -1.0 << 9.0 << 1.0;
}

void DesktopTest::fontScale()
{
    QFETCH(qreal, font);
    QFETCH(qreal, platform);
    QFETCH(qreal, scale);
    // QCOMPARE allows for rounding between floating-point values, so 14.0 / 9.0 need not match to
    // the last bit.
    QCOMPARE(Twips::fontScale(font, platform), scale);
}

// The default sizes, in twips, at a few resolutions.
void DesktopTest::twips()
{
    // A twip is 1/1440 of an inch, so 1440 of them give the resolution itself. The next two are
    // the default widths of the Connect and Peer windows: 2415 * 96 / 1440 = 161 and 5385 * 96 /
    // 1440 = 359.
    QCOMPARE(Twips::toPixels(1440, 96), 96);
    QCOMPARE(Twips::toPixels(2415, 96), 161);
    QCOMPARE(Twips::toPixels(5385, 96), 359);
    QCOMPARE(Twips::toPixels(1440, 144), 144);
    QCOMPARE(Twips::toPixels(0, 96), 0);
}

// The save filter as the protocol's side writes it, for Qt's file dialogs.
void DesktopTest::fileDialogFilter()
{
    // The description already ends with its pattern in brackets, so the pattern is not added a
    // second time.
    QCOMPARE(qtFileFilter(QStringLiteral("All Files (*.*)|*.*")), QStringLiteral("All Files (*.*)"));
    QCOMPARE(qtFileFilter(QStringLiteral("File Type (*.txt)|*.txt")), QStringLiteral("File Type (*.txt)"));
    // Names and patterns alternate between the bars. Text with *.txt and All with * become two
    // entries, each with its pattern added in brackets, joined by the ";;" that Qt's file dialogs
    // expect.
    QCOMPARE(qtFileFilter(QStringLiteral("Text|*.txt|All|*")), QStringLiteral("Text (*.txt);;All (*)"));
}

// Supplies a main() that creates the QApplication before any test runs, as no widget can exist
// without one. The include after it brings in the code moc generates for a Q_OBJECT class defined
// in a .cpp file.
QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
