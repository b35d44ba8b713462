/*
 * Tests the options page of the keypad: which items it shows and enables, how it enters access
 * codes, installer programming and user functions, how the panel's lead-in and lead-out of a mode
 * move its pages, and its partition status, partition key, keypad mode and chime items. Each test
 * builds an OptionsPageRig, a MenusRig whose page manager shows the options page first and records
 * every request the page sends. A test clicks an item or calls a page method, then answers the
 * recorded request: code 0 lets the entry go through and code 24 makes it fail. It then checks the
 * history's top page, the mode flags and the ops sent. cleanup fails every command still pending
 * and runs deferred deletes, so no command or page carries over into the next test.
 */
#include "app/commands/GeneralCmd.h"
#include "app/framework/TitleBar.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/programming/MenusRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Stands in for the code entry a mode took its code from: leaving the
// history clears the user-mode flag, as the code page's own cleanup does.
struct SpentCodePage : Page
{
    explicit SpentCodePage(PageManager* manager)
        : Page(manager, nullptr, true)
    {
        setObjectName(QStringLiteral("CodePageClass"));
    }
    void onExit() override
    {
        // Counted so a test can prove that the page left the history exactly once.
        ++exits;
        // Clearing the flag here means the user-functions row of
        // successfulEntryLeavesTheCodeEntryQuietly only passes if the flag is set again after this
        // page leaves, since that test still expects it set.
        m_manager->setUserMode(false);
    }
    int exits = 0;
};

struct OptionsPageRig : MenusRig
{
    // Shows the options page first, so the history is never empty and top() always has a last name
    // to read.
    OptionsPageRig()
        : page(new OptionsPage(&manager, nullptr))
        , other(&manager.requests())
    {
        page->setup();
        // A 20 ms select delay keeps the lead-in tests short: leadIn checks this interval and
        // waits 40 ms, twice the delay, before it claims the select page never came.
        page->setSelectPageDelay(20);
        manager.showPage(page);
    }

    void click(int item) { QTest::mouseClick(button(page, item), Qt::LeftButton); }
    ModelRequests& requests() { return manager.requests(); }
    // The name of the page on top of the manager's history.
    QString top() const { return manager.historyNames().last(); }
    // Looked up by object name, so it returns null if the page's timer is renamed.
    QTimer* selectTimer() const { return page->findChild<QTimer*>("m_selectTimer"); }
    // Enters user functions from origin, the panel accepting.
    void enterUserFunctions(OptionsPage::FUNCTIONS_SRC origin)
    {
        // Called directly rather than by a click, so origins other than the menu can be given.
        page->requestForUserFunctions(origin);
        QTRY_VERIFY(manager.lastIndexOf("userFunctions.enter") >= 0);
        // Index 0 is the single recorded request, and code 0 lets the panel accept it.
        QVERIFY(requests().answer(0));
        // Waits until the command has finished, so the page's reaction to the answer has already
        // run when the caller checks.
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    }

    OptionsPage* page;
    // Registered on the same request recorder as the manager, so a switch to it leaves the page's
    // requests in one list.
    FakePartition other;   // a second partition to switch to
};

} // namespace

class TestOptionsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void itemsAndTitle();
    void enabling_data();
    void enabling();
    void modeFlagSetBeforeCommandAndClearedOnFailure_data();
    void modeFlagSetBeforeCommandAndClearedOnFailure();
    void failedInstallerEntryClearsOnlyTheInstallerFlag();
    void installerEntryShowsTheInstallerMenu();
    void successfulEntryLeavesTheCodeEntryQuietly_data();
    void successfulEntryLeavesTheCodeEntryQuietly();
    void userFunctionOrigins_data();
    void userFunctionOrigins();
    void leadIn_data();
    void leadIn();
    void leadOut_data();
    void leadOut();
    void modeEndsFollowTheCurrentPartition();
    void partitionStatusChainInOrder();
    void partitionKey_data();
    void partitionKey();
    void keypadModeShowsTheVirtualKeypadWithBack();
    void chimeButtonFollowsTheChime();
};

void TestOptionsPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    GeneralCmd::setDefaultTimeout(5000);
}

