/*
 * Tests the label editor, a top-level 800×480 window, with types numbered as the row names say: 0
 * zone, 1 partition, 2 output, 3 fire zone, 4 alarm while armed, 5 failed to arm, 6 user. Opening
 * a label shows the stored text trimmed, fully selected and cut both to the type's maximum length
 * and to what the panel's display layout keeps. Typing and deleting are then refused or reshaped
 * so the field always shows what the panel will hold. Save writes to the fake panel only when the
 * text has changed, while Back stores nothing. Out-of-range labels are ignored with a warning,
 * every button beeps without taking focus, and the language reaches both the keyboard and the
 * character map.
 */
#include "screens/programming/CharMap.h"
#include "screens/programming/Keyboard.h"
#include "screens/programming/LabelEditPage.h"
#include "tests/screens/programming/LabelRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

using W = QVector<FakePanel::LabelWrite>;

namespace {

// The editor as the user settings page would use it: on its own, shown by
// its owner after setLabel().
struct LabelEditPageEditor : LabelRig
{
    // Only the manager is shown here; the editor is a separate window shown by open().
    LabelEditPageEditor() { manager.show(); }

    // Widgets are found by objectName through the rig's child() helper.
    QLineEdit* field() const { return child<QLineEdit>(&editor, "m_txtLabel"); }
    QStackedLayout* mode() const { return child<QStackedLayout>(&editor, "m_stkModeLayout"); }
    // A button of the editor itself, of the keyboard, of the character map.
    QAbstractButton* button(const QString& name) const { return child(&editor, name); }
    QAbstractButton* key(const QString& name) const { return child(editor.findChild<Keyboard*>(), name); }
    QAbstractButton* mapButton(const QString& name) const { return child(editor.findChild<CharMap*>(), name); }
    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void type(const QString& name) const { QTest::mouseClick(key(name), Qt::LeftButton); }
    void pick(const QString& name) const { QTest::mouseClick(mapButton(name), Qt::LeftButton); }
    void open(int type, int id, int index)
    {
        // The label is set before the window is shown, and the wait for activation lets the field
        // hold focus, which typing through the keyboard buttons relies on.
        editor.setLabel(type, id, index);
        editor.setVisible(true);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
    }

    // Built after the LabelRig base, whose manager it takes, and with no parent, which makes it a
    // window of its own.
    LabelEditPage editor{&manager, nullptr};
};

} // namespace

class TestLabelEditPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtAsAWindowOfItsOwn();
    void opensTrimmedSelectedAndLimited_data();
    void opensTrimmedSelectedAndLimited();
    void typingStopsWhereThePanelWouldCut_data();
    void typingStopsWhereThePanelWouldCut();
    void deletionIsTakenAndShowsWhatThePanelWillHold_data();
    void deletionIsTakenAndShowsWhatThePanelWillHold();
    void opensOnTheKeyboardWithEverythingReleased();
    void typingReplacesTheSelection();
    void saveUnchangedSendsNothingButTellsTheOwner();
    void saveChangedSendsOneWrite();
    void saveThePanelModelDoesNotTakeKeepsTheOldLabel();
    void userLabelIsOnlyKept();
    void backStoresNothing();
    void outOfRangeChangesNothing_data();
    void outOfRangeChangesNothing();
    void markupShowsAsText();
    void everyButtonBeepsAndLeavesTheFocus();
    void languageReachesBothPanels();
};

void TestLabelEditPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Turns off all debug output so it does not flood the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestLabelEditPage::builtAsAWindowOfItsOwn()
{
    LabelEditPageEditor rig;
    QVERIFY(rig.editor.isWindow());
    QCOMPARE(rig.editor.size(), QSize(800, 480));
    QCOMPARE(rig.editor.objectName(), QString("LabelEditPageClass"));
    // The editor is not placed in the manager's page stack.
    QVERIFY(!rig.manager.stack->children().contains(&rig.editor));
    // The character map is current until the first label opens.
    QCOMPARE(rig.mode()->currentIndex(), 1);
    // The mode button names the other mode: "Keyboard" while the map is current, "Character Map"
    // while the keyboard is.
    QCOMPARE(rig.button("m_btnMode")->text(), QString("Keyboard"));
    QCOMPARE(rig.button("m_btnSave")->text(), QString("Save"));
}

