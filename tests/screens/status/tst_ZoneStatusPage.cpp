/*
 * Unit tests for the zone status page and its rows, driven by a rig that feeds the panel model's
 * capability, status and notification signals directly. ZoneRig puts a home page and the zone page
 * on one manager. It replaces the manager's exit-mode factory with FakeExitCmd, so a BACK that
 * leaves the mode gets its answer one event-loop turn later with a chosen result. It then reports
 * zones and partitions so the page has rows. Tests change zone status, bypass activity and
 * lead-out, and check row order and paging, icons, bypass keys, the emitted overall state, the
 * history and the home timeout. Label tests render the page and check, through longnames helpers,
 * that names fit, read apart and share one font size.
 */
#include "kivo/NotificationSet.h"
#include "screens/status/ZoneStatus.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/UserBypass.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LongNames.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTimer>
#include <QtTest>

using secpanel::Activity;

// An exit command that answers through the event loop, as the command
// framework does; the zone page waits for it when BACK leaves the bypass
// mode.
class FakeExitCmd : public QObject
{
    Q_OBJECT

public:
    // The success flag decides both whether the activity returns to Idle and the result that
    // complete carries.
    FakeExitCmd(Activity* activity, QObject* parent, bool success)
        : QObject(parent)
        , m_activity(activity)
        , m_success(success)
    {
    }

public slots:
    void execute()
    {
        // A zero-delay single shot defers the answer until control is back in the event loop, so
        // whoever connected to complete after execute still receives it. Because the lambda's
        // context object is this, it does not run if the command is deleted first.
        QTimer::singleShot(0, this, [this] {
            // Only a success resets the activity, and it does so before complete is emitted, so
            // listeners already see Idle. A refusal leaves the state as it was.
            if (m_success)
                m_activity->setState(Activity::Idle);
            emit complete(m_success);
        });
    }

signals:
    void complete(bool success);

private:
    // The activity a successful exit sets back to Idle.
    Activity* const m_activity;
    // Copied from the rig's exitSucceeds when the factory makes the command; changing the rig's
    // flag later does not affect it.
    bool m_success;
};

namespace {

// A panel with partitions and zones, and the zone page on a manager with a
// home page; with caps false the panel has not reported its partitions yet.
struct ZoneRig
{
    // The home page is shown first, so the zone page later opens on top of it and BACK has a page
    // to return to. setup() runs before any capabilities, which is the case
    // pageBuiltBeforeTheCapabilitiesFollowsTheRealPartition covers with caps false.
    explicit ZoneRig(int zones = 9, int partitions = 1, bool caps = true)
        : home(&manager, nullptr, true)
        , page(&manager, nullptr)
    {
        home.setObjectName("HomePage");
        manager.showPage(&home);
        manager.resize(688, 480);
        page.setup();
        // Every exit command the page asks for is counted here. exitSucceeds is read as each one
        // is made, so a test sets it before pressing BACK.
        manager.exitModeCmd = [this](Activity* activity, QObject* parent) {
            ++exitCommands;
            return new FakeExitCmd(activity, parent, exitSucceeds);
        };
        if (caps)
            reportCaps(zones, partitions);
    }

    void reportCaps(int zones, int partitions)
    {
        // The capabilities come first; the model creates from them the partitions and zones that
        // partition() and zone() index.
        emit manager.rig.app.connectionSet->caps(zones, 4, partitions, 0, 0, 0);
        // Zones 1..zones in the first partition, in order.
        QSet<int> numbers;
        // With zones 0 the set stays empty, so the partition has no zones and the page shows a
        // single empty screen.
        for (int n = 1; n <= zones; ++n)
            numbers.insert(n);
        partition(1)->zoneAssignment(numbers);
        makeCurrent(1);
        // Clears what the model sent on its own, so tests see only their own requests in written.
        answerRequests();
    }

    // Answers what the panel model asked on its own (status and zone
    // reads) with "not available", so that a test's request goes out next.
    void answerRequests()
    {
        FakePacketDevice& lower = manager.rig.lower;
        // Each answer goes to the last sequence written; the bound of 20 ends the loop even if the
        // queue never drains.
        for (int i = 0; i < 20 && manager.rig.app.queueSize() > 0; ++i)
            lower.inject(PanelMessage::commandResponse(lower.lastSequence(), 23));
        // Drops the requests just answered, so a test's count of written starts at zero.
        lower.written.clear();
    }

