/*
 * Checks which catalogue the run's environment selects and how texts with a count read in each
 * language. QTest runs the slots in the order they are declared: the first installs the
 * environment's catalogues and leaves the result in m_installed, which the plural test reads. The
 * plural rows therefore run only where no catalogue was installed, each loading its own.
 */
#include "core/Words.h"
#include "translations/Language.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>
#include <QTranslator>

#include <cstring>

// The language the environment of a run asks for, and what the programs show in
// it; CTest runs this once for each environment (see CMakeLists.txt).
class TestLanguage : public QObject
{
    Q_OBJECT
public:
    explicit TestLanguage(QString expected)
        : m_expected(std::move(expected))
    { }

private slots:
    void followsTheEnvironment();
    void pluralForms_data();
    void pluralForms();

private:
    QString m_expected; // "" when the texts stay as they are written
    // Also empty when pluralForms is run alone by name; nothing has been installed then, so its
    // rows can run.
    QString m_installed;
};

void TestLanguage::followsTheEnvironment()
{
    m_installed = Language::install(*qApp);
    QCOMPARE(m_installed, m_expected);

    const QHash<QString, QString> close = {
            {QString(), QStringLiteral("Close")},
            {QStringLiteral("de"), QStringLiteral("Schließen")},
            {QStringLiteral("fr"), QStringLiteral("Fermer")},
            {QStringLiteral("ar"), QStringLiteral("إغلاق")},
    };
    // An expected language that the table lacks gives an empty string here, so the comparison
    // fails instead of passing unnoticed.
    QCOMPARE(QCoreApplication::translate("ToolTitleBar", "Close"), close.value(m_expected));
    QCOMPARE(QGuiApplication::layoutDirection(), m_expected == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);

    // Qt's own buttons speak the same language, where Qt ships it.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    if (m_expected.isEmpty()) {
        QCOMPARE(cancel, QStringLiteral("Cancel"));
    } else {
        const QString qtCatalogue =
                QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_%1.qm").arg(m_expected);
        // The checks of our own catalogue have passed by this point; the skip gives up only the
        // comparison below.
        if (!QFileInfo::exists(qtCatalogue))
            QSKIP("Qt's own catalogues are missing (Debian package qt6-translations-l10n)");
        // translate() returns the source text when it finds no translation, so any other word
        // shows that Qt's catalogue is in use.
        QVERIFY2(cancel != QLatin1String("Cancel"), qPrintable(cancel));
    }
}

void TestLanguage::pluralForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    // Each language's own forms: German and French have two, and differ on 0;
    // Arabic has six.
    const struct
    {
        const char *language;
        // The Arabic counts 0, 1, 2, 5, 21 and 101 each take a different form: 5 stands for
        // endings 03 to 10, 21 for 11 to 99, and 101 for the rest.
        int count;
        const char *shown;
    } cases[] = {
            {"de", 0, "Bob: 0 Dateien in Downloads gespeichert"},
            {"de", 1, "Bob: 1 Datei in Downloads gespeichert"},
            {"de", 2, "Bob: 2 Dateien in Downloads gespeichert"},
            {"de", 5, "Bob: 5 Dateien in Downloads gespeichert"},
            {"de", 21, "Bob: 21 Dateien in Downloads gespeichert"},
            {"fr", 0, "Bob\u00a0: 0 fichier enregistré dans Downloads"},
            {"fr", 1, "Bob\u00a0: 1 fichier enregistré dans Downloads"},
            {"fr", 2, "Bob\u00a0: 2 fichiers enregistrés dans Downloads"},
            {"fr", 5, "Bob\u00a0: 5 fichiers enregistrés dans Downloads"},
            {"fr", 21, "Bob\u00a0: 21 fichiers enregistrés dans Downloads"},
            {"ar", 0, "Bob: لم يُحفظ أي ملف في Downloads"},
            {"ar", 1, "Bob: حُفظ ملف واحد في Downloads"},
            {"ar", 2, "Bob: حُفظ ملفان في Downloads"},
            {"ar", 5, "Bob: حُفظت 5 ملفات في Downloads"},
            {"ar", 21, "Bob: حُفظ 21 ملفًا في Downloads"},
            {"ar", 101, "Bob: حُفظ 101 ملف في Downloads"},
            {"", 0, "Bob: 0 files saved in Downloads"},
            {"", 1, "Bob: 1 file saved in Downloads"},
            {"", 2, "Bob: 2 files saved in Downloads"},
            {"", 21, "Bob: 21 files saved in Downloads"},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s %d", *c.language ? c.language : "en", c.count)
                << QString::fromLatin1(c.language) << c.count << QString::fromUtf8(c.shown);
    }
}

void TestLanguage::pluralForms()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, shown);
    // The English rows load nothing, so an installed catalogue would answer for them in its own
    // language.
    if (!m_installed.isEmpty())
        QSKIP("the environment's catalogue is installed in this run");
    QTranslator catalogue;
    if (!language.isEmpty()) {
        QVERIFY(catalogue.load(QStringLiteral(":/i18n/tandem_%1.qm").arg(language)));
        QCoreApplication::installTranslator(&catalogue);
    }
    // The notification of a run saved, as the program words it.
    const QString text = Words::runSaved(QStringLiteral("Bob"), count, QStringLiteral("Downloads"), 0);
    // Taken out before the comparison, because QCOMPARE leaves the slot on a mismatch. For the
    // English rows nothing was installed and the call has no effect.
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(text, shown);
}

int main(int argc, char *argv[])
{
    // The first argument is the language the run's environment should give.
    QString expected;
    if (argc > 1 && !std::strncmp(argv[1], "--expect=", 9)) {
        expected = QString::fromLatin1(argv[1] + 9);
        // Drops the argument, which QTest would reject as an unknown option: the program name
        // moves up one slot and the array starts there, so "tst --expect=de -v2" becomes "tst -v2"
        // with argc 2.
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    QApplication app(argc, argv);
    TestLanguage test(expected);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
