#include "app/commands/GeneralCmd.h"
#include "app/framework/Settings.h"
#include "devices/ui/ScreenSaver.h"
#include "platform/ScreenSaverBase.h"
#include "platform/WindowServer.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/OutputsPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/SmsProgPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "screens/status/EmergencyPage.h"
#include "screens/status/PartStatusPage.h"
#include "screens/status/TroublePage.h"
#include "screens/status/VirtualKeypadPage.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/programming/ModeRoadKeypad.h"
#include "tests/support/EventWait.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <initializer_list>

namespace {

// The page that stands when the alarm comes.
enum Opened {
    AtHome,
    StayCode,          // Stay Arm's code page, the panel asking for a code
    StayInvalidCode,   // the same after a wrong code
    AwayCode,          // the arm button's code page
    NightCode,
    DisarmAwayCode,    // the disarm's code page of a partition armed away
    DisarmStayCode,
    DisarmInvalidCode,
    ZoneStatusPrompt,   // the master-code prompts
    UserFunctionsPrompt,
    AccessCodesPrompt,
    OutputPrompt,   // an output that takes a code
    UserFunctionsMenu,
    DatePage,
    UserList,      // access codes entered
    KeypadMode,    // the panel's text keypad
    EmergencyKeys,   // the emergency page, no key held
    Options,
    PartitionStatus,
    Troubles,
    TroubleGroup,   // a group's own troubles, a level below the list
    PhoneList,      // user functions' phone numbers, read from the panel
    OutputsList,
    BypassPage,
    ExitDelay,
    CodeLeftWithBack,   // Stay Arm's code page, left with BACK before the alarm
    IdleScreen,         // the blank idle screen over the home page
    AlarmAtStart,       // a zone of the panel file in alarm
};

// What brings the alarm: an emergency key held (the page open under the
// emergency page), a zone of the panel going into alarm, or the panel moving
// the keypad (option 84) onto the other partition, already in alarm.
enum Cause { Fire, Medical, Panic, ZoneAlarm, MovedOntoAlarm };

// When the zone alarm comes against a code the panel refuses: as the panel
// takes the code (its refusal follows the alarm), right after the refusal,
// or once the keypad shows the refusal's notice.
enum RefusalMoment { BeforeTheRefusal, AfterTheRefusal, UnderTheNotice };

const char* const kEmergencyKeys[] = {"m_btnF", "m_btnA", "m_btnP"};

// Every return-home time-out, the pages' own inactivity and the blanking
// time, shortened: whatever would take the alarm off the screen comes
// within the wait.
constexpr int ShortMs = 100;

// The window server's saver as the keypad's own acts on mains power: the
// idle screen while it runs.
class IdleScreenSaver : public ScreenSaverBase
{
public:
    bool save(int) override { return PageManager::instance->startScreenSaver(true); }
    void restore() override { PageManager::instance->startScreenSaver(false); }
};

struct AlarmRoadKeypad : ModeKeypad
{
    using ModeKeypad::ModeKeypad;