void TestOptionsPage::cleanup()
{
    // Fails any command a test left waiting, so its late answer cannot touch the next test's rig.
    GeneralCmd::failAllPending();
    // Deletes the objects that were queued with deleteLater before the next rig is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestOptionsPage::itemsAndTitle()
{
    OptionsPageRig rig;
    QCOMPARE(rig.page->objectName(), QStringLiteral("OptionsPage"));
    QCOMPARE(rig.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("OPTIONS"));
    QStringList texts;
    // Items are addressed by ids 0 to 5, which are also their order on the page.
    for (int id = 0; id < 6; ++id)
        texts << OptionsPageRig::button(rig.page, id)->text();
    QCOMPARE(texts, (QStringList{"Access Codes", "Installer Menu", "User Functions", "Chime Disabled",
                                 "Partition Status", "Keypad Mode"}));
    // Showing the page sets a 30-second return to the home page.
    QCOMPARE(rig.manager.homeTimeouts.last(), 30000);
}

void TestOptionsPage::enabling_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("globalHome");
    QTest::addColumn<int>("option84");
    QTest::addColumn<QList<bool>>("enabled");

    // Columns follow the item order: access codes, installer, user functions, chime, partition
    // status, keypad mode. Option 84 at 0 disables partition status only, global disables the
    // chime, global together with the global home flag disables the first four items, and keypad
    // mode stays enabled in every row.
    const bool y = true;
    const bool n = false;
    QTest::newRow("keypad") << n << n << 1 << QList<bool>{y, y, y, y, y, y};
    QTest::newRow("keypad, global home flag") << n << y << 1 << QList<bool>{y, y, y, y, y, y};
    QTest::newRow("keypad, option 84 off") << n << n << 0 << QList<bool>{y, y, y, y, n, y};
    QTest::newRow("global") << y << n << 1 << QList<bool>{y, y, y, n, y, y};
    QTest::newRow("global, global home") << y << y << 1 << QList<bool>{n, n, n, n, y, y};
    QTest::newRow("global, global home, option 84 off") << y << y << 0 << QList<bool>{n, n, n, n, n, y};
}

void TestOptionsPage::enabling()
{
    QFETCH(bool, global);
    QFETCH(bool, globalHome);
    QFETCH(int, option84);
    QFETCH(QList<bool>, enabled);

    OptionsPageRig rig;
    // The page is left and shown again after the settings change, because its enabling is read
    // when the page is shown.
    rig.manager.back();
    rig.manager.model.global = global;
    rig.manager.modes()->setOnHomePageGlobal(globalHome);
    rig.settings.keypadAssignedPartition = option84;
    rig.manager.showPage(rig.page);
    QList<bool> shown;
    for (int id = 0; id < 6; ++id)
        shown << OptionsPageRig::button(rig.page, id)->isEnabled();
    QCOMPARE(shown, enabled);
}

void TestOptionsPage::modeFlagSetBeforeCommandAndClearedOnFailure_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("installer");

    QTest::newRow("access codes") << 0 << "accessCodes.enter" << false;
    QTest::newRow("installer") << 1 << "installer.enter" << true;
    QTest::newRow("user functions") << 2 << "userFunctions.enter" << false;
}

void TestOptionsPage::modeFlagSetBeforeCommandAndClearedOnFailure()
{
    QFETCH(int, item);
    QFETCH(QString, op);
    QFETCH(bool, installer);

    OptionsPageRig rig;
    bool flagAtRequest = false;
    PageModes* modes = rig.manager.modes();
    QObject::connect(modes, &PageModes::changed, modes, [&] {});
    rig.click(item);
    QTRY_VERIFY(rig.manager.lastIndexOf(op) >= 0);
    // The flag is read as soon as the request is recorded, which proves it was set before the
    // command went out.
    flagAtRequest = installer ? modes->installerMode() : modes->userMode();
    QVERIFY(flagAtRequest);
    // Entering one mode leaves the other mode's flag untouched.
    QCOMPARE(installer ? modes->userMode() : modes->installerMode(), false);

    // Code 24 makes the entry fail: both flags must be clear again, and the page stays on top.
    QVERIFY(rig.requests().answer(24));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(!modes->installerMode());
    QVERIFY(!modes->userMode());
    QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));
}

void TestOptionsPage::failedInstallerEntryClearsOnlyTheInstallerFlag()
{
    OptionsPageRig rig;
    // User mode is set beforehand, so the test can show that the failure clears only the installer
    // flag.
    rig.manager.setUserMode(true);
    rig.click(OptionsPage::ItemInstaller);
    QTRY_VERIFY(rig.manager.lastIndexOf("installer.enter") >= 0);
    QVERIFY(rig.manager.installerMode());
    QVERIFY(rig.requests().answer(24));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(!rig.manager.installerMode());
    QVERIFY(rig.manager.userMode());
}