void TestLabelEditPage::opensTrimmedSelectedAndLimited_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("maxLength");

    // Rows give the type, the index, the stored text, the expected field text and the maximum
    // length, which is 14 for partitions and users, 32 for types 4 and 5, and 28 otherwise. For
    // example, "Upstairs Bedrooms" is cut to its first 14 characters.
    QTest::newRow("zone, blanks around") << 0 << 5 << "  Front Door  " << "Front Door" << 28;
    QTest::newRow("partition takes 14") << 1 << 2 << "Upstairs Bedrooms" << "Upstairs Bedro" << 14;
    QTest::newRow("output 7") << 2 << 7 << "Siren" << "Siren" << 28;
    QTest::newRow("fire zone") << 3 << 0 << "Fire" << "Fire" << 28;
    QTest::newRow("alarm while armed takes 32")
        << 4 << 0 << "Alarm while the system is armed!!!" << "Alarm while the system is armed!" << 32;
    QTest::newRow("failed to arm") << 5 << 0 << "Not armed" << "Not armed" << 32;
    QTest::newRow("user") << 6 << 12 << "Mrs Fothergill-Smythe" << "Mrs Fothergill" << 14;
    // Cut further where the panel's layout would lose a character.
    QTest::newRow("zone, a word across column 14")
        << 0 << 3 << "Living Room Window Sensor 12" << "Living Room Window Sensor" << 28;
    QTest::newRow("partition, lines of 7") << 1 << 3 << "Big Shed Two 3" << "Big Shed Tw" << 14;
    // User labels are cut only to 14 characters, never by a layout.
    QTest::newRow("user, not laid out") << 6 << 3 << "Big Shed Two 3" << "Big Shed Two 3" << 14;
}

void TestLabelEditPage::typingStopsWhereThePanelWouldCut_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // Each key after which the panel's layout would lose a character is
    // refused, as one past the maximum is.
    QTest::newRow("zone, 28 characters with a word across column 14")
        << 0 << "Living Room Window Sensor 12" << "Living Room Window Sensor ";
    QTest::newRow("zone, 28 characters that fit")
        << 0 << "Back Door     Garden Side 12" << "Back Door     Garden Side 12";
    // A single word longer than the maximum is cut only to the maximum, 28.
    QTest::newRow("zone, one word of 30") << 0 << QString(30, 'W') << QString(28, 'W');
    QTest::newRow("partition, 14 characters on lines of 7") << 1 << "Big Shed Two 3" << "Big Shed Tw ";
    QTest::newRow("partition, 14 characters that fit") << 1 << "Warehouse East" << "Warehouse East";
    QTest::newRow("alarm while armed, lines of 16")
        << 4 << "Alarm while armed in the night!!" << "Alarm while armed in the nig";
    QTest::newRow("user, only the maximum") << 6 << "Big Shed Two 3" << "Big Shed Two 3";
}

void TestLabelEditPage::typingStopsWhereThePanelWouldCut()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    LabelEditPageEditor rig;
    // Users are opened at index 4, all other types at index 1, always with id 1.
    rig.open(type, 1, type == 6 ? 4 : 1);
    // Keys are sent one at a time, so each one is refused or taken on its own.
    QTest::keyClicks(rig.field(), typed);
    QCOMPARE(rig.field()->text(), shown);
    rig.click("m_btnSave");
    // Saved as the panel holds it: every character typed is in it.
    const QString held = rig.settings.label(type, type == 6 ? 4 : 1);
    // The panel may hold the text with blanks inserted to fill display lines, as "Hall   UpStair"
    // shows, so both sides are compared with runs of whitespace collapsed.
    QCOMPARE(held.simplified(), shown.simplified());
}

