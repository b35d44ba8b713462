/*
 * Tests the auto-arm and late-to-open schedule page on a user-functions manager. Each test builds
 * a rig, loads a seven-day schedule the way the menu does (times first, then the page), then works
 * the day buttons, the enable and disable buttons and the time editor's arrows. It checks which
 * single request Save sends and with what list, and whether the page is still in the history
 * afterwards. Day lists are indexed by Qt day number, with Sunday at index 0 instead of 7.
 */
#include "screens/programming/AutoArmTimePage.h"
#include "screens/programming/DateTimeEdit.h"
#include "tests/screens/programming/UserFunctionsRig.h"
#include "tests/support/TestRegistry.h"

#include <QLocale>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

namespace {

// A default QTime is null and invalid; the tests use it for a day that is switched off.
const QTime kOff;

struct AutoArmTimePageRig
{
    explicit AutoArmTimePageRig(bool autoArm = true)
        : page(new AutoArmTimePage(&manager, &manager, autoArm))
    {
        manager.show();
        manager.requests().accept = true;
    }

    template <typename T = QPushButton>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }
    DateTimeEdit* editor() const { return child<DateTimeEdit>("m_time"); }
    // The day's button: Qt day number, 7 Sunday.
    QPushButton* day(int number) const
    {
        // Indexed by Qt day number minus one: Monday (1) gives m_btnMon and Sunday (7) gives
        // m_btnSun.
        const char* names[] = {"m_btnMon", "m_btnTue", "m_btnWed", "m_btnThu", "m_btnFri", "m_btnSat", "m_btnSun"};
        return child(names[number - 1]);
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void click(const char* name) { click(child(name)); }
    // The shown day is switched on.
    bool dayOn() const { return !editor()->isHidden() && child<QStackedLayout>("m_stkTimeLayout")->currentIndex() == 1; }
    // One hour later on the shown day, with the editor's arrows.
    void hourUp()
    {
        click(editor()->findChild<QPushButton*>("m_btn1"));
        click(editor()->findChild<QPushButton*>("m_btnUp"));
    }
    // The menu's way in: the schedule first, then the page.
    void open(const QVector<QTime>& times)
    {
        page->setTimes(times);
        manager.showPage(page);
    }
    QVector<QTime> sent() const
    {
        // Reads the first argument of the last recorded request, which is the whole seven-day list
        // the page sent.
        return const_cast<UserFunctionsManager&>(manager).requests().requests.last().args.at(0).value<QVector<QTime>>();
    }

    UserFunctionsManager manager;
    AutoArmTimePage* page;
};

// Sunday first.
const QVector<QTime> kWeek{QTime(9, 0), QTime(22, 0), QTime(22, 15), kOff, QTime(22, 0), QTime(23, 30), QTime(10, 0)};

} // namespace

class TestAutoArmTimePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void titlesAndDayNames();
    void panelAnswersOfAnyLength_data();
    void panelAnswersOfAnyLength();
    void disablingOneDaySendsOnlyThatDayOff();
    void editsOfSeveralDaysGoOutInOneSave();
    void aLoadedTimeStepsLikeAnyOther();
    void saveClosesOnlyOnSuccess();
    void backWritesNothingAndEndsTheActivity();
    void theDayShownSurvivesAVisit();
};

// The metatype is registered so the recorded request argument can hold a QVector<QTime>. The US
// English locale makes the English day names and titles compare as written.
void TestAutoArmTimePage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    qRegisterMetaType<QVector<QTime>>("QVector<QTime>");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestAutoArmTimePage::cleanup()
{
    // Fails any command still waiting for an answer, so it cannot carry over into the next test.
    GeneralCmd::failAllPending();
}

void TestAutoArmTimePage::titlesAndDayNames()
{
    AutoArmTimePageRig autoArm(true);
    QCOMPARE(autoArm.child<QWidget>("m_title")->property("title").toString(), QStringLiteral("AUTOARM TIME"));
    QCOMPARE(autoArm.child("m_btnSave")->text(), QStringLiteral("SAVE ALL"));
    QCOMPARE(autoArm.day(Qt::Sunday)->text(), QStringLiteral("Sun"));
    QCOMPARE(autoArm.day(Qt::Wednesday)->text(), QStringLiteral("Wed"));
    // Sunday is shown first.
    QVERIFY(autoArm.day(Qt::Sunday)->isChecked());
    QVERIFY(autoArm.dayOn());

    AutoArmTimePageRig late(false);
    QCOMPARE(late.child<QWidget>("m_title")->property("title").toString(), QStringLiteral("LATE TO OPEN TIME"));

    // The locale is German only while the page retranslates and is restored before the comparison.
    // This shows that day names are taken from the default locale when the page retranslates.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    late.page->retranslate();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(late.day(Qt::Monday)->text(), QLocale(QLocale::German).dayName(Qt::Monday, QLocale::ShortFormat));
}

void TestAutoArmTimePage::panelAnswersOfAnyLength_data()
{
    QTest::addColumn<QVector<QTime>>("answer");
    QTest::addColumn<QVector<QTime>>("kept");

    QTest::newRow("seven") << kWeek << kWeek;
    // The panel sent three times, so Thursday to Saturday are filled with kOff. An empty answer
    // gives QVector<QTime>(7), which is seven invalid times, so every day is off.
    QTest::newRow("fewer: the rest off") << kWeek.mid(0, 3)
                                         << QVector<QTime>{kWeek[0], kWeek[1], kWeek[2], kOff, kOff, kOff, kOff};
    QTest::newRow("more: cut to seven") << kWeek + QVector<QTime>{QTime(1, 1)} << kWeek;
    QTest::newRow("none") << QVector<QTime>() << QVector<QTime>(7);
}