    secpanel::KivoPartition* partition(int n) const
    {
        // n is 1-based while the list is 0-based, so n must lie between 1 and the reported
        // partition count.
        return static_cast<secpanel::KivoPartition*>(manager.rig.panel.m_partitions.at(n - 1));
    }
    secpanel::KivoZone* zone(int n) const
    {
        return static_cast<secpanel::KivoZone*>(manager.rig.panel.m_zones.at(n - 1));
    }
    // Keeps the zone's present bypassed flag, so a change to open or alarm does not clear a
    // bypass.
    void setZone(int n, bool open, bool alarm) const { setZone(n, open, alarm, zone(n)->bypassed); }
    void setZone(int n, bool open, bool alarm, bool bypassed) const
    {
        kivo::ModuleStatusSet::ZoneStatus status;
        status.open = open;
        status.alarm = alarm;
        status.bypassed = bypassed;
        // The status goes through the zone's own update, so rows and the page react through the
        // zone's signals just as they would to the panel.
        zone(n)->updateStatus(status);
    }
    // The panel makes partition n current: its status, then its
    // confirmation of a switch there.
    void makeCurrent(int n) const
    {
        secpanel::Partition::Status status;
        status.armState = secpanel::Partition::ReadyToArm;
        // Status first, then the switch notification; the status makes the partition read Ready to
        // Arm before the keypad moves there.
        emit manager.rig.app.moduleStatusSet->partitionStatus({{n, status}});
        // The panel confirms a switch there, which moves the keypad.
        emit manager.rig.app.notificationSet->partitionSwitched(n);
    }

    // The zone numbers on the visible rows, top first.
    QList<int> shown() const
    {
        // Hidden rows are spares past the end of the list, so a last screen holding only zone 9
        // yields {9}. isHidden, unlike isVisible, does not depend on the page being on screen.
        QList<int> numbers;
        for (ZoneStatus* row : page.rows()) {
            if (!row->isHidden())
                numbers.append(row->zone()->number);
        }
        return numbers;
    }
    QPushButton* button(const char* name) const { return page.findChild<QPushButton*>(name); }
    // True only when every row, hidden spares included, has its bypass key not hidden; with no
    // rows it is true.
    bool bypassButtonsShown() const
    {
        for (ZoneStatus* row : page.rows()) {
            if (row->findChild<QWidget*>("m_stkBypass")->isHidden())
                return false;
        }
        return true;
    }
    bool onTop() const { return manager.currentPage() == &page; }

    // Declared before home and page, so the manager they are given exists first and is destroyed
    // last.
    StatusPageManager manager;
    Page home;
    ZoneStatusPage page;
    // Counts commands made by the factory, whether or not they were executed.
    int exitCommands = 0;
    bool exitSucceeds = true;
};

} // namespace

// QtTest runs each private slot as a test in declaration order; a slot ending in _data supplies
// the rows for the slot of the same name.
class TestZoneStatusPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screensOfZoneLists_data();
    void screensOfZoneLists();
    void zoneOpeningOnTheSecondScreenKeepsTheScreen();
    void rowShowsLabelIconAndBypassOfItsZone();
    void bypassButtonSendsTheOtherState();
    void overallStateAlarmWinsAndIsEmittedOnChange();
    void leadOut_data();
    void leadOut();
    void backLeavesTheBypassMode_data();
    void backLeavesTheBypassMode();
    void buttonsFollowTheBypassModeOfTheCurrentPartition();
    void pageBuiltBeforeTheCapabilitiesFollowsTheRealPartition();
    void enteringSetsTheHomeTimeoutAndLeavingClearsIt();
    void picture();
    void longestNamesShowWholeBesideTheBypassKey_data();
    void longestNamesShowWholeBesideTheBypassKey();
    void lookAlikeNamesReadApart_data();
    void lookAlikeNamesReadApart();
    void namesReadAtOneSize_data();
    void namesReadAtOneSize();
};

void TestZoneStatusPage::initTestCase()
{
    // Registers the resources compiled into the test binary, so ":/" paths resolve.
    Q_INIT_RESOURCE(resources);
}

