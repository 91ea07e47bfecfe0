#include "connect/Program.h"
#include "platform/EventLoop.h"
#include "platform/QtDialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    EventLoop::choose();
    QApplication app(argc, argv);
    // The program ends when its Peer window, or the Connect window before a
    // connection stands, is closed; a hidden window never keeps it alive.
    QApplication::setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    Program program(dialogs);
    QObject::connect(&program, &Program::ended, &app, [] { QCoreApplication::exit(0); });
    program.start();
    return app.exec();
}
