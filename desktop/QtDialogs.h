#pragma once

#include "Dialogs.h"

class QtDialogs final : public Dialogs
{
public:
    // Before the application object exists: lets Qt reach the desktop portal's
    // file chooser, unless the user has chosen a platform theme.
    static void preparePortal();
    // Once it exists: the file dialogs become the portal's chooser as soon as a
    // portal on the session bus tells that it has one; Qt's own until then, and
    // where there is none.
    static void lookForPortal();
    enum class Portal { Unknown, Asking, Chooser, None };
    static Portal portal();
    // Qt's portal theme (Debian: qt6-xdgdesktopportal-platformtheme).
    static bool portalThemeInstalled();

    Answer ask(QWidget *parent, const QString &text, const QString &title) override;
    Answer askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds) override;
    Answer askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                        bool *checked) override;
    void inform(QWidget *parent, const QString &text, const QString &title) override;
    QString openFile(QWidget *parent, const QString &startName, const QString &filter) override;
    QStringList openFiles(QWidget *parent, const QString &startName, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &startName, const QString &filter) override;
};
