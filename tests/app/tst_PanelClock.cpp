/*
 * Tests how the keypad formats time, date, language and temperature, and how it reacts to the
 * panel's clock, language, temperature, warning and text-style signals. The pure formatters on
 * PanelClock, PanelLanguage and Temperature are checked from data tables. The other tests build a
 * MainPage through MainPageRig, emit panel or settings signals, and read labels, signal spies,
 * captured logs or settings. Two local helpers replace the SystemClock setter and reader for their
 * own lifetime and clear them on destruction. Several tests call rig.caps(1) before checking
 * behaviour that the code only applies once the panel is ready.
 */
#include "app/framework/PanelLanguage.h"
#include "app/framework/Settings.h"
#include "app/MainPage.h"
#include "app/PanelClock.h"
#include "app/Temperature.h"
#include "platform/SystemClock.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Records the times the keypad would give the system clock.
struct PanelClockRecorder
{
    // Replaces the clock setter while the recorder lives: each call appends the requested epoch
    // seconds to set and reports success.
    PanelClockRecorder()
    {
        SystemClock::setSetter([this](qint64 seconds) {
            set << seconds;
            return true;
        });
    }
    // Clearing the setter with an empty function stops the captured this pointer from being called
    // once the recorder is destroyed.
    ~PanelClockRecorder() { SystemClock::setSetter({}); }

    // Holds one entry per set call, in order; an empty list means the clock was never set.
    QList<qint64> set;
};

// The system clock reads a fixed time while it lives.
struct FixedClock
{
    // The lambda captures its own copy of time, so the reader keeps returning it after the
    // caller's QDateTime is gone; the destructor clears the reader again.
    explicit FixedClock(const QDateTime& time) { SystemClock::setReader([time] { return time; }); }
    ~FixedClock() { SystemClock::setReader({}); }
};

} // namespace

class TestPanelClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void timeText_data();
    void timeText();
    void dateTextPolishOrMonthFirst();
    void languageTable_data();
    void languageTable();
    void temperatureText_data();
    void temperatureText();

    void panelTimeSetsTheClockInWholeSeconds();
    void invalidPanelTimeNeverSetsTheClock();
    void clockLabelFollowsClockMode();
    void languageFromPanel_data();
    void languageFromPanel();
    void temperaturesReachTheHomePagesWhenReported();
    void systemWarningsSetOnlyTheirFlag();
    void darkTextRestylesBehindAPopup();
};

// Runs once before all tests: it loads the resources, registers the secpanel meta types and fixes
// the default locale to US English, so month names match the literal expectations.
void TestPanelClock::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The expected text puts the hour right-aligned in two columns with a leading blank, then a colon
// and the minutes, plus a or p in 12-hour mode. Hour 0 shows as 12 in 12-hour mode but as 0 in
// 24-hour mode; 19 becomes 7p.
void TestPanelClock::timeText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("hr24");
    QTest::addColumn<QString>("text");

    QTest::newRow("24 h, one-digit hour padded with a blank") << QTime(7, 5) << true << " 7:05";
    QTest::newRow("24 h, evening") << QTime(19, 5) << true << "19:05";
    QTest::newRow("24 h, midnight") << QTime(0, 0) << true << " 0:00";
    QTest::newRow("12 h, half past midnight") << QTime(0, 30) << false << "12:30a";
    QTest::newRow("12 h, last minute of the morning") << QTime(11, 59) << false << "11:59a";
    QTest::newRow("12 h, noon") << QTime(12, 0) << false << "12:00p";
    QTest::newRow("12 h, evening") << QTime(19, 5) << false << " 7:05p";
    QTest::newRow("12 h, last minute") << QTime(23, 59) << false << "11:59p";
}

void TestPanelClock::timeText()
{
    QFETCH(QTime, time);
    QFETCH(bool, hr24);
    QFETCH(QString, text);
    QCOMPARE(PanelClock::timeText(time, hr24), text);
}