    bool started(const Road& road) const
    {
        QSignalSpy ready(panel.get(), &secpanel::Panel::ready);
        QSignalSpy enrolled(panel.get(), &secpanel::Panel::enrolled);
        return link.ok && waitUntil([&] { return !ready.isEmpty() && !enrolled.isEmpty(); }, Road::bound(5000))
               && road.started() && waitUntil([this] { return main->isReady(); }, Road::bound(5000));
    }
    bool idle() const
    {
        return waitUntil([] { return GeneralCmd::pendingList().isEmpty(); }, Road::bound(5000));
    }
    // A home function key, then the code page the panel's answer opens.
    bool codeFromNav(const Road& road, const QString& text) const
    {
        if (!waitUntil([&] { return navButton(text) != nullptr; }, Road::bound(5000)))
            return false;
        QTest::mouseClick(navButton(text), Qt::LeftButton);
        return road.reach(code());
    }
    bool codeFromArmButton(const Road& road) const
    {
        tapArmButton();
        return road.reach(code());
    }
    // A wrong code on the code page: the panel refuses it, the keypad asks
    // for the code again.
    bool wrongCode(const Road& road) const
    {
        QSignalSpy refused(main.get(), &MainPage::invalidCode);
        type(code(), "9999");
        return refused.wait(Road::bound(5000)) && road.reach(code());
    }
    bool fromOptions(const Road& road, const QString& item, const QWidget* page) const
    {
        QTest::mouseClick(side("m_btnOptions"), Qt::LeftButton);
        return waitUntil([&] { return road.button(item) != nullptr; }, Road::bound(5000)) && road.tap(item)
               && road.reach(page);
    }
    void tapIndicator() const
    {
        auto* indicator = main->findChild<QStackedWidget*>("m_stkBtns");
        QTest::mouseClick(indicator->currentWidget()->findChild<QAbstractButton*>(), Qt::LeftButton);
    }
    QString title() const { return delay()->findChild<QLabel*>("m_lblTitle")->text(); }
    QTimer* homeTimer() const { return main->findChild<QTimer*>(QStringLiteral("m_homeTimer")); }
    bool alarmShows() const
    {
        return top() == delay() && title() == QLatin1String("System in Alarm\nEnter Access Code") && !main->isAtHome()
               && !WindowServer::screenSaverActive();
    }
};

} // namespace

// An alarm takes the screen whatever page stands, and keeps it: no
// time-out of a page, of the panel activity the alarm ended, or of the
// blanking brings the home page (which would read the partition ready)
// while the alarm stands.
class TestAlarmRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The rows of one road, by what brings the alarm: each function keeps
    // well within QtTest's limit on one function on a loaded machine.
    void emergencyKeyAlarmStaysOnScreen_data() { alarmRows({Fire, Medical, Panic}); }
    void emergencyKeyAlarmStaysOnScreen() { alarmStaysOnScreen(); }
    void zoneAlarmStaysOnScreen_data() { alarmRows({ZoneAlarm}); }
    void zoneAlarmStaysOnScreen() { alarmStaysOnScreen(); }
    void movedOntoAlarmStaysOnScreen_data() { alarmRows({MovedOntoAlarm}); }
    void movedOntoAlarmStaysOnScreen() { alarmStaysOnScreen(); }
    void alarmAroundARefusedCode_data();
    void alarmAroundARefusedCode();

private:
    static void alarmRows(std::initializer_list<Cause> causes);
    static void alarmStaysOnScreen();
};

void TestAlarmRoads::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

