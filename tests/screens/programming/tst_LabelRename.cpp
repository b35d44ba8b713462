#include "app/commands/GeneralCmd.h"
#include "screens/programming/CharMap.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/Keyboard.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/status/HomePageGlobal.h"
#include "screens/status/PartStatusPage.h"
#include "screens/status/ZoneStatus.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/Zone.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The built-in panel, whose installer code is 5678.
struct LabelRenameKeypad : LiveMainPage
{
    ZoneStatusPage* zones() const { return main->findChild<ZoneStatusPage*>(); }
};

void labelRenameClick(QAbstractButton* button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types text on the on-screen keyboard, key by key as a person would: a
// capital with Shift (which lets go after one key), a blank with the space
// bar. Every key is pressed, whether the field takes its character or not.
void labelRenameType(Keyboard* keyboard, const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) {
            labelRenameClick(keyboard->findChild<QAbstractButton*>("m_btnSpace"));
            continue;
        }
        QAbstractButton* key = nullptr;
        for (QAbstractButton* button : keyboard->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->text() == QString(c.toLower()))
                key = button;
        }
        QVERIFY2(key, qPrintable(QStringLiteral("no key for %1").arg(c)));
        if (c.isUpper())
            labelRenameClick(keyboard->findChild<QAbstractButton*>("m_btnLShift"));
        labelRenameClick(key);
    }
}

} // namespace

// The keypad against the simulated panel: an installer renames zone 1 on
// the label page with the on-screen keyboard and the character map.
class TestLabelRename : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void renameZoneOne();
    void aFreshKeypadReadsBackWhatWasTyped();
};

