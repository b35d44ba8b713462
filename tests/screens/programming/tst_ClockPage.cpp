/*
 * Checks ClockPage: the face() formatter for 12- and 24-hour times, what showing the page does to
 * the background, screen saver and refresh timer, and that a touch goes home. Most tests run the
 * page on the stub manager through Clock; one builds a real MainPage with MainPageRig to follow
 * the saver rule over page changes. init turns the saver on before every test, since showing the
 * clock turns it off.
 */
#include "devices/ui/ScreenSaver.h"
#include "screens/programming/ClockPage.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/screens/programming/SettingsRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// The clock on the stub manager, shown over the home page.
struct Clock : SettingsRig
{
    Clock()
    {
        page = new ClockPage(&manager, nullptr);
        manager.resize(688, 480);
        manager.show();
        manager.showPage(page);
    }

    QString text(const char* name) const { return page->findChild<QLabel*>(name)->text(); }

    ClockPage* page;
};

} // namespace

class TestClockPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void face_data();
    void face();
    void showsTheTimeOnAPlainBackground();
    void aTouchGoesHome();
    void leavingAllowsTheSaverAtHomeOnly();
    void looksLikeTheKeypad();
};

void TestClockPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestClockPage::init()
{
    ScreenSaver::setEnabled(true);
}

void TestClockPage::face_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("twentyFourHour");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("amPm");

    // In 12-hour mode hour 0 shows as 12 and 13 as 1; hours below 10 are padded with a space to
    // two places in both modes, and seconds are dropped, so 09:05:59 shows " 9:05".
    QTest::newRow("00:05, 12 h") << QTime(0, 5) << false << "12:05" << "AM";
    QTest::newRow("00:05, 24 h") << QTime(0, 5) << true << " 0:05" << "";
    QTest::newRow("noon, 12 h") << QTime(12, 0) << false << "12:00" << "PM";
    QTest::newRow("noon, 24 h") << QTime(12, 0) << true << "12:00" << "";
    QTest::newRow("09:05, 12 h") << QTime(9, 5, 59) << false << " 9:05" << "AM";
    QTest::newRow("09:05, 24 h") << QTime(9, 5) << true << " 9:05" << "";
    QTest::newRow("13:07, 12 h") << QTime(13, 7) << false << " 1:07" << "PM";
    QTest::newRow("23:59, 12 h") << QTime(23, 59) << false << "11:59" << "PM";
    QTest::newRow("23:59, 24 h") << QTime(23, 59) << true << "23:59" << "";
}

void TestClockPage::face()
{
    QFETCH(QTime, time);
    QFETCH(bool, twentyFourHour);
    QFETCH(QString, shown);
    QFETCH(QString, amPm);

    // face() is static, so the formatting is checked without building a page.
    const ClockPage::Face face = ClockPage::face(time, twentyFourHour);
    QCOMPARE(face.time, shown);
    QCOMPARE(face.amPm, amPm);
}

void TestClockPage::showsTheTimeOnAPlainBackground()
{
    Clock clock;
    QCOMPARE(clock.page->objectName(), QStringLiteral("ClockPageClass"));
    QCOMPARE(clock.page->size(), QSize(688, 480));
    // Showing the page clears the background once and turns the saver off.
    QCOMPARE(clock.manager.backgroundsCleared, 1);
    QVERIFY(!ScreenSaver::isEnabled());
    // The manager's clock is a 24-hour one.
    QCOMPARE(clock.text("m_lblAMPM"), QString());
    // Five characters, hours and minutes with a colon, as face() gives.
    QCOMPARE(clock.text("m_lblTime").size(), 5);
    auto* timer = clock.page->findChild<QTimer*>("m_timer");
    QVERIFY(timer->isActive());
    QVERIFY(!timer->isSingleShot());
    // Repeats every 10 000 ms to refresh the time.
    QCOMPARE(timer->interval(), 10000);

    clock.manager.modes()->set24HourClock(false);
    // retranslate redraws the texts in the new 12-hour mode.
    clock.page->retranslate();
    QVERIFY(clock.text("m_lblAMPM") == "AM" || clock.text("m_lblAMPM") == "PM");
}

void TestClockPage::aTouchGoesHome()
{
    Clock clock;
    // Any point on the page counts as a touch.
    QTest::mouseClick(clock.page, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(clock.manager.historyNames(), QStringList{"HomePage"});
    QCOMPARE(clock.manager.defaultBackgrounds, 1);
    // One request, to turn the saver on, sent with the clock page.
    QCOMPARE(clock.manager.screenSaverRequests.size(), 1);
    QCOMPARE(clock.manager.screenSaverRequests.first().first, true);
    QCOMPARE(clock.manager.screenSaverRequests.first().second, clock.page);
}

void TestClockPage::leavingAllowsTheSaverAtHomeOnly()
{
    // On the main page, whose rule is: the saver runs at home only.
    MainPageRig rig;
    MainPage& main = rig.build();
    main.show();
    auto* clock = new ClockPage(&main, nullptr);
    auto* other = new Page(&main, nullptr, true);
    other->setObjectName(QStringLiteral("OtherPage"));

    main.showPage(clock);
    QCOMPARE(rig.currentPageName(), QStringLiteral("ClockPageClass"));
    QVERIFY(!ScreenSaver::isEnabled());
    // From the clock to another page: the saver stays off.
    main.showPage(other);
    QCOMPARE(rig.currentPageName(), QStringLiteral("OtherPage"));
    QVERIFY(!ScreenSaver::isEnabled());
    // Home: on.
    main.goHome(false);
    QVERIFY(ScreenSaver::isEnabled());

    // A touch on the clock goes home, with the saver on.
    main.showPage(clock);
    QVERIFY(!ScreenSaver::isEnabled());
    // A point far from the first touch, to show the whole page takes the touch.
    QTest::mouseClick(clock, Qt::LeftButton, {}, QPoint(300, 400));
    QVERIFY(main.isAtHome());
    QVERIFY(ScreenSaver::isEnabled());
}

void TestClockPage::looksLikeTheKeypad()
{
    KeypadLook look;
    Clock clock;
    clock.manager.modes()->set24HourClock(false);
    // Redrawn at once so the picture shows the 12-hour face with AM or PM.
    clock.page->updateTime();
    // The band lays the new texts out before it is drawn.
    QCoreApplication::processEvents();
    QVERIFY(keypadPicture(clock.page).save(QDir::current().filePath("ClockPage.png")));
}

KEYPAD_TEST_MAIN(TestClockPage)
#include "tst_ClockPage.moc"