// Per screen: the zones listed, then whether Up and Down are enabled.
using Screen = QPair<QList<int>, QPair<bool, bool>>;

void TestZoneStatusPage::screensOfZoneLists_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<QList<int>>("alarm");
    QTest::addColumn<QList<Screen>>("screens");

    // The open zone 7 leads, then the rest in zone order, four to a screen: {7,1,2,3}, {4,5,6,8},
    // {9}. Up is off on the first screen and Down on the last.
    QTest::newRow("nine zones, zone 7 open")
        << 9 << QList<int>{7} << QList<int>{}
        << QList<Screen>{{{7, 1, 2, 3}, {false, true}}, {{4, 5, 6, 8}, {true, true}}, {{9}, {true, false}}};
    // Alarm zone 3 and open zone 5 lead in zone order, then 1, 2, 4 and 6 fill out two screens.
    QTest::newRow("open and alarm first, in zone order")
        << 6 << QList<int>{5} << QList<int>{3}
        << QList<Screen>{{{3, 5, 1, 2}, {false, true}}, {{4, 6}, {true, false}}};
    QTest::newRow("four zones: one screen") << 4 << QList<int>{} << QList<int>{}
                                            << QList<Screen>{{{1, 2, 3, 4}, {false, false}}};
    // No zones still gives one screen, empty, with both Up and Down disabled.
    QTest::newRow("no zones") << 0 << QList<int>{} << QList<int>{} << QList<Screen>{{{}, {false, false}}};
}

void TestZoneStatusPage::screensOfZoneLists()
{
    QFETCH(int, zones);
    QFETCH(QList<int>, open);
    QFETCH(QList<int>, alarm);
    QFETCH(QList<Screen>, screens);

    // Statuses are set before the page shows, so the first screen already has the leading zones.
    ZoneRig rig(zones);
    for (int n : open)
        rig.setZone(n, true, false);
    for (int n : alarm)
        rig.setZone(n, false, true);
    rig.manager.showPage(&rig.page);

    for (int i = 0; i < screens.size(); ++i) {
        const Screen& screen = screens.at(i);
        QCOMPARE(rig.shown(), screen.first);
        QCOMPARE(rig.button("m_btnUp")->isEnabled(), screen.second.first);
        QCOMPARE(rig.button("m_btnDown")->isEnabled(), screen.second.second);
        // Down is pressed only between screens, never on the last screen, where it is disabled.
        if (i + 1 < screens.size())
            QTest::mouseClick(rig.button("m_btnDown"), Qt::LeftButton);
    }
    // Up goes back a screen.
    if (screens.size() > 1) {
        QTest::mouseClick(rig.button("m_btnUp"), Qt::LeftButton);
        QCOMPARE(rig.shown(), screens.at(screens.size() - 2).first);
    }
}

void TestZoneStatusPage::zoneOpeningOnTheSecondScreenKeepsTheScreen()
{
    ZoneRig rig(9);
    rig.manager.showPage(&rig.page);
    QTest::mouseClick(rig.button("m_btnDown"), Qt::LeftButton);
    QCOMPARE(rig.shown(), (QList<int>{5, 6, 7, 8}));

    // Zone 9 opening moves it to the front: 9,1,2,...,8. The page keeps firstRow 4, which now
    // shows 4..7 rather than jumping back to the top. The top row is the closed zone 4, hence icon
    // index 2.
    rig.setZone(9, true, false);
    QCOMPARE(rig.page.firstRow(), 4);
    QCOMPARE(rig.shown(), (QList<int>{4, 5, 6, 7}));
    QCOMPARE(rig.page.rows().first()->findChild<QStackedLayout*>("m_stkIconLayout")->currentIndex(), 2);
}

