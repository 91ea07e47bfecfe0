// What the program keeps from one run to the next: nickname, server's address and
// the dialogs' folders, in a settings folder of the test's own.
#include "TestKit.h"

#include "desktop/ConnectWindow.h"
#include "desktop/Remembered.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace TestKit;

namespace {

// What the code under test writes to stderr while it runs.
class StderrCapture
{
public:
    // Works on descriptor 2 itself, not on the stderr stream alone, so direct writes to the
    // descriptor are caught as well. The duplicate in m_saved is what release() puts back.
    StderrCapture()
    {
        // Text still buffered for the real stderr has to leave before the switch, or it would land
        // in the capture.
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), 2);
    }
    ~StderrCapture() { release(); }
    // Puts the real stderr back and returns what was caught. The first call sets m_saved to -1, so
    // a further one only hands out the text already read. The destructor calls it too, for a test
    // that a failing check ends early.
    QByteArray release()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
        // The duplicated descriptor shares its file position with m_file, which therefore stands
        // behind the last byte written.
        std::rewind(m_file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            m_text.append(buffer, qsizetype(n));
        std::fclose(m_file);
        return m_text;
    }

private:
    int m_saved = -1;
    std::FILE *m_file = nullptr;
    QByteArray m_text;
};

} // namespace

// A new run of the program is played within one process: a Program or RawSession is made after an
// earlier one used the same settings folder, so what it knows of the earlier one has come through
// Remembered.
class RememberedTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRunThenWhatWasUsedLast_data();
    void firstRunThenWhatWasUsedLast();
    void dialogsOpenWhereTheyWereLast();
    void unwritableSettingsKeepNothing();
    void offeredAddressIsSelectedOnFocus_data();
    void offeredAddressIsSelectedOnFocus();

private:
    // Both paths are set before enable(), as QSettings::setPath() does not move QSettings objects
    // that already exist. May be called again within a test to change the folder, as
    // unwritableSettingsKeepNothing() does.
    void useSettingsIn(const QString &folder);
    std::unique_ptr<QTemporaryDir> m_config;
};

void RememberedTest::useSettingsIn(const QString &folder)
{
    // Never the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    Remembered::enable();
}

// Runs before each data row as well, so no row finds what another one kept.
void RememberedTest::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    useSettingsIn(m_config->path());
}

// Also runs after a failed row. Keeping is switched off before the folder is deleted, so nothing
// is written to a path that is going away.
void RememberedTest::cleanup()
{
    Remembered::enable(false);
    m_config.reset();
}

void RememberedTest::firstRunThenWhatWasUsedLast_data()
{
    QTest::addColumn<bool>("asClient");
    QTest::addColumn<bool>("reached");
    QTest::newRow("client, server reached") << true << true;
    QTest::newRow("client, never reached") << true << false;
    QTest::newRow("server") << false << false;
}

void RememberedTest::firstRunThenWhatWasUsedLast()
{
    QFETCH(bool, asClient);
    QFETCH(bool, reached);
    ScriptedDialogs dialogs;
    {
        // A server that takes the connection and never greets: the client waits.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // With reached, the port is the one silent listens on; otherwise a free one, where a
        // client is refused.
        Program first(dialogs, reached ? silent.serverPort() : freePort());
        first.start();
        ConnectWindow *w = first.frmConnect();
        const ConnectControls c(w);
        QCOMPARE(c.txtName->text(), QStringLiteral("Guest"));
        c.txtName->setText(QStringLiteral("Carol"));
        if (asClient) {
            model(w)->chooseClient();
            QCOMPARE(c.txtIP->text(), QStringLiteral("Server's IP"));
            c.txtIP->setText(QStringLiteral("127.0.0.1"));
        } else {
            model(w)->chooseServer();
        }
        model(w)->connectNow();
        if (reached)
            QTRY_COMPARE(model(w)->status(), QStringLiteral("Waiting for the server to accept\u2026"));
        else if (asClient)
            QTRY_VERIFY(model(w)->status().contains(QStringLiteral("refused")));
        model(w)->cancel();
    }
    // Holds for all three rows, as each gives a nickname, and shows that the settings went to the
    // test's folder.
    QVERIFY(QFile::exists(m_config->filePath(QStringLiteral("tandem/tandem.conf"))));

    Program second(dialogs, freePort());
    second.start();
    ConnectWindow *w = second.frmConnect();
    const ConnectControls c(w);
    QCOMPARE(c.txtName->text(), QStringLiteral("Carol"));
    model(w)->chooseClient();
    // Only an address that a server answered at is kept, and only as client.
    QCOMPARE(c.txtIP->text(), reached ? QStringLiteral("127.0.0.1") : QStringLiteral("Server's IP"));
}

