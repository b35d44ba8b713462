/*
 * Tests the label programming page on a rig: the tree of label groups and their label numbers, how
 * buttons show labels, paging and Back through the tree, the editor window a leaf opens, saving
 * through the settings to the fake panel, and how a language change or leaving the page rebuilds
 * or drops the editor. Each test builds a fresh Labels rig, which shows the page at its root, then
 * drives it by clicking the page's button group by id and reading the visible texts back with
 * shown(). fromPanel takes a label type, an index and a text, as if the panel had sent that label.
 */
#include "screens/programming/CharMap.h"
#include "screens/programming/Keyboard.h"
#include "screens/programming/LabelData.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/LabelsPage.h"
#include "tests/screens/programming/LabelRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct Labels : LabelRig
{
    // The manager is shown before the page and the page before its root node, so the buttons are
    // visible when a test first reads or clicks them.
    Labels()
    {
        // Shown once the page is built, as the main page shows its pages.
        manager.show();
        manager.showPage(&page);
        page.showNode(page.root());
    }

    // The buttons' texts on the screen, by button id.
    QStringList shown() const
    {
        // Ids run from 0 to the group's size; a missing or hidden button is skipped, so only the
        // buttons on the current screen are listed.
        auto* group = page.findChild<QButtonGroup*>();
        QStringList texts;
        for (int id = 0; id < group->buttons().size(); ++id) {
            QAbstractButton* button = group->button(id);
            if (button && button->isVisible())
                texts << button->text();
        }
        return texts;
    }
    // Ids are positions on the current screen, not in the tree: after paging down, id 0 is zone 7.
    void click(int id) const { QTest::mouseClick(page.findChild<QButtonGroup*>()->button(id), Qt::LeftButton); }
    QString title() const { return child<QLabel>(&page, "m_lblTitle")->text(); }

    // Built after the rig's base, so the manager it is given already exists.
    LabelsPage page{&manager, nullptr};
};

} // namespace

class TestLabelsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theTree();
    void rootShowsSixGroupsAndLabels();
    void zonesArePagedAndBackReturnsToTheRoot();
    void anOutputOpensTheEditorWithItsNumbers();
    void ampersandShowsOnce();
    void saveShowsTheLabelTheSettingsHold();
    void backInTheEditorChangesNothing();
    void backAtTheRootLeavesThePage();
    void languageChangeRebuildsTheTreeAndTheEditor();
    void leavingTheHistoryDropsTheEditor();
};

void TestLabelsPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestLabelsPage::theTree()
{
    Labels rig;
    const LabelData* root = rig.page.root();
    QCOMPARE(root->title(), QString("Labels"));
    QCOMPARE(root->children().size(), 6);
    const LabelData* partitions = root->children().at(0);
    const LabelData* zones = root->children().at(1);
    const LabelData* outputs = root->children().at(2);
    QCOMPARE(partitions->children().size(), 8);
    QCOMPARE(zones->children().size(), 128);
    QCOMPARE(outputs->children().size(), 8);

    // Formats a node as "name labelId/labelType/index"; group nodes carry -1 for all three.
    auto ids = [](const LabelData* node) {
        return QString("%1 %2/%3/%4").arg(node->name()).arg(node->labelId()).arg(node->labelType()).arg(node->index());
    };
    QCOMPARE(ids(partitions), QString("Partitions -1/-1/-1"));
    QCOMPARE(ids(root->children().at(3)), QString("Fire Zone 65/3/0"));
    QCOMPARE(ids(root->children().at(4)), QString("Alarm While Armed 67/4/0"));
    QCOMPARE(ids(root->children().at(5)), QString("Failed to Arm 66/5/0"));
    QCOMPARE(ids(partitions->children().at(7)), QString("Partition 8 108/1/8"));
    QCOMPARE(ids(zones->children().at(0)), QString("Zone 1 1/0/1"));
    QCOMPARE(ids(zones->children().at(127)), QString("Zone 128 1/0/128"));
    QCOMPARE(ids(outputs->children().at(1)), QString("Partition 2 -1/-1/-1"));
    // Each partition under Outputs has four outputs, with index (partition-1)*4+n: Partition 2's
    // Output 3 is 4+3=7 and Partition 8's Output 4 is 28+4=32.
    for (const LabelData* group : outputs->children())
        QCOMPARE(group->children().size(), 4);
    QCOMPARE(ids(outputs->children().at(1)->children().at(2)), QString("Output 3 202/2/7"));
    QCOMPARE(ids(outputs->children().at(7)->children().at(3)), QString("Output 4 208/2/32"));
    QCOMPARE(outputs->children().at(1)->parentNode(), outputs);
}

