#include "app/PanelClock.h"
#include "app/framework/AppTiming.h"
#include "screens/programming/EnrollPage.h"
#include "screens/status/BannerPage.h"
#include "screens/status/BannerPhotoPage.h"
#include "screens/status/EmergencyPage.h"
#include "screens/status/HomePageB.h"
#include "screens/status/HomePageGlobal.h"
#include "screens/status/HomePageKeypad.h"
#include "screens/status/PartStatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"
#include "tools/panelsim/StatusEncoder.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using secpanel::Partition;

namespace {

struct HomeRoadsKeypad : LiveMainPage
{
    explicit HomeRoadsKeypad(const panelsim::PanelModel& model = panelsim::PanelConfig::builtIn())
        : LiveMainPage(model)
    {
        // The roads wait an arming's exit delay out and look at nothing
        // during it: a short one.
        link.simulator.setExitDelay(300);
    }

    template <typename T>
    T* page() const
    {
        return main->findChild<T*>();
    }
    static QString text(const QWidget* page, const char* name)
    {
        return page->findChild<QLabel*>(QLatin1String(name))->text();
    }
    template <typename T = QAbstractButton>
    T* button(const QWidget* parent, const char* name) const
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // Stay Arm with the master's code: the partition armed, the one Arm
    // sent naming it, home again showing it stay armed.
    void stayArm(int partition) const
    {
        QPushButton* stay = navButton(QStringLiteral("Stay Arm"));
        QVERIFY(stay);
        QTest::mouseClick(stay, Qt::LeftButton);
        QTRY_COMPARE(top(), code());
        type(code(), "1234");
        QTRY_VERIFY(link.simulator.model().partition(partition)->isArmed());
        const QStringList arms = traffic(" Arm seq=\\d+ partition=\\d+ mode=1 code=given");
        QCOMPARE(arms, traffic(QStringLiteral(" Arm seq=\\d+ partition=%1 mode=1 code=given").arg(partition)));
        QCOMPARE(arms.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(top(), home(), Road::bound(8000));
        QTRY_COMPARE(label("m_lblDisarmStatus"), QString("Stay Armed"));
    }
    bool waitReady() const
    {
        QSignalSpy ready(panel.get(), &secpanel::Panel::ready);
        return link.ok && ready.wait(testWait(5000));
    }
};

} // namespace

class TestHomeRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keypadStandsOnItsOwnPartition_data();
    void keypadStandsOnItsOwnPartition();
    void keypadStandsOnItsOwnPartitionOnceEnrolled();
    void readsAnsweredWithEveryPartition_data();
    void readsAnsweredWithEveryPartition();
    void panelOptionsShowWhicheverComesFirst_data();
    void panelOptionsShowWhicheverComesFirst();
    void tapsBeforeTheSessionNeverGoOut();
    void switchPartitionThenHoldFire();
    void globalKeypadUnlockArmAndLock();
    void globalKeypadOnAPartitionThenBackAndAllPartitions();
    void globalDisarmThroughTheCodePageAfterAnAlarm_data();
    void globalDisarmThroughTheCodePageAfterAnAlarm();
};

void TestHomeRoads::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false"));
}

void TestHomeRoads::keypadStandsOnItsOwnPartition_data()
{
    QTest::addColumn<int>("partitions");
    QTest::addColumn<int>("own");          // option 84
    QTest::addColumn<bool>("optionsAfter");   // the options after the capabilities

    for (int partitions : {1, 2, 8}) {
        for (int own = 1; own <= std::min(partitions, 3); ++own) {
            for (bool after : {false, true}) {
                QTest::addRow("keypad of %d of %d, options %s", own, partitions, after ? "after" : "first")
                    << partitions << own << after;
            }
        }
    }
}