// The rows of the causes given.
void TestAlarmRoads::alarmRows(std::initializer_list<Cause> causes)
{
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("cause");
    const auto wanted = [causes](int cause) { return std::find(causes.begin(), causes.end(), cause) != causes.end(); };

    const struct
    {
        Opened opened;
        const char* name;
    } pages[] = {
        {AtHome, "home"},
        {StayCode, "stay arm code"},
        {StayInvalidCode, "stay arm code after a wrong code"},
        {AwayCode, "away arm code"},
        {NightCode, "night arm code"},
        {DisarmAwayCode, "disarm code of away"},
        {DisarmStayCode, "disarm code of stay"},
        {DisarmInvalidCode, "disarm code after a wrong code"},
        {ZoneStatusPrompt, "zone status prompt"},
        {UserFunctionsPrompt, "user functions prompt"},
        {AccessCodesPrompt, "access codes prompt"},
        {OutputPrompt, "output prompt"},
        {UserFunctionsMenu, "user functions menu"},
        {DatePage, "date page"},
        {UserList, "user list"},
        {KeypadMode, "keypad mode"},
        {Options, "options"},
        {PartitionStatus, "partition status"},
        {Troubles, "troubles"},
        {OutputsList, "outputs list"},
        {BypassPage, "bypass page"},
        {ExitDelay, "exit delay"},
        {CodeLeftWithBack, "code page left with back"},
        {IdleScreen, "idle screen"},
        {TroubleGroup, "trouble group"},
        {PhoneList, "phone list"},
    };
    const char* const keys[] = {"fire", "medical", "panic"};
    int key = 0;
    for (const auto& page : pages) {
        // The emergency keys take turns; the panel's own zone alarm comes
        // over every page. (A touch on the idle screen only wakes it.)
        if (page.opened != IdleScreen) {
            if (wanted(key))
                QTest::addRow("%s, %s", page.name, keys[key]) << int(page.opened) << key;
            key = (key + 1) % 3;
        }
        if (wanted(ZoneAlarm))
            QTest::addRow("%s, zone alarm", page.name) << int(page.opened) << int(ZoneAlarm);
    }
    if (wanted(ZoneAlarm))
        QTest::newRow("zone in alarm at the start") << int(AlarmAtStart) << int(ZoneAlarm);
    // The panel moves the keypad onto the garage, in alarm, while a page
    // stands; a page with a panel activity held the move back.
    const struct
    {
        Opened opened;
        const char* name;
    } moves[] = {
        {AtHome, "home"},
        {EmergencyKeys, "emergency page"},
        {StayCode, "stay arm code"},
        {DisarmAwayCode, "disarm code of away"},
        {UserFunctionsPrompt, "user functions prompt"},
        {UserFunctionsMenu, "user functions menu"},
        {BypassPage, "bypass page"},
        {Troubles, "troubles"},
        {TroubleGroup, "trouble group"},
        {PhoneList, "phone list"},
    };
    for (const auto& page : moves) {
        if (wanted(MovedOntoAlarm))
            QTest::addRow("moved onto an alarm, %s", page.name) << int(page.opened) << int(MovedOntoAlarm);
    }
}

