/*
 * Checks how NavActions turns navigation and local button ids into the list of buttons shown, maps
 * function-key codes to actions, and gives each action its caption, icon and value. Most checks
 * are data-driven: a _data method fills rows and the matching test fetches them by column name.
 * Each test builds NavActions with a null parent and fills it through update(), which returns the
 * same list that items() gives afterwards. setState() changes the picture an action shows.
 * LogCapture, given the rule app.debug=true, collects log lines so tests can count the ones the
 * class writes.
 */
#include "app/framework/INavAction.h"
#include "app/NavAction.h"
#include "app/NavActions.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using Ids = QVector<int>;
using KeyMap = secpanel::Panel::FunctionKeyMap;

// Lets the function-key map travel through QTest data columns, which need a registered metatype.
Q_DECLARE_METATYPE(KeyMap)

class TestNavActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void buttonIds_data();
    void buttonIds();
    void itemsSkipIdsWithoutAction();
    void actionAtOutsideTheListIsNone();

    void functionKeys_data();
    void functionKeys();

    void captionsAndIcons_data();
    void captionsAndIcons();
    void iconFollowsState_data();
    void iconFollowsState();
    void samePictureKeepsItsIcon();
    void onlyPicturesAndKeypadKeepValues();
};

void TestNavActions::initTestCase()
{
    // The captions test loads each icon path as a QPixmap, which only works once the compiled-in
    // resources are registered.
    Q_INIT_RESOURCE(resources);
}

void TestNavActions::buttonIds_data()
{
    QTest::addColumn<Ids>("nav");
    QTest::addColumn<Ids>("local");
    QTest::addColumn<Ids>("shown");

    // Rule traced by these rows: id 29 (zone status) goes in as the second entry, or alone when
    // the list is empty, unless the list already holds it; local ids follow after. For {0, 1, 5}
    // that gives {0, 29, 1, 5}.
    QTest::newRow("empty: zone status alone") << Ids{} << Ids{} << Ids{29};
    QTest::newRow("empty with local") << Ids{} << Ids{27} << Ids{29, 27};
    QTest::newRow("one: appended") << Ids{0} << Ids{} << Ids{0, 29};
    QTest::newRow("several: second entry") << Ids{0, 1, 5} << Ids{} << Ids{0, 29, 1, 5};
    QTest::newRow("two: second entry") << Ids{4, 11} << Ids{} << Ids{4, 29, 11};
    QTest::newRow("existing 29 kept in place") << Ids{0, 1, 29} << Ids{} << Ids{0, 1, 29};
    QTest::newRow("existing 29 alone") << Ids{29} << Ids{} << Ids{29};
    QTest::newRow("local after the rest") << Ids{0, 1} << Ids{40, 4} << Ids{0, 29, 1, 40, 4};
}

void TestNavActions::buttonIds()
{
    QFETCH(Ids, nav);
    QFETCH(Ids, local);
    QFETCH(Ids, shown);

    // buttonIds is called without an object, so the ordering depends on no NavActions state.
    QCOMPARE(NavActions::buttonIds(nav, local), shown);
}

void TestNavActions::itemsSkipIdsWithoutAction()
{
    NavActions actions(nullptr);
    // 40 and 1000 have no action and vanish, while the local 4 comes after every nav id.
    const QVector<NavItem>& items = actions.update({-1, 0, 1, 5, 39}, {40, 4, 1000});
    Ids shown;
    for (const NavItem& item : items)
        shown << item.action;
    // -1 still counts as the first entry when the zone status goes in.
    QCOMPARE(shown, (Ids{29, 0, 1, 5, 39, 4}));
    // update() returns a reference to the stored list, not a copy of it.
    QCOMPARE(&items, &actions.items());

    const NavItem& chime = items.last();
    QCOMPARE(chime.text, QStringLiteral("Chime"));
    QVERIFY(!chime.icon.isNull());
    // Index 4 is id 39, counting the leading 29.
    QCOMPARE(items.at(4).text, QStringLiteral("Select Partition 8"));

    // A rebuild replaces the list.
    actions.update({}, {});
    // With both lists empty only the zone-status entry is left.
    QCOMPARE(actions.items().size(), 1);
    QCOMPARE(actions.items().first().action, 29);
}