// A panel that answers a status read with the partitions asked for and
// nothing else: the keypad reads each partition alone at the start and on
// every enrolment status (each session), and stands on its own partition
// all the while. It arms that partition, keeps it over a lost and found
// link and when the panel sends another partition's status alone, and leaves
// it only when the user switches from the partition list.
void TestHomeRoads::keypadStandsOnItsOwnPartition()
{
    QFETCH(int, partitions);
    QFETCH(int, own);
    QFETCH(bool, optionsAfter);

    KeypadLook look;
    const QString name = QStringLiteral("own-partition-%1-of-%2-%3").arg(own).arg(partitions).arg(optionsAfter ? "after" : "first");
    // The other partitions armed away: the home page shows the keypad's
    // own by its name and by its state, Ready to Arm.
    QVariantMap changes{{QStringLiteral("panel/partitions"), partitions},
                        {QStringLiteral("panel/keypadPartition"), own},
                        {QStringLiteral("session/options"), optionsAfter ? "after" : "first"}};
    QStringList all;
    for (int number = 1; number <= partitions; ++number) {
        all << QString::number(number);
        if (number != own)
            changes.insert(QStringLiteral("partition%1/armed").arg(number), QStringLiteral("away"));
    }
    changes.insert(QStringLiteral("user1/partitions"), all);
    // The built-in panel's garage zones go to the house where there is no garage.
    for (int zone = 9; partitions == 1 && zone <= 16; ++zone)
        changes.insert(QStringLiteral("zone%1/partition").arg(zone), 1);
    HomeRoadsKeypad keypad(Road::panelFile(name, changes));
    Road road(keypad, name);
    const panelsim::PanelModel& panel = keypad.link.simulator.model();
    const QString label = panel.partition(own)->label;
    QList<int> stood;
    QObject::connect(keypad.panel.get(), &secpanel::Panel::currentPartitionChanged, keypad.panel.get(),
                     [&stood](Partition* partition) { stood << partition->number(); });
    const auto standsOnOwn = [&] {
        return keypad.main->curPartition()->number() == own && keypad.label("m_lblArmPart") == label;
    };
    QVERIFY(keypad.waitReady());

    // Every partition read and the last read answered.
    road.step(QStringLiteral("started"));
    QVERIFY(road.started());
    QTRY_VERIFY(standsOnOwn());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    // On no other partition at any time; before the options come, on the
    // first.
    const auto onlyOwn = [&] {
        return std::all_of(stood.cbegin(), stood.cend(), [&](int n) { return n == own || (optionsAfter && n == 1); });
    };
    const auto stoodOn = [&] {
        QStringList numbers;
        for (int number : qAsConst(stood))
            numbers << QString::number(number);
        return numbers.join(QLatin1Char(' '));
    };
    QVERIFY2(onlyOwn(), qPrintable(stoodOn()));
    road.grab();

    // Stay Arm arms the keypad's partition, and only that one.
    road.step(QStringLiteral("stay-armed"));
    keypad.stayArm(own);
    if (QTest::currentTestFailed())
        return;
    // The exit delay over before the link goes.
    QTRY_VERIFY_WITH_TIMEOUT(!keypad.link.simulator.exitDelayRunning(own), Road::bound(8000));
    QTRY_COMPARE(keypad.main->curPartition()->delayInfo().state, 0);
    QVERIFY(standsOnOwn());
    road.grab();

    // The link lost and found: a new session, whose options, capabilities,
    // enrolment status and reads leave the keypad where it stands.
    road.step(QStringLiteral("link-back"));
    const int before = keypad.link.traffic.size();
    QSignalSpy lost(keypad.panel.get(), &secpanel::Panel::busLumenStatus);
    keypad.link.app->connectionSet->disconnectSession();
    QVERIFY(road.started(Road::bound(10000), before));
    QVERIFY(!lost.isEmpty());
    QCOMPARE(keypad.main->curPartition()->number(), own);
    QTRY_COMPARE(keypad.label("m_lblDisarmStatus"), QString("Stay Armed"));
    QVERIFY(standsOnOwn());
    QVERIFY2(onlyOwn(), qPrintable(stoodOn()));
    road.grab();
    if (partitions == 1)
        return;

    // The panel sends another partition's status alone: the keypad stays.
    road.step(QStringLiteral("other-partition-reported"));
    const int other = own == partitions ? 1 : partitions;
    const int reported = keypad.link.traffic.size();
    keypad.link.simulator.protocol()->send(0x0812, panelsim::StatusEncoder::partitionBlock(panel, {other}));
    QTRY_VERIFY(!keypad.link.traffic.mid(reported).filter("P>K 0812").isEmpty());
    QVERIFY(road.settled());
    QVERIFY(standsOnOwn());
    QVERIFY2(onlyOwn(), qPrintable(stoodOn()));

    // The user switches to the other partition from the partition list,
    // and back.
    const auto switchTo = [&](int number) {
        keypad.main->showPartStatus();
        auto* list = keypad.page<PartStatusPage>();
        QTRY_COMPARE(keypad.top(), list);
        QPushButton* button = keypad.button<QPushButton>(list, qPrintable(QStringLiteral("m_btn%1").arg(number)));
        QVERIFY(button);
        QTRY_VERIFY(button->text().startsWith(panel.partition(number)->label));
        const int before = keypad.traffic(QStringLiteral(" Switch Partition seq=\\d+ partition=%1").arg(number)).size();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(keypad.traffic(QStringLiteral(" Switch Partition seq=\\d+ partition=%1").arg(number)).size(),
                     before + 1);
    };
    road.step(QStringLiteral("switched-away"));
    switchTo(other);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(keypad.top(), keypad.home());
    QTRY_COMPARE(keypad.main->curPartition()->number(), other);
    QTRY_COMPARE(keypad.label("m_lblArmPart"), panel.partition(other)->label);
    QTRY_COMPARE(keypad.label("m_lblDisarmStatus"), QString("Away Armed"));
    road.grab();

    road.step(QStringLiteral("switched-back"));
    switchTo(own);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(keypad.top(), keypad.home());
    QTRY_VERIFY(standsOnOwn());
    QTRY_COMPARE(keypad.label("m_lblDisarmStatus"), QString("Stay Armed"));
    QCOMPARE(keypad.top(), keypad.home());
    road.grab();
}