void TestAlarmRoads::alarmStaysOnScreen()
{
    QFETCH(int, opened);
    QFETCH(int, cause);

    KeypadLook look;
    const QString name = QStringLiteral("alarm-")
                         + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-");
    // An output that takes a code; a partition armed where a disarm is
    // walked; a zone in alarm from the start.
    QVariantMap changes{{QStringLiteral("panel/outputs"), 2},
                        {QStringLiteral("panel/outputCode"), true},
                        {QStringLiteral("panel/installerCode"), QStringLiteral("5678")},
                        {QStringLiteral("partition1/output1"), QStringLiteral("Porch Light")}};
    if (opened == DisarmAwayCode || opened == DisarmInvalidCode)
        changes.insert(QStringLiteral("partition1/armed"), QStringLiteral("away"));
    if (opened == DisarmStayCode)
        changes.insert(QStringLiteral("partition1/armed"), QStringLiteral("stay"));
    if (opened == AlarmAtStart)
        changes.insert(QStringLiteral("zone1/alarm"), true);
    AlarmRoadKeypad keypad(Road::panelFile(name, changes));
    Road road(keypad, name);
    IdleScreenSaver saver;
    WindowServer::setScreenSaver(&saver);
    const auto restoreSaver = qScopeGuard([&saver] {
        ScreenSaver::setInterval(0);
        WindowServer::removeScreenSaver(&saver);
    });
    panelsim::PanelSimulator& panel = keypad.link.simulator;
    road.step(QStringLiteral("opened"));
    QVERIFY(keypad.started(road));
    QCOMPARE(keypad.main->curPartition()->number(), 1);

    // The other partition's alarm comes first where the panel moves the
    // keypad onto it: the keypad stays where it stands meanwhile.
    if (cause == MovedOntoAlarm) {
        QVERIFY(panel.setZoneStatus(panel.model().zonesOf(2).value(0), true, true));
        QTRY_VERIFY(keypad.panel->m_partitions.at(1)->status().alarm);
        QVERIFY(keypad.top() == keypad.home());
    }

    switch (opened) {
    case AtHome:
    case AlarmAtStart:
        break;
    case StayCode: QVERIFY(keypad.codeFromNav(road, QStringLiteral("Stay Arm"))); break;
    case StayInvalidCode:
        QVERIFY(keypad.codeFromNav(road, QStringLiteral("Stay Arm")));
        QVERIFY(keypad.wrongCode(road));
        break;
    case AwayCode:
    case DisarmAwayCode:
    case DisarmStayCode: QVERIFY(keypad.codeFromArmButton(road)); break;
    case DisarmInvalidCode:
        QVERIFY(keypad.codeFromArmButton(road));
        QVERIFY(keypad.wrongCode(road));
        break;
    case NightCode: QVERIFY(keypad.codeFromNav(road, QStringLiteral("Night Arm"))); break;
    case ZoneStatusPrompt: QVERIFY(keypad.codeFromNav(road, QStringLiteral("Zone Status"))); break;
    case UserFunctionsPrompt: QVERIFY(keypad.promptFromOptions(road, QStringLiteral("User Functions"))); break;
    case AccessCodesPrompt: QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Access Codes"))); break;
    case OutputPrompt:
        QTest::mouseClick(keypad.side("m_btnOutputs"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.main->findChild<OutputsPage*>()));
        QTest::mouseClick(keypad.main->findChild<OutputsPage*>()->findChild<QAbstractButton*>("m_btn1"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.code()));
        break;
    case UserFunctionsMenu: QVERIFY(keypad.enterUserFunctions(road)); break;
    case DatePage:
        QVERIFY(keypad.enterUserFunctions(road));
        QVERIFY(keypad.tapUserFunction(road, QStringLiteral("Time && Date")));
        QTRY_VERIFY(qobject_cast<DateTimePage*>(keypad.top()));
        break;
    case UserList: QVERIFY(keypad.enterAccessCodes(road)); break;
    case KeypadMode:
        QVERIFY(keypad.fromOptions(road, QStringLiteral("Keypad Mode"), keypad.main->findChild<VirtualKeypadPage*>()));
        QTRY_VERIFY(!keypad.traffic("K>P 0F00 Virtual Keypad Enable seq=\\d+ state=2").isEmpty());
        break;
    case EmergencyKeys:
        QTest::mouseClick(keypad.side("m_btnFAP"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.main->findChild<EmergencyPage*>()));
        break;
    case Options:
        QTest::mouseClick(keypad.side("m_btnOptions"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.main->findChild<OptionsPage*>()));
        break;
    case PartitionStatus:
        QVERIFY(keypad.fromOptions(road, QStringLiteral("Partition Status"), keypad.main->findChild<PartStatusPage*>()));
        break;
    case Troubles:
        QTRY_VERIFY(keypad.main->curPartition()->status().troubles);
        keypad.tapIndicator();
        QVERIFY(road.reach(keypad.main->findChild<TroublePage*>()));
        break;
    case TroubleGroup: {
        QTRY_VERIFY(keypad.main->curPartition()->status().troubles);
        keypad.tapIndicator();
        auto* troubles = keypad.main->findChild<TroublePage*>();
        QVERIFY(road.reach(troubles));
        QVERIFY(road.tap(QStringLiteral("AC Trouble")));
        QTRY_COMPARE(troubles->level(), 1);
        QVERIFY(road.reach(troubles));
        break;
    }
    case PhoneList:
        QVERIFY(keypad.enterUserFunctions(road));
        QVERIFY(keypad.tapUserFunction(road, QStringLiteral("SMS Programming")));
        QVERIFY(road.reach(keypad.main->findChild<SmsProgPage*>()));
        QVERIFY(keypad.idle());
        break;
    case OutputsList:
        QTest::mouseClick(keypad.side("m_btnOutputs"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.main->findChild<OutputsPage*>()));
        break;
    case BypassPage:
        QVERIFY(keypad.codeFromNav(road, QStringLiteral("Zone Status")));
        keypad.type(keypad.code(), "1234");
        QVERIFY(road.reach(keypad.main->findChild<ZoneStatusPage*>()));
        break;
    case ExitDelay:
        panel.setExitDelay(60000);
        QVERIFY(keypad.codeFromArmButton(road));
        keypad.type(keypad.code(), "1234");
        QVERIFY(road.reach(keypad.delay()));
        QTRY_COMPARE(keypad.title(), QStringLiteral("Exit Delay in Progress"));
        // The panel took the code: the arming's request is over, nothing
        // to end.
        QVERIFY(keypad.idle());
        QVERIFY(endedPartitions(keypad.link.traffic).isEmpty());
        break;
    case CodeLeftWithBack:
        QVERIFY(keypad.codeFromNav(road, QStringLiteral("Stay Arm")));
        QTest::mouseClick(keypad.code()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.home()));
        QTRY_COMPARE(endedPartitions(keypad.link.traffic), QList<int>{1});
        break;
    case IdleScreen:
        keypad.settings->setSSMode(1);
        ScreenSaver::setInterval(ShortMs);
        QTRY_VERIFY(WindowServer::screenSaverActive());
        break;
    }
    road.grab();

    // From here on every return-home time-out is short.
    road.step(QStringLiteral("alarm"));
    const int before = keypad.link.traffic.size();
    keypad.main->setHomeTimeoutLimit(ShortMs);
    int partition = 1;
    switch (cause) {
    case Fire:
    case Medical:
    case Panic: {
        // The side menu's emergency key over the page, the key held.
        auto* emergency = keypad.main->findChild<EmergencyPage*>();
        QTest::mouseClick(keypad.side("m_btnFAP"), Qt::LeftButton);
        QVERIFY(road.reach(emergency));
        emergency->setHoldInterval(ShortMs);
        QAbstractButton* key = emergency->findChild<QAbstractButton*>(kEmergencyKeys[cause]);
        QTest::mousePress(key, Qt::LeftButton);
        QTRY_VERIFY(!keypad.traffic(QStringLiteral(" Fire/Aux/Panic seq=\\d+ partition=1 kind=%1").arg(cause + 1)).isEmpty());
        QTest::mouseRelease(key, Qt::LeftButton);
        break;
    }
    case ZoneAlarm:
        if (opened != AlarmAtStart)
            QVERIFY(panel.setZoneStatus(panel.model().zonesOf(1).value(0), true, true));
        break;
    case MovedOntoAlarm:
        QVERIFY(panel.setKeypadPartition(2));
        partition = 2;
        break;
    }
    // At once.
    QVERIFY(road.reach(keypad.delay(), Road::bound(3000)));
    QTRY_VERIFY(keypad.alarmShows());
    QCOMPARE(keypad.main->curPartition()->number(), partition);
    QVERIFY(keypad.main->curPartition()->status().alarm);
    // The pad's own inactivity and the blanking time short as well.
    keypad.delay()->setTimeout(ShortMs);
    ScreenSaver::setInterval(ShortMs);
    road.grab();

    // The activity the alarm cleared away ends at the panel, once, naming
    // its own partition; then every time-out passes.
    road.step(QStringLiteral("later"));
    QVERIFY(keypad.idle());
    QTRY_COMPARE(panel.model().partition(1)->mode, -1);
    // Waits for nothing to happen keep their time: a return home set by
    // now has come, or still runs.
    QTest::qWait(4 * ShortMs);
    QTRY_VERIFY_WITH_TIMEOUT(!keypad.homeTimer()->isActive(), Road::bound(3000));
    QVERIFY(keypad.idle());
    QTest::qWait(2 * ShortMs);
    QVERIFY2(keypad.alarmShows(), qPrintable(road.screen()));
    QVERIFY(!keypad.homeTimer()->isActive());
    QCOMPARE(keypad.main->curPartition()->number(), partition);
    const QList<int> ends = endedPartitions(keypad.link.traffic.mid(before));
    // The code pages and prompts, the modes, the troubles and the bypass
    // page hold a panel activity; the other pages none.
    const bool activity = (opened >= StayCode && opened <= UserList) || opened == Troubles || opened == TroubleGroup
                          || opened == PhoneList || opened == BypassPage;
    QVERIFY2(ends == (activity ? QList<int>{1} : QList<int>{}),
             qPrintable(keypad.link.traffic.mid(before).join(QLatin1Char('\n'))));
    road.grab();
}