// Polish dates are numeric and day first, while any other code, including an empty one, gives the
// short month name, an unpadded day and a two-digit year: 4 March 2026 becomes Mar 4/26.
void TestPanelClock::dateTextPolishOrMonthFirst()
{
    const QDate date(2026, 3, 4);
    QCOMPARE(PanelClock::dateText(date, QStringLiteral("pl")), QStringLiteral("04/03/26"));
    QCOMPARE(PanelClock::dateText(date, QStringLiteral("en")), QStringLiteral("Mar 4/26"));
    QCOMPARE(PanelClock::dateText(date, QString()), QStringLiteral("Mar 4/26"));

    // Month names come in the keypad's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = PanelClock::dateText(date, QStringLiteral("de"));
    // The default is restored before the compare because a failing QCOMPARE returns early and
    // would otherwise leave German in place for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The expectation is built from Qt's own German short month name rather than a literal, so it
    // follows whatever abbreviation Qt's locale data gives.
    QCOMPARE(german, QLocale(QLocale::German).monthName(3, QLocale::ShortFormat) + QStringLiteral(" 4/26"));
}

// Valid ids run from 0 to 29, and 0 maps to the placeholder "--". Any id outside that range,
// whether negative or past the end, maps to an empty code.
void TestPanelClock::languageTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");

    QTest::newRow("no language") << 0 << "--";
    QTest::newRow("English") << 1 << "en";
    QTest::newRow("Polish") << 7 << "pl";
    // Not "tk": Qt reads that as Turkmen.
    QTest::newRow("Turkish") << 16 << "tr";
    QTest::newRow("Croatian") << 18 << "hr";
    QTest::newRow("Slovenian, last") << 29 << "sl";
    QTest::newRow("one past the table") << 30 << "";
    QTest::newRow("negative") << -1 << "";
    QTest::newRow("far out") << 255 << "";
}

void TestPanelClock::languageTable()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    // Because both functions are checked together, any id that has a code must be valid and any id
    // with an empty code must be invalid.
    QCOMPARE(PanelLanguage::code(id), code);
    QCOMPARE(PanelLanguage::isValid(id), !code.isEmpty());
}

// As the rows show, the low two bits of flags pick the unit and 0x80 marks an outdoor reading.
// 0x81 is outdoor Fahrenheit; 0x7D has low bits 01, so it is indoor Fahrenheit. Celsius and
// Fahrenheit put a zero-width non-joiner before the degree sign, and Kelvin does not.
void TestPanelClock::temperatureText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("outdoor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warns");

    QTest::newRow("indoor Celsius") << 21 << 0x00 << false << QStringLiteral("21\u200C\u00B0C") << false;
    QTest::newRow("outdoor minus 5 Fahrenheit") << 0x8005 << 0x81 << true << QStringLiteral("-5\u200C\u00B0F")
                                                << false;
    // Sign and magnitude, not two's complement: 0xFFFF is minus 32767.
    QTest::newRow("largest negative") << 0xFFFF << 0x80 << true << QStringLiteral("-32767\u200C\u00B0C") << false;
    QTest::newRow("Kelvin has no joiner") << 300 << 0x02 << false << QStringLiteral("300\u00B0K") << false;
    // Unit 3 has no symbol of its own, so the text falls back to Celsius and exactly one warning
    // is logged.
    QTest::newRow("unit 3 shows as Celsius") << 7 << 0x03 << false << QStringLiteral("7\u200C\u00B0C") << true;
    QTest::newRow("other flag bits ignored") << 12 << 0x7D << false << QStringLiteral("12\u200C\u00B0F") << false;
}

void TestPanelClock::temperatureText()
{
    QFETCH(int, value);
    QFETCH(int, flags);
    QFETCH(bool, outdoor);
    QFETCH(QString, text);
    QFETCH(bool, warns);

    // The rule turns off debug output for the app category, so only warnings are counted below.
    LogCapture log(QStringLiteral("app.debug=false"));
    // The cast makes 0xFFFF the qint16 value -1, yet fromReport must still read it as sign and
    // magnitude and give -32767.
    const Temperature t = Temperature::fromReport(static_cast<qint16>(value), flags);
    QVERIFY(t.valid);
    QCOMPARE(Temperature::isOutdoor(flags), outdoor);
    QCOMPARE(t.text(), text);
    QCOMPARE(log.matching(QStringLiteral("Invalid type for temperature")).size(), warns ? 1 : 0);
    QCOMPARE(Temperature().text(), QString());
}

void TestPanelClock::panelTimeSetsTheClockInWholeSeconds()
{
    PanelClockRecorder clock;
    MainPageRig rig;
    rig.build();

    // The 789 ms must be dropped: toSecsSinceEpoch truncates, so the single recorded entry is the
    // whole seconds of this UTC time.
    const QDateTime time(QDate(2026, 12, 13), QTime(4, 5, 6, 789), Qt::UTC);
    emit rig.panel.dateTimeUpdate(time);
    QCOMPARE(clock.set, QList<qint64>{time.toSecsSinceEpoch()});
}