void TestLabelEditPage::deletionIsTakenAndShowsWhatThePanelWillHold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("backspace");   // the keyboard's key; else Delete
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursorAfter");

    // 28 characters that fit: BBBBB ends the first display line.
    const QString zone = "AAAAAAAA BBBBB CCCCCCCCCCCCC";
    // Joined, BBBBB and the C's are one word of 18 that starts the second
    // line and loses its last four characters there.
    const QString joined = "AAAAAAAA      BBBBBCCCCCCCCC";
    QTest::newRow("backspace joins two words") << 0 << zone << 15 << true << joined << 19;
    QTest::newRow("delete joins two words") << 0 << zone << 14 << false << joined << 19;
    // At the end, backspace removes the last C; 27 characters still fit, so nothing else moves.
    QTest::newRow("backspace that keeps the fit") << 0 << zone << 28 << true << zone.chopped(1) << 27;
    // Backspace at 8 removes the space before "Stairs". "Hall" is padded to the 7 columns of a
    // line, and "UpStairs" becomes "UpStair", losing its last letter; the cursor after "Up" ends
    // up at 7 + 2 = 9.
    QTest::newRow("partition, lines of 7") << 1 << "Hall Up Stairs" << 8 << true << "Hall   UpStair" << 9;
}

void TestLabelEditPage::deletionIsTakenAndShowsWhatThePanelWillHold()
{
    QFETCH(int, type);
    QFETCH(QString, stored);
    QFETCH(int, cursor);
    QFETCH(bool, backspace);
    QFETCH(QString, shown);
    QFETCH(int, cursorAfter);

    // Needed only for the picture that the "backspace joins two words" row saves.
    KeypadLook look;
    LabelEditPageEditor rig;
    rig.fromPanel(type, 2, stored);
    rig.open(type, 1, 2);
    QCOMPARE(rig.field()->text(), stored);
    rig.field()->setCursorPosition(cursor);
    if (backspace)
        rig.type("m_btnBS");
    else
        QTest::keyClick(rig.field(), Qt::Key_Delete);
    QCOMPARE(rig.field()->text(), shown);
    QCOMPARE(rig.field()->cursorPosition(), cursorAfter);
    if (QTest::currentDataTag() == QLatin1String("backspace joins two words"))
        QVERIFY(keypadPicture(&rig.editor).save("LabelEditPage-joined.png"));
    // The cursor stays after the character it followed.
    rig.type("m_btnBS");
    QCOMPARE(rig.field()->text(), QString(shown).remove(cursorAfter - 1, 1));
    rig.click("m_btnSave");
    // What the field showed is what the panel holds.
    QCOMPARE(rig.settings.label(type, 2), rig.field()->text());
}

void TestLabelEditPage::opensTrimmedSelectedAndLimited()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, maxLength);

    LabelEditPageEditor rig;
    rig.fromPanel(type, index, stored);
    // Opened with id 9 to check that labelId() reports the id apart from the index.
    rig.open(type, 9, index);
    QCOMPARE(rig.field()->text(), shown);
    QCOMPARE(rig.field()->selectedText(), shown);
    QCOMPARE(rig.field()->maxLength(), maxLength);
    QCOMPARE(rig.editor.labelType(), type);
    QCOMPARE(rig.editor.index(), index);
    QCOMPARE(rig.editor.labelId(), 9);
    // An over-long label stays as stored until it is saved.
    QCOMPARE(rig.settings.label(type, index), stored);
}

void TestLabelEditPage::opensOnTheKeyboardWithEverythingReleased()
{
    LabelEditPageEditor rig;
    rig.open(0, 1, 1);
    // Shift, Caps Lock and AltGr are left pressed, and the map is moved down, before the editor is
    // hidden.
    rig.type("m_btnLShift");
    rig.type("m_btnCaps");
    rig.type("m_btnAltGr");
    rig.click("m_btnMode");
    QCOMPARE(rig.mode()->currentIndex(), 1);
    rig.pick("m_btnDown");
    rig.editor.hide();

    rig.open(0, 1, 2);
    // Reopening starts on the keyboard with every modifier released, and Up is disabled again
    // although Down was pressed before.
    QCOMPARE(rig.mode()->currentIndex(), 0);
    QCOMPARE(rig.button("m_btnMode")->text(), QString("Character Map"));
    for (const char* name : {"m_btnLShift", "m_btnRShift", "m_btnCaps", "m_btnAltGr"})
        QVERIFY2(!rig.key(name)->isChecked(), name);
    QVERIFY(!rig.mapButton("m_btnUp")->isEnabled());
}