// The panel's alarm and its refusal of the code typed on an arm or disarm
// code page, in every order: the alarm while the code is on its way (the
// alarm page clears the code page before the refusal comes), right after
// the refusal, or with the refusal's notice up. The alarm page stays, no
// prompt covers it, and the request's activity ends once.
void TestAlarmRoads::alarmAroundARefusedCode_data()
{
    QTest::addColumn<bool>("disarm");
    QTest::addColumn<int>("moment");
    for (const bool disarm : {false, true}) {
        const char* road = disarm ? "disarm code" : "stay arm code";
        QTest::addRow("%s, alarm before the refusal", road) << disarm << int(BeforeTheRefusal);
        QTest::addRow("%s, alarm right after the refusal", road) << disarm << int(AfterTheRefusal);
        QTest::addRow("%s, alarm under the refusal's notice", road) << disarm << int(UnderTheNotice);
    }
}

void TestAlarmRoads::alarmAroundARefusedCode()
{
    QFETCH(bool, disarm);
    QFETCH(int, moment);

    KeypadLook look;
    const QString name = QStringLiteral("refused-")
                         + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-");
    QVariantMap changes;
    if (disarm)
        changes.insert(QStringLiteral("partition1/armed"), QStringLiteral("away"));
    AlarmRoadKeypad keypad(Road::panelFile(name, changes));
    Road road(keypad, name);
    panelsim::PanelSimulator& panel = keypad.link.simulator;
    road.step(QStringLiteral("code page"));
    QVERIFY(keypad.started(road));
    if (disarm)
        QVERIFY(keypad.codeFromArmButton(road));
    else
        QVERIFY(keypad.codeFromNav(road, QStringLiteral("Stay Arm")));

    road.step(QStringLiteral("alarm"));
    const int before = keypad.link.traffic.size();
    const int zone = panel.model().zonesOf(1).value(0);
    const quint16 request = disarm ? 0x0901 : 0x0900;
    auto raise = [&panel, zone] { return panel.setZoneStatus(zone, true, true); };
    QObject context;
    // The request's line comes as the panel takes it, before its answer.
    const QRegularExpression taken(
        QStringLiteral("^K>P %1 .*code=given").arg(request, 4, 16, QLatin1Char('0')));
    if (moment == BeforeTheRefusal) {
        QObject::connect(&panel, &panelsim::PanelSimulator::traffic, &context, [&](const QString& line) {
            if (taken.match(line).hasMatch())
                raise();
        });
    } else if (moment == AfterTheRefusal) {
        QObject::connect(&panel, &panelsim::PanelSimulator::requestHandled, &context, [&](quint16 command) {
            if (command == request)
                raise();
        });
    }
    QSignalSpy refused(keypad.main.get(), &MainPage::invalidCode);
    keypad.type(keypad.code(), "9999");
    QVERIFY(refused.wait(Road::bound(5000)));
    if (moment == UnderTheNotice)
        QVERIFY(raise());
    QVERIFY(road.reach(keypad.delay(), Road::bound(3000)));
    QTRY_VERIFY(keypad.alarmShows());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();

    road.step(QStringLiteral("later"));
    QVERIFY(keypad.idle());
    QTRY_COMPARE(endedPartitions(keypad.link.traffic.mid(before)), QList<int>{1});
    // Waits for nothing to happen keep their time.
    QTest::qWait(300);
    QVERIFY2(endedPartitions(keypad.link.traffic.mid(before)) == QList<int>{1},
             qPrintable(keypad.link.traffic.mid(before).join(QLatin1Char('\n'))));
    QVERIFY2(keypad.alarmShows(), qPrintable(road.screen()));
    road.grab();
}

KEYPAD_TEST_MAIN(TestAlarmRoads)
#include "tst_AlarmRoads.moc"