void TestOptionsPage::installerEntryShowsTheInstallerMenu()
{
    OptionsPageRig rig;
    rig.click(OptionsPage::ItemInstaller);
    QTRY_VERIFY(rig.manager.lastIndexOf("installer.enter") >= 0);
    QVERIFY(rig.requests().answer(0));
    QTRY_COMPARE(rig.top(), QStringLiteral("InstallerProgPage"));
    QVERIFY(rig.manager.installerMode());
    // The code entry is stopped once, and only because the entry succeeded.
    QCOMPARE(rig.manager.codePageStops, 1);
    // No tag swipe takes the installer code's place.
    QCOMPARE(rig.requests().requests.at(rig.manager.lastIndexOf("installer.enter")).args, QVariantList{QString()});
}

void TestOptionsPage::successfulEntryLeavesTheCodeEntryQuietly_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("top");

    QTest::newRow("installer") << int(OptionsPage::ItemInstaller) << "installer.enter" << "InstallerProgPage";
    QTest::newRow("user functions") << int(OptionsPage::ItemUserFunctions) << "userFunctions.enter"
                                    << "UserFunctionsPage";
}

// The code entry is spent once the panel has taken its code: it leaves the
// history with no cancel for the panel, and the mode's flag stays set.
void TestOptionsPage::successfulEntryLeavesTheCodeEntryQuietly()
{
    QFETCH(int, item);
    QFETCH(QString, op);
    QFETCH(QString, top);

    OptionsPageRig rig;
    SpentCodePage code(&rig.manager);
    QSignalSpy forced(rig.page, &OptionsPage::forceExitCodepage);
    rig.click(item);
    QTRY_VERIFY(rig.manager.lastIndexOf(op) >= 0);
    // The code page asked for the code, and the panel took it.
    rig.manager.showPage(&code);
    // Answers the entry's own request, found by its index, since other requests may have been
    // recorded before it.
    QVERIFY(rig.requests().answer(0, {}, rig.manager.lastIndexOf(op)));
    QTRY_VERIFY(!rig.manager.isInHistory(&code));
    QTRY_COMPARE(rig.top(), top);
    QCOMPARE(code.exits, 1);
    QCOMPARE(forced.count(), 0);
    // A spent code entry must not send a cancel for the mode it has just entered.
    QVERIFY(!rig.requests().ops().contains(QStringLiteral("cancel.enter")));
    const bool installer = op.startsWith(QLatin1String("installer"));
    QCOMPARE(rig.manager.installerMode(), installer);
    QCOMPARE(rig.manager.userMode(), !installer);
}

void TestOptionsPage::userFunctionOrigins_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("nextOp");

    // Origins 1 and 2 keep the options page on top and send a follow-up op; origins 0, 3 and the
    // out-of-range value 7 open the user functions page, with 7 also logging that it is out of
    // range.
    QTest::newRow("menu") << 0 << "UserFunctionsPage" << QString();
    QTest::newRow("system test key") << 1 << "OptionsPage" << "partitionMode";
    QTest::newRow("date and time key") << 2 << "OptionsPage" << "getDateTime";
    QTest::newRow("partition key") << 3 << "UserFunctionsPage" << QString();
    QTest::newRow("out of range") << 7 << "UserFunctionsPage" << QString();
}

void TestOptionsPage::userFunctionOrigins()
{
    QFETCH(int, origin);
    QFETCH(QString, top);
    QFETCH(QString, nextOp);

    OptionsPageRig rig;
    LogCapture log(QStringLiteral("screens.debug=true"));
    rig.enterUserFunctions(OptionsPage::FUNCTIONS_SRC(origin));
    QTRY_COMPARE(rig.manager.codePageStops, 1);
    QCOMPARE(rig.manager.historyNames().contains("UserFunctionsPage"), top == "UserFunctionsPage");
    QCOMPARE(rig.manager.userMode(), true);
    const QString last = rig.requests().ops().last();
    QCOMPARE(last, nextOp.isEmpty() ? QStringLiteral("userFunctions.enter") : nextOp);
    // Only the row for origin 7 reaches this check.
    if (origin > 3)
        QVERIFY(!log.matching("origin 7 out of range").isEmpty());
}

void TestOptionsPage::leadIn_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("vk");
    QTest::addColumn<bool>("shows");
    // Access-code programming ends before the user selection is due.
    QTest::addColumn<bool>("endedBefore");

    // Only mode 1 without the virtual keypad starts the select timer: for example mode 1 with the
    // virtual keypad, mode 0 or mode 12 leave the page alone.
    for (int mode : {0, 1, 2, 3, 12})
        for (bool vk : {false, true})
            QTest::addRow("mode %d%s", mode, vk ? ", virtual keypad" : "") << mode << vk << (mode == 1 && !vk) << false;
    QTest::newRow("mode 1, ended before the user selection") << 1 << false << true << true;
}

