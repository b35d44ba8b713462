/*
 * Tests the installer programming menu and its keypad programming submenu, entered the way the
 * options menu opens it. The rig builds an OptionsPage, takes the installer menu it owns, turns
 * installer mode on and shows both pages, so the page history ends "OptionsPage",
 * "InstallerProgPage". Each test clicks menu items or the title bar's back button and checks the
 * history top, the navigation and photo-select requests, the commands sent to the panel and the
 * model's installer state. Panel answers are scripted with answerWhenMade, and cleanup fails
 * whatever command is still pending so none reaches the next test.
 */
#include "app/commands/GeneralCmd.h"
#include "app/framework/TitleBar.h"
#include "devices/ui/FirmwareUpdatePage.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/KeypadProgPage.h"
#include "screens/programming/LabelData.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/SelectFuncPage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/programming/MenusRig.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The installer menu as the options menu builds it, entered.
struct InstallerProgPageRig : MenusRig
{
    InstallerProgPageRig()
        : options(new OptionsPage(&manager, nullptr))
        , page(options->installerProgPage())
    {
        // Installer mode is switched on before any page is shown, so the tests that leave the menu
        // can check that it is switched off again.
        manager.setInstallerMode(true);
        manager.showPage(options);
        // Options is shown first so that going back from the installer menu lands on
        // "OptionsPage".
        manager.showPage(page);
    }

    void click(Page* menu, int item) { QTest::mouseClick(button(menu, item), Qt::LeftButton); }
    void back(Page* menu)
    {
        // The back button is taken as the first button inside the title bar named "m_title".
        QTest::mouseClick(menu->findChild<TitleBar*>("m_title")->findChild<QAbstractButton*>(), Qt::LeftButton);
    }
    ModelRequests& requests() { return manager.requests(); }
    // The name of the page most recently pushed onto the history.
    QString top() const { return manager.historyNames().last(); }

    OptionsPage* options;
    InstallerProgPage* page;
};

} // namespace

class TestInstallerProgPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void menusAndTheirItems();
    void keypadModeHidesTheBackButton();
    void labelProgrammingOpensAtTheTop();
    void keypadProgrammingItems_data();
    void keypadProgrammingItems();
    void backAlwaysLeaves_data();
    void backAlwaysLeaves();
    void leadOut_data();
    void leadOut();
    void startingAnUpdateStoresTheDefaultHomeFunction();
    void destroyedAfterThePageStackDropsTheUpdatePage();
};

void TestInstallerProgPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Commands made in these tests get a default timeout, so one that never gets an answer still
    // ends instead of staying pending.
    GeneralCmd::setDefaultTimeout(5000);
}

void TestInstallerProgPage::cleanup()
{
    // Any command still waiting is failed, and pages queued with deleteLater() are deleted now, so
    // nothing from one test carries over into the next.
    GeneralCmd::failAllPending();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestInstallerProgPage::menusAndTheirItems()
{
    InstallerProgPageRig rig;
    QCOMPARE(rig.page->objectName(), QStringLiteral("InstallerProgPage"));
    QCOMPARE(rig.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("INSTALLER PROGRAMMING"));
    QStringList texts;
    for (int id = 0; id < 3; ++id)
        texts << InstallerProgPageRig::button(rig.page, id)->text();
    QCOMPARE(texts, (QStringList{"Keypad Mode", "Keypad Programming", "Label Programming"}));

    KeypadProgPage* keypad = rig.page->keypadProgPage();
    QCOMPARE(keypad->objectName(), QStringLiteral("KeypadProgPage"));
    QCOMPARE(keypad->findChild<TitleBar*>("m_title")->title(), QStringLiteral("KEYPAD PROGRAMMING"));
    texts.clear();
    for (int id = 0; id < 4; ++id)
        texts << InstallerProgPageRig::button(keypad, id)->text();
    QCOMPARE(texts, (QStringList{"Background Image", "Home Functions", "Firmware Upgrade", "Options"}));
}

void TestInstallerProgPage::keypadModeHidesTheBackButton()
{
    InstallerProgPageRig rig;
    QSignalSpy back(&rig.manager, &PageManager::vkShowBackButton);
    rig.click(rig.page, 0);
    // Item 0 asks for the virtual keypad navigation exactly once.
    QCOMPARE(rig.manager.navs, QList<int>{PageManager::NavVirtualKeypad});
    QCOMPARE(back.count(), 1);
    // The one signal carries false: the virtual keypad is opened without a back button.
    QCOMPARE(back.first().first().toBool(), false);
}

void TestInstallerProgPage::labelProgrammingOpensAtTheTop()
{
    InstallerProgPageRig rig;
    LabelsPage* labels = rig.page->labelsPage();
    // Left somewhere down the tree the last time.
    labels->showNode(labels->root()->children().first());
    rig.click(rig.page, 2);
    QCOMPARE(rig.top(), QStringLiteral("LabelsPage"));
    QCOMPARE(labels->currentNode(), labels->root());
}

void TestInstallerProgPage::keypadProgrammingItems_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QList<int>>("photoSelects");

    // Only the background item stays on the keypad menu; it asks for a photo selection once, with
    // argument 1, instead of pushing a page.
    QTest::newRow("background") << 0 << "KeypadProgPage" << QList<int>{1};
    QTest::newRow("home functions") << 1 << "SelectFuncPage" << QList<int>();
    QTest::newRow("firmware upgrade") << 2 << "FirmwareUpdatePageClass" << QList<int>();
    QTest::newRow("options") << 3 << "KeypadOptsPage" << QList<int>();
}