void TestLabelsPage::rootShowsSixGroupsAndLabels()
{
    Labels rig;
    // Set before showNode, so the root's Fire Zone button shows it.
    rig.fromPanel(3, 0, "FIRE");
    rig.page.showNode(rig.page.root());
    QCOMPARE(rig.shown(), QStringList({"Partitions\n", "Zones\n", "Outputs\n", "Fire Zone\nFIRE",
                                       "Alarm While Armed\n", "Failed to Arm\n"}));
    QCOMPARE(rig.title(), QString("Labels"));

    // A label changed since the tree was built shows as it is now.
    rig.fromPanel(1, 2, "Garage");
    // On the button's one line the padding of the label's first display
    // line is one blank; the editor shows the lines.
    rig.fromPanel(1, 3, "Main   House");
    rig.click(0);
    QCOMPARE(rig.shown().at(1), QString("Partition 2\nGarage"));
    QCOMPARE(rig.shown().at(2), QString("Partition 3\nMain House"));
    rig.click(2);
    // The editor opens as its own window, so the test waits until it is active before reading the
    // field.
    QVERIFY(QTest::qWaitForWindowActive(rig.page.editor()));
    QCOMPARE(rig.page.editor()->findChild<QLineEdit*>("m_txtLabel")->text(), QString("Main   House"));
    rig.page.editor()->hide();
    QCOMPARE(rig.title(), QString("Partitions"));
    KeypadLook look;
    rig.page.showNode(rig.page.root());
    // The picture is taken at the root after the editor is hidden, with KeypadLook in force.
    QVERIFY(keypadPicture(&rig.page).save("LabelsPage-root.png"));
}

void TestLabelsPage::zonesArePagedAndBackReturnsToTheRoot()
{
    Labels rig;
    rig.fromPanel(0, 1, "Front Door");
    rig.click(1);
    QCOMPARE(rig.title(), QString("Zones"));
    // Six to a screen with the arrows.
    QCOMPARE(rig.shown(), QStringList({"Zone 1\nFront Door", "Zone 2\n", "Zone 3\n", "Zone 4\n", "Zone 5\n",
                                       "Zone 6\n"}));
    // The down arrow moves the six-button screen on by six zones.
    QTest::mouseClick(LabelRig::child(&rig.page, "m_btnDown"), Qt::LeftButton);
    QCOMPARE(rig.shown().first(), QString("Zone 7\n"));
    rig.click(0);   // zone 7
    QCOMPARE(rig.page.editor()->index(), 7);
    rig.page.editor()->hide();

    // Back from the zones returns straight to the root, whichever screen of zones was showing.
    QTest::mouseClick(LabelRig::child(&rig.page, "m_btnBack"), Qt::LeftButton);
    QCOMPARE(rig.page.currentNode(), rig.page.root());
    QCOMPARE(rig.shown().first(), QString("Partitions\n"));
}

void TestLabelsPage::anOutputOpensTheEditorWithItsNumbers()
{
    Labels rig;
    // No editor exists until a leaf is first opened.
    QVERIFY(!rig.page.editor());
    rig.click(2);   // Outputs
    QCOMPARE(rig.shown().size(), 8);
    rig.click(1);   // Partition 2
    QCOMPARE(rig.title(), QString("Partition 2"));
    rig.click(2);   // Output 3
    LabelEditPage* editor = rig.page.editor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isWindow());
    // Partition 2's Output 3: type 2, index 7 as in theTree, label id 202.
    QCOMPARE(editor->labelType(), 2);
    QCOMPARE(editor->index(), 7);
    QCOMPARE(editor->labelId(), 202);
}

void TestLabelsPage::ampersandShowsOnce()
{
    Labels rig;
    rig.fromPanel(0, 2, "Front & Back");
    rig.click(1);
    // A single "&" on a button would mark a shortcut key, so the button text doubles it to show
    // one.
    QCOMPARE(rig.shown().at(1), QString("Zone 2\nFront && Back"));
}