void TestAutoArmTimePage::panelAnswersOfAnyLength()
{
    QFETCH(QVector<QTime>, answer);
    QFETCH(QVector<QTime>, kept);

    AutoArmTimePageRig rig;
    rig.open(answer);
    QCOMPARE(rig.page->times(), kept);
    rig.click("m_btnSave");
    // Exactly one request is sent, and the page built with autoArm true names it setAutoArmTimes.
    QCOMPARE(rig.manager.requests().ops(), QStringList{"setAutoArmTimes"});
    QCOMPARE(rig.sent(), kept);
}

void TestAutoArmTimePage::disablingOneDaySendsOnlyThatDayOff()
{
    AutoArmTimePageRig rig;
    rig.open(kWeek);
    rig.click(rig.day(Qt::Tuesday));
    QVERIFY(rig.dayOn());
    // Tuesday is index 2 of kWeek, so the editor shows 22:15.
    QCOMPARE(rig.editor()->dateTime().time(), QTime(22, 15));
    rig.click("m_btnDisable");
    QVERIFY(!rig.dayOn());
    rig.click("m_btnSave");

    QVector<QTime> expected = kWeek;
    expected[Qt::Tuesday] = kOff;
    QCOMPARE(rig.sent(), expected);
}

void TestAutoArmTimePage::editsOfSeveralDaysGoOutInOneSave()
{
    // With false the page is the late-to-open one, so Save sends setLateToOpenTimes.
    AutoArmTimePageRig rig(false);
    rig.open(kWeek);
    // Sunday one hour later, Wednesday switched on, Saturday off.
    rig.hourUp();
    rig.click(rig.day(Qt::Wednesday));
    // Wednesday is kOff in kWeek, so its time field starts hidden.
    QVERIFY(!rig.dayOn());
    rig.click("m_btnEnable");
    QVERIFY(rig.dayOn());
    rig.click(rig.day(Qt::Saturday));
    rig.click("m_btnDisable");
    rig.click("m_btnSave");

    QCOMPARE(rig.manager.requests().ops(), QStringList{"setLateToOpenTimes"});
    const QVector<QTime> sent = rig.sent();
    // Sunday starts at 9:00 and was shown first, so one hour up gives 10:00.
    QCOMPARE(sent[0], QTime(10, 0));
    QVERIFY(sent[Qt::Wednesday].isValid());
    QCOMPARE(sent[Qt::Saturday], kOff);
    // Monday, Tuesday, Thursday and Friday were not touched, so they go out exactly as they were
    // loaded.
    for (int day : {1, 2, 4, 5})
        QCOMPARE(sent[day], kWeek[day]);
}

void TestAutoArmTimePage::aLoadedTimeStepsLikeAnyOther()
{
    AutoArmTimePageRig rig;
    rig.open(kWeek);
    rig.click(rig.day(Qt::Thursday));
    // 22:00 to 23:00: the field holds a time, not a blank, and the day
    // stays switched on.
    rig.hourUp();
    // 23:00 reads 11 in the editor's hour field.
    QCOMPARE(rig.editor()->findChild<QPushButton*>("m_btn1")->text(), QStringLiteral("11"));
    rig.click("m_btnSave");
    QCOMPARE(rig.sent()[Qt::Thursday], QTime(23, 0));
}

void TestAutoArmTimePage::saveClosesOnlyOnSuccess()
{
    AutoArmTimePageRig rig;
    rig.open(kWeek);
    rig.click("m_btnSave");
    // A non-zero result counts as a failure: an alert is shown and the page stays, so Save can be
    // pressed again.
    QVERIFY(rig.manager.requests().answer(24));
    QTRY_COMPARE(rig.manager.alerts, QStringList{"Failed to Set Auto Arm Times"});
    QVERIFY(rig.manager.isInHistory(rig.page));

    rig.click("m_btnSave");
    QCOMPARE(rig.manager.requests().requests.size(), 2);
    // A zero result is success, and the page then leaves the history.
    QVERIFY(rig.manager.requests().answer(0));
    QTRY_VERIFY(!rig.manager.isInHistory(rig.page));
}

void TestAutoArmTimePage::backWritesNothingAndEndsTheActivity()
{
    AutoArmTimePageRig rig;
    // Set before the page opens, so the cancel that Back makes is answered with 0.
    rig.manager.answerCancels();
    rig.open(kWeek);
    rig.click(rig.day(Qt::Monday));
    rig.click("m_btnDisable");
    QTest::mouseClick(rig.child<QWidget>("m_title")->findChild<QPushButton*>(), Qt::LeftButton);
    // Even though Monday was disabled, no set request goes out; the only request is the cancel.
    QCOMPARE(rig.manager.requests().ops(), QStringList{"cancel.enter"});
    QVERIFY(!rig.manager.isInHistory(rig.page));
}

void TestAutoArmTimePage::theDayShownSurvivesAVisit()
{
    AutoArmTimePageRig rig;
    rig.open(kWeek);
    rig.click(rig.day(Qt::Thursday));
    rig.manager.goHome();

    // The next read brings the panel's schedule again; Thursday shows.
    QVector<QTime> again = kWeek;
    again[Qt::Thursday] = QTime(6, 45);
    rig.open(again);
    QVERIFY(rig.day(Qt::Thursday)->isChecked());
    // The day chosen before going home is still current, while the editor shows the newly loaded
    // time for it.
    QCOMPARE(rig.page->currentDay(), int(Qt::Thursday));
    QCOMPARE(rig.editor()->dateTime().time(), QTime(6, 45));
}

KEYPAD_TEST_MAIN(TestAutoArmTimePage)
#include "tst_AutoArmTimePage.moc"
