/*
 * Checks the language switcher PLocales against real compiled translations of one message. Each
 * test builds a PLocalesRig, which writes a stored language into the settings file before Settings
 * exists. It then copies .qm files into the board's translation folder and only after that
 * constructs PLocales. The test then checks the current locale name, how the message translates,
 * what "language" key is persisted and how many LanguageChange events a top-level Window received.
 * initTestCase compiles both translations once with lrelease, and cleanup puts the default QLocale
 * back to C so one test's switch cannot leak into the next.
 */
#include "app/framework/PLocales.h"
#include "app/framework/Settings.h"
#include "platform/RootPath.h"
#include "tests/support/FakePanel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// The .ts files written by compile() and the lookup in translated() share this context, so a
// translation is found only when both match.
const char* const Context = "TitleBarClass";
// The source text, returned unchanged by translate() when no installed translator has it; tests
// compare against it as the untranslated result.
const char* const Source = "BACK";

QString translated()
{
    // Looks the message up through every translator installed on the application, so it shows
    // which .qm file, if any, is active.
    return QCoreApplication::translate(Context, Source);
}

// A top-level window counting the LanguageChange events it is sent.
class Window : public QWidget
{
public:
    // Reset to zero by PLocalesRig::start(), so it counts only changes after the switcher's first
    // load.
    int languageChanges = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++languageChanges;
        // Forwarding to the base keeps QWidget's own handling of every event, LanguageChange
        // included.
        QWidget::changeEvent(event);
    }
};

// LanguageChange is posted to the application, which posts it on to the
// windows.
void deliverPosted()
{
    // One round alone would leave the window's copy of the event still queued, so counts read
    // right after it would be too low.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

struct PLocalesRig
{
    // An empty storedLanguage leaves the file without a "language" key, which the first-start test
    // relies on.
    explicit PLocalesRig(const QString& storedLanguage = QString())
    {
        if (!storedLanguage.isEmpty())
            QSettings(RootPath::settingsFile(), QSettings::NativeFormat).setValue("language", storedLanguage);
        settings.reset(new Settings(&panel, nullptr));
    }

    // Puts a translation file "panel_<suffix>.qm" into the board's folder.
    void install(const QString& compiled, const QString& suffix) const
    {
        // Files are named after the locale suffix, so "de" and "de_DE" can both be present and the
        // switcher chooses between them.
        const QString target = root.file(QStringLiteral("/usr/lib/panel/tr/panel_") + suffix + ".qm");
        // QFile::copy does not overwrite, so installing the same suffix twice in one rig fails
        // here.
        QVERIFY(QFile::copy(compiled, target));
    }

    // Builds the switcher; the window's count starts after its first load.
    void start()
    {
        // PLocales must be built after install(), because tests expect the stored language to be
        // loaded during construction.
        locales.reset(new PLocales);
        // The first load's LanguageChange is delivered before zeroing, so it is not counted as a
        // later switch.
        deliverPosted();
        window.languageChanges = 0;
    }

    QString storedLanguage() const
    {
        // Reads the file directly rather than through Settings, showing what was actually
        // persisted.
        return QSettings(RootPath::settingsFile(), QSettings::NativeFormat).value("language").toString();
    }

    // Members are built in declaration order, so the temporary root exists before panel and
    // settings are created and is destroyed after them.
    TempRoot root;
    FakePanel panel;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<PLocales> locales;
    Window window;
};

} // namespace

class TestPLocales : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void firstStartLooksForEnglishAndStoresNothing();
    void startsInTheStoredLanguage();
    void switchLoadsTheMostSpecificFile_data();
    void switchLoadsTheMostSpecificFile();
    void followsTheSettingOnce();
    void unknownCodeOnlyWarns();
    void currentLocaleNameDoesNothing();

private:
    // Compiles a translation of "BACK" into text, returns the .qm path.
    QString compile(const QString& name, const QString& text);

    // Holds the .ts and .qm files for the whole test case; the .qm paths below point into it.
    QTemporaryDir m_compiled;
    QString m_de;
    QString m_deDE;
};

