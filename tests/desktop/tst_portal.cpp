// The desktop portal's file chooser: a stand-in portal on a private session bus
// answers, and the program uses its answer; without a portal, Qt's own dialogs.
#include "Files.h"
#include "TestKit.h"

#include "adapters/EventLoop.h"
#include "desktop/QtDialogs.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace TestKit;

namespace {

// The stand-in's own controls.
class StandIn
{
public:
    StandIn()
        : m_control(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
                    QStringLiteral("org.tandem.test.PortalStandIn"))
    { }
    void answer(const QString &path, bool hold = false)
    {
        m_control.call(QStringLiteral("SetAnswer"), path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(),
                       hold);
    }
    QStringList calls() { return QDBusReply<QStringList>(m_control.call(QStringLiteral("Calls"))).value(); }
    int held() { return QDBusReply<int>(m_control.call(QStringLiteral("Held"))).value(); }
    void release() { m_control.call(QStringLiteral("Release")); }

private:
    QDBusInterface m_control;
};

bool standInThere()
{
    return qEnvironmentVariable("TANDEM_TEST_PORTAL") == QLatin1String("1") && QtDialogs::portalThemeInstalled();
}

} // namespace

class PortalTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void selectFileUsesTheChoice();
    void saveDialogUsesTheChoice();
    void cancelDeclines_data();
    void cancelDeclines();
    void withoutPortalQtsOwnDialogs();
    void saveDialogAsksBeforeReplacing_data();
    void saveDialogAsksBeforeReplacing();
    void saveDialogKeepsALinkAName_data();
    void saveDialogKeepsALinkAName();

private:
    QTemporaryDir m_dir;
    QtDialogs m_dialogs;
};

void PortalTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!QtDialogs::portalThemeInstalled())
        qWarning("Qt's portal theme is not installed (qt6-xdgdesktopportal-platformtheme): the portal is not tried");
    QTRY_VERIFY(QtDialogs::portal() == QtDialogs::Portal::Chooser || QtDialogs::portal() == QtDialogs::Portal::None);
}

// The chooser is modal to the window and our events go on under it: a chat line
// that arrives meanwhile is shown at once.
void PortalTest::selectFileUsesTheChoice()
{
    if (!standInThere())
        QSKIP("no stand-in portal on this bus");
    QCOMPARE(QtDialogs::portal(), QtDialogs::Portal::Chooser);
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    const QString picked = m_dir.filePath(QStringLiteral("picked.txt"));
    QVERIFY(writeFile(picked, "content"));
    StandIn portal;
    portal.answer(picked, true);
    RawSession s;
    QVERIFY(s.start());
    s.dialogs.files = &m_dialogs;
    s.peer()->presenter().selectFile();
    QTRY_COMPARE(portal.held(), 1);
    s.raw.send("Chatwhile you choose");
    QTRY_VERIFY(transcript(s.peer()).contains(QStringLiteral("Raw:\twhile you choose")));
    QVERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
    QCOMPARE(ui(s.peer()).txtFile->text(), QString());
    portal.release();
    QTRY_COMPARE(ui(s.peer()).txtFile->text(), picked);
    const QString call = portal.calls().last();
    QVERIFY2(call.startsWith(QStringLiteral("OpenFile|")) && call.contains(QStringLiteral("|multiple=true")),
             qPrintable(call));
}

void PortalTest::saveDialogUsesTheChoice()
{
    if (!standInThere())
        QSKIP("no stand-in portal on this bus");
    const QString target = m_dir.filePath(QStringLiteral("chosen-name.bin"));
    StandIn portal;
    portal.answer(target);
    RawSession s;
    QVERIFY(s.start());
    s.dialogs.files = &m_dialogs;
    s.dialogs.answers = {Dialogs::Yes};
    s.raw.send("Nameoffered.bin:3");
    QCOMPARE(s.next(kWant.size()), kWant);
    s.raw.send("Fileabc");
    QCOMPARE(s.next(kKeep.size()), kKeep);
    s.raw.send(kStop);
    QTRY_VERIFY(QFileInfo(target).size() == 3 && !s.peer()->session()->isTransferring());
    QCOMPARE(readFile(target), QByteArray("abc"));
    const QString call = portal.calls().last();
    QVERIFY2(call.startsWith(QStringLiteral("SaveFile|")) && call.contains(QStringLiteral("|current_name=offered.bin")),
             qPrintable(call));
}

void PortalTest::cancelDeclines_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

void PortalTest::cancelDeclines()
{
    QFETCH(bool, save);
    if (!standInThere())
        QSKIP("no stand-in portal on this bus");
    StandIn portal;
    portal.answer(QString());
    const qsizetype before = portal.calls().size();
    const QString start = m_dir.filePath(QStringLiteral("start.bin"));
    int replies = 0;
    QStringList chosen{QStringLiteral("<no reply>")};
    if (save)
        m_dialogs.saveFile(nullptr, start, QStringLiteral("File Type (*.bin)|*.bin"), [&](const QString &path) {
            ++replies;
            chosen = path.isEmpty() ? QStringList() : QStringList{path};
        });
    else
        m_dialogs.openFiles(nullptr, start, QStringLiteral("All Files (*.*)|*.*"), [&](const QStringList &paths) {
            ++replies;
            chosen = paths;
        });
    QTRY_COMPARE(replies, 1);
    QCOMPARE(chosen, QStringList());
    QCOMPARE(portal.calls().size(), before + 1);
    QVERIFY(!QFile::exists(start));
}

