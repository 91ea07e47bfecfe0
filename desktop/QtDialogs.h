#pragma once

#include "Dialogs.h"

class QtDialogs final : public Dialogs
{
public:
    Answer ask(QWidget *parent, const QString &text, const QString &title) override;
    Answer askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds) override;
    Answer askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                        bool *checked) override;
    void inform(QWidget *parent, const QString &text, const QString &title) override;
    QString openFile(QWidget *parent, const QString &startName, const QString &filter) override;
    QStringList openFiles(QWidget *parent, const QString &startName, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &startName, const QString &filter) override;
};