// A keypad the panel has not enrolled reads no status until it is
// enrolled; then it reads each partition alone and stays on its own.
void TestHomeRoads::keypadStandsOnItsOwnPartitionOnceEnrolled()
{
    KeypadLook look;
    const QString name = QStringLiteral("own-partition-once-enrolled");
    HomeRoadsKeypad keypad(Road::panelFile(name, {{QStringLiteral("panel/enrolled"), false},
                                                  {QStringLiteral("panel/partitions"), 3},
                                                  {QStringLiteral("panel/keypadPartition"), 2},
                                                  {QStringLiteral("user1/partitions"), QStringList{"1", "2", "3"}},
                                                  {QStringLiteral("session/options"), QStringLiteral("after")}}));
    Road road(keypad, name);
    keypad.link.simulator.setEnrolDelay(100);
    QVERIFY(keypad.waitReady());

    road.step(QStringLiteral("enrol"));
    auto* enrolment = keypad.page<EnrollPage>();
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(enrolment), Road::bound(8000));
    QVERIFY(keypad.traffic("K>P 0800 .* 0812 Partition Status").isEmpty());
    auto* enrol = keypad.button<QPushButton>(enrolment, "m_btnEnroll");
    QTRY_VERIFY(enrol->isEnabled());
    QTest::mouseClick(enrol, Qt::LeftButton);

    road.step(QStringLiteral("enrolled"));
    QVERIFY(road.reach(keypad.home()));
    QVERIFY(road.started());
    QCOMPARE(keypad.traffic("K>P 0800 .* 0812 Partition Status partitions=\\[\\d\\]").size(), 3);
    QCOMPARE(keypad.main->curPartition()->number(), 2);
    QTRY_COMPARE(keypad.label("m_lblArmPart"), QStringLiteral("Garage"));
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));
    road.grab();
}

void TestHomeRoads::readsAnsweredWithEveryPartition_data()
{
    QTest::addColumn<int>("partitions");
    QTest::addColumn<int>("own");   // option 84
    QTest::addColumn<bool>("changedAlone");   // statusPush = changed

    QTest::newRow("one partition") << 1 << 1 << false;
    QTest::newRow("keypad of 1 of 2") << 2 << 1 << false;
    QTest::newRow("keypad of 2 of 2") << 2 << 2 << false;
    QTest::newRow("keypad of 3 of 8") << 8 << 3 << false;
    QTest::newRow("keypad of 1 of 2, pushes of what changed") << 2 << 1 << true;
    QTest::newRow("keypad of 3 of 8, pushes of what changed") << 8 << 3 << true;
}

// A panel that answers every status read with every partition it has, also
// the read that follows a switch, and pushes every partition or only what
// changed: the user's choice of another partition on the partition list
// moves the keypad there (no push of that partition follows it), and Stay Arm
// arms the partition shown. Another partition armed and disarmed from
// elsewhere shows its new state and moves nothing.
void TestHomeRoads::readsAnsweredWithEveryPartition()
{
    QFETCH(int, partitions);
    QFETCH(int, own);
    QFETCH(bool, changedAlone);

    KeypadLook look;
    const QString name = QStringLiteral("reads-every-partition-%1-of-%2%3")
                             .arg(own)
                             .arg(partitions)
                             .arg(changedAlone ? "-pushes-changed" : "");
    QStringList all;
    for (int number = 1; number <= partitions; ++number)
        all << QString::number(number);
    QVariantMap changes{{QStringLiteral("panel/partitions"), partitions},
                        {QStringLiteral("panel/keypadPartition"), own},
                        {QStringLiteral("session/statusAnswer"), QStringLiteral("every")},
                        {QStringLiteral("session/statusPush"), changedAlone ? "changed" : "every"},
                        {QStringLiteral("user1/partitions"), all}};
    for (int zone = 9; partitions == 1 && zone <= 16; ++zone)
        changes.insert(QStringLiteral("zone%1/partition").arg(zone), 1);
    HomeRoadsKeypad keypad(Road::panelFile(name, changes));
    Road road(keypad, name);
    const panelsim::PanelModel& panel = keypad.link.simulator.model();
    QVERIFY(keypad.waitReady());
    road.step(QStringLiteral("started"));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.main->curPartition()->number(), own);
    QTRY_COMPARE(keypad.label("m_lblArmPart"), panel.partition(own)->label);
    road.grab();

    // Another partition armed from elsewhere, then disarmed: its state
    // follows, the keypad stays.
    if (partitions > 1) {
        road.step(QStringLiteral("armed-elsewhere"));
        const int elsewhere = own == partitions ? 1 : partitions;
        QSignalSpy moved(keypad.panel.get(), &secpanel::Panel::currentPartitionChanged);
        QVERIFY(keypad.link.simulator.armElsewhere(elsewhere, 1));
        QTRY_VERIFY(keypad.main->partition(elsewhere)->isArmed());
        QTRY_VERIFY_WITH_TIMEOUT(!keypad.link.simulator.exitDelayRunning(elsewhere), Road::bound(8000));
        QTRY_COMPARE(keypad.main->partition(elsewhere)->delayInfo().state, 0);
        QVERIFY(keypad.link.simulator.disarmElsewhere(elsewhere));
        QTRY_VERIFY(!keypad.main->partition(elsewhere)->isArmed());
        QVERIFY(road.settled());
        QCOMPARE(moved.count(), 0);
        QCOMPARE(keypad.main->curPartition()->number(), own);
        QTRY_COMPARE(keypad.label("m_lblArmPart"), panel.partition(own)->label);
        road.grab();
    }

    // The user's choice on the partition list.
    const int shown = partitions == 1 ? 1 : own == 1 ? 2 : 1;
    if (shown != own) {
        road.step(QStringLiteral("switched"));
        keypad.main->showPartStatus();
        auto* list = keypad.page<PartStatusPage>();
        QTRY_COMPARE(keypad.top(), list);
        QPushButton* button = keypad.button<QPushButton>(list, qPrintable(QStringLiteral("m_btn%1").arg(shown)));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!keypad.traffic(QStringLiteral(" Switch Partition seq=\\d+ partition=%1").arg(shown)).isEmpty());
        QTRY_COMPARE(keypad.top(), keypad.home());
        QTRY_COMPARE(keypad.main->curPartition()->number(), shown);
        QTRY_COMPARE(keypad.label("m_lblArmPart"), panel.partition(shown)->label);
        road.grab();
    }

    // Stay Arm arms the partition shown, and only that one.
    road.step(QStringLiteral("stay-armed"));
    keypad.stayArm(shown);
    if (QTest::currentTestFailed())
        return;
    road.grab();
}

