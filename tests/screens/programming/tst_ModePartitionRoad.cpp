#include "app/commands/GeneralCmd.h"
#include "screens/programming/AutoArmTimePage.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/programming/ModeRoadKeypad.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/StatusEncoder.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QtTest>

// A mode, and every request of its pages, belong to the partition the mode
// was entered on until it ends, whatever comes meanwhile: the panel
// assigning the keypad to another partition, a status of another partition
// alone (which moves nothing), a lost and found link. A move waits for the
// mode's end; the panel's own end of the mode closes its pages wherever the
// keypad stands.
class TestModePartitionRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The rows of one road, by the keypad's partition: each function keeps
    // well within QtTest's limit on one function on a loaded machine.
    void keypadOfPartition1ModeKeepsItsPartition_data() { modeRows(1); }
    void keypadOfPartition1ModeKeepsItsPartition() { modeKeepsItsPartition(); }
    void keypadOfPartition2ModeKeepsItsPartition_data() { modeRows(2); }
    void keypadOfPartition2ModeKeepsItsPartition() { modeKeepsItsPartition(); }
    void panelEndsTheModeWithAMoveWaiting_data();
    void panelEndsTheModeWithAMoveWaiting();

private:
    static void modeRows(int own);
    static void modeKeepsItsPartition();
};

