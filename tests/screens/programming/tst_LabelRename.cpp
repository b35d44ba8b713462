#include "screens/programming/CharMap.h"
#include "screens/programming/Keyboard.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/LabelsPage.h"
#include "secpanel/InstallerFunctions.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The pictures are LabelRename-<step>.png.
struct Keypad : LiveMainPage
{
    void grab(const QString& name) const { LiveMainPage::grab("LabelRename-" + name); }
};

void click(QAbstractButton* button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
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
    Keypad keypad;
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(5000));
    // The zone labels have come in from the panel.
    const QString before = keypad.link.simulator.model().zone(1)->label;
    QTRY_COMPARE(keypad.settings->zoneLabel(1), before);

    // Installer programming, entered through the model with the panel's
    // installer code (the options menu's road is tst_OptionsRoad).
    keypad.link.simulator.model().installerCode = QStringLiteral("5678");
    secpanel::InstallerFunctions* installer = keypad.panel->m_installerFunctions;
    QVERIFY(installer->enter("5678", nullptr, nullptr));
    QTRY_COMPARE(installer->state, int(secpanel::Activity::Entered));

    // The label page, shown as the installer menu will show it.
    auto* labels = new LabelsPage(keypad.main.get(), nullptr);
    keypad.main->showPage(labels);
    labels->showNode(labels->root());
    QTRY_COMPARE(keypad.top(), labels);
    keypad.grab("1-labels");
    auto* buttons = labels->findChild<QButtonGroup*>();
    click(buttons->button(1));   // Zones
    QCOMPARE(buttons->button(0)->text(), "Zone 1\n" + before);
    keypad.grab("2-zones");

    click(buttons->button(0));   // Zone 1
    LabelEditPage* editor = labels->editor();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto* field = editor->findChild<QLineEdit*>("m_txtLabel");
    QCOMPARE(field->selectedText(), before);
    QVERIFY(editor->grab().save("LabelRename-3-editor.png"));

    auto* keyboard = editor->findChild<Keyboard*>();
    auto* map = editor->findChild<CharMap*>();
    auto key = [keyboard](const char* name) { click(keyboard->findChild<QAbstractButton*>(name)); };
    auto* mode = editor->findChild<QAbstractButton*>("m_btnMode");
    key("m_btnLShift");
    for (const char* name : {"m_btn3_4", "m_btn2_4", "m_btn2_9", "m_btn4_7", "m_btn2_5"})   // F r o n t
        key(name);
    key("m_btnSpace");
    click(mode);
    QAbstractButton* ampersand = nullptr;
    for (QAbstractButton* button : map->findChildren<QAbstractButton*>())
        if (button->text() == "&&" && button->isVisible())
            ampersand = button;
    click(ampersand);
    click(mode);
    key("m_btnSpace");
    key("m_btnRShift");
    for (const char* name : {"m_btn4_6", "m_btn3_1", "m_btn4_4", "m_btn3_8"})   // B a c k
        key(name);
    QCOMPARE(field->text(), QString("Front & Back"));
    QVERIFY(field->hasFocus());
    QVERIFY(editor->grab().save("LabelRename-4-typed.png"));

    click(editor->findChild<QAbstractButton*>("m_btnSave"));
    QVERIFY(editor->isHidden());
    // The panel has it, and the zone's button shows it.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.link.simulator.model().zone(1)->label, QString("Front & Back"), 20000);
    QVERIFY(!keypad.traffic("Write Configuration seq=\\d+ label=1 index=1 text=\"Front & Back\"").isEmpty());
    QCOMPARE(buttons->button(0)->text(), QString("Zone 1\nFront && Back"));
    QCOMPARE(keypad.settings->zoneLabel(1), QString("Front & Back"));
    keypad.grab("5-saved");
}

QTEST_MAIN(TestLabelRename)
#include "tst_LabelRename.moc"