void TestHomeRoads::panelOptionsShowWhicheverComesFirst_data()
{
    QTest::addColumn<bool>("optionsAfter");   // the options after the capabilities
    QTest::addColumn<bool>("on");             // temperatures, 24-hour clock, alarms shown while armed
    QTest::addColumn<bool>("temperaturesFirst");   // the temperatures, once, before the capabilities

    QTest::newRow("options first, on") << false << true << false;
    QTest::newRow("options first, off") << false << false << false;
    QTest::newRow("options after, on") << true << true << false;
    QTest::newRow("options after, off") << true << false << false;
    QTest::newRow("options first, on, temperatures first") << false << true << true;
    QTest::newRow("options after, on, temperatures first") << true << true << true;
}

// The panel's options reach every page that follows one, whether they come
// before the capabilities (before the main page is set up) or after them:
// the temperatures on both home pages and both banner pages, the clock of
// the side menu, and the alarm-memory indicator of an armed partition.
void TestHomeRoads::panelOptionsShowWhicheverComesFirst()
{
    QFETCH(bool, optionsAfter);
    QFETCH(bool, on);
    QFETCH(bool, temperaturesFirst);

    KeypadLook look;
    const QString name = QStringLiteral("panel-options-%1-%2%3")
                             .arg(optionsAfter ? "after" : "first", on ? "on" : "off",
                                  temperaturesFirst ? "-temperatures-first" : "");
    // The house armed with an alarm in memory, no troubles: the indicator
    // shows the alarm only when the panel lets the keypad show alarms.
    HomeRoadsKeypad keypad(Road::panelFile(
        name, {{QStringLiteral("session/options"), optionsAfter ? "after" : "first"},
               {QStringLiteral("session/temperatures"), temperaturesFirst ? "first" : "after"},
               {QStringLiteral("panel/displayTemperature"), on},
               {QStringLiteral("panel/temperatures"), on ? 3 : 0},
               {QStringLiteral("panel/indoorTemperature"), 21},
               {QStringLiteral("panel/outdoorTemperature"), -5},
               {QStringLiteral("panel/clock24Hour"), on},
               {QStringLiteral("panel/displayAlarm"), !on},
               {QStringLiteral("panel/troubles"), QString()},
               {QStringLiteral("partition1/armed"), QStringLiteral("away")},
               {QStringLiteral("partition1/alarmMemory"), 2}}));
    Road road(keypad, name);
    QVERIFY(keypad.waitReady());
    road.step(QStringLiteral("started"));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblDisarmStatus"), QString("Away Armed"));

    // Each page's four temperature labels: shown, with the panel's values,
    // or all hidden.
    const QList<QWidget*> pages{keypad.home(), keypad.page<HomePageB>(), keypad.page<BannerPage>(),
                                keypad.page<BannerPhotoPage>()};
    for (QWidget* page : pages) {
        QVERIFY(page);
        for (const char* label : {"m_lblIndoor", "m_lblTempIndoor", "m_lblOutdoor", "m_lblTempOutdoor"})
            QVERIFY2(page->findChild<QLabel*>(label)->isHidden() != on,
                     qPrintable(QStringLiteral("%1 %2").arg(page->metaObject()->className(), label)));
        if (on) {
            QTRY_COMPARE(HomeRoadsKeypad::text(page, "m_lblTempIndoor"), QStringLiteral("21\u200c°C"));
            QTRY_COMPARE(HomeRoadsKeypad::text(page, "m_lblTempOutdoor"), QStringLiteral("-5\u200c°C"));
        }
    }
    // The side menu's clock.
    QCOMPARE(keypad.main->is24HourClock(), on);
    auto* time = keypad.main->findChild<QWidget*>("m_frmMenu")->findChild<QLabel*>("m_lblTime");
    // It refreshes once a clock tick: a minute may have turned over since.
    const auto clockShowsNow = [time, on] {
        const QTime now = QTime::currentTime();
        return time->text() == PanelClock::timeText(now, on)
            || time->text() == PanelClock::timeText(now.addMSecs(-ClockTickMs), on);
    };
    QTRY_VERIFY2(clockShowsNow(), qPrintable(time->text()));
    // The alarm-memory indicator of the armed house.
    QTRY_COMPARE(keypad.main->findChild<QStackedWidget*>("m_stkBtns")->isHidden(), on);
    road.grab();
}

