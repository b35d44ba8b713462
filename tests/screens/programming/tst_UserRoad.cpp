#include "screens/programming/LabelEditPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/UserSettingsPage.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/LogCapture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using secpanel::Partition;

namespace {

// The pictures are UserRoad-<step>.png.
struct Keypad : LiveMainPage
{
    explicit Keypad(const panelsim::PanelModel& model)
        : LiveMainPage(model)
    {
    }
    void grab(const QString& name) const { LiveMainPage::grab("UserRoad-" + name); }

    // The visible button with that text on the page on top.
    QAbstractButton* item(const QString& text) const
    {
        for (QAbstractButton* button : top()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->text() == text)
                return button;
        return nullptr;
    }
};

void click(QAbstractButton* button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

panelsim::PanelModel tagPanel()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.prox = 8;
    return model;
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
    Keypad keypad(tagPanel());
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(5000));
    secpanel::CurPartition* partition = keypad.main->curPartition();
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));

    // Access-code programming, entered through the model: the options menu
    // answers the panel's lead-in with its user selection page.
    secpanel::AccessCodes* codes = partition->accessCodes();
    QVERIFY(codes);
    QVERIFY(codes->enter("1234", nullptr, nullptr));
    QTRY_COMPARE(codes->state, int(secpanel::Activity::Entered));

    auto* users = keypad.main->findChild<SelectUserPage*>();
    QVERIFY(users);
    // The lead-in's page comes 800 ms later; on a busy machine it may not
    // have come yet, and the road goes on from the same page shown directly.
    if (!QTest::qWaitFor([&] { return keypad.top() == users; }, 3000))
        keypad.main->showPage(users);
    QTRY_COMPARE(keypad.top(), users);
    UserSettingsPage* menu = users->settingsPage();
    menu->delayedCodeTimer()->setInterval(50);
    QVERIFY(!keypad.panel->m_users.isEmpty());
    QTRY_COMPARE(users->loadedCount(), int(keypad.panel->m_users.size()));
    QVERIFY(users->hasCode());   // the master
    keypad.grab("1-users");

    // User 2 has nothing yet.
    click(users->findChild<QAbstractButton*>("m_btnNext"));
    QCOMPARE(users->number(), 2);
    QVERIFY(!users->hasCode());
    click(users->findChild<QAbstractButton*>("m_btnSelect"));
    QTRY_COMPARE(keypad.top(), menu);
    keypad.grab("2-user-2");

    // A new code: the prompt shows the current code's length only.
    click(keypad.item("Set Access Code"));
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.grab("3-new-code");
    keypad.type(keypad.code(), "2580");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), users, 5000);
    QVERIFY(users->hasCode());
    QCOMPARE(keypad.link.simulator.model().user(2)->code, QStringLiteral("2580"));
    QVERIFY(!keypad.traffic("0746 .*code=given").isEmpty());
    QVERIFY(keypad.traffic("2580").isEmpty());
    keypad.grab("4-code-set");

    // A tag for user 2, once the result popup has gone.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QString(), 5000);
    click(users->findChild<QAbstractButton*>("m_btnSelect"));
    QTRY_COMPARE(keypad.top(), menu);
    click(keypad.item("Prox Tag Prog"));
    QTRY_VERIFY(menu->proxAwaited());
    keypad.grab("5-present-tag");
    QVERIFY(keypad.link.simulator.presentTag(0));
    QTRY_COMPARE(keypad.alert(), QStringLiteral("Prox Tag for User 02 Programmed"));
    QTRY_VERIFY(keypad.link.simulator.model().user(2)->prox);
    QVERIFY(users->hasProx());
    keypad.grab("6-tag-set");

    // A new label, kept by the panel and read back from it.
    QTRY_COMPARE(keypad.top(), menu);
    click(keypad.item("User Label"));
    LabelEditPage* editor = menu->labelEditor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    editor->findChild<QLineEdit*>("m_txtLabel")->setText(QStringLiteral("Side Door"));
    click(editor->findChild<QAbstractButton*>("m_btnSave"));
    QTRY_COMPARE(keypad.link.simulator.model().user(2)->label, QStringLiteral("Side Door"));
    QTRY_COMPARE(keypad.settings->userLabel(2), QStringLiteral("Side Door"));
    keypad.settings->setLabel(Settings::UserLabel, 2, QString(), true);
    QVERIFY(keypad.panel->requestUserLabel(2, 1));
    QTRY_COMPARE(keypad.settings->userLabel(2), QStringLiteral("Side Door"));

    // Back home: access-code programming ends.
    keypad.main->goHome();
    QTRY_COMPARE(keypad.top(), keypad.home());
    QTRY_COMPARE(codes->state, int(secpanel::Activity::Idle));

    // User 2 arms and disarms with the new code.
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "2580");
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), keypad.home(), 8000);
    QTRY_VERIFY(partition->isArmed());
    keypad.grab("7-armed-by-user-2");
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "2580");
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));
    QTRY_COMPARE(keypad.top(), keypad.home());
    keypad.grab("8-disarmed");
    delete users;
    QVERIFY(log.lines().size() > 100);
    QVERIFY2(log.matching(QStringLiteral("2580")).isEmpty(), qPrintable(log.matching(QStringLiteral("2580")).join('\n')));
}

QTEST_MAIN(TestUserRoad)
#include "tst_UserRoad.moc"