void TestLabelsPage::saveShowsTheLabelTheSettingsHold()
{
    Labels rig;
    rig.fromPanel(0, 3, "Hall");
    rig.click(1);
    rig.click(2);   // zone 3
    // The same editor object is reused each time a leaf opens, so these pointers stay valid below.
    LabelEditPage* editor = rig.page.editor();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto* keyboard = editor->findChild<Keyboard*>();
    // The label opens selected, so one key replaces "Hall" with "a".
    QTest::mouseClick(LabelRig::child(keyboard, "m_btn3_1"), Qt::LeftButton);   // a
    QTest::mouseClick(LabelRig::child(editor, "m_btnSave"), Qt::LeftButton);
    QCOMPARE(rig.shown().at(2), QString("Zone 3\na"));
    // One write for zone 3: label id 1, index 3, the text "a".
    QCOMPARE(rig.panel.labelWrites, (QVector<FakePanel::LabelWrite>{{1, 3, "a", 56}}));

    // Unchanged: nothing sent, the button written again.
    rig.click(2);
    // Saving an unchanged label sends no second write, yet the button is set again.
    QTest::mouseClick(LabelRig::child(editor, "m_btnSave"), Qt::LeftButton);
    QCOMPARE(rig.panel.labelWrites.size(), 1);
    QCOMPARE(rig.shown().at(2), QString("Zone 3\na"));

    // Installer programming has ended: the panel model sends nothing and
    // the button keeps the label the panel has.
    rig.panel.queueLabelWrites = false;
    rig.click(2);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTest::mouseClick(LabelRig::child(keyboard, "m_btn2_1"), Qt::LeftButton);   // q
    // Declared before the save that logs the warning; the test fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "Settings: label 1/3 not sent to the panel, the old text kept");
    QTest::mouseClick(LabelRig::child(editor, "m_btnSave"), Qt::LeftButton);
    QCOMPARE(rig.shown().at(2), QString("Zone 3\na"));
    // The tree node keeps the old title too, so a later rebuild of the screen shows "a".
    QCOMPARE(rig.page.root()->children().at(1)->children().at(2)->title(), QString("Zone 3\na"));
}

void TestLabelsPage::backInTheEditorChangesNothing()
{
    Labels rig;
    rig.fromPanel(0, 3, "Hall");
    rig.click(1);
    rig.click(2);
    LabelEditPage* editor = rig.page.editor();
    QTest::mouseClick(LabelRig::child(editor->findChild<Keyboard*>(), "m_btn2_1"), Qt::LeftButton);
    // The typed "q" is thrown away: neither the button nor the settings change.
    QTest::mouseClick(LabelRig::child(editor, "m_btnBack"), Qt::LeftButton);
    QVERIFY(editor->isHidden());
    QCOMPARE(rig.shown().at(2), QString("Zone 3\nHall"));
    QCOMPARE(rig.settings.label(0, 3), QString("Hall"));
}

void TestLabelsPage::backAtTheRootLeavesThePage()
{
    Labels rig;
    LogCapture log(QStringLiteral("screens.debug=true"));
    // back is emitted only when Back is pressed at the root.
    QSignalSpy back(&rig.page, &ButtonPage::back);
    rig.click(0);
    // The first Back only moves up from Partitions to the root, logged as "move up"; the second
    // leaves the page, logged as "done".
    QTest::mouseClick(LabelRig::child(&rig.page, "m_btnBack"), Qt::LeftButton);
    QCOMPARE(back.count(), 0);
    QTest::mouseClick(LabelRig::child(&rig.page, "m_btnBack"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QCOMPARE(log.matching("Labels ").join('|'), QString("Labels move up|Labels done"));
}

void TestLabelsPage::languageChangeRebuildsTheTreeAndTheEditor()
{
    Labels rig;
    rig.click(1);
    rig.click(0);   // zone 1: the editor exists
    LabelEditPage* editor = rig.page.editor();
    QCOMPARE(editor->findChild<Keyboard*>()->language(), QString("en"));
    const LabelData* oldRoot = rig.page.root();
    Q_UNUSED(oldRoot)

    rig.settings.setLanguage("de");
    rig.codec->setLanguage("de");
    static_cast<Page*>(&rig.page)->retranslate();

    // A retranslate rebuilds the tree and returns to the new root, six groups with their titles.
    QCOMPARE(rig.page.currentNode(), rig.page.root());
    QCOMPARE(rig.shown().size(), 6);
    QCOMPARE(rig.title(), QString("Labels"));
    // The editor built before the change is kept and rebuilt too: its keyboard takes the new
    // language and its character map offers U+00DC.
    QCOMPARE(editor->findChild<Keyboard*>()->language(), QString("de"));
    QVERIFY(editor->findChild<CharMap*>()->characters().contains(QChar(0x00DC)));
}

void TestLabelsPage::leavingTheHistoryDropsTheEditor()
{
    Labels rig;
    rig.click(1);
    rig.click(0);
    QPointer<LabelEditPage> editor = rig.page.editor();
    QVERIFY(editor);
    // Going home and then onExit delete the editor; the QPointer sees it go.
    rig.manager.goHome();
    rig.page.onExit();
    QVERIFY(!editor);
    QVERIFY(!rig.page.editor());
    // Made again when needed.
    rig.page.showNode(rig.page.root());
    rig.click(1);
    rig.click(0);
    QVERIFY(rig.page.editor());
}

KEYPAD_TEST_MAIN(TestLabelsPage)
#include "tst_LabelsPage.moc"
