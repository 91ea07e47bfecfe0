#include "QtDialogs.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QUrl>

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

void Dialogs::openFolder(const QString &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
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
