#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Language {

namespace {

// Qt mirrors the windows when the catalogue of the user's language says so.
//: "RTL" for a language written from right to left, "LTR" for the others.
[[maybe_unused]] const char *const kDirection = QT_TRANSLATE_NOOP("QGuiApplication", "QT_LAYOUT_DIRECTION");

bool isSourceLanguage(const QString &language)
{
    return language == QLatin1String("C") || language == QLatin1String("POSIX") || language == QLatin1String("en")
            || language.startsWith(QLatin1String("en_"));
}

// A translator parented to the application, so that it lives as long as it.
bool installFrom(QCoreApplication &app, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    // "tandem_de_DE" falls back to "tandem_de" by itself.
    if (!translator->load(name, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

QString install(QCoreApplication &app)
{
    // On Linux this list is LANGUAGE's, else the one of LC_ALL, LC_MESSAGES or LANG.
    const QStringList wanted = QLocale::system().uiLanguages();
    for (QString language : wanted) {
        language.replace(u'-', u'_');
        if (isSourceLanguage(language))
            return QString();
        // CMake puts our compiled catalogues there, among the programs' resources.
        if (!installFrom(app, QStringLiteral("tandem_") + language, QStringLiteral(":/i18n")))
            continue;
        // Qt's own buttons and dialogs in the same language, where Qt ships it.
        installFrom(app, QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return language.section(u'_', 0, 0);
    }
    return QString();
}

} // namespace Language