void TestLabelEditPage::typingReplacesTheSelection()
{
    LabelEditPageEditor rig;
    // All of "Hall" is selected on opening, so the first key replaces it. Shift applies to one key
    // only: the same key gives "A", then "a". The character map then adds its digit to the same
    // field.
    rig.fromPanel(0, 3, "Hall");
    rig.open(0, 1, 3);
    QVERIFY(rig.field()->hasFocus());
    rig.type("m_btnLShift");
    rig.type("m_btn3_1");   // A
    rig.type("m_btn3_1");   // a
    rig.click("m_btnMode");
    rig.pick("m_btn1_8");   // the digit 7 of the character map
    QCOMPARE(rig.field()->text(), QString("Aa7"));
}

void TestLabelEditPage::saveUnchangedSendsNothingButTellsTheOwner()
{
    LabelEditPageEditor rig;
    rig.fromPanel(0, 5, "Garage");
    rig.open(0, 1, 5);
    QSignalSpy saved(&rig.editor, &LabelEditPage::saved);
    rig.click("m_btnSave");
    // Save still emits saved() and hides the editor, though the unchanged text is not sent.
    QCOMPARE(saved.count(), 1);
    QVERIFY(rig.panel.labelWrites.isEmpty());
    QVERIFY(rig.editor.isHidden());
}

void TestLabelEditPage::saveChangedSendsOneWrite()
{
    LabelEditPageEditor rig;
    rig.fromPanel(1, 2, "Upstairs");
    rig.open(1, 102, 2);
    QSignalSpy saved(&rig.editor, &LabelEditPage::saved);
    // Backspace with the whole label selected clears it.
    rig.type("m_btnBS");
    QCOMPARE(rig.field()->text(), QString());
    for (const char* key : {"m_btn3_1", "m_btn2_3", "m_btn3_6"})   // a, e, h on the keyboard
        rig.type(key);
    rig.click("m_btnSave");

    // The partition's label within the panel's 28 bytes.
    QCOMPARE(rig.panel.labelWrites, (W{{102, -1, "aeh", 28}}));
    QCOMPARE(rig.settings.label(1, 2), QString("aeh"));
    QCOMPARE(saved.count(), 1);
    QVERIFY(rig.editor.isHidden());
}

void TestLabelEditPage::saveThePanelModelDoesNotTakeKeepsTheOldLabel()
{
    LabelEditPageEditor rig;
    rig.fromPanel(0, 5, "Garage");
    rig.open(0, 1, 5);
    rig.type("m_btn2_1");
    // The fake panel now refuses label writes. ignoreMessage() fails the test if this warning
    // never arrives, where 1/5 is the id and the index.
    rig.panel.queueLabelWrites = false;
    QTest::ignoreMessage(QtWarningMsg, "Settings: label 1/5 not sent to the panel, the old text kept");
    rig.click("m_btnSave");
    QCOMPARE(rig.settings.label(0, 5), QString("Garage"));
}

void TestLabelEditPage::userLabelIsOnlyKept()
{
    LabelEditPageEditor rig;
    // User labels go to the settings only; nothing is sent to the panel.
    rig.open(6, 0, 12);
    rig.type("m_btn2_1");
    rig.click("m_btnSave");
    QCOMPARE(rig.settings.label(6, 12), QString("q"));
    QVERIFY(rig.panel.labelWrites.isEmpty());
}

// Back discards the typed key: the editor is hidden, saved() is not emitted and no write is made.
void TestLabelEditPage::backStoresNothing()
{
    LabelEditPageEditor rig;
    rig.fromPanel(0, 5, "Garage");
    rig.open(0, 1, 5);
    QSignalSpy saved(&rig.editor, &LabelEditPage::saved);
    rig.type("m_btn2_1");
    rig.click("m_btnBack");
    QVERIFY(rig.editor.isHidden());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(rig.settings.label(0, 5), QString("Garage"));
    QVERIFY(rig.panel.labelWrites.isEmpty());
}