// A panel silent at the keypad's start: until the panel reports a
// partition the home page shows no state of it (no state word, no padlock)
// and offers neither to arm nor to disarm it, and a command tapped while no
// session stands fails at once as the panel not responding; nothing of it
// goes out, before or after the session opens.
void TestHomeRoads::tapsBeforeTheSessionNeverGoOut()
{
    KeypadLook look;
    const QString name = QStringLiteral("taps-before-the-session");
    // Silent until the road wakes it.
    panelsim::PanelModel model = Road::panelFile(name, {});
    model.silentMs = 3600 * 1000;
    HomeRoadsKeypad keypad(model);
    Road road(keypad, name);

    road.step(QStringLiteral("silent"));
    QTRY_VERIFY(keypad.home() && keypad.home()->isVisible());
    for (const char* name : {"m_lblArmStatus", "m_lblArmAction", "m_lblDisarmed"})
        QCOMPARE(keypad.label(name), QString());
    QVERIFY(keypad.home()->findChild<QLabel*>("m_imgUnlock")->isHidden());
    QVERIFY(!keypad.home()->armButton()->isEnabled());
    QVERIFY(!road.button(QStringLiteral("Disarm")));
    road.grab();

    road.step(QStringLiteral("zone-status-tapped"));
    QPushButton* zones = keypad.navButton(QStringLiteral("Zone Status"));
    QVERIFY(zones);
    QTest::mouseClick(zones, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Panel is not Responsive"), Road::bound(2000));
    road.grab();
    keypad.tapArmButton();

    // The panel wakes while the keypad's attempt to open a session waits.
    road.step(QStringLiteral("session"));
    keypad.link.simulator.link()->setSilence(0);
    QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isReady(), Road::bound(10000));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));
    QVERIFY(!keypad.home()->findChild<QLabel*>("m_imgUnlock")->isHidden());
    // A while for anything held back to come out.
    QTest::qWait(300);
    QCOMPARE(keypad.traffic(QStringLiteral("K>P 0(70[14]|90[01]|912) ")), QStringList());
    road.grab();
}