void TestNavActions::actionAtOutsideTheListIsNone()
{
    NavActions actions(nullptr);
    actions.update({0, 1}, {});
    // Positions count in shown order, so position 1 is the inserted 29.
    QCOMPARE(actions.actionAt(0), 0);
    QCOMPARE(actions.actionAt(1), 29);
    QCOMPARE(actions.actionAt(2), 1);

    // Each out-of-range position, negative or past the end, returns -1 and writes one log line;
    // the count of 2 covers both calls.
    LogCapture log(QStringLiteral("app.debug=true"));
    QCOMPARE(actions.actionAt(3), -1);
    QCOMPARE(actions.actionAt(-1), -1);
    QCOMPARE(log.matching(QStringLiteral("has no navigation action")).size(), 2);
}

void TestNavActions::functionKeys_data()
{
    QTest::addColumn<KeyMap>("keys");
    QTest::addColumn<Ids>("actions");

    QTest::newRow("empty") << KeyMap{} << Ids{};
    // Keys are read in ascending key order, not insertion order: key 1 holds code 25 giving 0, key
    // 2 code 3 giving 1, key 3 code 100 giving 35.
    QTest::newRow("in key order") << KeyMap{{3, 100}, {1, 25}, {2, 3}} << Ids{0, 1, 35};
    // Codes outside the table give no action at all, so the list ends up empty.
    QTest::newRow("unknown codes dropped") << KeyMap{{1, 2}, {2, 50}, {3, 0}, {4, 96}, {5, 105}, {6, 255}} << Ids{};
    // Codes 97 and 104 give 32 and 39; with 100 giving 35 above, each of these three is the code
    // less 65.
    QTest::newRow("partition codes") << KeyMap{{1, 97}, {2, 104}} << Ids{32, 39};

    // Every code of the table, one key each.
    const QList<QPair<int, int>> table = {
        {3, 1},   {5, 3},   {6, 4},   {7, 31},  {9, 5},   {11, 7},  {13, 13}, {14, 14}, {16, 11}, {18, 8},
        {19, 9},  {20, 10}, {25, 0},  {26, 15}, {27, 16}, {33, 6},  {34, 12}, {35, 17}, {36, 18}, {37, 19},
        {38, 20}, {39, 21}, {40, 22}, {41, 23}, {43, 24}, {45, 25}, {46, 26},
    };
    KeyMap all;
    Ids expected;
    for (const auto& row : table) {
        // Keys are numbered 1, 2, 3 and on in row order, so the expected actions follow the
        // table's own order.
        all.insert(quint8(all.size() + 1), quint8(row.first));
        expected << row.second;
    }
    QTest::newRow("whole table") << all << expected;
}

void TestNavActions::functionKeys()
{
    QFETCH(KeyMap, keys);
    QFETCH(Ids, actions);

    LogCapture log(QStringLiteral("app.debug=true"));
    QCOMPARE(NavActions::actionsForFunctionKeys(keys), actions);
    // One fkey line is logged per key, dropped codes included, and exactly one count line giving
    // the number of actions kept.
    QCOMPARE(log.matching(QStringLiteral("functionKeysChanged(): fkey:")).size(), keys.size());
    QCOMPARE(log.matching(QStringLiteral("Nav buttons count: %1").arg(actions.size())).size(), 1);
}

void TestNavActions::captionsAndIcons_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");

    QTest::newRow("0") << 0 << "Instant Stay Arm" << ":/images/Icon_StayArm.png";
    QTest::newRow("2") << 2 << "Away Arm" << ":/images/Icon_AwayArm.png";
    QTest::newRow("7") << 7 << "Away Arm No Delay" << ":/images/Icon_NoEntryArm.png";
    QTest::newRow("10") << 10 << "Global Disarm" << ":/images/Icon_GlobalDisarm.png";
    QTest::newRow("16") << 16 << "Output 4" << ":/images/Icon_VirtualKeypad.png";
    QTest::newRow("19") << 19 << "Pgm Activate" << ":/images/Icon_VirtualKeypad.png";
    QTest::newRow("26") << 26 << "Alarm Memory" << ":/images/zoneStatus-Alarm.png";
    QTest::newRow("27") << 27 << "Photos" << ":/images/Icon_Photos.png";
    QTest::newRow("28") << 28 << "Keypad Mode" << ":/images/Icon_VirtualKeypad.png";
    QTest::newRow("30") << 30 << "Partition Status" << ":/images/Icon_PartitionStatus.png";
    QTest::newRow("31") << 31 << "System Test" << ":/images/System-Test-Logo.png";
    QTest::newRow("32") << 32 << "Select Partition 1" << ":/images/Icon_PartitionStatus.png";
    QTest::newRow("35") << 35 << "Select Partition 4" << ":/images/Icon_PartitionStatus.png";
}