void TestLabelEditPage::outOfRangeChangesNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("warning");

    // The rows show the valid ranges: types 0 to 6, zones 1 to 128, partitions 1 to 8, outputs 1
    // to 32 and users up to 1000.
    QTest::newRow("type 7") << 7 << 1 << "LabelEditPage: label type 7 out of range, ignored";
    QTest::newRow("type -1") << -1 << 1 << "LabelEditPage: label type -1 out of range, ignored";
    QTest::newRow("zone 0") << 0 << 0 << "LabelEditPage: label 0 of type 0 out of range, ignored";
    QTest::newRow("zone 129") << 0 << 129 << "LabelEditPage: label 129 of type 0 out of range, ignored";
    QTest::newRow("partition 9") << 1 << 9 << "LabelEditPage: label 9 of type 1 out of range, ignored";
    QTest::newRow("output 33") << 2 << 33 << "LabelEditPage: label 33 of type 2 out of range, ignored";
    QTest::newRow("user 1001") << 6 << 1001 << "LabelEditPage: label 1001 of type 6 out of range, ignored";
}

void TestLabelEditPage::outOfRangeChangesNothing()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QString, warning);

    LabelEditPageEditor rig;
    rig.fromPanel(0, 4, "Porch");
    // A valid label is set first, so the test can check that the bad call keeps its type, index,
    // text and limit.
    rig.editor.setLabel(0, 1, 4);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    rig.editor.setLabel(type, 1, index);
    QCOMPARE(rig.editor.labelType(), 0);
    QCOMPARE(rig.editor.index(), 4);
    QCOMPARE(rig.field()->text(), QString("Porch"));
    QCOMPARE(rig.field()->maxLength(), 28);
}

void TestLabelEditPage::markupShowsAsText()
{
    LabelEditPageEditor rig;
    rig.fromPanel(0, 6, "<b>Hall</b>");
    rig.open(0, 1, 6);
    // Markup is neither rendered nor stripped: the field shows the stored text as it is.
    QCOMPARE(rig.field()->text(), QString("<b>Hall</b>"));
}

void TestLabelEditPage::everyButtonBeepsAndLeavesTheFocus()
{
    LabelEditPageEditor rig;
    rig.open(0, 1, 1);
    const QList<QAbstractButton*> buttons = rig.editor.findChildren<QAbstractButton*>();
    // More than 120 buttons across the editor, the keyboard and the character map.
    QVERIFY(buttons.size() > 50 + 60 + 10);
    for (QAbstractButton* button : buttons)
        QVERIFY2(button->focusPolicy() == Qt::NoFocus, qPrintable(button->objectName()));
    const int before = rig.manager.beeps;
    rig.type("m_btn2_1");
    rig.click("m_btnMode");
    rig.pick("m_btn2_1");
    // One beep for each of the three clicks: a keyboard key, the mode button and a map button.
    QCOMPARE(rig.manager.beeps, before + 3);
    QVERIFY(rig.field()->hasFocus());
}

void TestLabelEditPage::languageReachesBothPanels()
{
    LabelEditPageEditor rig;
    // The settings and the codec are both switched to "de" before updateLanguage() passes the
    // language on to the panels.
    rig.settings.setLanguage("de");
    rig.codec->setLanguage("de");
    rig.editor.updateLanguage();
    QCOMPARE(rig.editor.findChild<Keyboard*>()->language(), QString("de"));
    // The German display's own glyphs come with its codec.
    QVERIFY(rig.editor.findChild<CharMap*>()->characters().contains(QChar(0x00DC)));

    KeypadLook look;
    // A stored label with a non-ASCII letter, drawn into the picture of the German editor.
    rig.fromPanel(0, 1, "Haustür");
    rig.open(0, 1, 1);
    QVERIFY(keypadPicture(&rig.editor).save("LabelEditPage-de.png"));
}

KEYPAD_TEST_MAIN(TestLabelEditPage)
#include "tst_LabelEditPage.moc"