void PortalTest::withoutPortalQtsOwnDialogs()
{
    if (standInThere())
        QSKIP("a portal is on this bus");
    QCOMPARE(QtDialogs::portal(), QtDialogs::Portal::None);
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    // Qt's own dialog, open while our loop goes on; closing it is a cancel.
    int replies = 0;
    QStringList chosen{QStringLiteral("<no reply>")};
    m_dialogs.openFiles(nullptr, m_dir.path(), QStringLiteral("All Files (*.*)|*.*"), [&](const QStringList &paths) {
        ++replies;
        chosen = paths;
    });
    QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
    QCOMPARE(replies, 0);
    QApplication::activeModalWidget()->close();
    QTRY_COMPARE(replies, 1);
    QCOMPARE(chosen, QStringList());
}

void PortalTest::saveDialogAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("replace"); // the answer to the question, when there is one
    QTest::newRow("a new name") << "new.bin" << false << false;
    QTest::newRow("an existing name, replaced") << "old.bin" << true << true;
    QTest::newRow("an existing name, kept") << "old.bin" << true << false;
    QTest::newRow("an existing name in quotes, replaced") << "say \"hi\".bin" << true << true;
    QTest::newRow("a dangling link, replaced") << "dangling.bin" << true << true;
}

// Qt's own save dialog asks before it replaces a file in a loop of its own; ours
// asks in a box beside the others, so that the dialog can go at any moment.
void PortalTest::saveDialogAsksBeforeReplacing()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(bool, replace);
    if (standInThere())
        QSKIP("a portal is on this bus");
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    // A link that leads nowhere is a name in use too.
    const bool dangling = name.startsWith(QLatin1String("dangling"));
    if (exists && dangling)
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere")), path));
    else if (exists)
        QVERIFY(writeFile(path, "old"));
    int replies = 0;
    QString chosen = QStringLiteral("<no reply>");
    m_dialogs.saveFile(nullptr, m_dir.filePath(QStringLiteral("proposed.bin")), QStringLiteral("All Files (*.*)|*.*"),
                       [&](const QString &reply) {
                           ++replies;
                           chosen = reply;
                       });
    QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
    auto *dialog = static_cast<QFileDialog *>(QApplication::activeModalWidget());
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
    // Should a question run a loop of its own, this ends it rather than the test.
    bool nested = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
        nested = true;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->reject();
    });
    guard.start(3000);
    QMetaObject::invokeMethod(dialog, "accept"); // as the Save button does
    guard.stop();
    QVERIFY(!nested);
    if (exists) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->parent(), dialog);
        QCOMPARE(box->text(), QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        if (!replace) {
            // Back in the dialog, to choose another name.
            QTRY_COMPARE(QApplication::activeModalWidget(), dialog);
            QCOMPARE(replies, 0);
            dialog->reject();
        }
    }
    QTRY_COMPARE(replies, 1);
    QCOMPARE(chosen, exists && !replace ? QString() : path);
    if (exists && dangling)
        QVERIFY(QFileInfo(path).isSymLink());
    else if (exists)
        QCOMPARE(readFile(path), QByteArray("old")); // replaced only once the new one is whole
}

void PortalTest::saveDialogKeepsALinkAName_data()
{
    QTest::addColumn<QString>("pointsTo"); // in the folder outside
    QTest::newRow("a link to a folder outside") << "folder";
    QTest::newRow("a link to a file outside") << "secret.txt";
}

// A link planted under the peer's name in the folder: the dialog opens on the
// folder with that name proposed, and Save replaces the link once asked, rather
// than going into the folder that the link names.
void PortalTest::saveDialogKeepsALinkAName()
{
    QFETCH(QString, pointsTo);
    if (standInThere())
        QSKIP("a portal is on this bus");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("inbox"))
            && QDir(dir.path()).mkpath(QStringLiteral("outside/folder")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("outside/secret.txt")), "secret"));
    const QString link = dir.filePath(QStringLiteral("inbox/offered.bin"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside/") + pointsTo), link));
    int replies = 0;
    QString chosen = QStringLiteral("<no reply>");
    m_dialogs.saveFile(nullptr, link, QStringLiteral("All Files (*.*)|*.*"), [&](const QString &reply) {
        ++replies;
        chosen = reply;
    });
    QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
    auto *dialog = static_cast<QFileDialog *>(QApplication::activeModalWidget());
    QCOMPARE(dialog->directory().canonicalPath(), QDir(dir.filePath(QStringLiteral("inbox"))).canonicalPath());
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("offered.bin"));
    QMetaObject::invokeMethod(dialog, "accept"); // Save, on the name as proposed
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("offered.bin already exists.\nDo you want to replace it?"));
    box->button(QMessageBox::Yes)->click();
    QTRY_COMPARE(replies, 1);
    QCOMPARE(chosen, link);
}

// As the program starts: the event loop, then the portal's theme, then the look.
int main(int argc, char **argv)
{
    EventLoop::choose();
    QtDialogs::preparePortal();
    QApplication app(argc, argv);
    QtDialogs::lookForPortal();
    PortalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portal.moc"
