// Every end of the program or of the connection while a box is open: the user
// closing the window, the peer leaving, SIGTERM. Nothing crashes or leaks, the box
// goes, and no question is answered twice.
#include "Files.h"
#include "TestKit.h"

#include "desktop/ConnectWindow.h"
#include "desktop/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace TestKit;

namespace {

using Kind = ScriptedDialogs::Kind;

// Runs action once ready() holds, looking every few milliseconds from the event
// loop, so that it also runs inside a dialog's own loop, as a signal would.
void once(const std::function<bool()> &ready, const std::function<void()> &action)
{
    auto *watch = new QTimer;
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, ready, action] {
        if (!ready())
            return;
        watch->stop();
        watch->deleteLater();
        action();
    });
    watch->start();
}

// The real box that is open in front of everything, if any.
QWidget *realBox()
{
    QWidget *modal = QApplication::activeModalWidget();
    return qobject_cast<QMessageBox *>(modal) || qobject_cast<QFileDialog *>(modal) ? modal : nullptr;
}

} // namespace

class ClosingTest : public QObject
{
    Q_OBJECT
private slots:
    void endWhileABoxIsOpen_data();
    void endWhileABoxIsOpen();
};

void ClosingTest::endWhileABoxIsOpen_data()
{
    QTest::addColumn<QString>("box"); // admission, offer, save, replace
    QTest::addColumn<QString>("end"); // window, peer, sigterm
    QTest::addColumn<bool>("real");   // Qt's own boxes; else scripted ones
    for (const char *box : {"admission", "offer", "save"}) {
        for (const char *end : {"window", "peer", "sigterm"}) {
            QTest::addRow("%s box, %s, scripted", box, end) << box << end << false;
            QTest::addRow("%s box, %s, Qt's", box, end) << box << end << true;
        }
    }
    // The save dialog's question before it replaces a file exists only in Qt's.
    for (const char *end : {"window", "peer", "sigterm"})
        QTest::addRow("replace question, %s, Qt's", end) << "replace" << end << true;
}

void ClosingTest::endWhileABoxIsOpen()
{
    QFETCH(QString, box);
    QFETCH(QString, end);
    QFETCH(bool, real);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existing.bin"));
    QVERIFY(writeFile(existing, "kept as it was"));
    QtDialogs qt;
    auto s = std::make_unique<RawSession>();
    ScriptedDialogs &dialogs = s->dialogs;
    const bool admission = box == QLatin1String("admission");
    if (admission) {
        QVERIFY(s->open());
    } else {
        QVERIFY(s->start());
        QTRY_VERIFY(!s->program->frmConnect());
    }
    dialogs.replied.clear();
    dialogs.keepOpen = true;
    if (real) {
        dialogs.boxes = &qt;
        dialogs.files = &qt;
    }
    // Whether the box of this row is open now.
    std::function<bool()> open;
    if (admission) {
        s->raw.send("NickBob");
        open = [&] { return real ? realBox() != nullptr : dialogs.openCount() == 1; };
    } else {
        dialogs.answers = {Dialogs::Yes};
        s->raw.send("Nameoffered.bin:5000");
        QTRY_COMPARE(dialogs.count(Kind::Ask), 1);
        open = [&] { return real ? qobject_cast<QMessageBox *>(realBox()) != nullptr : dialogs.openCount() == 1; };
        if (box != QLatin1String("offer")) {
            QTRY_VERIFY(open());
            if (real)
                static_cast<QMessageBox *>(realBox())->button(QMessageBox::Yes)->click();
            else
                QVERIFY(dialogs.answerOpen());
            QTRY_COMPARE(dialogs.count(Kind::Save), 1);
            open = [&] { return real ? qobject_cast<QFileDialog *>(realBox()) != nullptr : dialogs.openCount() == 1; };
        }
        if (box == QLatin1String("replace")) {
            QTRY_VERIFY(open());
            auto *save = static_cast<QFileDialog *>(realBox());
            save->setDirectory(dir.path());
            save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("existing.bin"));
            // As if the user pressed Save; the question may run a loop of its own.
            QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
            open = [save = QPointer<QFileDialog>(save)] {
                return save && qobject_cast<QMessageBox *>(QApplication::activeModalWidget())
                        && QApplication::activeModalWidget()->parent() == save;
            };
        }
    }
    const qsizetype answersBefore = dialogs.replied.size();

    bool done = false;
    once(open, [&] {
        if (end == QLatin1String("peer"))
            s->raw.socket.disconnectFromHost();
        else if (end == QLatin1String("sigterm"))
            QApplication::closeAllWindows(); // what the program does on SIGTERM
        else if (admission)
            s->program->frmConnect()->close();
        else
            s->peer()->close();
        done = true;
    });
    QTRY_VERIFY(done);

    // The box goes, and the program ends or goes on as the end says.
    QTRY_VERIFY(real ? !realBox() : dialogs.openCount() == 0);
    if (end == QLatin1String("peer")) {
        QVERIFY(!s->program->hasEnded());
        if (admission) {
            QTRY_COMPARE(s->program->rendezvous()->pendingCount(), 0);
            QVERIFY(s->program->rendezvous()->listening());
        } else {
            QTRY_VERIFY(transcript(s->peer()).contains(QStringLiteral("*** Raw has left.")));
        }
    } else {
        QVERIFY(s->program->hasEnded());
        // Nothing was said to the peer on the way out: no answer to the question.
        QTRY_COMPARE(s->raw.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(s->raw.received, QByteArray());
    }
    // Replies still under way come now; a box replies at most once, and only a box
    // that the end itself closed (Qt's, on SIGTERM) may reply at all.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    const qsizetype later = dialogs.replied.size() - answersBefore;
    QVERIFY2(later <= (real && end == QLatin1String("sigterm") ? 1 : 0), qPrintable(QString::number(later)));
    QCOMPARE(readFile(existing), QByteArray("kept as it was"));
    QVERIFY(!QFile::exists(existing + QStringLiteral(".part")));
    s.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(ClosingTest)
#include "tst_closing.moc"