void TestNavActions::captionsAndIcons()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QString, icon);

    NavActions actions(nullptr);
    // navAction gives the stored action for an id, or null for ids with none, as the last test
    // shows.
    INavAction* action = actions.navAction(id);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->icon(), icon);
    // The path must also name a real picture in the resources.
    QVERIFY(!QPixmap(action->icon()).isNull());
}

// A button can tell an icon it shows already (the same cache key) from a
// new picture, and leave it unpainted.
void TestNavActions::samePictureKeepsItsIcon()
{
    NavActions actions(nullptr);
    const QVector<int> nav {1, 4};
    const QVector<NavItem> first = actions.update(nav, {});
    const QVector<NavItem> again = actions.update(nav, {});
    QCOMPARE(again.size(), first.size());
    // A QIcon's cache key changes when its image data does, so equal keys show each icon was
    // reused by the rebuild.
    for (int n = 0; n < first.size(); ++n)
        QCOMPARE(again.at(n).icon.cacheKey(), first.at(n).icon.cacheKey());
    // The zone-status button (second) shows an open zone: its icon alone is new.
    actions.setState(29, 1);
    const QVector<NavItem> open = actions.update(nav, {});
    QCOMPARE(open.at(1).action, 29);
    QVERIFY(open.at(1).icon.cacheKey() != first.at(1).icon.cacheKey());
    // Positions 0 and 2 (actions 1 and 4) keep their keys across the state change.
    QCOMPARE(open.at(0).icon.cacheKey(), first.at(0).icon.cacheKey());
    QCOMPARE(open.at(2).icon.cacheKey(), first.at(2).icon.cacheKey());
}

void TestNavActions::iconFollowsState_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("note");

    // Action 4 has one picture for state 0 and another for 1; action 29 has three and falls back
    // to the quiet one for a state it does not know, such as 7; action 1 keeps one picture
    // whatever the state. note is the log line expected while reading the icon, empty for none.
    QTest::newRow("chime off") << 4 << 0 << ":/images/Icon_DoorChime_Disabled.png" << QString();
    QTest::newRow("chime on") << 4 << 1 << ":/images/Icon_DoorChime_Enabled.png" << QString();
    QTest::newRow("zones quiet") << 29 << 0 << ":/images/Icon_ZoneStatus.png" << QString();
    QTest::newRow("zone open") << 29 << 1 << ":/images/zoneStatus-Open.png" << "Zone(s) open";
    QTest::newRow("zone alarm") << 29 << 2 << ":/images/zoneStatus-Alarm.png" << "Zone(s) in alarm";
    QTest::newRow("zone state unknown") << 29 << 7 << ":/images/Icon_ZoneStatus.png" << QString();
    QTest::newRow("one icon only") << 1 << 2 << ":/images/Icon_StayArm.png" << QString();
}

void TestNavActions::iconFollowsState()
{
    QFETCH(int, id);
    QFETCH(int, state);
    QFETCH(QString, icon);
    QFETCH(QString, note);

    NavActions actions(nullptr);
    // The state is set before the capture starts, so only lines written by icon() are counted.
    actions.setState(id, state);
    LogCapture log(QStringLiteral("app.debug=true"));
    QCOMPARE(actions.navAction(id)->icon(), icon);
    // Only zone states 1 and 2 log a Zone(s) line, once each.
    QCOMPARE(log.matching(QStringLiteral("Zone(s)")), note.isEmpty() ? QStringList() : QStringList{note});
}

void TestNavActions::onlyPicturesAndKeypadKeepValues()
{
    NavActions actions(nullptr);
    for (int id = 0; id < NavAction::Count; ++id) {
        QVERIFY(actions.navAction(id));
        // Of every id below NavAction::Count, only 27 and 28 hold 0; all others hold -1.
        QCOMPARE(actions.navAction(id)->value(), (id == 27 || id == 28) ? 0 : -1);
    }
    QCOMPARE(actions.navAction(-1), nullptr);
    QCOMPARE(actions.navAction(40), nullptr);
    // Setting a state on an id with no action must return quietly.
    actions.setState(40, 1);   // no action: nothing happens
}

KEYPAD_TEST_MAIN(TestNavActions)
#include "tst_NavActions.moc"
