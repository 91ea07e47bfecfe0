#include "QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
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

Dialogs::Answer QtDialogs::ask(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText); // the text carries the peer's words
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Yes : No;
}

Dialogs::Answer QtDialogs::askWithCheck(QWidget *parent, const QString &text, const QString &title,
                                        const QString &checkText, bool *checked)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    auto *check = new QCheckBox(checkText, &box); // the box owns it
    box.setCheckBox(check);
    const bool yes = box.exec() == QMessageBox::Yes;
    *checked = check->isChecked();
    return yes ? Yes : No;
}

Dialogs::Answer QtDialogs::askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("admissionQuestion"));
    box.setTextFormat(Qt::PlainText); // the text carries the peer's words
    QPushButton *accept = box.addButton(QStringLiteral("&Accept"), QMessageBox::AcceptRole);
    QPushButton *decline = box.addButton(QStringLiteral("&Decline"), QMessageBox::RejectRole);
    box.setDefaultButton(decline);
    box.setEscapeButton(decline);
    int left = seconds;
    const auto showLeft = [&] { box.setInformativeText(QStringLiteral("Declined by itself in %1 s.").arg(left)); };
    showLeft();
    QTimer countdown;
    QObject::connect(&countdown, &QTimer::timeout, &box, [&] {
        if (--left <= 0)
            decline->click();
        else
            showLeft();
    });
    countdown.start(1000);
    box.exec();
    return box.clickedButton() == accept ? Yes : No;
}

void QtDialogs::inform(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::openFile(QWidget *parent, const QString &startName, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), startName, qtFileFilter(filter));
}

QStringList QtDialogs::openFiles(QWidget *parent, const QString &startName, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, QString(), startName, qtFileFilter(filter));
}

QString QtDialogs::saveFile(QWidget *parent, const QString &startName, const QString &filter)
{
    // QFileDialog asks before it replaces an existing file.
    return QFileDialog::getSaveFileName(parent, QString(), startName, qtFileFilter(filter));
}

bool Dialogs::openFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

Dialogs::Answer Dialogs::askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &,
                                      bool *checked)
{
    *checked = false;
    return ask(parent, text, title);
}

Dialogs::Answer Dialogs::askAdmission(QWidget *parent, const QString &text, const QString &title, int)
{
    return ask(parent, text, title);
}

QStringList Dialogs::openFiles(QWidget *parent, const QString &startName, const QString &filter)
{
    const QString one = openFile(parent, startName, filter);
    return one.isEmpty() ? QStringList() : QStringList{one};
}