// Writes a one-message TS file, runs lrelease on it with a 30 s limit and returns the .qm path, or
// an empty string on any failure.
QString TestPLocales::compile(const QString& name, const QString& text)
{
    const QString ts = m_compiled.filePath(name + ".ts");
    const QString qm = m_compiled.filePath(name + ".qm");
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                              "<TS version=\"2.1\"><context><name>%1</name><message><source>%2</source>"
                              "<translation>%3</translation></message></context></TS>\n")
                   .arg(QLatin1String(Context), QLatin1String(Source), text)
                   .toUtf8());
    file.close();
    QProcess lrelease;
    lrelease.start(QStringLiteral(LRELEASE_PROGRAM), {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), qm});
    // The existence check also catches a zero exit code that produced no output file.
    if (!lrelease.waitForFinished(30000) || lrelease.exitCode() != 0 || !QFile::exists(qm))
        return QString();
    return qm;
}

void TestPLocales::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varden"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
    QVERIFY(m_compiled.isValid());
    m_de = compile(QStringLiteral("de"), QStringLiteral("ZURÜCK"));
    m_deDE = compile(QStringLiteral("de_DE"), QStringLiteral("ZURÜCK (DE)"));
    // Both paths must be non-empty, since every install() below copies from them.
    QVERIFY2(!m_de.isEmpty() && !m_deDE.isEmpty(), LRELEASE_PROGRAM " did not build the translations");
}

void TestPLocales::cleanup()
{
    // Switching languages changes the process-wide default locale, which the next test would
    // otherwise inherit.
    QLocale::setDefault(QLocale::c());
}

void TestPLocales::firstStartLooksForEnglishAndStoresNothing()
{
    PLocalesRig rig;
    // The warning is emitted during construction, so it must be registered before PLocales is
    // built.
    QTest::ignoreMessage(QtWarningMsg, "Failed to load translations for en_US");
    rig.locales.reset(new PLocales);

    QCOMPARE(PLocales::instance(), rig.locales.get());
    QCOMPARE(PLocales::currentLocaleName(), QStringLiteral("en_US"));
    QCOMPARE(translated(), QStringLiteral("BACK"));
    // Looking for the fallback language must not write a "language" key.
    QVERIFY(!QSettings(RootPath::settingsFile(), QSettings::NativeFormat).contains("language"));
}

void TestPLocales::startsInTheStoredLanguage()
{
    // The stored code "de" is expected to become the locale name de_DE; only the plain "de" file
    // is installed, so the language-level file provides the text.
    PLocalesRig rig(QStringLiteral("de"));
    rig.install(m_de, QStringLiteral("de"));
    rig.locales.reset(new PLocales);
    // A window built after the switcher, as the main window is, has its
    // texts translated already: no LanguageChange follows for it.
    Window later;
    // Delivered after later exists, so any LanguageChange would have reached it.
    deliverPosted();

    QCOMPARE(PLocales::currentLocaleName(), QStringLiteral("de_DE"));
    QCOMPARE(translated(), QStringLiteral("ZURÜCK"));
    QCOMPARE(later.languageChanges, 0);
}

void TestPLocales::switchLoadsTheMostSpecificFile_data()
{
    QTest::addColumn<bool>("withDe");
    QTest::addColumn<bool>("withDeDE");
    QTest::addColumn<QString>("expected");

    // Each row's flags say which of the two files is installed; with both present the
    // country-specific file wins.
    QTest::newRow("country file first") << true << true << "ZURÜCK (DE)";
    QTest::newRow("language file") << true << false << "ZURÜCK";
    QTest::newRow("no file keeps the source text") << false << false << "BACK";
}

