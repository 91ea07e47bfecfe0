#include "adapters/EventLoop.h"
#include "core/Rendezvous.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/EndSignals.h"
#include "desktop/QtDialogs.h"
#include "desktop/Remembered.h"
#include "desktop/Runs.h"
#include "translations/Language.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QRegularExpression>
#include <QSessionManager>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Qt's own command-line options, which QApplication takes out of argv itself:
// those of every Qt program, those of Widgets and those of the X11 platform.
const char *const kQtOptionsWithValue[] = {
        "platform",      "platformpluginpath",
        "platformtheme", "plugin",
        "qmljsdebugger", "qwindowgeometry",
        "qwindowicon",   "qwindowtitle",
        "session",       "display",
        "geometry",      "style",
        "stylesheet",    "name",
        "visual",
};
const char *const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// How many arguments from arguments[at] on are one of Qt's options: 0 when none,
// 2 for an option and its value, 1 for a flag or "-style=fusion", -1 for an
// option whose value is missing.
qsizetype qtOptionLength(const QStringList &arguments, qsizetype at)
{
    QString word = arguments.at(at);
    if (word.startsWith(QLatin1String("--")))
        word.remove(0, 1); // Qt takes either
    if (!word.startsWith(u'-'))
        return 0;
    word.remove(0, 1);
    const qsizetype equals = word.indexOf(u'=');
    const QString name = equals < 0 ? word : word.left(equals);
    for (const char *option : kQtOptionsWithValue) {
        if (name == QLatin1String(option))
            return equals >= 0 ? 1 : at + 1 < arguments.size() ? 2 : -1;
    }
    for (const char *flag : kQtFlags) {
        if (equals < 0 && name == QLatin1String(flag))
            return 1;
    }
    return 0;
}

} // namespace

// Without a display Qt aborts in the QApplication constructor with advice about
// reinstalling; say what helps instead, before it gets there.
static bool haveDisplay(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"platform", "display"}) {
            const char *word = argv[i];
            word += word[0] == '-' && word[1] == '-' ? 2 : word[0] == '-' ? 1 : 0;
            const size_t length = std::strlen(option);
            if (word != argv[i] && !std::strncmp(word, option, length) && (!word[length] || word[length] == '='))
                return true;
        }
    }
    return false;
}

static void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The command line is read before anything needs a display, so that --help and
// --version work without one. Qt's own options are let through, for QApplication.
static std::optional<int> commandLineEnds(int argc, char *argv[], quint16 &port)
{
    // Its words in the user's language, from an application of its own that is
    // gone before the windows' one comes.
    QCoreApplication words(argc, argv);
    Language::install(words);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString usage =
            //: Only "Usage:" is for translating.
            QCoreApplication::translate(
                    "main", "Usage: tandem [--port PORT] [--help | --version] [Qt's options, such as -style NAME]\n");
    for (qsizetype i = 1; i < arguments.size();) {
        const qsizetype length = qtOptionLength(arguments, i);
        if (length < 0) {
            print(stderr,
                  QCoreApplication::translate("main", "tandem: %1 needs a value\n").arg(arguments.at(i)) + usage);
            return 2;
        }
        if (length > 0)
            arguments.remove(i, length);
        else
            ++i;
    }
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
            QCoreApplication::translate(
                    "main",
                    "Chat with a peer and send each other files over one TCP connection (port %1).\n"
                    "Qt's standard options are taken too: -style NAME, -geometry WxH+X+Y, -reverse,\n"
                    "-platform NAME, -display DISPLAY, -qwindowgeometry, -stylesheet FILE, ...")
                    .arg(Rendezvous::kPort));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("main", "Show this help."));
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                     QCoreApplication::translate("main", "Show the version."));
    const QCommandLineOption portOption(
            QStringLiteral("port"),
            QCoreApplication::translate("main", "Listen on, or connect to, this TCP port instead of %1.")
                    .arg(Rendezvous::kPort),
            QStringLiteral("PORT"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(portOption);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString why = parser.errorText().isEmpty()
                ? QCoreApplication::translate("main", "unexpected \"%1\"").arg(parser.positionalArguments().value(0))
                : parser.errorText();
        print(stderr, QCoreApplication::translate("main", "tandem: %1\n").arg(why) + usage);
        return 2;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // "Usage: /path/to/tandem" in any language: the program by its name.
        text.replace(QRegularExpression(QStringLiteral("^([^:\\n]*: )\\S+")), QStringLiteral("\\1tandem"));
        print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("tandem " TANDEM_VERSION "\n"));
        return 0;
    }
    if (parser.isSet(portOption)) {
        bool ok = false;
        const uint number = parser.value(portOption).toUInt(&ok);
        if (!ok || number == 0 || number > 65535) {
            print(stderr,
                  QCoreApplication::translate("main", "tandem: --port needs a number from 1 to 65535, not \"%1\"\n")
                                  .arg(parser.value(portOption))
                          + usage);
            return 2;
        }
        port = quint16(number);
    }
    return std::nullopt;
}

int main(int argc, char *argv[])
{
    quint16 port = Rendezvous::kPort;
    if (const std::optional<int> status = commandLineEnds(argc, argv, port))
        return *status;
    if (!haveDisplay(argc, argv)) {
        QCoreApplication words(argc, argv);
        Language::install(words);
        print(stderr,
              QCoreApplication::translate("main",
                                          "tandem: there is no display to show its windows on: start it from a "
                                          "desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to the "
                                          "display to use.\n"));
        return 1;
    }
    EventLoop::choose();
    QtDialogs::preparePortal();
    QApplication app(argc, argv);
    Language::install(app);
    QtDialogs::lookForPortal();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tandem.Tandem"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tandem-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The program ends when its last Peer window, or Connect window before a
    // connection stands, is closed; a hidden window never keeps it alive.
    QApplication::setQuitOnLastWindowClosed(false);

    Remembered::enable();
    QtDialogs dialogs;
    DesktopNotifier notifier;
    Runs runs(dialogs, port);
    runs.setNotifier(&notifier);
    QObject::connect(&runs, &Runs::ended, &app, [] { QCoreApplication::exit(0); });
    endOnSignals(runs);
    // Logging out never asks either: the session's end closes the windows as a
    // signal does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &runs,
                     [&runs](QSessionManager &) { runs.closeWithoutQuestions(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &runs, &Runs::endAtOnce);
    runs.start();
    return app.exec();
}