namespace {

enum PartitionRoadWay { WayUserFunctionsMenu, WayAccessCodesList, WayInstallerMenu, WayUserFunctionsPrompt, WayInstallerPrompt };
enum PartitionRoadMove { MoveNone, MoveByOption, MoveByStatus, MoveByLinkLoss };

// The partitions the keypad's mode requests name (enter, exit, the user
// activity, the configuration requests) in the simulator's lines.
QList<int> partitionsOfModeRequest(const QString& line)
{
    static const QRegularExpression request(QStringLiteral("K>P (07[0-9A-F]{2}|0912) .*partitions?=\\[?([0-9, ]+)"));
    const QRegularExpressionMatch match = request.match(line);
    QList<int> numbers;
    if (match.hasMatch()) {
        for (const QString& number : match.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            numbers << number.trimmed().toInt();
    }
    return numbers;
}

} // namespace

void TestModePartitionRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

// The rows of a keypad of partition own.
void TestModePartitionRoad::modeRows(int own)
{
    QTest::addColumn<int>("own");   // the keypad's partition
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("event");

    const struct
    {
        PartitionRoadWay way;
        const char* name;
    } ways[] = {{WayUserFunctionsMenu, "user functions"},
                {WayAccessCodesList, "access codes"},
                {WayInstallerMenu, "installer menu"},
                {WayUserFunctionsPrompt, "user functions prompt"},
                {WayInstallerPrompt, "installer prompt"}};
    const struct
    {
        PartitionRoadMove event;
        const char* name;
    } events[] = {{MoveByOption, "option 84 changed"}, {MoveByStatus, "a status pushed"}, {MoveByLinkLoss, "link lost"}};
    for (const auto& way : ways) {
        for (const auto& event : events)
            QTest::addRow("keypad of %d, %s, %s", own, way.name, event.name) << own << int(way.way) << int(event.event);
    }
    // Installer programming is partition 1's: its end names partition 1 on
    // a keypad of partition 2 too.
    if (own == 2) {
        QTest::newRow("keypad of 2, installer menu") << 2 << int(WayInstallerMenu) << int(MoveNone);
        QTest::newRow("keypad of 2, installer prompt") << 2 << int(WayInstallerPrompt) << int(MoveNone);
    }
}

// The mode is entered (or its code prompt open) on its partition, then the
// keypad is moved; the mode's pages go on and end it. One end, naming the
// mode's partition; no request of the mode names another one; once the mode
// is over the keypad stands where the move took it.
void TestModePartitionRoad::modeKeepsItsPartition()
{
    QFETCH(int, own);
    QFETCH(int, way);
    QFETCH(int, event);

    const bool installer = way == WayInstallerMenu || way == WayInstallerPrompt;
    const bool prompt = way == WayUserFunctionsPrompt || way == WayInstallerPrompt;
    const int mode = installer ? 1 : own;
    const int other = own == 1 ? 2 : 1;
    panelsim::PanelModel model = modesPanel();
    model.keypadPartition = own;

    KeypadLook look;
    ModeKeypad keypad(model);
    Road road(keypad, QStringLiteral("mode-partition-")
                          + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-"));
    road.step(QStringLiteral("mode"));
    QVERIFY(ready(keypad, road));
    QCOMPARE(keypad.main->curPartition()->number(), own);
    const int entered = keypad.link.traffic.size();
    switch (way) {
    case WayUserFunctionsMenu: QVERIFY(keypad.enterUserFunctions(road)); break;
    case WayAccessCodesList: QVERIFY(keypad.enterAccessCodes(road)); break;
    case WayUserFunctionsPrompt: QVERIFY(keypad.promptFromOptions(road, QStringLiteral("User Functions"))); break;
    case WayInstallerPrompt: QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Installer Menu"))); break;
    case WayInstallerMenu:
        QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Installer Menu")));
        keypad.type(keypad.code(), "5678");
        QVERIFY(road.reach(keypad.main->findChild<InstallerProgPage*>()));
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
        break;
    }
    if (!prompt)
        QTRY_COMPARE(keypad.link.simulator.model().partition(mode)->mode, installer ? 0 : way == WayAccessCodesList ? 1 : 2);
    road.grab();

    // The move: another partition for the keypad, or the link lost and
    // found (a new session, whose reads name every partition).
    road.step(QStringLiteral("moved"));
    const int moved = keypad.link.traffic.size();
    int expected = own;
    switch (event) {
    case MoveByOption:
        QVERIFY(keypad.link.simulator.setKeypadPartition(other));
        expected = other;
        break;
    case MoveByStatus:
        // The panel sends the other partition's status alone: no move.
        keypad.link.simulator.protocol()->send(
            0x0812, panelsim::StatusEncoder::partitionBlock(keypad.link.simulator.model(), {other}));
        break;
    case MoveByLinkLoss:
        keypad.link.app->connectionSet->disconnectSession();
        QVERIFY(road.started(Road::bound(10000), moved));
        break;
    default:
        break;
    }
    // While the mode is open the keypad stays where it stood, unless the move
    // takes it to the mode's own partition.
    QVERIFY(road.settled());
    QCOMPARE(keypad.main->curPartition()->number(), expected == mode ? mode : own);
    road.grab();

    // The mode's pages go on, and end it; or the lost link has ended the
    // mode with its session: its pages have closed, and its end went out
    // once the new session stood.
    road.step(QStringLiteral("ended"));
    const bool endedByTheKeypad = event == MoveByLinkLoss && (!prompt || keypad.main->isAtHome());
    if (endedByTheKeypad) {
        // Nothing for the user to do.
    } else if (way == WayUserFunctionsMenu) {
        // The auto-arm times of the mode's partition, then BACK: the
        // panel's user activity ended.
        QVERIFY(keypad.tapUserFunction(road, QStringLiteral("Auto Arm Time")));
        QTRY_VERIFY(qobject_cast<AutoArmTimePage*>(keypad.top()));
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
        QTRY_COMPARE(keypad.traffic(QStringLiteral("K>P 0739 .* partition=%1").arg(mode)).size(), 1);
    }
    if (endedByTheKeypad) {
        QTRY_VERIFY(keypad.topName() == QLatin1String("OptionsPage") || keypad.main->isAtHome());
    } else {
        if (prompt)
            QTest::mouseClick(keypad.code()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
        else
            keypad.tapBack();
        QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    }
    QTRY_COMPARE(keypad.link.simulator.model().partition(mode)->mode, -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(road.settled());

    const QStringList lines = keypad.link.traffic.mid(entered);
    const QStringList ends =
        lines.filter(QRegularExpression(QStringLiteral("K>P (0701 |0912 User Activity seq=\\d+ partition=\\d+ type=3 )")));
    QVERIFY2(ends.size() == 1, qPrintable(ends.join(QLatin1Char('\n'))));
    QVERIFY2(partitionsOfModeRequest(ends.first()) == QList<int>{mode}, qPrintable(ends.first()));
    const int end = keypad.link.traffic.indexOf(ends.first(), entered);
    for (const QString& line : keypad.link.traffic.mid(moved, end - moved + 1)) {
        for (int number : partitionsOfModeRequest(line))
            QVERIFY2(number == mode, qPrintable(line));
    }
    // The move made once the mode is over.
    QTRY_COMPARE(keypad.main->curPartition()->number(), expected);
    QVERIFY(keypad.flagsClear());
    keypad.pressHome();
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_COMPARE(keypad.label("m_lblArmPart"), keypad.link.simulator.model().partition(expected)->label);
    road.grab();
}

void TestModePartitionRoad::panelEndsTheModeWithAMoveWaiting_data()
{
    QTest::addColumn<int>("own");   // the keypad's partition, of 8
    QTest::addColumn<bool>("installer");   // else user functions
    QTest::addColumn<bool>("leadOut");     // else the status alone, as at the panel's time-out

    for (int own : {2, 8}) {
        QTest::addRow("keypad of %d, installer programming, lead-out", own) << own << true << true;
        QTest::addRow("keypad of %d, user functions, lead-out", own) << own << false << true;
        QTest::addRow("keypad of %d, installer programming, time-out", own) << own << true << false;
    }
}

// A mode entered (installer programming is partition 1's, user functions
// the keypad's own partition's), then the panel assigns the keypad to
// partition 3: the move waits. The panel ends the mode itself: the mode's
// pages close, nothing more goes to the panel for the mode, and the move is
// made.
void TestModePartitionRoad::panelEndsTheModeWithAMoveWaiting()
{
    QFETCH(int, own);
    QFETCH(bool, installer);
    QFETCH(bool, leadOut);

    const int mode = installer ? 1 : own;
    const QString name = QStringLiteral("mode-panel-ends-")
                         + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
    KeypadLook look;
    ModeKeypad keypad(Road::panelFile(name, {{QStringLiteral("panel/partitions"), 8},
                                             {QStringLiteral("panel/keypadPartition"), own},
                                             {QStringLiteral("user1/partitions"),
                                              QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}}}));
    Road road(keypad, name);
    road.step(QStringLiteral("mode"));
    QVERIFY(ready(keypad, road));
    QCOMPARE(keypad.main->curPartition()->number(), own);
    secpanel::Activity* activity = nullptr;
    if (installer) {
        QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Installer Menu")));
        keypad.type(keypad.code(), "5678");
        QVERIFY(road.reach(keypad.main->findChild<InstallerProgPage*>()));
        activity = keypad.panel->m_installerFunctions;
    } else {
        activity = keypad.main->curPartition()->userFunctions();
        QVERIFY(keypad.enterUserFunctions(road));
    }
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(keypad.link.simulator.model().partition(mode)->mode, installer ? 0 : 2);
    QCOMPARE(activity->state, int(secpanel::Activity::Entered));

    road.step(QStringLiteral("move-waits"));
    QVERIFY(keypad.link.simulator.setKeypadPartition(3));
    QVERIFY(road.settled());
    QCOMPARE(keypad.main->curPartition()->number(), own);
    road.grab();

    road.step(QStringLiteral("panel-ends"));
    const int ended = keypad.link.traffic.size();
    QVERIFY(keypad.link.simulator.endMode(mode, leadOut));
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_COMPARE(activity->state, int(secpanel::Activity::Idle));
    QTRY_COMPARE(keypad.main->curPartition()->number(), 3);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(keypad.flagsClear());
    QVERIFY(road.settled());
    const QStringList after = keypad.link.traffic.mid(ended);
    QVERIFY2(after.filter(QRegularExpression(QStringLiteral("K>P (0701 |0912 User Activity seq=\\d+ partition=\\d+ type=3 )")))
                 .isEmpty(),
             qPrintable(after.join(QLatin1Char('\n'))));
    road.grab();
    keypad.pressHome();
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_COMPARE(keypad.label("m_lblArmPart"), keypad.link.simulator.model().partition(3)->label);
    road.grab();
}

KEYPAD_TEST_MAIN(TestModePartitionRoad)
#include "tst_ModePartitionRoad.moc"