void TestInstallerProgPage::keypadProgrammingItems()
{
    QFETCH(int, item);
    QFETCH(QString, top);
    QFETCH(QList<int>, photoSelects);

    InstallerProgPageRig rig;
    rig.click(rig.page, 1);
    QCOMPARE(rig.top(), QStringLiteral("KeypadProgPage"));
    rig.click(rig.page->keypadProgPage(), item);
    QCOMPARE(rig.top(), top);
    QCOMPARE(rig.manager.photoSelects, photoSelects);
}

void TestInstallerProgPage::backAlwaysLeaves_data()
{
    QTest::addColumn<int>("answer");

    QTest::newRow("panel ends installer programming") << 0;
    // A non-zero answer from the panel: leaving still happens, as with 0.
    QTest::newRow("panel refuses") << 24;
}

void TestInstallerProgPage::backAlwaysLeaves()
{
    QFETCH(int, answer);

    InstallerProgPageRig rig;
    rig.manager.model.installer.state = secpanel::Activity::Entered;
    rig.manager.answerWhenMade("installer.exit", answer);
    rig.back(rig.page);
    // QTRY_COMPARE waits because the scripted answer and the page change come through the event
    // loop.
    QTRY_COMPARE(rig.top(), QStringLiteral("OptionsPage"));
    QVERIFY(rig.manager.lastIndexOf("installer.exit") >= 0);
    QVERIFY(!rig.manager.installerMode());
}

void TestInstallerProgPage::leadOut_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("vk");
    QTest::addColumn<bool>("ends");

    // Of the four rows, only lead-out mode 0 with the virtual keypad on ends the installer
    // activity.
    QTest::newRow("installer, virtual keypad") << 0 << true << true;
    QTest::newRow("installer") << 0 << false << false;
    QTest::newRow("user functions, virtual keypad") << 2 << true << false;
    QTest::newRow("user functions") << 2 << false << false;
}

void TestInstallerProgPage::leadOut()
{
    QFETCH(int, mode);
    QFETCH(bool, vk);
    QFETCH(bool, ends);

    InstallerProgPageRig rig;
    rig.manager.model.installer.state = secpanel::Activity::Entered;
    Page vkPage(&rig.manager, nullptr, true);
    vkPage.setObjectName("VirtualKeypadClass");
    rig.manager.showPage(&vkPage);
    rig.manager.modes()->setVkMode(vk);
    rig.manager.answerWhenMade("installer.exit", 0);
    const int clearsBefore = rig.manager.partition().leadOutClears;
    // Only the installer menu's handling: the options menu is not set up.
    emit rig.manager.curPartition()->leadOutChanged(mode);
    // Waits until every command the lead-out started has been answered or failed before checking
    // the outcome.
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // The panel has already left the mode: the activity ends without an
    // exit to the panel.
    QCOMPARE(rig.manager.model.installer.state == secpanel::Activity::Idle, ends);
    QCOMPARE(rig.manager.lastIndexOf("installer.exit"), -1);
    // The partition's lead-out is cleared once, and only in the row where the activity ends.
    QCOMPARE(rig.manager.partition().leadOutClears - clearsBefore, ends ? 1 : 0);
    // No page is popped here.
    QCOMPARE(rig.top(), QStringLiteral("VirtualKeypadClass"));
}

void TestInstallerProgPage::startingAnUpdateStoresTheDefaultHomeFunction()
{
    InstallerProgPageRig rig;
    // The stored list starts as a single entry 28.
    rig.settings.setLocalNavButtons({28});
    emit rig.page->keypadProgPage()->firmwareUpdatePage()->firmwareUpdated();
    // The firmwareUpdated signal replaces the whole stored list with the single entry 27.
    QCOMPARE(rig.settings.localNavButtons(), QVector<int>{27});
}

void TestInstallerProgPage::destroyedAfterThePageStackDropsTheUpdatePage()
{
    // The page stack owns the update page too and may delete it first.
    InstallerProgPageRig rig;
    // A QPointer drops to null when its object is deleted, so the test can tell whether the update
    // page still exists.
    QPointer<FirmwareUpdatePage> update = rig.page->keypadProgPage()->firmwareUpdatePage();
    QVERIFY(update);
    // The update page's parent widget is the page stack, so the stack can delete it before the
    // keypad menu goes.
    QCOMPARE(update->parentWidget(), rig.manager.stack);
    delete update.data();
    // Deleting the keypad menu after its update page is already gone must not crash.
    delete rig.page->keypadProgPage();

    // With the update page still there the menu deletes it.
    InstallerProgPageRig second;
    update = second.page->keypadProgPage()->firmwareUpdatePage();
    delete second.page->keypadProgPage();
    // Here the keypad menu deletes the update page itself, so the pointer is now null.
    QVERIFY(!update);
}

KEYPAD_TEST_MAIN(TestInstallerProgPage)
#include "tst_InstallerProgPage.moc"