void TestZoneStatusPage::rowShowsLabelIconAndBypassOfItsZone()
{
    ZoneRig rig(3);
    rig.zone(2)->updateLabel(QStringLiteral("<b>Hall</b> Door"));
    // A lone row outside any page, so setZone alone ties it to a zone.
    ZoneStatus row;
    auto* name = row.findChild<QLabel*>("m_lblName");
    auto icon = [&row] { return row.findChild<QStackedLayout*>("m_stkIconLayout")->currentIndex(); };
    auto bypass = [&row] { return row.findChild<QStackedLayout*>("m_stkBypassLayout")->currentIndex(); };

    // An unlabelled zone, and a label shown as the plain text it is.
    row.setZone(rig.zone(1));
    QCOMPARE(name->text(), QStringLiteral("  Zone       1"));
    QCOMPARE(icon(), 2);     // closed
    QCOMPARE(bypass(), 0);   // BYPASS
    row.setZone(rig.zone(2));
    QCOMPARE(name->text(), QStringLiteral("<b>Hall</b> Door"));
    QCOMPARE(name->textFormat(), Qt::PlainText);

    // The row follows its zone's own signals: open, alarm (which wins over
    // open), bypassed, relabelled.
    rig.setZone(2, true, false);
    QCOMPARE(icon(), 1);
    rig.setZone(2, true, true);
    QCOMPARE(icon(), 0);
    // Emitted directly, without a status update, so the row is shown to react to the signal
    // itself.
    emit rig.zone(2)->bypassedChanged(true);
    QCOMPARE(bypass(), 1);   // UNBYPASS
    emit rig.zone(2)->labelChanged(QStringLiteral("Front"));
    QCOMPARE(name->text(), QStringLiteral("Front"));
    // The padding of the label's first display line shows as one blank.
    emit rig.zone(2)->labelChanged(QStringLiteral("Hall Motion   Sensor Upper"));
    QCOMPARE(name->text(), QStringLiteral("Hall Motion Sensor Upper"));
    // updateLabel comes before setZone, so the blank collapsing is also checked when the row reads
    // the label on attach, not only through labelChanged.
    rig.zone(2)->updateLabel(QStringLiteral("Back Door     Garden Side"));
    row.setZone(rig.zone(2));
    QCOMPARE(name->text(), QStringLiteral("Back Door Garden Side"));

    // Another zone on the row: the first one's signals no longer reach it.
    row.setZone(rig.zone(3));
    QCOMPARE(icon(), 2);
    QCOMPARE(bypass(), 0);
    rig.setZone(2, false, false);
    rig.setZone(2, true, true);
    emit rig.zone(2)->labelChanged(QStringLiteral("Back"));
    QCOMPARE(icon(), 2);
    QCOMPARE(name->text(), QStringLiteral("  Zone       3"));
}

void TestZoneStatusPage::bypassButtonSendsTheOtherState()
{
    ZoneRig rig(2);
    // Entered before the page shows, so the bypass keys are up from the start.
    rig.partition(1)->userBypass()->setState(Activity::Entered);
    rig.manager.showPage(&rig.page);
    QVERIFY(rig.bypassButtonsShown());
    // Cleared so the click's request is the first entry written.
    rig.manager.rig.lower.written.clear();

    ZoneStatus* first = rig.page.rows().at(0);
    QTest::mouseClick(first->findChild<QPushButton*>("m_btnBypass"), Qt::LeftButton);
    // Bypass zone 1 of partition 1: 074A seq 01 01 01 01 01.
    QTRY_COMPARE(rig.manager.rig.lower.written.size(), 1);
    const QByteArray request = rig.manager.rig.lower.written.first();
    QCOMPARE(request.left(2), QByteArray::fromHex("074A"));
    // left(2) and mid(3) skip byte 2, the sequence number, which varies between runs.
    QCOMPARE(request.mid(3), QByteArray::fromHex("0101 0101 01"));

    // The panel refuses: the message, and the row keeps its state.
    rig.manager.rig.lower.inject(PanelMessage::commandResponse(rig.manager.rig.lower.lastSequence(), 1));
    QTRY_COMPARE(rig.manager.alerts.value(0), QStringLiteral("Zone Cannot be Bypassed"));
    QCOMPARE(first->findChild<QStackedLayout*>("m_stkBypassLayout")->currentIndex(), 0);

    // Accepted: the zone reports itself bypassed, and the row follows.
    QTest::mouseClick(first->findChild<QPushButton*>("m_btnBypass"), Qt::LeftButton);
    QTRY_COMPARE(rig.manager.rig.lower.written.size(), 2);
    rig.manager.rig.lower.inject(PanelMessage::commandResponse(rig.manager.rig.lower.lastSequence(), 0));
    QTRY_COMPARE(first->findChild<QStackedLayout*>("m_stkBypassLayout")->currentIndex(), 1);
    // last() rather than value(0), since the refusal's alert is still the first entry.
    QCOMPARE(rig.manager.alerts.last(), QStringLiteral("Zone Bypass Changed"));
}