void TestPanelClock::invalidPanelTimeNeverSetsTheClock()
{
    PanelClockRecorder clock;
    MainPageRig rig;
    rig.build();

    LogCapture log(QStringLiteral("app.debug=false"));
    // Month 13 makes the QDate invalid, so this QDateTime is as invalid as the default one. Each
    // rejected time logs once, which gives two matches and no set call.
    emit rig.panel.dateTimeUpdate(QDateTime());
    emit rig.panel.dateTimeUpdate(QDateTime(QDate(2026, 13, 1), QTime(10, 0)));
    QCOMPARE(clock.set, QList<qint64>());
    QCOMPARE(log.matching(QStringLiteral("Invalid panel time")).size(), 2);
}

void TestPanelClock::clockLabelFollowsClockMode()
{
    // The side menu shows the time the system clock reads, here a fixed
    // one: half past midnight on a one-digit day.
    const FixedClock fixed(QDateTime(QDate(2026, 3, 7), QTime(0, 30, 59)));
    MainPageRig rig;
    rig.build();
    // The time label lives inside the side-menu frame, so it is looked up there, while the date
    // label is found directly through the rig.
    QLabel* clock = rig.child<QWidget>("m_frmMenu")->findChild<QLabel*>("m_lblTime");
    QLabel* date = rig.child<QLabel>("m_lblDate");

    // 12-hour from construction on.
    QCOMPARE(clock->text(), QStringLiteral("12:30a"));
    QCOMPARE(date->text(), QStringLiteral("Mar 7/26"));

    // Settings' clock mode counts only once the panel is ready.
    emit rig.settings.clockModeChanged(true);
    // The first emit is ignored because caps(1) has not run yet, so the label keeps its 12-hour
    // text.
    QCOMPARE(clock->text(), QStringLiteral("12:30a"));
    rig.caps(1);
    emit rig.settings.clockModeChanged(true);
    // After caps(1) the same signal switches the page to 24 hours, and hour 0 then shows as a
    // blank-padded 0.
    QVERIFY(rig.main->is24HourClock());
    QCOMPARE(clock->text(), QStringLiteral(" 0:30"));
    emit rig.settings.clockModeChanged(false);
    QCOMPARE(clock->text(), QStringLiteral("12:30a"));
}

void TestPanelClock::languageFromPanel_data()
{
    // ids are sent in order. language and dateFormat are what the settings and the date label must
    // end with, and warnings is the number of rejected ids.
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<int>("warnings");

    QTest::newRow("Polish") << QList<int>{7} << "pl" << "dd/MM/yy" << 0;
    QTest::newRow("Turkish") << QList<int>{16} << "tr" << "MMM d/yy" << 0;
    QTest::newRow("no language") << QList<int>{0} << "--" << "MMM d/yy" << 0;
    // An id the table does not have keeps what the keypad had.
    QTest::newRow("Polish, then one past the table") << QList<int>{7, 30} << "pl" << "dd/MM/yy" << 1;
    QTest::newRow("Polish, then negative") << QList<int>{7, -1} << "pl" << "dd/MM/yy" << 1;
    // When the only id is invalid, nothing replaces the en the rig started with.
    QTest::newRow("out of range first") << QList<int>{200} << "en" << "MMM d/yy" << 1;
}

