#include "screens/programming/LabelEditPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/UserSettingsPage.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using secpanel::Partition;

namespace {

// The built-in panel with prox tags, as the panel file Road-change-a-code.ini.
struct UserRoadKeypad : LiveMainPage
{
    UserRoadKeypad()
        : LiveMainPage(Road::panelFile(QStringLiteral("change-a-code"), {{QStringLiteral("panel/prox"), 8}}))
    {
    }
};

void userRoadClick(QAbstractButton* button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

QString userRoadTitle(const QWidget* page)
{
    return page->findChild<QWidget*>("m_title")->property("title").toString();
}

} // namespace

// The keypad against the simulated panel: a master user gives user 2 an
// access code, then arms and disarms with it; gives user 2 a tag; renames
// user 2 and reads the label back from the panel.
class TestUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void codeTagAndLabelForUserTwo();
};

void TestUserRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral(
        "kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestUserRoad::codeTagAndLabelForUserTwo()
{
    // Every line, debug included: the new code never reaches one.
    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    UserRoadKeypad keypad;
    Road road(keypad, QStringLiteral("change-a-code"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));

    // OPTIONS, Access Codes with the master's code: the options menu answers
    // the panel's lead-in with its user selection page.
    road.step(QStringLiteral("options"));
    keypad.main->findChild<OptionsPage*>()->setSelectPageDelay(50);
    userRoadClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"));
    QTRY_VERIFY(road.button(QStringLiteral("Access Codes")));
    road.grab();
    road.step(QStringLiteral("master-code"));
    QVERIFY(road.tap(QStringLiteral("Access Codes")));
    QVERIFY(road.reach(keypad.code()));
    road.grab();
    keypad.type(keypad.code(), "1234");

    road.step(QStringLiteral("users"));
    auto* users = keypad.main->findChild<SelectUserPage*>();
    QVERIFY(users);
    QVERIFY(road.reach(users));
    secpanel::AccessCodes* codes = partition->accessCodes();
    QVERIFY(codes);
    QCOMPARE(codes->state, int(secpanel::Activity::Entered));
    QVERIFY(!keypad.traffic(" Enter Mode seq=\\d+ partition=\\d+ mode=1 code=given").isEmpty());
    UserSettingsPage* menu = users->settingsPage();
    menu->delayedCodeTimer()->setInterval(50);
    QVERIFY(!keypad.panel->m_users.isEmpty());
    QTRY_COMPARE(users->loadedCount(), int(keypad.panel->m_users.size()));
    QVERIFY(users->hasCode());   // the master
    // The panel's label of user 1, sent when the session came to stand.
    QCOMPARE(users->findChild<QLabel*>("m_lbl")->text(), QStringLiteral("Master"));
    road.grab();

    // User 2 has nothing yet.
    road.step(QStringLiteral("user-2"));
    userRoadClick(users->findChild<QAbstractButton*>("m_btnNext"));
    QCOMPARE(users->number(), 2);
    QVERIFY(!users->hasCode());
    QCOMPARE(users->findChild<QLabel*>("m_lbl")->text(), QString());
    userRoadClick(users->findChild<QAbstractButton*>("m_btnSelect"));
    QTRY_COMPARE(keypad.top(), menu);
    // Without a label the title names the user by number.
    QCOMPARE(userRoadTitle(menu), QStringLiteral("2 Settings"));
    road.grab();

    // A new code: the prompt shows the current code's length only.
    road.step(QStringLiteral("new-code"));
    QVERIFY(road.tap(QStringLiteral("Set Access Code")));
    QVERIFY(road.reach(keypad.code()));
    road.grab();
    road.step(QStringLiteral("code-set"));
    keypad.type(keypad.code(), "2580");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), users, testWait(5000));
    QVERIFY(users->hasCode());
    QCOMPARE(keypad.link.simulator.model().user(2)->code, QStringLiteral("2580"));
    QVERIFY(!keypad.traffic("0746 .*code=given").isEmpty());
    QVERIFY(keypad.traffic("2580").isEmpty());
    road.grab();

    // A tag for user 2, once the result popup has gone.
    road.step(QStringLiteral("present-tag"));
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QString(), testWait(5000));
    userRoadClick(users->findChild<QAbstractButton*>("m_btnSelect"));
    QTRY_COMPARE(keypad.top(), menu);
    QVERIFY(road.tap(QStringLiteral("Prox Tag Prog")));
    QTRY_VERIFY(menu->proxAwaited());
    road.grab();
    road.step(QStringLiteral("tag-set"));
    QVERIFY(keypad.link.simulator.presentTag(0));
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Prox Tag for User 02 Programmed"), testWait(5000));
    QTRY_VERIFY(keypad.link.simulator.model().user(2)->prox);
    QVERIFY(users->hasProx());
    road.grab();

    // A new label, kept by the panel and read back from it.
    road.step(QStringLiteral("label"));
    QTRY_COMPARE(keypad.top(), menu);
    QVERIFY(road.tap(QStringLiteral("User Label")));
    LabelEditPage* editor = menu->labelEditor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    editor->findChild<QLineEdit*>("m_txtLabel")->setText(QStringLiteral("Side Door"));
    userRoadClick(editor->findChild<QAbstractButton*>("m_btnSave"));
    QTRY_COMPARE(keypad.link.simulator.model().user(2)->label, QStringLiteral("Side Door"));
    QTRY_COMPARE(keypad.settings->userLabel(2), QStringLiteral("Side Door"));
    QTRY_COMPARE(userRoadTitle(menu), QStringLiteral("Side Door Settings"));
    QCOMPARE(users->findChild<QLabel*>("m_lbl")->text(), QStringLiteral("Side Door"));
    keypad.settings->setLabel(Settings::UserLabel, 2, QString(), true);
    QVERIFY(keypad.panel->requestUserLabel(2, 1));
    QTRY_COMPARE(keypad.settings->userLabel(2), QStringLiteral("Side Door"));

    // Back home: access-code programming ends.
    keypad.main->goHome();
    QTRY_COMPARE(keypad.top(), keypad.home());
    QTRY_COMPARE(codes->state, int(secpanel::Activity::Idle));

    // User 2 arms and disarms with the new code.
    road.step(QStringLiteral("armed-by-user-2"));
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "2580");
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), keypad.home(), testWait(8000));
    QTRY_VERIFY(partition->isArmed());
    QTRY_VERIFY(keypad.link.simulator.model().partition(partition->number())->isArmed());
    road.grab();
    road.step(QStringLiteral("disarmed"));
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "2580");
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));
    QTRY_COMPARE(keypad.top(), keypad.home());
    QVERIFY(!keypad.link.simulator.model().partition(partition->number())->isArmed());
    QCOMPARE(keypad.traffic(" Arm seq=\\d+ .*code=given").size(), 1);
    road.grab();
    delete users;
    QVERIFY(log.lines().size() > 100);
    QVERIFY2(log.matching(QStringLiteral("2580")).isEmpty(), qPrintable(log.matching(QStringLiteral("2580")).join('\n')));
}

KEYPAD_TEST_MAIN(TestUserRoad)
#include "tst_UserRoad.moc"
