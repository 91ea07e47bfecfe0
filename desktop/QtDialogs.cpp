#include "QtDialogs.h"

#include "core/FileNames.h"
#include "core/Words.h"
#include "desktop/Accessible.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace {

const char kPortalTheme[] = "xdgdesktopportal";
bool g_themeSetHere = false;
QtDialogs::Portal g_portal = QtDialogs::Portal::Unknown;

} // namespace

void QtDialogs::preparePortal()
{
    // The theme keeps the desktop's own look: it hands all but the file dialogs to
    // the theme Qt would have chosen.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME"))
        return;
    qputenv("QT_QPA_PLATFORMTHEME", kPortalTheme);
    g_themeSetHere = true;
}

void QtDialogs::lookForPortal()
{
    // Programs started from here (the file manager of Open Folder) choose their own.
    if (g_themeSetHere)
        qunsetenv("QT_QPA_PLATFORMTHEME");
    // Qt's own dialogs until the portal answers that it has a file chooser; a portal
    // without one would turn every dialog into a cancel.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without the theme the native dialogs would be the desktop theme's own (GTK's).
    if (!bus.isConnected() || !portalThemeInstalled()) {
        g_portal = Portal::None;
        return;
    }
    g_portal = Portal::Asking;
    QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp, [](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        const bool chooser = reply.isValid() && reply.value().variant().toUInt() > 0;
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !chooser);
        g_portal = chooser ? Portal::Chooser : Portal::None;
        call->deleteLater();
    });
}

bool QtDialogs::portalThemeInstalled()
{
    for (const QString &folder : QCoreApplication::libraryPaths()) {
        if (QFileInfo::exists(folder + QStringLiteral("/platformthemes/libq") + QLatin1String(kPortalTheme)
                              + QStringLiteral(".so")))
            return true;
    }
    return false;
}

QtDialogs::Portal QtDialogs::portal()
{
    return g_portal;
}

QString qtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        const QString &pattern = parts[i + 1];
        // Qt reads the patterns from the last parentheses of an entry.
        if (description.endsWith(u'(' + pattern + u')'))
            entries << description;
        else
            entries << description + QStringLiteral(" (") + pattern + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

// A box that lives until it is answered, window-modal to its parent.
QMessageBox *openBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons = QMessageBox::NoButton)
{
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    box->setTextFormat(Qt::PlainText); // the text carries the peer's words
    box->setAttribute(Qt::WA_DeleteOnClose);
    Accessible::describeBox(box);
    return box;
}

// From the event loop, once the box has gone: the reply may close the very window
// the box belonged to.
template<typename Function>
void later(Function function)
{
    QMetaObject::invokeMethod(qApp, std::move(function), Qt::QueuedConnection);
}

enum class Shown { WindowModal, Free };

// Opens the box; its reply is Yes when it was closed with yes, No however else.
Dialogs::Open openForReply(QMessageBox *box, QAbstractButton *yes, Dialogs::Reply reply,
                           Shown shown = Shown::WindowModal)
{
    QObject::connect(box, &QMessageBox::finished, box, [box, yes, reply = std::move(reply)] {
        const Dialogs::Answer answer = box->clickedButton() == yes ? Dialogs::Yes : Dialogs::No;
        later([reply, answer] { reply(answer); });
    });
    if (shown == Shown::Free)
        box->show();
    else
        box->open();
    return box;
}

// Qt's own save dialog asks before it replaces a file in a loop of its own, inside
// accept(): a peer leaving meanwhile would delete the dialog under it. Here that
// question is a box like the others, which goes with the dialog.
// Qt's dialog also reads quotes in the name box as a list of names ("a" "b"), and
// opens the folder that a proposed name leads to: a name with quotes in it would
// be saved under the quoted part alone, and a link planted under the peer's name
// would take the user into the folder it names. Here the box always holds one
// name, and the name proposed stays a name in use, in the folder proposed.
class SaveDialog : public QFileDialog
{
public:
    SaveDialog(QWidget *parent, const QString &proposed, const QString &filter)
        : QFileDialog(parent, QString(), QFileInfo(proposed).absolutePath(), filter)
        , m_proposed(QFileInfo(proposed).absoluteFilePath())
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        selectFile(QFileInfo(proposed).fileName());
    }
    QString chosen() const { return m_chosen; }

    void accept() override
    {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            QFileDialog::accept(); // the platform's chooser, which asks by itself
            return;
        }
        const QString typed = edit->text();
        const bool quoted = typed.contains(u'"') && !typed.contains(u'/');
        const QString path = quoted ? QDir(directory()).filePath(typed) : selectedFiles().value(0);
        const QFileInfo existing(path);
        const bool proposed = isProposed(existing);
        const FileNames::SaveTarget target = FileNames::saveTarget(path, proposed);
        const bool asIs = quoted || (existing.isSymLink() && proposed);
        if (target == FileNames::SaveTarget::Folder && quoted) {
            setDirectory(path); // Qt would read the quotes as a list of names
            return;
        }
        if (path.isEmpty() || target != FileNames::SaveTarget::InUse) {
            take(asIs, path);
            return;
        }
        QMessageBox *box = openBox(QMessageBox::Warning, this, windowTitle(),
                                   Words::replaceQuestion(existing.fileName()), QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::No);
        connect(box, &QMessageBox::finished, this, [this, box, asIs, path] {
            if (box->clickedButton() == box->button(QMessageBox::Yes))
                take(asIs, path);
        });
        box->open();
    }