void TestZoneStatusPage::overallStateAlarmWinsAndIsEmittedOnChange()
{
    ZoneRig rig(6);
    QSignalSpy changed(&rig.page, &ZoneStatusPage::zonesStatusChanged);

    // Zone 1 opening moves the state from 0 to 1 and emits; zone 2 opening leaves it at 1.
    rig.setZone(1, true, false);
    QCOMPARE(rig.page.m_lastState, 1);
    rig.setZone(2, true, false);
    QCOMPARE(changed.count(), 1);   // still 1: nothing emitted
    rig.setZone(5, false, true);
    QCOMPARE(rig.page.m_lastState, 2);
    // checkZones with the state unchanged at 2 emits nothing; the count of 2 comes from the
    // changes to 1 and to 2.
    rig.page.checkZones();
    QCOMPARE(changed.count(), 2);
    // Clearing the alarm drops the state to 1 (third emission). Closing zone 1 leaves it at 1,
    // with zone 2 still open. Closing zone 2 gives 0 (fourth emission).
    rig.setZone(5, false, false);
    rig.setZone(1, false, false);
    rig.setZone(2, false, false);
    QCOMPARE(rig.page.m_lastState, 0);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(changed.at(1).at(0).toInt(), 2);
    QCOMPARE(changed.at(2).at(0).toInt(), 1);
    QCOMPARE(changed.at(3).at(0).toInt(), 0);
}

void TestZoneStatusPage::leadOut_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("vkMode");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("closes");

    // Only this row closes the page: it needs mode 3, the virtual keypad off and the page in the
    // history. Every other row leaves the history untouched.
    QTest::newRow("bypass mode left: closes") << 3 << false << true << true;
    QTest::newRow("another mode left") << 2 << false << true << false;
    QTest::newRow("on the virtual keypad") << 3 << true << true << false;
    QTest::newRow("page not in the history") << 3 << false << false << false;
}

void TestZoneStatusPage::leadOut()
{
    QFETCH(int, mode);
    QFETCH(bool, vkMode);
    QFETCH(bool, shown);
    QFETCH(bool, closes);

    ZoneRig rig(3);
    rig.manager.modes()->setVkMode(vkMode);
    rig.partition(1)->userBypass()->setState(Activity::Entered);
    if (shown)
        rig.manager.showPage(&rig.page);
    // Taken before the signal, for the rows that must leave the history unchanged.
    const QStringList before = rig.manager.historyNames();

    // Emitted on the current partition, as when the panel leaves a mode on its own.
    emit rig.manager.curPartition()->leadOutChanged(mode);
    if (closes) {
        QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
        // The panel has left the mode: no exit request of its own.
        QCOMPARE(rig.exitCommands, 0);
    } else {
        QCOMPARE(rig.manager.historyNames(), before);
    }
}

void TestZoneStatusPage::backLeavesTheBypassMode_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("exitSucceeds");
    QTest::addColumn<int>("exitCommands");
    QTest::addColumn<bool>("stays");

    // Idle: BACK makes no exit command and the page goes. Entered: one command is made, and the
    // page goes only if the command succeeds; otherwise it stays on top and in the history.
    QTest::newRow("mode idle") << int(Activity::Idle) << true << 0 << false;
    QTest::newRow("mode entered, left") << int(Activity::Entered) << true << 1 << false;
    QTest::newRow("mode entered, exit refused") << int(Activity::Entered) << false << 1 << true;
}

void TestZoneStatusPage::backLeavesTheBypassMode()
{
    QFETCH(int, state);
    QFETCH(bool, exitSucceeds);
    QFETCH(int, exitCommands);
    QFETCH(bool, stays);

    ZoneRig rig(3);
    rig.exitSucceeds = exitSucceeds;
    rig.partition(1)->userBypass()->setState(state);
    rig.manager.showPage(&rig.page);
    QTest::mouseClick(rig.button("m_btnBack"), Qt::LeftButton);
    QCOMPARE(rig.exitCommands, exitCommands);
    QCOMPARE(rig.onTop(), stays);
    QCOMPARE(rig.manager.isInHistory(&rig.page), stays);
}