void TestOptionsPage::leadIn()
{
    QFETCH(int, mode);
    QFETCH(bool, vk);
    QFETCH(bool, shows);
    QFETCH(bool, endedBefore);

    OptionsPageRig rig;
    rig.manager.modes()->setVkMode(vk);
    // The panel leads in a mode it has entered.
    secpanel::Activity* codes = rig.manager.curPartition()->accessCodes();
    // Mode 1 is access-code programming, so its activity is marked entered as the panel's entry
    // would leave it.
    if (mode == 1)
        codes->setState(secpanel::Activity::Entered);
    emit rig.manager.curPartition()->leadInChanged(mode);
    // A lead-in that opens the select page also stops the code entry once; the other modes do
    // neither.
    QCOMPARE(rig.selectTimer()->isActive(), shows);
    QCOMPARE(rig.manager.codePageStops, shows ? 1 : 0);
    if (endedBefore) {
        // A cancel the panel took with no user's step open.
        codes->setState(secpanel::Activity::Idle);
        QTRY_VERIFY(!rig.selectTimer()->isActive());
        QTest::qWait(40);
        QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));
    } else if (shows) {
        QCOMPARE(rig.selectTimer()->interval(), 20);
        QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));
        // The select page comes only after the 20 ms delay, never straight away.
        QTRY_COMPARE(rig.top(), QStringLiteral("SelectUserPageClass"));
        QVERIFY(!rig.selectTimer()->isActive());
    } else {
        QTest::qWait(40);
        QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));
    }
}

void TestOptionsPage::leadOut_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("vk");
    QTest::addColumn<bool>("pops");

    for (int mode : {0, 1, 2, 3, 4})
        for (bool vk : {false, true})
            QTest::addRow("mode %d%s", mode, vk ? ", virtual keypad" : "")
                << mode << vk << ((mode <= 2 && !vk) || (mode == 0 && vk));
}

void TestOptionsPage::leadOut()
{
    QFETCH(int, mode);
    QFETCH(bool, vk);
    QFETCH(bool, pops);

    OptionsPageRig rig;
    Page deeper(&rig.manager, nullptr, true);
    deeper.setObjectName("Deeper");
    rig.manager.showPage(&deeper);
    rig.manager.modes()->setVkMode(vk);
    // Indexed by mode number: 0 is installer programming, 1 access codes, 2 user functions.
    secpanel::Activity* activities[] = {&rig.manager.model.installer, &rig.manager.partition().codes,
                                        &rig.manager.partition().functions};
    for (secpanel::Activity* activity : activities)
        activity->setState(secpanel::Activity::Entered);
    emit rig.manager.curPartition()->leadOutChanged(mode);
    QCOMPARE(rig.top(), pops ? QStringLiteral("OptionsPage") : QStringLiteral("Deeper"));
    // The panel ended the mode: its activity is idle, and nothing went out.
    for (int n = 0; n < 3; ++n)
        QCOMPARE(activities[n]->state, pops && n == mode ? int(secpanel::Activity::Idle) : int(secpanel::Activity::Entered));
    // (The installer menu ends installer programming itself for the lead-out
    // from the virtual keypad; the activity's end brings the menu back.)
    QCOMPARE(rig.requests().ops(), QStringList());
    // The installer menu clears it too for the installer's lead-out from the
    // virtual keypad.
    QCOMPARE(rig.manager.partition().leadOutClears, mode == 0 && vk ? 2 : 1);
}

void TestOptionsPage::modeEndsFollowTheCurrentPartition()
{
    OptionsPageRig rig;
    Page deeper(&rig.manager, nullptr, true);
    deeper.setObjectName("Deeper");
    rig.manager.showPage(&deeper);

    // The panel switches to another partition: its user functions' and
    // access codes' ends return to the menu, the first partition's no longer.
    emit rig.manager.model.currentPartitionChanged(&rig.other);
    // The rig's current partition follows the panel's switch to the second partition.
    QCOMPARE(rig.manager.curPartition()->actual(), &rig.other);
    emit rig.manager.partition().functions.exited();
    emit rig.manager.partition().codes.exited();
    // Ends from the partition that is no longer current are ignored, so Deeper stays on top.
    QCOMPARE(rig.top(), QStringLiteral("Deeper"));
    emit rig.other.functions.exited();
    QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));

    rig.manager.showPage(&deeper);
    emit rig.other.codes.exited();
    QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));

    // The installer's activity belongs to the panel.
    rig.manager.showPage(&deeper);
    // The installer's end pops back to the options page whatever partition is current.
    emit rig.manager.model.installer.exited();
    QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));
}

