#include "app/commands/GeneralCmd.h"
#include "app/framework/AlertPage.h"
#include "devices/LEDWorker.h"
#include "devices/ui/EULAView.h"
#include "devices/ui/FirmwareUpdatePage.h"
#include "kivo/Callback.h"
#include "platform/RootPath.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/KeypadOptsPage.h"
#include "screens/programming/KeypadProgPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "secpanel/Activity.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The built-in panel with an installer code of the test's own.
panelsim::PanelModel installerPanel()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.installerCode = QStringLiteral("5678");
    return model;
}

struct OptionsRoadKeypad : LiveMainPage
{
    explicit OptionsRoadKeypad(const panelsim::PanelModel& model = installerPanel())
        : LiveMainPage(model)
    {
        link.simulator.setSystemTestDuration(400);
    }

    OptionsPage* options() const { return main->findChild<OptionsPage*>(); }
    QString topName() const { return top() ? top()->objectName() : QString(); }
    // A side menu button of the main window.
    void tapSide(const char* name) const
    {
        QTest::mouseClick(main->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }
    // The button at window position id of the menu on screen.
    void tapItem(int id) const
    {
        QTest::mouseClick(top()->findChild<QButtonGroup*>()->button(id), Qt::LeftButton);
    }
    // OPTIONS, its installer item and the installer code: the installer
    // programming menu. The caller checks QTest::currentTestFailed().
    void enterInstallerProgramming() const
    {
        tapSide("m_btnOptions");
        QTRY_COMPARE(topName(), QStringLiteral("OptionsPage"));
        tapItem(OptionsPage::ItemInstaller);
        QTRY_COMPARE(topName(), code()->objectName());
        type(code(), "5678");
        QTRY_COMPARE(topName(), QStringLiteral("InstallerProgPage"));
    }
    // Answers the agreement the next update opens: read to its end, then OK.
    void acceptAgreementWhenShown() const
    {
        QTimer::singleShot(0, main.get(), [this] {
            auto* view = main->findChild<EULAView*>();
            QVERIFY(view);
            view->setPlainText(QStringLiteral("Terms."));
            QPushButton* ok = view->findChild<QPushButton*>("m_btnOK");
            QTRY_VERIFY(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    }
    void tapBack() const
    {
        QTest::mouseClick(top()->findChild<QWidget*>("m_title")->findChild<QAbstractButton*>(), Qt::LeftButton);
    }
    // The panel model is ready and the keypad has taken the enrolment
    // status, which sends it home, and the partition's status.
    bool ready()
    {
        QSignalSpy ready(panel.get(), &secpanel::Panel::ready);
        QSignalSpy enrolled(panel.get(), &secpanel::Panel::enrolled);
        return waitUntil([&] { return !ready.isEmpty() && !enrolled.isEmpty(); }, testWait(5000))
               && waitUntil([&] { return label("m_lblArmStatus") == QLatin1String("Ready to Arm"); }, testWait(5000));
    }
};

} // namespace

// The keypad against the simulated panel: OPTIONS opens user functions
// with the master code and installer programming with the installer code.
class TestOptionsRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void userFunctionsWithTheMasterCode();
    void modesEndedByThePanelsStatusAlone();
    void installerMenuWithTheInstallerCode();
    void accessCodesShowTheUserSelection();
    void reopenedSessionLeavesInstallerProgramming();
    void softwareUpdateFromTheCard();
};

void TestOptionsRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral(
        "kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestOptionsRoad::userFunctionsWithTheMasterCode()
{
    KeypadLook look;
    OptionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("user-functions"));
    road.step(QStringLiteral("options"));
    QVERIFY(keypad.link.ok);
    QVERIFY(keypad.ready());
    QVERIFY(road.started());

    keypad.tapSide("m_btnOptions");
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    road.grab();
    road.step(QStringLiteral("master-code"));

    // The panel wants the master's code (18): the code page asks for it.
    keypad.tapItem(OptionsPage::ItemUserFunctions);
    QTRY_COMPARE(keypad.topName(), keypad.code()->objectName());
    QVERIFY(keypad.main->userMode());
    road.grab();
    road.step(QStringLiteral("user-functions"));
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.topName(), QStringLiteral("UserFunctionsPage"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    road.grab();
    road.step(QStringLiteral("system-test"));

    // A system test from the menu: the panel's test notice starts and ends it.
    QSignalSpy test(keypad.panel.get(), &secpanel::Panel::systemTest);
    keypad.tapItem(UserFunctionsPage::ItemSystemTest);
    QTRY_COMPARE(test.count(), 1);
    QCOMPARE(test.first().first().toBool(), true);
    QTRY_VERIFY(keypad.main->modes()->testRunning());
    road.grab();
    road.step(QStringLiteral("back-at-options"));
    QTRY_COMPARE(test.count(), 2);
    QCOMPARE(test.last().first().toBool(), false);
    QTRY_VERIFY(!keypad.main->modes()->testRunning());
    QVERIFY(!keypad.traffic("0916").isEmpty());
    road.step(QStringLiteral("late-to-open"));

    // Late to Open from the menu: the panel switches the keypad's partition's
    // on (1) and reports it so when the keypad reads the switches back.
    QTRY_COMPARE(keypad.topName(), QStringLiteral("UserFunctionsPage"));
    // Six items a screen: the item is on the second.
    auto* menu = qobject_cast<UserFunctionsPage*>(keypad.top());
    const auto tapLateToOpen = [&] {
        menu->onEnter();
        menu->pageDown();
        keypad.tapItem(UserFunctionsPage::ItemLateToOpen % 6);
    };
    tapLateToOpen();
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Late to Open Enabled"), testWait(5000));
    const int partition = keypad.main->curPartition()->number();
    QVERIFY(keypad.link.simulator.model().partition(partition)->lateToOpen);
    road.grab();
    secpanel::UserFunctions* functions = keypad.main->curPartition()->userFunctions();
    int read = -100;
    bool enabled = false;
    QVERIFY(kivo::Callback::request(keypad.main.get(), [&](int result, bool on) { read = result, enabled = on; },
                                    [functions](QObject* receiver, const char* slot) {
                                        return functions->getLateToOpen(receiver, slot);
                                    }));
    QTRY_COMPARE(read, 0);
    QVERIFY(enabled);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    tapLateToOpen();
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Late to Open Disabled"), testWait(5000));
    QVERIFY(!keypad.link.simulator.model().partition(partition)->lateToOpen);
    road.step(QStringLiteral("back-at-options-again"));

    // BACK leaves the panel's user functions and the mode.
    QTRY_COMPARE(keypad.topName(), QStringLiteral("UserFunctionsPage"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_COMPARE(keypad.main->curPartition()->userFunctions()->state, int(secpanel::Activity::Idle));
    QVERIFY(!keypad.main->userMode());
    QVERIFY(!keypad.traffic("0701").isEmpty());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();
}

// A panel may end a mode without a lead-out: the status that no longer
// reports the partition busy ends it at the keypad too.
void TestOptionsRoad::modesEndedByThePanelsStatusAlone()
{
    KeypadLook look;
    OptionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("ended-by-status"));
    road.step(QStringLiteral("user-functions"));
    QVERIFY(keypad.link.ok);
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    keypad.tapSide("m_btnOptions");
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    keypad.tapItem(OptionsPage::ItemUserFunctions);
    QTRY_COMPARE(keypad.topName(), keypad.code()->objectName());
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.topName(), QStringLiteral("UserFunctionsPage"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    secpanel::Activity* functions = keypad.main->curPartition()->userFunctions();
    QTRY_VERIFY(keypad.main->curPartition()->status().busy);
    road.grab();
    road.step(QStringLiteral("busy-cleared"));

    const int leadOuts = keypad.traffic("0702").size();
    QVERIFY(keypad.link.simulator.endMode(keypad.main->curPartition()->number(), false));
    QTRY_COMPARE(functions->state, int(secpanel::Activity::Idle));
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QVERIFY(!keypad.main->userMode());
    QCOMPARE(keypad.traffic("0702").size(), leadOuts);
    // The keypad sends no exit for a mode the panel has ended.
    QVERIFY(keypad.traffic("0701").isEmpty());
    road.grab();
    road.step(QStringLiteral("installer"));

    keypad.enterInstallerProgramming();
    if (QTest::currentTestFailed())
        return;
    secpanel::Activity* installer = keypad.panel->m_installerFunctions;
    QTRY_COMPARE(installer->state, int(secpanel::Activity::Entered));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    road.grab();
    road.step(QStringLiteral("installer-busy-cleared"));
    // Installer programming is the first partition's: its status alone
    // ends it at the keypad too, and no exit goes to the panel.
    const secpanel::Partition* first = keypad.panel->m_partitions.value(0);
    QVERIFY(first);
    QTRY_VERIFY(first->status().busy);
    QVERIFY(keypad.link.simulator.endMode(1, false));
    QTRY_VERIFY(!first->status().busy);
    QTRY_COMPARE(installer->state, int(secpanel::Activity::Idle));
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(!keypad.main->installerMode());
    QVERIFY(keypad.traffic("K>P 0701").isEmpty());
    road.grab();
}

void TestOptionsRoad::installerMenuWithTheInstallerCode()
{
    KeypadLook look;
    OptionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("installer-menu"));
    road.step(QStringLiteral("installer-wrong-code"));
    QVERIFY(keypad.link.ok);
    QVERIFY(keypad.ready());
    QVERIFY(road.started());

    keypad.tapSide("m_btnOptions");
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));

    // The master's code is not the installer's.
    keypad.tapItem(OptionsPage::ItemInstaller);
    QTRY_COMPARE(keypad.topName(), keypad.code()->objectName());
    QVERIFY(keypad.main->installerMode());
    keypad.type(keypad.code(), "1234");
    // Refused (17): the code page asks again.
    QTRY_COMPARE(keypad.traffic("0704").size(), 2);
    // Typed once the refusal has come back, as the person reads it.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Invalid Code"), testWait(5000));
    QTRY_COMPARE(keypad.topName(), keypad.code()->objectName());
    QTRY_VERIFY(keypad.code()->isVisible());
    road.grab();
    road.step(QStringLiteral("installer-menu"));
    keypad.type(keypad.code(), "5678");
    QTRY_COMPARE(keypad.topName(), QStringLiteral("InstallerProgPage"));
    QVERIFY(keypad.main->installerMode());
    // The refusal's popup closes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(keypad.alert().isEmpty(), testWait(5000));
    road.grab();
    road.step(QStringLiteral("labels"));
    // The code never reaches the traffic lines.
    for (const QString& line : keypad.link.traffic)
        QVERIFY2(!line.contains("5678") && !line.contains("56 78"), qPrintable(line));

    keypad.tapItem(2);   // Label Programming
    QTRY_COMPARE(keypad.topName(), QStringLiteral("LabelsPage"));
    road.grab();
    road.step(QStringLiteral("keypad-programming"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("InstallerProgPage"));

    keypad.tapItem(1);   // Keypad Programming
    QTRY_COMPARE(keypad.topName(), QStringLiteral("KeypadProgPage"));
    road.grab();
    road.step(QStringLiteral("keypad-options"));
    keypad.tapItem(3);   // Options
    QTRY_COMPARE(keypad.topName(), QStringLiteral("KeypadOptsPage"));
    road.grab();

    // BACK leaves installer programming on the panel, and the menus.
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("KeypadProgPage"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("InstallerProgPage"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QVERIFY(!keypad.main->installerMode());
    QTRY_COMPARE(keypad.link.simulator.model().partition(1)->mode, -1);
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
}

void TestOptionsRoad::accessCodesShowTheUserSelection()
{
    KeypadLook look;
    OptionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("access-codes"));
    road.step(QStringLiteral("select-user"));
    QVERIFY(keypad.link.ok);
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    keypad.options()->setSelectPageDelay(50);

    keypad.tapSide("m_btnOptions");
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    keypad.tapItem(OptionsPage::ItemAccessCodes);
    QTRY_COMPARE(keypad.topName(), keypad.code()->objectName());
    keypad.type(keypad.code(), "1234");
    // The panel's lead-in of access-code programming brings the selection.
    QTRY_COMPARE(keypad.topName(), QStringLiteral("SelectUserPageClass"));
    QVERIFY(keypad.main->userMode());
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    road.grab();
}

// The session opens again while installer programming is on screen (as a
// transport reset makes it): the panel's enrolment status sends the keypad
// home, leaving installer programming on the panel on the way.
void TestOptionsRoad::reopenedSessionLeavesInstallerProgramming()
{
    KeypadLook look;
    OptionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("reopened-session"));
    road.step(QStringLiteral("installer-menu"));
    QVERIFY(keypad.link.ok);
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    keypad.enterInstallerProgramming();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(keypad.main->installerMode());
    road.grab();

    road.step(QStringLiteral("home"));
    QSignalSpy enrolled(keypad.panel.get(), &secpanel::Panel::enrolled);
    keypad.link.app->connectionSet->connectSession();
    QVERIFY(enrolled.wait(5000 * LiveMainPage::slowness()));
    // Home within moments, not after the guard of a wait that could not
    // read the panel's answer.
    QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), 5000 * LiveMainPage::slowness());
    QVERIFY(!keypad.main->installerMode());
    QTRY_COMPARE(keypad.link.simulator.model().partition(1)->mode, -1);
    road.grab();
}

void TestOptionsRoad::softwareUpdateFromTheCard()
{
    SigningKey key;
    QVERIFY2(key.isValid(), qPrintable(key.error()));
    KeypadLook look;
    // On mains power: no AC trouble.
    panelsim::PanelModel model = installerPanel();
    model.troubles.clear();
    OptionsRoadKeypad keypad(model);
    Road road(keypad, QStringLiteral("software-update"));
    const QString card = RootPath::map(QStringLiteral("/media/card"));
    QVERIFY(QDir().mkpath(RootPath::map(QStringLiteral("/tmp"))));
    QVERIFY(FileBytes::write(card + "/gannet_update",
                             "#!/bin/sh\nif [ \"$1\" = version ]; then echo '20240131 1.34.00'; exit 0; fi\n"
                             "echo ran > started\n",
                             true));
    QVERIFY2(key.sign(card + "/gannet_update", card + "/gannet_update.sig"), qPrintable(key.error()));
    auto* update = keypad.main->findChild<FirmwareUpdatePage*>();
    QVERIFY(update);
    update->setPackageFinder([&key] { return UpdatePackage::find(key.modulus()); });
    const auto shownVersion = [update] { return update->findChild<QLabel*>("m_lblSD")->text(); };

    road.step(QStringLiteral("package-found"));
    QVERIFY(keypad.link.ok);
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    keypad.enterInstallerProgramming();
    if (QTest::currentTestFailed())
        return;
    keypad.tapItem(1);
    QTRY_COMPARE(keypad.topName(), QStringLiteral("KeypadProgPage"));
    keypad.tapItem(2);
    QTRY_COMPARE(keypad.topName(), QStringLiteral("FirmwareUpdatePageClass"));
    QTRY_COMPARE(shownVersion(), QStringLiteral("1.34.00"));
    QPushButton* button = update->findChild<QPushButton*>("m_btnUpdate");
    QVERIFY(button->isVisible());
    road.grab();
    road.step(QStringLiteral("started"));

    // Update, the agreement read to its end and accepted: the package runs.
    QSignalSpy updated(update, &FirmwareUpdatePage::firmwareUpdated);
    keypad.acceptAgreementWhenShown();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(updated.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Updating firmware.  DO NOT remove power during this process.  "
                                                "Unit will reboot when complete"), testWait(5000));
    QVERIFY(LEDWorker::instance()->isOverridden());
    QTRY_COMPARE_WITH_TIMEOUT(FileBytes::read(card + "/started"), QByteArray("ran\n"), testWait(10000));
    road.grab();
    road.step(QStringLiteral("bad-signature"));