void TestZoneStatusPage::buttonsFollowTheBypassModeOfTheCurrentPartition()
{
    // Four zones over two partitions; reportCaps puts all four in partition 1 and makes partition
    // 1 current.
    ZoneRig rig(4, 2);
    rig.manager.showPage(&rig.page);
    QVERIFY(!rig.bypassButtonsShown());
    rig.partition(2)->userBypass()->setState(Activity::Entered);
    QVERIFY(!rig.bypassButtonsShown());   // not the current partition's mode

    rig.makeCurrent(2);
    QCOMPARE(rig.manager.curPartition()->number(), 2);
    QVERIFY(rig.bypassButtonsShown());

    // The previous partition's mode no longer reaches the page.
    rig.page.down();
    rig.partition(1)->userBypass()->setState(Activity::Entered);
    rig.partition(1)->userBypass()->setState(Activity::Idle);
    QVERIFY(rig.bypassButtonsShown());

    // The current one's does.
    rig.partition(2)->userBypass()->setState(Activity::Idle);
    QVERIFY(!rig.bypassButtonsShown());
    rig.partition(2)->userBypass()->setState(Activity::Entered);
    QVERIFY(rig.bypassButtonsShown());
}

void TestZoneStatusPage::pageBuiltBeforeTheCapabilitiesFollowsTheRealPartition()
{
    // No capabilities at construction, so setup ran with no partitions. The capabilities reported
    // afterwards must still give the rows and wire the bypass keys to the real partition.
    ZoneRig rig(0, 1, false);
    rig.reportCaps(3, 1);
    // Waits until the single reported partition exists in the model.
    QTRY_VERIFY(rig.manager.rig.panel.m_partitions.size() == 1);
    QCOMPARE(rig.shown(), (QList<int>{1, 2, 3}));

    rig.partition(1)->userBypass()->setState(Activity::Entered);
    QVERIFY(rig.bypassButtonsShown());
    rig.partition(1)->userBypass()->setState(Activity::Idle);
    QVERIFY(!rig.bypassButtonsShown());
}

void TestZoneStatusPage::enteringSetsTheHomeTimeoutAndLeavingClearsIt()
{
    ZoneRig rig(3);
    rig.manager.showPage(&rig.page);
    // The page sets PageTimeoutMs as it is shown; leaving it through BACK sets -1.
    QCOMPARE(rig.manager.homeTimeout, ZoneStatusPage::PageTimeoutMs);
    QTest::mouseClick(rig.button("m_btnBack"), Qt::LeftButton);
    QCOMPARE(rig.manager.homeTimeout, -1);
}

void TestZoneStatusPage::picture()
{
    KeypadLook look;
    ZoneRig rig(6);
    rig.zone(1)->updateLabel(QStringLiteral("Front Door"));
    rig.zone(2)->updateLabel(QStringLiteral("Lounge Window Left Side"));
    rig.setZone(3, true, false);
    rig.setZone(5, false, true);
    // Zones 3 (open) and 5 (alarm) lead, then 1 and then 2, so the bypassed zone 2 sits on the
    // fourth row, index 3, which shows UNBYPASS.
    rig.setZone(2, false, false, true);
    rig.partition(1)->userBypass()->setState(Activity::Entered);
    rig.manager.showPage(&rig.page);
    QCOMPARE(rig.page.rows().at(3)->findChild<QStackedLayout*>("m_stkBypassLayout")->currentIndex(), 1);
    // Written to the working directory for inspection; the test fails only if saving fails.
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("ZoneStatusPage-bypass.png")));
}

void TestZoneStatusPage::longestNamesShowWholeBesideTheBypassKey_data()
{
    longnames::rows(longnames::LabelLength);
}