void TestOptionsPage::partitionStatusChainInOrder()
{
    OptionsPageRig rig;
    // With option 84 at 1 the partition status item is enabled, as the enabling table shows.
    rig.settings.keypadAssignedPartition = 1;
    rig.manager.back();
    rig.manager.showPage(rig.page);
    QSignalSpy exits(rig.page, &OptionsPage::forceExitCodepage);

    rig.click(OptionsPage::ItemPartitionStatus);
    QTRY_COMPARE(rig.requests().ops(), QStringList{"unlockPartSelect.enter"});
    QVERIFY(rig.requests().answer(0));
    // Each step of the chain is requested only after the panel answers the one before it.
    QTRY_COMPARE(rig.requests().ops(), (QStringList{"unlockPartSelect.enter", "unlockGlobal.enter"}));
    // The code entry is kept until the last step, so a refusal midway could still return to it.
    QCOMPARE(exits.count(), 0);
    QVERIFY(rig.requests().answer(0));
    QTRY_COMPARE(rig.requests().ops(), (QStringList{"unlockPartSelect.enter", "unlockGlobal.enter", "partStatus"}));
    QTRY_COMPARE(rig.top(), QStringLiteral("PartStatusPage"));
    QCOMPARE(exits.count(), 1);
}

void TestOptionsPage::partitionKey_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("selects");

    QTest::newRow("partition 1") << 0 << true;
    QTest::newRow("partition 2") << 1 << true;
    QTest::newRow("beyond the panel's partitions") << 5 << false;
}

void TestOptionsPage::partitionKey()
{
    QFETCH(int, index);
    QFETCH(bool, selects);

    OptionsPageRig rig;
    LogCapture log(QStringLiteral("screens.debug=true"));
    // Two partitions, so index 5 is beyond them: the log shows the partition as 6 of 2, that is
    // the index plus one out of the count.
    rig.manager.model.m_partitions = {&rig.manager.partition(), &rig.other};
    QSignalSpy selected(rig.page, &OptionsPage::selectPartitionFuncKey);
    QSignalSpy exits(rig.page, &OptionsPage::forceExitCodepage);
    rig.page->requestForPartitionStatus(OptionsPage::FromPartitionKey, index);
    // Checked right away, not waited for: the status request goes out synchronously.
    QCOMPARE(rig.requests().ops(), QStringList{"partStatus"});
    QTRY_COMPARE(exits.count(), 1);
    if (selects) {
        QTRY_COMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), index);
        QCOMPARE(rig.top(), QStringLiteral("OptionsPage"));
    } else {
        QTRY_COMPARE(rig.top(), QStringLiteral("PartStatusPage"));
        QCOMPARE(selected.count(), 0);
        QVERIFY(!log.matching("partition 6 of 2").isEmpty());
    }
}

void TestOptionsPage::keypadModeShowsTheVirtualKeypadWithBack()
{
    OptionsPageRig rig;
    QSignalSpy back(&rig.manager, &PageManager::vkShowBackButton);
    rig.click(OptionsPage::ItemKeypadMode);
    QCOMPARE(rig.manager.navs, QList<int>{PageManager::NavVirtualKeypad});
    QCOMPARE(back.count(), 1);
    // The signal's argument asks for the back button to be shown.
    QCOMPARE(back.first().first().toBool(), true);
}

void TestOptionsPage::chimeButtonFollowsTheChime()
{
    OptionsPageRig rig;
    QSignalSpy changed(rig.page, &OptionsPage::chimChanged);
    rig.page->updateChimeButton(true);
    QCOMPARE(OptionsPageRig::button(rig.page, OptionsPage::ItemChime)->text(), QStringLiteral("Chime Enabled"));
    rig.page->updateChimeButton(false);
    QCOMPARE(OptionsPageRig::button(rig.page, OptionsPage::ItemChime)->text(), QStringLiteral("Chime Disabled"));
    QCOMPARE(changed.count(), 2);
    // A status that repeats the chime leaves a code entry alone.
    rig.page->updateChimeButton(false);
    // A repeated value emits nothing, so a repeated status cannot disturb a code entry.
    QCOMPARE(changed.count(), 2);

    rig.click(OptionsPage::ItemChime);
    // A click only asks the panel to change the chime; the button's text follows the status the
    // panel sends back.
    QCOMPARE(rig.requests().ops(), QStringList{"doorChime"});
}

KEYPAD_TEST_MAIN(TestOptionsPage)
#include "tst_OptionsPage.moc"