    // Shown again with a package that no longer matches its signature.
    for (AlertPage* popup : keypad.main->findChildren<AlertPage*>())
        popup->hide();
    QVERIFY(FileBytes::write(card + "/gannet_update", "#!/bin/sh\necho 9.99.99\n", true));
    keypad.main->back();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("KeypadProgPage"));
    keypad.tapItem(2);
    QTRY_COMPARE(keypad.topName(), QStringLiteral("FirmwareUpdatePageClass"));
    QTRY_COMPARE(shownVersion(), QStringLiteral("None Found"));
    QVERIFY(!button->isVisible());
    road.grab();
    road.step(QStringLiteral("card-pulled"));

    // A good package again, and the card pulled once it is shown: the
    // update fails and says so, the LEDs go back to the panel's.
    LEDWorker::instance()->restoreLEDPattern();
    QVERIFY(FileBytes::write(card + "/gannet_update", "#!/bin/sh\necho 1.35.00\n", true));
    QVERIFY2(key.sign(card + "/gannet_update", card + "/gannet_update.sig"), qPrintable(key.error()));
    keypad.main->back();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("KeypadProgPage"));
    keypad.tapItem(2);
    QTRY_COMPARE(shownVersion(), QStringLiteral("1.35.00"));
    QVERIFY(QDir(card).removeRecursively());
    keypad.acceptAgreementWhenShown();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(updated.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Failed to Update firmware."), testWait(5000));
    QVERIFY(!LEDWorker::instance()->isOverridden());
    road.grab();
}

KEYPAD_TEST_MAIN(TestOptionsRoad)
#include "tst_OptionsRoad.moc"