// Three sessions share one settings folder: the first picks a file in out/ and saves to in/, the
// second must begin in those folders, and the third comes after out/ was deleted.
void RememberedTest::dialogsOpenWhereTheyWereLast()
{
    QTemporaryDir files;
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("out")) && QDir(files.path()).mkpath(QStringLiteral("in")));
    const QString picked = files.filePath(QStringLiteral("out/picked.txt"));
    QFile file(picked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString saved = files.filePath(QStringLiteral("in/incoming.bin"));
    using Kind = ScriptedDialogs::Kind;
    {
        RawSession s;
        QVERIFY(s.start());
        s.dialogs.openLists = {{picked}};
        s.peer()->presenter().selectFile();
        QTRY_COMPARE(ui(s.peer()).txtFile->text(), picked);
        s.dialogs.answers = {Dialogs::Yes};
        s.dialogs.savePaths = {saved};
        QVERIFY(s.arrive("Nameincoming.bin:0"));
        // The session ends with the transfer unfinished: choosing the path is enough for the
        // folder to be kept.
        QTRY_COMPARE(s.dialogs.count(Kind::Save), 1);
    }
    RawSession s;
    QVERIFY(s.start());
    s.peer()->presenter().selectFile();
    QCOMPARE(s.dialogs.lastText(Kind::Open), files.filePath(QStringLiteral("out")));
    // A declined offer must open no save dialog: the count of 1 after the second offer is the
    // accepted one's alone.
    s.dialogs.answers = {Dialogs::No};
    QVERIFY(s.arrive("Nameagain.bin:0"));
    QTRY_COMPARE(s.dialogs.count(Kind::Ask), 1);
    s.dialogs.answers = {Dialogs::Yes};
    QVERIFY(s.arrive("Nameagain.bin:0"));
    QTRY_COMPARE(s.dialogs.count(Kind::Save), 1);
    QCOMPARE(s.dialogs.lastText(Kind::Save), files.filePath(QStringLiteral("in/again.bin")));

    // A folder that has gone since is not offered.
    QVERIFY(QDir(files.filePath(QStringLiteral("out"))).removeRecursively());
    RawSession third;
    QVERIFY(third.start());
    third.peer()->presenter().selectFile();
    QCOMPARE(third.dialogs.lastText(Kind::Open), QDir::homePath());
}

void RememberedTest::unwritableSettingsKeepNothing()
{
    // The settings folder would have to be made inside a plain file.
    QFile blocker(m_config->filePath(QStringLiteral("plain-file")));
    // A directory cannot be made below a plain file even by root, whom missing write permission
    // would not stop.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useSettingsIn(blocker.fileName());
    ScriptedDialogs dialogs;
    // Made before the program and released after its end, so messages from its start and its
    // closing are counted too.
    StderrCapture err;
    {
        Program program(dialogs, freePort());
        program.start();
        ConnectWindow *w = program.frmConnect();
        const ConnectControls c(w);
        c.txtName->setText(QStringLiteral("Dave"));
        model(w)->chooseClient();
        model(w)->connectNow(); // the nickname is kept, or not, at once
    }
    const QByteArray said = err.release();
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.startsWith("tandem: ") && said.contains("plain-file"), said.constData());
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
    // Nothing may linger in memory either: next runs in this same process and would show Dave.
    QCOMPARE(Remembered::text(Remembered::kNickname), QString());
    Program next(dialogs, freePort());
    next.start();
    QCOMPARE(ConnectControls(next.frmConnect()).txtName->text(), QStringLiteral("Guest"));
}

void RememberedTest::offeredAddressIsSelectedOnFocus_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("first run, by mouse") << QString() << true;
    QTest::newRow("first run, by Tab") << QString() << false;
    QTest::newRow("address used last, by mouse") << QStringLiteral("192.0.2.9") << true;
}

// Typing replaces the address the Client button put in the box.
void RememberedTest::offeredAddressIsSelectedOnFocus()
{
    QFETCH(QString, kept);
    QFETCH(bool, byMouse);
    if (!kept.isEmpty())
        Remembered::keep(Remembered::kServerAddress, kept);
    ScriptedDialogs dialogs;
    Program program(dialogs, freePort());
    program.start();
    ConnectWindow *w = program.frmConnect();
    const ConnectControls c(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(c.cmdClient, Qt::LeftButton);
    const QString offered = c.txtIP->text();
    // The selecting happens as the box gains focus, so focus has to be elsewhere first.
    c.txtName->setFocus();
    QTRY_VERIFY(c.txtName->hasFocus());
    // A click normally sets the cursor and drops a selection; the address must be selected all the
    // same.
    if (byMouse)
        QTest::mouseClick(c.txtIP, Qt::LeftButton, {}, QPoint(c.txtIP->width() / 2, c.txtIP->height() / 2));
    else
        QTest::keyClick(w, Qt::Key_Tab, Qt::ShiftModifier); // from txtName back to Connect ...
    if (!byMouse)
        QTest::keyClick(w, Qt::Key_Tab, Qt::ShiftModifier); // ... and on to txtIP
    QTRY_VERIFY(c.txtIP->hasFocus());
    QTRY_COMPARE(c.txtIP->selectedText(), offered);
    QTest::keyClicks(c.txtIP, QStringLiteral("10.0.0.1"));
    QCOMPARE(c.txtIP->text(), QStringLiteral("10.0.0.1"));

    // Once edited, the box is left as the user has it.
    c.txtName->setFocus();
    QTest::mouseClick(c.txtIP, Qt::LeftButton, {}, QPoint(4, c.txtIP->height() / 2));
    QTRY_VERIFY(c.txtIP->hasFocus());
    // Gives a selection still queued in the event loop its chance, or the empty result could
    // merely be early.
    QCoreApplication::processEvents();
    QCOMPARE(c.txtIP->selectedText(), QString());
}

QTEST_MAIN(RememberedTest)
#include "tst_remembered.moc"