private:
    // The entry proposed, wherever the folder's path leads.
    bool isProposed(const QFileInfo &entry) const
    {
        const QFileInfo proposed(m_proposed);
        return entry.fileName() == proposed.fileName()
                && QFileInfo(entry.absolutePath()).canonicalFilePath()
                == QFileInfo(proposed.absolutePath()).canonicalFilePath();
    }
    void take(bool asIs, const QString &path)
    {
        if (asIs) {
            // As it stands: QFileDialog::accept() would read quotes as a list of
            // names, and open a folder that a link names.
            m_chosen = path;
            done(Accepted);
            return;
        }
        m_chosen.clear();
        // Asked already, if at all; a folder is opened as before.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        QFileDialog::accept();
        setOption(QFileDialog::DontConfirmOverwrite, false);
    }

    QString m_proposed;
    QString m_chosen;
};

} // namespace

void Dialogs::dismiss(Open &open)
{
    // Deleted, not closed: a closed box would still reply.
    delete open.data();
    open = nullptr;
}

Dialogs::Open QtDialogs::ask(QWidget *parent, const QString &text, const QString &title, Reply reply)
{
    QMessageBox *box = openBox(QMessageBox::NoIcon, parent, title, text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    return openForReply(box, box->button(QMessageBox::Yes), std::move(reply));
}

Dialogs::Open QtDialogs::askWithCheck(QWidget *parent, const QString &text, const QString &title,
                                      const QString &checkText, CheckedReply reply)
{
    QMessageBox *box = openBox(QMessageBox::NoIcon, parent, title, text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    auto *check = new QCheckBox(checkText, box); // the box owns it
    box->setCheckBox(check);
    QObject::connect(box, &QMessageBox::finished, box, [box, check, reply = std::move(reply)] {
        const Answer answer = box->clickedButton() == box->button(QMessageBox::Yes) ? Yes : No;
        const bool checked = check->isChecked();
        later([reply, answer, checked] { reply(answer, checked); });
    });
    box->open();
    return box;
}

Dialogs::Open QtDialogs::askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds,
                                      bool alongside, Reply reply)
{
    QMessageBox *box = openBox(QMessageBox::Question, parent, title, text);
    box->setObjectName(QStringLiteral("admissionQuestion"));
    QPushButton *accept = box->addButton(QCoreApplication::translate("QtDialogs", "&Accept"), QMessageBox::AcceptRole);
    QPushButton *decline =
            box->addButton(QCoreApplication::translate("QtDialogs", "&Decline"), QMessageBox::RejectRole);
    box->setDefaultButton(decline);
    box->setEscapeButton(decline);
    auto left = std::make_shared<int>(seconds);
    const auto showLeft = [box, left] { box->setInformativeText(Words::declinedByItselfIn(*left)); };
    showLeft();
    auto *countdown = new QTimer(box);
    QObject::connect(countdown, &QTimer::timeout, box, [decline, left, showLeft] {
        if (--*left <= 0)
            decline->click();
        else
            showLeft();
    });
    countdown->start(1000);
    // A newcomer's question must not stop the conversation under it.
    if (alongside)
        box->setWindowModality(Qt::NonModal);
    return openForReply(box, accept, std::move(reply), alongside ? Shown::Free : Shown::WindowModal);
}

Dialogs::Open QtDialogs::askToClose(QWidget *parent, const QString &text, const QString &title, Reply reply)
{
    QMessageBox *box = openBox(QMessageBox::Warning, parent, title, text);
    box->setObjectName(QStringLiteral("closeQuestion"));
    QPushButton *stop =
            box->addButton(QCoreApplication::translate("QtDialogs", "&Stop and close"), QMessageBox::DestructiveRole);
    QPushButton *keep =
            box->addButton(QCoreApplication::translate("QtDialogs", "&Keep the transfer"), QMessageBox::RejectRole);
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    return openForReply(box, stop, std::move(reply));
}

Dialogs::Open QtDialogs::inform(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox *box = openBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok);
    box->open();
    return box;
}

Dialogs::Open QtDialogs::openFiles(QWidget *parent, const QString &startName, const QString &filter, PathsReply reply)
{
    auto *dialog = new QFileDialog(parent, QString(), startName, qtFileFilter(filter));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, reply = std::move(reply)](int result) {
        const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        later([reply, files] { reply(files); });
    });
    dialog->open();
    return dialog;
}

Dialogs::Open QtDialogs::saveFile(QWidget *parent, const QString &startName, const QString &filter, PathReply reply)
{
    auto *dialog = new SaveDialog(parent, startName, qtFileFilter(filter));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, reply = std::move(reply)](int result) {
        QString path;
        if (result == QDialog::Accepted) {
            path = dialog->chosen();
            if (path.isEmpty())
                path = dialog->selectedFiles().value(0);
        }
        later([reply, path] { reply(path); });
    });
    dialog->open();
    return dialog;
}

void QtDialogs::openFolder(const QString &folder, FailedReply failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            later([failed] { failed(QString()); });
        return;
    }
    // xdg-open tells by its exit status whether it found a program for folders,
    // which QDesktopServices does not pass on. No parent: a file manager that
    // xdg-open becomes must outlive the program, and deleting a running QProcess
    // would kill it.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({folder});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus how) {
        process->deleteLater();
        if (how == QProcess::NormalExit && code == 0)
            return;
        // The exit statuses xdg-open documents.
        if (how != QProcess::NormalExit)
            failed(Words::folderProgramCrashed());
        else if (code == 3)
            failed(QString());
        else if (code == 2)
            failed(Words::folderGone());
        else if (code == 4)
            failed(Words::folderProgramFailed());
        else
            failed(Words::folderProgramStatus(code));
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed(Words::folderProgramNotStarted());
    });
    process->start();
}