void TestLabelRename::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral(
        "kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestLabelRename::renameZoneOne()
{
    KeypadLook look;
    LabelRenameKeypad keypad;
    Road road(keypad, QStringLiteral("rename-zone-1"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    // The zone labels have come in from the panel.
    const QString before = keypad.link.simulator.model().zone(1)->label;
    QTRY_COMPARE(keypad.settings->zoneLabel(1), before);
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));

    // OPTIONS, Installer Menu: the panel wants the installer's code.
    road.step(QStringLiteral("installer-code"));
    labelRenameClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"));
    QTRY_VERIFY(road.button(QStringLiteral("Installer Menu")));
    QVERIFY(road.tap(QStringLiteral("Installer Menu")));
    QVERIFY(road.reach(keypad.code()));
    road.grab();
    keypad.type(keypad.code(), "5678");
    road.step(QStringLiteral("installer-menu"));
    auto* installerMenu = keypad.main->findChild<InstallerProgPage*>();
    QVERIFY(road.reach(installerMenu));
    QCOMPARE(keypad.link.simulator.model().partition(1)->mode, 0);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    road.grab();

    // Label Programming, Zones: zone 1 with its label.
    road.step(QStringLiteral("labels"));
    QVERIFY(road.tap(QStringLiteral("Label Programming")));
    auto* labels = keypad.main->findChild<LabelsPage*>();
    QVERIFY(road.reach(labels));
    road.grab();
    road.step(QStringLiteral("zones"));
    QVERIFY(road.tap(QStringLiteral("Zones")));
    QTRY_VERIFY(road.button("Zone 1\n" + before));
    road.grab();

    road.step(QStringLiteral("editor"));
    QVERIFY(road.tap("Zone 1\n" + before));
    LabelEditPage* editor = labels->editor();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto* field = editor->findChild<QLineEdit*>("m_txtLabel");
    QCOMPARE(field->selectedText(), before);
    road.grab();

    // A capital with Shift, "&" from the character map.
    road.step(QStringLiteral("typed"));
    auto* keyboard = editor->findChild<Keyboard*>();
    auto* map = editor->findChild<CharMap*>();
    auto key = [keyboard](const char* name) { labelRenameClick(keyboard->findChild<QAbstractButton*>(name)); };
    auto* mode = editor->findChild<QAbstractButton*>("m_btnMode");
    key("m_btnLShift");
    for (const char* name : {"m_btn3_4", "m_btn2_4", "m_btn2_9", "m_btn4_7", "m_btn2_5"})   // F r o n t
        key(name);
    key("m_btnSpace");
    labelRenameClick(mode);
    QAbstractButton* ampersand = nullptr;
    for (QAbstractButton* button : map->findChildren<QAbstractButton*>())
        if (button->text() == "&&" && button->isVisible())
            ampersand = button;
    labelRenameClick(ampersand);
    labelRenameClick(mode);
    key("m_btnSpace");
    key("m_btnRShift");
    for (const char* name : {"m_btn4_6", "m_btn3_1", "m_btn4_4", "m_btn3_8"})   // B a c k
        key(name);
    QCOMPARE(field->text(), QString("Front & Back"));
    QVERIFY(field->hasFocus());
    road.grab();

    // Saved: the panel has it, and the zone's button shows it.
    road.step(QStringLiteral("saved"));
    labelRenameClick(editor->findChild<QAbstractButton*>("m_btnSave"));
    QVERIFY(editor->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.link.simulator.model().zone(1)->label, QString("Front & Back"), testWait(20000));
    QVERIFY(!keypad.traffic("Write Configuration seq=\\d+ label=1 index=1 text=\"Front & Back\"").isEmpty());
    QTRY_VERIFY(road.button(QStringLiteral("Zone 1\nFront && Back")));
    QCOMPARE(keypad.settings->zoneLabel(1), QString("Front & Back"));
    road.grab();

    // BACK out of the menus leaves installer programming.
    road.step(QStringLiteral("left"));
    const auto back = [&keypad] { labelRenameClick(keypad.top()->findChild<QWidget*>("m_title")->findChild<QAbstractButton*>()); };
    back();   // the zone labels
    QTRY_VERIFY(road.button(QStringLiteral("Zones")));
    back();   // the label tree
    QVERIFY(road.reach(installerMenu));
    back();
    QVERIFY(road.reach(keypad.main->findChild<OptionsPage*>()));
    QTRY_COMPARE(keypad.link.simulator.model().partition(1)->mode, -1);
    QVERIFY(!keypad.main->installerMode());

    // The zone page of the house, through the partition page, the zone
    // button and the master's code, shows the new label.
    road.step(QStringLiteral("house"));
    QVERIFY(road.tap(QStringLiteral("Partition Status")));
    QTRY_VERIFY(road.button(QStringLiteral("House\nReady to Arm")));
    QVERIFY(road.tap(QStringLiteral("House\nReady to Arm")));
    QVERIFY(road.reach(keypad.home()));
    QTRY_COMPARE(keypad.label("m_lblArmPart"), QStringLiteral("House"));
    road.step(QStringLiteral("zone-page"));
    labelRenameClick(keypad.navButton(QStringLiteral("Zone Status")));
    QVERIFY(road.reach(keypad.code()));
    keypad.type(keypad.code(), "1234");
    QVERIFY(road.reach(keypad.zones()));
    QTRY_COMPARE(keypad.zones()->rows().first()->findChild<QLabel*>("m_lblName")->text(), QStringLiteral("Front & Back"));
    road.grab();
}

// What the editor showed at SAVE is what the panel keeps and a keypad
// started afresh reads back: the editor takes no character that the
// panel's layout of the label (two display lines, a word that would cross
// into the second starting it) would cut.
void TestLabelRename::aFreshKeypadReadsBackWhatWasTyped()
{
    KeypadLook look;
    panelsim::PanelModel held;
    QString zoneTyped;
    QString partitionTyped;
    {
        LabelRenameKeypad keypad;
        Road road(keypad, QStringLiteral("labels-read-back"));
        QVERIFY(keypad.link.ok);
        QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
        QVERIFY(ready.wait(testWait(5000)));
        QVERIFY(road.started());
        QTRY_COMPARE(keypad.settings->partitionLabel(2), QStringLiteral("Garage"));

        road.step(QStringLiteral("installer-menu"));
        labelRenameClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"));
        QTRY_VERIFY(road.button(QStringLiteral("Installer Menu")));
        QVERIFY(road.tap(QStringLiteral("Installer Menu")));
        QVERIFY(road.reach(keypad.code()));
        keypad.type(keypad.code(), "5678");
        QVERIFY(road.reach(keypad.main->findChild<InstallerProgPage*>()));
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
        QVERIFY(road.tap(QStringLiteral("Label Programming")));
        auto* labels = keypad.main->findChild<LabelsPage*>();
        QVERIFY(road.reach(labels));

        // Zone 1: 28 characters, "Window" across column 14. The field takes
        // the words up to "Sensor"; "1" and "2" would be cut, so are refused.
        road.step(QStringLiteral("zone-typed"));
        QVERIFY(road.tap(QStringLiteral("Zones")));
        const QString zoneBefore = keypad.settings->zoneLabel(1);
        QTRY_VERIFY(road.button("Zone 1\n" + zoneBefore));
        QVERIFY(road.tap("Zone 1\n" + zoneBefore));
        LabelEditPage* editor = labels->editor();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        auto* field = editor->findChild<QLineEdit*>("m_txtLabel");
        labelRenameType(editor->findChild<Keyboard*>(), QStringLiteral("Living Room Window Sensor 12"));
        QCOMPARE(field->text(), QStringLiteral("Living Room Window Sensor "));
        zoneTyped = field->text();
        road.grab();
        labelRenameClick(editor->findChild<QAbstractButton*>("m_btnSave"));
        QTRY_COMPARE_WITH_TIMEOUT(keypad.link.simulator.model().zone(1)->label,
                                  QStringLiteral("Living Room   Window Sensor"), Road::bound(20000));
        // The keypad that wrote it holds what the panel holds.
        QCOMPARE(keypad.settings->zoneLabel(1), keypad.link.simulator.model().zone(1)->label);
        QCOMPARE(keypad.panel->m_zones.at(0)->label(), keypad.settings->zoneLabel(1));

        // Partition 2: 14 characters on two lines of 7.
        road.step(QStringLiteral("partition-typed"));
        const auto back = [&keypad] {
            labelRenameClick(keypad.top()->findChild<QWidget*>("m_title")->findChild<QAbstractButton*>());
        };
        back();
        QTRY_VERIFY(road.button(QStringLiteral("Partitions")));
        QVERIFY(road.tap(QStringLiteral("Partitions")));
        QTRY_VERIFY(road.button(QStringLiteral("Partition 2\nGarage")));
        QVERIFY(road.tap(QStringLiteral("Partition 2\nGarage")));
        QVERIFY(QTest::qWaitForWindowActive(editor));
        labelRenameType(editor->findChild<Keyboard*>(), QStringLiteral("Big Shed Two 3"));
        QCOMPARE(field->text(), QStringLiteral("Big Shed Tw "));
        partitionTyped = field->text();
        road.grab();
        labelRenameClick(editor->findChild<QAbstractButton*>("m_btnSave"));
        QTRY_COMPARE_WITH_TIMEOUT(keypad.link.simulator.model().partition(2)->label, QStringLiteral("Big    Shed Tw"),
                                  Road::bound(20000));
        QCOMPARE(keypad.settings->partitionLabel(2), keypad.link.simulator.model().partition(2)->label);
        // The partition list names it so at once, with no change of the
        // partition's state; the global home, which this keypad does not
        // use, when it shows.
        QCOMPARE(keypad.main->findChild<PartStatusPage*>()->findChild<QPushButton*>("m_btn2")->text(),
                 QStringLiteral("Big Shed Tw\nReady to Arm"));
        auto* global = keypad.main->findChild<HomePageGlobal*>();
        keypad.main->showPage(global);
        QTRY_VERIFY(global->isVisible());
        QCOMPARE(global->findChild<QLabel*>("m_lblNav2")->text(), QStringLiteral("Big Shed Tw"));
        held = keypad.link.simulator.model();
    }

    // A keypad started afresh on what the panel holds.
    LiveMainPage fresh(held);
    Road road(fresh, QStringLiteral("labels-read-back-fresh"));
    QVERIFY(fresh.link.ok);
    QSignalSpy ready(fresh.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    road.step(QStringLiteral("read-back"));
    QTRY_COMPARE(fresh.settings->zoneLabel(1), QStringLiteral("Living Room   Window Sensor"));
    QTRY_COMPARE(fresh.settings->partitionLabel(2), QStringLiteral("Big    Shed Tw"));
    // Every character the editor showed, and nothing else.
    QCOMPARE(fresh.settings->zoneLabel(1).simplified(), zoneTyped.simplified());
    QCOMPARE(fresh.settings->partitionLabel(2).simplified(), partitionTyped.simplified());
    road.grab();
}

KEYPAD_TEST_MAIN(TestLabelRename)
#include "tst_LabelRename.moc"
