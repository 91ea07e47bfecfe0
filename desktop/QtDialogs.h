#pragma once

#include "Dialogs.h"

// The dialogs of the program: Qt's boxes, the portal's or Qt's file choosers, and
// the platform's file manager.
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

    Open ask(QWidget *parent, const QString &text, const QString &title, Reply reply) override;
    Open askWithCheck(QWidget *parent, const QString &text, const QString &title, const QString &checkText,
                      CheckedReply reply) override;
    Open askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds, bool alongside,
                      Reply reply) override;
    Open askToClose(QWidget *parent, const QString &text, const QString &title, Reply reply) override;
    Open inform(QWidget *parent, const QString &text, const QString &title) override;
    Open openFiles(QWidget *parent, const QString &startName, const QString &filter, PathsReply reply) override;
    Open saveFile(QWidget *parent, const QString &startName, const QString &filter, PathReply reply) override;
    void openFolder(const QString &folder, FailedReply failed) override;
};