void TestHomeRoads::switchPartitionThenHoldFire()
{
    KeypadLook look;
    HomeRoadsKeypad keypad;
    Road road(keypad, QStringLiteral("switch-partition-and-fire"));
    QVERIFY(keypad.waitReady());
    QVERIFY(road.started());

    // The contemporary home page, on the partition the keypad stands on.
    // The choice shows when the keypad next comes home.
    keypad.main->setAltHomePage(true);
    keypad.main->showPartStatus();
    keypad.main->goHome();
    auto* home = keypad.page<HomePageB>();
    QTRY_COMPARE(keypad.top(), home);
    QCOMPARE(keypad.main->findChild<QStackedWidget*>("m_pages")->currentWidget(), home);
    QTRY_COMPARE(HomeRoadsKeypad::text(home, "m_lblMode"), QString("Ready to Arm"));
    QTRY_COMPARE(HomeRoadsKeypad::text(home, "m_lblPartition"), keypad.main->curPartition()->label());

    // The partition page lists both; House, then Garage, is chosen.
    auto* partitions = keypad.page<PartStatusPage>();
    const struct
    {
        const char* button;
        QString text;
        int number;
    } choices[] = {{"m_btn1", "House", 1}, {"m_btn2", "Garage", 2}};
    for (const auto& choice : choices) {
        road.step(QStringLiteral("partitions"));
        keypad.main->showPartStatus();
        QCOMPARE(keypad.top(), partitions);
        QPushButton* button = keypad.button<QPushButton>(partitions, choice.button);
        QTRY_COMPARE(button->text(), choice.text + "\nReady to Arm");
        road.grab();
        road.step(QStringLiteral("home-") + choice.text.toLower());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(keypad.top(), home);
        QTRY_COMPARE(HomeRoadsKeypad::text(home, "m_lblPartition"), choice.text);
        QCOMPARE(keypad.main->curPartition()->number(), choice.number);
        QVERIFY(!keypad.traffic(QStringLiteral(" Switch Partition seq=\\d+ partition=%1 code=none").arg(choice.number))
                     .isEmpty());
        road.grab();
    }

    // The emergency key; Fire held until it sends.
    road.step(QStringLiteral("emergency"));
    QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnFAP"), Qt::LeftButton);
    auto* emergency = keypad.page<EmergencyPage>();
    QTRY_COMPARE(keypad.top(), emergency);
    road.grab();
    road.step(QStringLiteral("fire-raised"));
    emergency->setHoldInterval(200);
    QAbstractButton* fire = keypad.button(emergency, "m_btnF");
    QTest::mousePress(fire, Qt::LeftButton);
    QTRY_VERIFY(!keypad.traffic(" Fire/Aux/Panic seq=\\d+ partition=2 kind=1").isEmpty());
    QTest::mouseRelease(fire, Qt::LeftButton);
    QTRY_VERIFY(keypad.top() != emergency);
    // The panel raised it: Garage is in alarm, and nothing says otherwise.
    QTRY_VERIFY(keypad.main->curPartition()->status().alarm);
    QVERIFY(keypad.link.simulator.model().partition(2)->alarm);
    QVERIFY(!keypad.link.simulator.model().partition(1)->alarm);
    QVERIFY(keypad.alert() != QString("Alarm Not Sent"));
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QCOMPARE(keypad.delay()->findChild<QLabel*>("m_lblTitle")->text(), QString("System in Alarm\nEnter Access Code"));
    road.grab();
}

void TestHomeRoads::globalKeypadUnlockArmAndLock()
{
    KeypadLook look;
    HomeRoadsKeypad keypad(Road::panelFile(QStringLiteral("a-global-keypad"), {{QStringLiteral("panel/globalKeypad"), true}}));
    Road road(keypad, QStringLiteral("a-global-keypad"));
    QVERIFY(keypad.waitReady());

    // Declared global and locked: the lock page is home.
    road.step(QStringLiteral("locked"));
    auto* lock = keypad.page<HomePageKeypad>();
    QTRY_VERIFY(keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), lock);
    road.grab();

    // A touch unlocks it: the global page with both partitions ready.
    road.step(QStringLiteral("unlocked"));
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    auto* global = keypad.page<HomePageGlobal>();
    QTRY_COMPARE(keypad.top(), global);
    QPushButton* house = keypad.button<QPushButton>(global, "m_btnNav1");
    QTRY_VERIFY(house->isEnabled());
    QCOMPARE(HomeRoadsKeypad::text(global, "m_lblNav1"), QString("House"));
    QCOMPARE(HomeRoadsKeypad::text(global, "m_lblNav2"), QString("Garage"));
    QVERIFY(!keypad.button(global, "m_btnNav3")->isEnabled());
    QVERIFY(!keypad.traffic(" User Activity seq=\\d+ partition=\\d type=24").isEmpty());
    QVERIFY(keypad.link.simulator.model().keypadUnlocked);
    road.grab();

    // House is armed from it, with the code the panel asks for.
    road.step(QStringLiteral("house-armed"));
    QTest::mouseClick(house, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(keypad.link.simulator.model().partition(1)->isArmed());
    QVERIFY(!keypad.traffic(" Arm seq=\\d+ partition=1 mode=2 code=given").isEmpty());
    // The global page shows the exit delay, then the armed look.
    const auto looks = [house](HomePageGlobal::Look look) {
        return house->styleSheet().contains(HomePageGlobal::lookImage(look))
               && house->icon().pixmap(96, 96).toImage()
                      == QIcon(HomePageGlobal::lookIcon(look)).pixmap(96, 96).toImage();
    };
    QTRY_VERIFY(looks(HomePageGlobal::ExitDelay));
    // The simulated panel does not close its code entry: the user goes back
    // from the code page to the global page.
    QAbstractButton* back = keypad.button(keypad.code(), "m_btnCancel");
    QTRY_VERIFY(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), global);
    QTRY_VERIFY_WITH_TIMEOUT(looks(HomePageGlobal::Armed), testWait(8000));
    QCOMPARE(keypad.main->partition(1)->delayInfo().state, 0);
    QVERIFY(keypad.main->partition(1)->isArmed());
    QVERIFY(!keypad.link.simulator.model().partition(2)->isArmed());
    road.grab();

    // The panel locks it again: back to the lock page.
    road.step(QStringLiteral("locked-again"));
    keypad.link.simulator.lockGlobalKeypad();
    QTRY_COMPARE(keypad.top(), lock);
    QCOMPARE(keypad.button(lock, "btn_gkpd")->text(),
             QString("Global Keypad\n\nPresent Tag or\nTouch to Unlock"));
    road.grab();
}