void TestPLocales::switchLoadsTheMostSpecificFile()
{
    QFETCH(bool, withDe);
    QFETCH(bool, withDeDE);
    QFETCH(QString, expected);

    PLocalesRig rig;
    if (withDe)
        rig.install(m_de, QStringLiteral("de"));
    if (withDeDE)
        rig.install(m_deDE, QStringLiteral("de_DE"));
    QTest::ignoreMessage(QtWarningMsg, "Failed to load translations for en_US");
    rig.start();

    // With no file for de_DE the load fails twice, and each warning needs its own ignoreMessage.
    if (!withDe && !withDeDE) {
        // Once for the call, once more when the stored setting's change
        // comes back to the switcher.
        QTest::ignoreMessage(QtWarningMsg, "Failed to load translations for de_DE");
        QTest::ignoreMessage(QtWarningMsg, "Failed to load translations for de_DE");
    }
    rig.locales->setCurrentLocale(QStringLiteral("de"));

    QCOMPARE(PLocales::currentLocaleName(), QStringLiteral("de_DE"));
    QCOMPARE(QLocale().language(), QLocale::German);
    QCOMPARE(translated(), expected);
    QCOMPARE(rig.storedLanguage(), QStringLiteral("de"));
    // The window's LanguageChange arrives through posted events, so the check spins the event loop
    // until it comes.
    QTRY_VERIFY_WITH_TIMEOUT(rig.window.languageChanges > 0, testWait(1000));
}

void TestPLocales::followsTheSettingOnce()
{
    PLocalesRig rig;
    rig.install(m_de, QStringLiteral("de"));
    QTest::ignoreMessage(QtWarningMsg, "Failed to load translations for en_US");
    rig.locales.reset(new PLocales);
    // The spy is attached after the switcher's construction, so only the one setLanguage call is
    // counted.
    QSignalSpy languageChanged(rig.settings.get(), &Settings::languageChanged);
    LogCapture log(QStringLiteral("app.debug=true"));

    rig.settings->setLanguage(QStringLiteral("de"));

    QCOMPARE(translated(), QStringLiteral("ZURÜCK"));
    QCOMPARE(languageChanged.count(), 1);
    // A single log line shows that the switch triggered by the setting did not start a second
    // switch.
    QCOMPARE(log.matching(QStringLiteral("Switching language")),
             QStringList{QStringLiteral("Switching language from en_US to de")});
}

void TestPLocales::unknownCodeOnlyWarns()
{
    PLocalesRig rig(QStringLiteral("de"));
    rig.install(m_de, QStringLiteral("de"));
    rig.start();

    // Each invalid code must leave the locale, translation, stored value and window untouched, as
    // the checks at the end confirm.
    QTest::ignoreMessage(QtWarningMsg, "Language -- is invalid");
    rig.locales->setCurrentLocale(QStringLiteral("--"));
    deliverPosted();
    // The settings file may hold anything: the log shows it escaped.
    QTest::ignoreMessage(QtWarningMsg, "Language \\x1b[2J\\x0a is invalid");
    rig.locales->setCurrentLocale(QStringLiteral("\x1b[2J\n"));
    deliverPosted();

    QCOMPARE(PLocales::currentLocaleName(), QStringLiteral("de_DE"));
    QCOMPARE(translated(), QStringLiteral("ZURÜCK"));
    QCOMPARE(rig.storedLanguage(), QStringLiteral("de"));
    QCOMPARE(rig.window.languageChanges, 0);
}

void TestPLocales::currentLocaleNameDoesNothing()
{
    PLocalesRig rig(QStringLiteral("de"));
    rig.install(m_de, QStringLiteral("de"));
    rig.start();
    LogCapture log(QStringLiteral("app.debug=true"));

    // de_DE is already the current name, so the call is expected to log nothing, send no
    // LanguageChange and leave the stored "de" as it is.
    rig.locales->setCurrentLocale(QStringLiteral("de_DE"));
    deliverPosted();

    QCOMPARE(log.lines(), QStringList());
    QCOMPARE(rig.window.languageChanges, 0);
    QCOMPARE(rig.storedLanguage(), QStringLiteral("de"));
}

KEYPAD_TEST_MAIN(TestPLocales)
#include "tst_PLocales.moc"