// Four zones with labels of the longest length, the bypass keys up: each
// name shows whole, in two lines where one does not hold it, inside its
// label (which ends short of the key), in the font the label draws in.
void TestZoneStatusPage::longestNamesShowWholeBesideTheBypassKey()
{
    QFETCH(QString, name);
    KeypadLook look;
    ZoneRig rig(4);
    for (int n = 1; n <= 4; ++n)
        rig.zone(n)->updateLabel(n == 1 ? name : name.left(longnames::LabelLength - 1) + QString::number(n));
    rig.partition(1)->userBypass()->setState(Activity::Entered);
    rig.manager.showPage(&rig.page);
    // Spaces in the data tag become dashes so the file name has none.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath(QStringLiteral("ZoneStatusPage-%1.png").arg(tag))));

    for (ZoneStatus* row : rig.page.rows()) {
        const auto* label = row->findChild<QLabel*>(QStringLiteral("m_lblName"));
        const QWidget* key = row->findChild<QWidget*>(QStringLiteral("m_stkBypass"));
        QVERIFY(!key->isHidden());
        // Strictly less, so the label ends short of the key and does not touch it.
        QVERIFY(label->geometry().right() < key->geometry().left());
        const QString fault = longnames::fault(row->zone()->label(), label->text(), label->fontMetrics(),
                                               label->contentsRect().size(), label->wordWrap());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // U+2026 is the ellipsis, which would mean the name was elided rather than shown whole.
        QVERIFY2(!label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        QVERIFY(label->font().bold());
    }
}

void TestZoneStatusPage::lookAlikeNamesReadApart_data()
{
    longnames::lookAlike();
}

// Zones whose names look alike, the bypass keys up: each row reads as its
// own zone's name and as no other, whether the panel holds the names laid
// out or as written.
void TestZoneStatusPage::lookAlikeNamesReadApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, asWritten);
    KeypadLook look;
    ZoneRig rig(8);
    for (int n = 1; n <= 8; ++n)
        rig.zone(n)->updateLabel(names.at(n - 1));
    rig.partition(1)->userBypass()->setState(Activity::Entered);
    rig.manager.showPage(&rig.page);
    QStringList shown;
    QStringList shownNames;
    for (ZoneStatus* row : rig.page.rows()) {
        if (row->isHidden())
            continue;
        const auto* label = row->findChild<QLabel*>(QStringLiteral("m_lblName"));
        const QString over =
            longnames::overflow(label->text(), label->fontMetrics(), label->contentsRect().size(), label->wordWrap());
        QVERIFY2(over.isEmpty(), qPrintable(over));
        shown << label->text();
        // asWritten is indexed by zone number minus one, so it needs one entry for each of the
        // eight zones, in the order of names.
        shownNames << asWritten.at(row->zone()->number - 1);
    }
    // At least one full screen of four rows was checked.
    QVERIFY(shown.size() >= 4);
    // Read apart from every zone's name, shown on this page or not.
    for (const QString& name : asWritten)
        if (!shownNames.contains(name))
            shownNames << name;
    const QString fault = longnames::notApart(shownNames, shown);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Commas with their space, then remaining spaces, become dashes in the file name.
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-")).replace(' ', '-');
    QVERIFY(keypadPicture(&rig.page).save(
        QDir::current().filePath(QStringLiteral("ZoneStatusPage-alike-%1.png").arg(tag))));
}

void TestZoneStatusPage::namesReadAtOneSize_data()
{
    longnames::rows(longnames::LabelLength);
}

// One zone of the longest name beside three of short ones: the four names
// read at one size, the long one whole inside its label.
void TestZoneStatusPage::namesReadAtOneSize()
{
    QFETCH(QString, name);
    KeypadLook look;
    ZoneRig rig(4);
    const QStringList names{"Hall", name, "Back Door", "Garage"};
    for (int n = 1; n <= 4; ++n)
        rig.zone(n)->updateLabel(names.at(n - 1));
    rig.partition(1)->userBypass()->setState(Activity::Entered);
    rig.manager.showPage(&rig.page);
    QVector<int> sizes;
    for (ZoneStatus* row : rig.page.rows()) {
        const auto* label = row->findChild<QLabel*>(QStringLiteral("m_lblName"));
        // QFontInfo gives the pixel size the font actually resolves to, so fonts set in points are
        // compared as drawn.
        sizes << QFontInfo(label->font()).pixelSize();
        const QString fault = longnames::fault(row->zone()->label(), label->text(), label->fontMetrics(),
                                               label->contentsRect().size(), label->wordWrap());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(!label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
    }
    // Every size equals the first, so the long name was not shrunk apart from the short ones.
    QCOMPARE(sizes, QVector<int>(4, sizes.first()));
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("ZoneStatusPage-one-size-" + tag + ".png")));
}

KEYPAD_TEST_MAIN(TestZoneStatusPage)
#include "tst_ZoneStatusPage.moc"