void TestHomeRoads::globalKeypadOnAPartitionThenBackAndAllPartitions()
{
    KeypadLook look;
    const QString name = QStringLiteral("a-global-keypad-partition");
    // The garage is not ready: its side door is open.
    HomeRoadsKeypad keypad(Road::panelFile(
        name, {{QStringLiteral("panel/globalKeypad"), true}, {QStringLiteral("zone10/open"), true}}));
    Road road(keypad, name);
    QVERIFY(keypad.waitReady());
    const panelsim::PanelModel& panel = keypad.link.simulator.model();

    road.step(QStringLiteral("unlocked"));
    auto* lock = keypad.page<HomePageKeypad>();
    QTRY_COMPARE(keypad.top(), lock);
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    auto* global = keypad.page<HomePageGlobal>();
    QTRY_COMPARE(keypad.top(), global);
    QPushButton* garage = keypad.button<QPushButton>(global, "m_btnNav2");
    QTRY_VERIFY(garage->isEnabled());
    QTRY_COMPARE(keypad.main->partition(2)->status().armState, int(Partition::NotReady));
    road.grab();

    // A tap on the garage, not ready: the keypad works as the garage's
    // keypad, on its home page, until the panel makes it a global keypad
    // again.
    road.step(QStringLiteral("garage"));
    QTest::mouseClick(garage, Qt::LeftButton);
    QTRY_VERIFY(!keypad.traffic(" Switch Partition seq=\\d+ partition=2").isEmpty());
    QTRY_VERIFY(!keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), keypad.home());
    QTRY_COMPARE(keypad.main->curPartition()->number(), 2);
    QCOMPARE(panel.keypadOnPartition, 2);
    QVERIFY(!panel.keypadUnlocked);
    road.grab();

    // OPTIONS, Partition Status: the keypad asks to be unlocked as a global
    // keypad and for every partition's status; the partition page shows
    // over the global page, and the keypad stays global throughout.
    road.step(QStringLiteral("partition-status"));
    QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top()->objectName(), QStringLiteral("OptionsPage"));
    QSignalSpy globalMode(keypad.panel.get(), SIGNAL(isGlobalKeypad(bool)));
    QVERIFY(road.tap(QStringLiteral("Partition Status")));
    auto* partitions = keypad.page<PartStatusPage>();
    QTRY_COMPARE(keypad.top(), partitions);
    QVERIFY(!keypad.traffic(" Command Request seq=\\d+: 0812 Partition Status").isEmpty());
    QVERIFY(keypad.panel->isGlobalKeypad());
    QVERIFY(panel.keypadUnlocked);
    QTRY_COMPARE(keypad.button<QPushButton>(partitions, "m_btn2")->text(), QString("Garage\nNot Ready"));
    road.grab();

    // BACK switches to partition 0, all of them: the global page again.
    road.step(QStringLiteral("global-by-back"));
    QVERIFY(road.tap(QStringLiteral("BACK")));
    QTRY_VERIFY(!keypad.traffic(" Switch Partition seq=\\d+ partition=0").isEmpty());
    QTRY_COMPARE(keypad.top(), global);
    QVERIFY(keypad.panel->isGlobalKeypad());
    QTRY_VERIFY(garage->isEnabled());
    QCOMPARE(panel.keypadOnPartition, 0);
    QVERIFY(panel.keypadUnlocked);
    // Global from the unlock on, never left on the way.
    QCOMPARE(globalMode.count(), 1);
    QCOMPARE(globalMode.first().first().toBool(), true);
    road.grab();

    // The garage once more, then the panel locks it as a global keypad
    // again: the lock page, and a touch unlocks it onto the global page.
    road.step(QStringLiteral("global-again"));
    QTest::mouseClick(garage, Qt::LeftButton);
    QTRY_VERIFY(!keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), keypad.home());
    keypad.link.simulator.lockGlobalKeypad();
    QTRY_VERIFY(keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), lock);
    QCOMPARE(panel.keypadOnPartition, 0);
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), global);
    QTRY_VERIFY(garage->isEnabled());
    QVERIFY(panel.keypadUnlocked);
    road.grab();

    // Arm All with the side door open: the panel refuses, and the keypad
    // says so and leaves the code page for the global page.
    road.step(QStringLiteral("arm-all-refused"));
    auto* armAll = keypad.button(global, "m_btnArmAll");
    QTRY_VERIFY(armAll->isEnabled());
    QTest::mouseClick(armAll, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(!keypad.traffic(" Arm seq=\\d+ partition=\\d mode=12 code=given").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Failed"), testWait(5000));
    QTRY_COMPARE(keypad.top(), global);
    road.grab();
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    QVERIFY(!panel.partition(1)->isArmed() && !panel.partition(2)->isArmed());

    // The side door shut, Arm All with the master code: the code page goes
    // once the panel took it, both partitions count down on the global page.
    road.step(QStringLiteral("arm-all"));
    QVERIFY(keypad.link.simulator.setZoneStatus(10, false, false));
    QTRY_VERIFY(armAll->isEnabled());
    QTest::mouseClick(armAll, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(panel.partition(1)->isArmed() && panel.partition(2)->isArmed());
    QCOMPARE(keypad.traffic(" Arm seq=\\d+ partition=\\d mode=12 code=given").size(), 2);
    QTRY_COMPARE(keypad.top(), global);
    QTRY_VERIFY(keypad.main->partition(1)->isArmed() && keypad.main->partition(2)->isArmed());
    road.grab();

    // Disarm All: the code page goes again, and 500 ms after the last
    // partition disarmed the alarm memory check finds none.
    road.step(QStringLiteral("disarm-all"));
    auto* disarmAll = keypad.button(global, "m_btnDisarmAll");
    QTRY_VERIFY(disarmAll->isEnabled());
    QTest::mouseClick(disarmAll, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(!panel.partition(1)->isArmed() && !panel.partition(2)->isArmed());
    QTRY_COMPARE(keypad.top(), global);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("No Alarm Memory"), testWait(5000));
    QVERIFY(!disarmAll->isEnabled());
    road.grab();
}

void TestHomeRoads::globalDisarmThroughTheCodePageAfterAnAlarm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("keys");
    QTest::addColumn<int>("zone");        // alarmed by the panel once the global page shows; 0: none
    QTest::addColumn<int>("partition");   // the partition in alarm

    QTest::newRow("an armed partition") << "a-global-disarm-after-an-alarm"
                                        << QVariantMap{{"panel/globalKeypad", true},
                                                       {"partition1/armed", "away"},
                                                       {"partition2/armed", "away"}}
                                        << 9 << 2;
    QTest::newRow("a disarmed partition") << "a-global-disarm-after-a-disarmed-alarm"
                                          << QVariantMap{{"panel/globalKeypad", true},
                                                         {"panel/partitions", 5},
                                                         {"user1/partitions", "1, 2, 3, 4, 5"},
                                                         {"partition1/armed", "away"},
                                                         {"zone5/partition", 5},
                                                         {"zone5/alarm", true}}
                                          << 0 << 5;
}

// Partitions armed, one in alarm: Disarm All, which the panel answers by
// asking for a code. Once the code disarmed them, the partition in alarm
// has alarm memory: no "No Alarm Memory" notice says otherwise.
void TestHomeRoads::globalDisarmThroughTheCodePageAfterAnAlarm()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, keys);
    QFETCH(int, zone);
    QFETCH(int, partition);
    KeypadLook look;
    HomeRoadsKeypad keypad(Road::panelFile(name, keys));
    Road road(keypad, name);
    QVERIFY(keypad.waitReady());
    const panelsim::PanelModel& panel = keypad.link.simulator.model();

    road.step(QStringLiteral("alarm"));
    auto* lock = keypad.page<HomePageKeypad>();
    QTRY_COMPARE(keypad.top(), lock);
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    auto* global = keypad.page<HomePageGlobal>();
    QTRY_COMPARE(keypad.top(), global);
    QTRY_VERIFY(keypad.main->partition(1)->isArmed());
    if (zone)
        QVERIFY(keypad.link.simulator.setZoneStatus(zone, true, true));
    QTRY_VERIFY(keypad.main->partition(partition)->status().alarm);
    road.grab();

    road.step(QStringLiteral("disarm-all"));
    QStringList alerts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString shown = keypad.alert();
        if (!shown.isEmpty() && (alerts.isEmpty() || alerts.last() != shown))
            alerts.append(shown);
    });
    watch.start(10);
    auto* disarmAll = keypad.button(global, "m_btnDisarmAll");
    QTRY_VERIFY(disarmAll->isEnabled());
    QTest::mouseClick(disarmAll, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    QVERIFY(!keypad.traffic(" Disarm seq=\\d+ partition=0 code=none").isEmpty());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(!panel.partition(1)->isArmed());
    QTRY_VERIFY(!keypad.main->partition(1)->isArmed());
    QTRY_VERIFY(keypad.main->partition(partition)->status().alarmMemory);
    // The check 500 ms after the disarm has been made: the status that
    // ended the disarm waits it out in the keypad's handling of it, which
    // the panel's queue holds until the keypad has taken it.
    QVERIFY(road.settled());
    alerts << keypad.alert();
    road.grab();
    QVERIFY2(!alerts.contains(QStringLiteral("No Alarm Memory")), qPrintable(alerts.join(QStringLiteral(", "))));
}

KEYPAD_TEST_MAIN(TestHomeRoads)
#include "tst_HomeRoads.moc"