void TestPanelClock::languageFromPanel()
{
    QFETCH(QList<int>, ids);
    QFETCH(QString, language);
    QFETCH(QString, dateFormat);
    QFETCH(int, warnings);

    MainPageRig rig;
    // Starting from en gives rows whose ids are all rejected a known language to keep.
    rig.settings.setLanguage(QStringLiteral("en"));
    MainPage& main = rig.build();
    rig.caps(1);
    // Shortening m_langTimer to 20 ms keeps the wait for the return home below short.
    main.findChild<QTimer*>(QStringLiteral("m_langTimer"))->setInterval(20);
    QSignalSpy langIds(&main, &MainPage::updateLangId);
    // Starts on the partition status page, away from home.
    main.showPage(main.partStatusPage());

    LogCapture log(QStringLiteral("app.debug=false"));
    for (const int id : qAsConst(ids))
        emit rig.panel.languageHasChanged(id);

    // A rejected id leaves the setting at the last language that was accepted.
    QCOMPARE(rig.settings.language(), language);
    QCOMPARE(log.matching(QStringLiteral("Invalid language ID")).size(), warnings);
    // updateLangId always carries an id of the table.
    QCOMPARE(langIds.size(), ids.size());
    // One updateLangId goes out for every id received, rejected ones included.
    for (const QList<QVariant>& args : qAsConst(langIds))
        QVERIFY(PanelLanguage::isValid(args.at(0).toInt()));

    // Home first, then the status page, which closes itself.
    QCOMPARE(rig.currentPageName(), QStringLiteral("StatusPageClass"));
    QCOMPARE(rig.pages()->currentWidget()->findChild<QLabel*>("m_lblText")->text(),
             QStringLiteral("Changing language"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.currentPageName(), QStringLiteral("HomePageAClass"), testWait(2000));
    QVERIFY(main.isAtHome());

    // Refreshes the labels explicitly before the date is read.
    main.updateTime();
    // The expectation uses the default QLocale, which this test never changes, so only the format
    // string differs between rows.
    QCOMPARE(rig.child<QLabel>("m_lblDate")->text(), QLocale().toString(QDate::currentDate(), dateFormat));
}

void TestPanelClock::temperaturesReachTheHomePagesWhenReported()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    QSignalSpy shown(&main, &MainPage::showTemperature);

    // Before the panel is ready as after: each report shows when it comes.
    emit rig.panel.inOutTemperature(21, 0x00, 1);
    QCOMPARE(shown.size(), 1);
    // Each emission carries the text and whether the reading is outdoor. The third argument of
    // inOutTemperature differs between reports, but the expected values do not depend on it.
    QCOMPARE(shown.at(0), (QList<QVariant>{QStringLiteral("21\u200C\u00B0C"), false}));

    rig.caps(1);
    // The cast keeps the sign-and-magnitude bits: 0x8005 is negative as a qint16, yet the text
    // must read -5.
    emit rig.panel.inOutTemperature(static_cast<qint16>(0x8005), 0x81, 2);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).at(0).toString(), QStringLiteral("-5\u200C\u00B0F"));
    QCOMPARE(shown.at(1).at(1).toBool(), true);

    emit rig.panel.inOutTemperature(22, 0x00, 1);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(2), (QList<QVariant>{QStringLiteral("22\u200C\u00B0C"), false}));
}

void TestPanelClock::systemWarningsSetOnlyTheirFlag()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    QSignalSpy notified(&main, &MainPage::systemWarningNotification);

    // Each step gives a warning code and the low and high flags expected right after it. 0x130000
    // sets low and 0x130002 sets high, 0x130001 clears low and 0x130003 clears high, and 0x130004
    // and 0x140000 leave both flags as they were.
    struct Step
    {
        int code;
        bool low;
        bool high;
    };
    const Step steps[] = {
        {0x130000, true, false},  {0x130002, true, true},  {0x130004, true, true},
        {0x130001, false, true},  {0x130003, false, false}, {0x140000, false, false},
    };
    int count = 0;
    for (const Step& step : steps) {
        emit rig.panel.systemWarningNotification(step.code);
        QCOMPARE(main.lowTempWarning(), step.low);
        QCOMPARE(main.highTempWarning(), step.high);
        // Every code, including those that change no flag, is still passed on through
        // systemWarningNotification.
        QCOMPARE(notified.size(), ++count);
    }
}

void TestPanelClock::darkTextRestylesBehindAPopup()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    // The page starts with no style sheet.
    QVERIFY(main.styleSheet().isEmpty());

    // Dark text applies the fixed style sheet to the main page and turning it off clears it again;
    // any AlertPage shown in between must already be hidden.
    rig.settings.setDarkText(true);
    QCOMPARE(main.styleSheet(), QLatin1String(MainPage::DarkTextStyleSheet));
    // The popup closes once the style is applied.
    for (QWidget* popup : main.findChildren<QDialog*>(QStringLiteral("AlertPageClass")))
        QVERIFY(!popup->isVisible());

    rig.settings.setDarkText(false);
    QVERIFY(main.styleSheet().isEmpty());
}

KEYPAD_TEST_MAIN(TestPanelClock)
#include "tst_PanelClock.moc"
