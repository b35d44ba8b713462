/*
 * Walks a live keypad main page, linked to a panel simulator, through the user-functions screens:
 * the date, auto-arm times, phone numbers, the event log, a remote reset and a firmware-update
 * authorisation. Each test builds a KeypadLook, a UserFunctionsRoadKeypad and a Road, waits for
 * the panel's ready signal, then names each screen with road.step and captures it with road.grab.
 * Actions are real button clicks or commands run to completion. Outcomes are checked on both
 * sides: the widgets' texts, and the simulator's model or traffic lines. The fixture captures
 * every clock value the keypad tries to set, so a test can clear that list before an action and
 * count what the action set.
 */
#include "app/commands/AutoArmTimeGetCmd.h"
#include "app/commands/ReadTimeCmd.h"
#include "devices/LEDWorker.h"
#include "kivo/Callback.h"
#include "platform/SystemClock.h"
#include "screens/programming/AutoArmTimePage.h"
#include "screens/programming/DateTimeEdit.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/EventBufferPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/programming/RemoteResetPage.h"
#include "screens/programming/SmsProgPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"
#include "tests/support/EventWait.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Fixture over the live main page that adds the clock capture and the helpers the four tests
// share; each test function builds its own and tears it down at its end.
struct UserFunctionsRoadKeypad : LiveMainPage
{
    UserFunctionsRoadKeypad()
    {
        // Every clock set the keypad makes lands in clock instead of going to the default setter;
        // returning true reports the set as done, so no failure path runs.
        SystemClock::setSetter([this](qint64 seconds) {
            clock << seconds;
            return true;
        });
    }
    // The setter is global and its lambda holds this, so it is emptied before the fixture dies;
    // otherwise a later set would write into a destroyed list.
    ~UserFunctionsRoadKeypad() { SystemClock::setSetter({}); }

    // The simulator's state, which the tests read to see what the panel received: the clock
    // offset, auto-arm bytes and the remote-reset code.
    panelsim::PanelModel& panelModel() { return link.simulator.model(); }
    secpanel::UserFunctions* functions() const { return main->curPartition()->userFunctions(); }

    // The panel's user-functions mode, entered with the master's code (the
    // options menu's part).
    bool enterUserFunctions()
    {
        // -100 marks "no reply yet". Any reply ends the wait, a failure code included. Only 0 with
        // the activity in the Entered state counts as success.
        int result = -100;
        kivo::Callback::request(main.get(), [&result](int rsp) { result = rsp; },
                                [this](QObject* receiver, const char* slot) {
                                    // The same code setTheDate types on the code page.
                                    return functions()->enter(QStringLiteral("1234"), receiver, slot);
                                });
        return waitUntil([&] { return result != -100; }, testWait(5000)) && result == 0
               && functions()->state == secpanel::Activity::Entered;
    }
    // Runs a command to its end; whether it succeeded.
    bool run(GeneralCmd* command)
    {
        // The spy is attached before execute, so a completion emitted inside execute itself is
        // still caught.
        QSignalSpy done(command, &GeneralCmd::complete);
        command->execute();
        const bool ended = waitUntil([&] { return !done.isEmpty(); }, testWait(5000));
        // first().first() is the first complete emission's first argument, its success flag; a
        // command that never completes counts as failed.
        const bool ok = ended && done.first().first().toBool();
        // Deleted through the event loop rather than at once, so the command is not destroyed from
        // inside the wait that its own signal ended.
        command->deleteLater();
        return ok;
    }
    // The message popups on screen close, as a tap closes them.
    void dismissPopups() const
    {
        // Only hides each popup; the popups stay children of the main page.
        for (AlertPage* popup : main->findChildren<AlertPage*>())
            popup->hide();
    }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    template <typename T = QPushButton>
    static T* child(QObject* parent, const char* name)
    {
        // Searches by object name anywhere below parent and returns null when no child has that
        // name.
        return parent->findChild<T*>(QLatin1String(name));
    }

    // Tests clear it before an action, so its size then counts the sets that action caused.
    QList<qint64> clock;   // what the keypad set its clock to
};

} // namespace

// QtTest runs each private slot below as a test, in declaration order, after initTestCase.
class TestUserFunctionsRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void setTheDate();
    void userFunctions();
    void remoteReset();
    void authorizeFirmwareUpdate();
};

// QtTest runs this once before the first test.
void TestUserFunctionsRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // QVector<QTime> is the argument of AutoArmTimeGetCmd::autoArmTimes and must be a registered
    // type to pass through queued connections and spies.
    qRegisterMetaType<QVector<QTime>>("QVector<QTime>");
    // The app's debug output is off by default; remoteReset turns it back on through its own
    // LogCapture.
    QLoggingCategory::setFilterRules(QStringLiteral(
        "kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestUserFunctionsRoad::setTheDate()
{
    KeypadLook look;
    UserFunctionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("set-the-date"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));

    road.step(QStringLiteral("options"));
    UserFunctionsRoadKeypad::click(keypad.main->findChild<QAbstractButton*>("m_btnOptions"));
    QTRY_VERIFY(road.button(QStringLiteral("User Functions")));
    road.grab();

    // User functions want the master's code.
    road.step(QStringLiteral("master-code"));
    QVERIFY(road.tap(QStringLiteral("User Functions")));
    QVERIFY(road.reach(keypad.code()));
    road.grab();
    keypad.type(keypad.code(), "1234");
    road.step(QStringLiteral("user-functions"));
    auto* menu = keypad.main->findChild<UserFunctionsPage*>();
    QVERIFY(road.reach(menu));
    // Waits until the commands run on entry have all finished, so the next tap starts from an idle
    // command queue.
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    road.grab();

    // Time & Date reads the panel's time, which sets the keypad's clock.
    road.step(QStringLiteral("time-and-date"));
    keypad.clock.clear();
    // "&&" because a single & in button text is Qt's mnemonic marker; the button shows "Time &
    // Date".
    QVERIFY(road.tap(QStringLiteral("Time && Date")));
    QTRY_VERIFY(qobject_cast<DateTimePage*>(keypad.top()));
    auto* datePage = static_cast<DateTimePage*>(keypad.top());
    // Exactly one Read Date/Time exchange appears in the simulator's traffic, and exactly one
    // clock set comes from its answer.
    QCOMPARE(keypad.traffic("Read Date/Time").size(), 1);
    QCOMPARE(keypad.clock.size(), 1);
    DateTimeEdit* dateEdit = UserFunctionsRoadKeypad::child<DateTimeEdit>(datePage, "m_date");
    const QDate today = dateEdit->dateTime().date();
    // m_btn2 is checked against the day read from the editor, so it is the field showing the day
    // of the month.
    QCOMPARE(UserFunctionsRoadKeypad::child(dateEdit, "m_btn2")->text(), QString::number(today.day()));
    road.grab();

    // The day one up.
    road.step(QStringLiteral("day-up"));
    // Selecting the day field first makes Up act on the day. The expected value uses
    // QDate::addDays, so on the 31st the field is expected to read 1.
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(dateEdit, "m_btn2"));
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(dateEdit, "m_btnUp"));
    QCOMPARE(UserFunctionsRoadKeypad::child(dateEdit, "m_btn2")->text(), QString::number(today.addDays(1).day()));
    QCOMPARE(dateEdit->dateTime().date(), today.addDays(1));
    road.grab();

    // SAVE: the panel's clock a day ahead, the menu again.
    road.step(QStringLiteral("saved"));
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(datePage, "m_btnSave"));
    QTRY_COMPARE(keypad.traffic("Write Date/Time").size(), 1);
    // The panel's clock must be one day ahead of host time, 24 × 3600 = 86400 seconds, with 2
    // seconds allowed for the time spent between the read and the save.
    QTRY_VERIFY(qAbs(keypad.panelModel().clockOffsetSeconds - 24 * 3600) <= 2);
    QVERIFY(road.reach(menu));
    // This rules out only the failure text; any other alert passes.
    QVERIFY(keypad.alert() != QStringLiteral("Failed to Set Time"));
    road.grab();

    // Opened again, the page reads the panel's new date into the clock.
    road.step(QStringLiteral("read-back"));
    keypad.clock.clear();
    QVERIFY(road.tap(QStringLiteral("Time && Date")));
    QTRY_VERIFY(qobject_cast<DateTimePage*>(keypad.top()));
    // Opening the page again must cause exactly one clock set, read from the panel.
    QTRY_COMPARE(keypad.clock.size(), 1);
    // Compared by date only: the clock value is in seconds since the epoch, turned into a local
    // QDateTime.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(keypad.clock.first()).date(), today.addDays(1));
}

void TestUserFunctionsRoad::userFunctions()
{
    KeypadLook look;
    UserFunctionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("user-function-pages"));
    road.step(QStringLiteral("date"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->isReady());
    MainPage* main = keypad.main.get();
    // The pages below are built directly rather than opened from the menu, so the panel's
    // user-functions mode is entered here first.
    QVERIFY(keypad.enterUserFunctions());

    // --- Date and time: the panel's time sets the clock, the page shows it.
    auto* datePage = new DateTimePage(main, nullptr);
    keypad.clock.clear();   // the panel's time broadcast at the start set it too
    QVERIFY(keypad.run(new ReadTimeCmd(main, main)));
    QCOMPARE(keypad.clock.size(), 1);
    // Before any save, the panel's time read back lies within 2 seconds of the host's clock.
    QVERIFY(qAbs(keypad.clock.first() - QDateTime::currentSecsSinceEpoch()) <= 2);
    main->showPage(datePage);
    DateTimeEdit* dateEdit = UserFunctionsRoadKeypad::child<DateTimeEdit>(datePage, "m_date");
    const QDate today = dateEdit->dateTime().date();
    road.grab();
    road.step(QStringLiteral("auto-arm-tuesday-off"));
    // A day later, and SAVE.
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(dateEdit, "m_btn2"));
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(dateEdit, "m_btnUp"));
    QCOMPARE(UserFunctionsRoadKeypad::child(dateEdit, "m_btn2")->text(), QString::number(today.addDays(1).day()));
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(datePage, "m_btnSave"));
    QTRY_VERIFY(qAbs(keypad.panelModel().clockOffsetSeconds - 24 * 3600) <= 2);
    // After SAVE the keypad returns to home, since the page was shown straight from home.
    QTRY_COMPARE(keypad.top(), main->home());
    // Read back: the keypad's clock follows the panel's new date.
    keypad.clock.clear();
    QVERIFY(keypad.run(new ReadTimeCmd(main, main)));
    QCOMPARE(keypad.clock.size(), 1);
    // The day moved forward by the save is what the read-back sets on the keypad.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(keypad.clock.last()).date(), today.addDays(1));

    // --- Auto-arm: Monday to Friday at 22:00, Tuesday switched off.
    const int partition = main->curPartition()->number();
    // Seven two-byte entries, one per day of the week, written straight into the simulated
    // partition before the page reads them.
    QByteArray week = QByteArray::fromHex("6363 1600 1600 1600 1600 1600 6363");
    keypad.panelModel().partition(partition)->autoArmTimes = week;
    auto* autoArm = new AutoArmTimePage(main, nullptr, true);
    auto* read = new AutoArmTimeGetCmd(main, main);
    // The read's result reaches the page through setTimes; the connection is made before run so
    // the reply is not missed.
    QObject::connect(read, &AutoArmTimeGetCmd::autoArmTimes, autoArm, &AutoArmTimePage::setTimes);
    QVERIFY(keypad.run(read));
    main->showPage(autoArm);
    // Tuesday is the third entry in the page's day order, the one Disable then clears.
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(autoArm, "m_btnTue"));
    QCOMPARE(UserFunctionsRoadKeypad::child(UserFunctionsRoadKeypad::child<DateTimeEdit>(autoArm, "m_time"), "m_btn1")->text(), QStringLiteral("10"));
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(autoArm, "m_btnDisable"));
    road.grab();
    road.step(QStringLiteral("phone-list"));
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(autoArm, "m_btnSave"));
    // Save closes the page and takes it out of the main page's history.
    QTRY_VERIFY(!main->isInHistory(autoArm));
    // Bytes 4 and 5 are the third day's pair. After Disable they hold the same pair as the first
    // day, and every other byte is unchanged.
    week.replace(4, 2, QByteArray::fromHex("6363"));
    QCOMPARE(keypad.panelModel().partition(partition)->autoArmTimes.toHex(), week.toHex());
    // Read back into the page.
    auto* again = new AutoArmTimeGetCmd(main, main);
    QVector<QTime> times;
    QObject::connect(again, &AutoArmTimeGetCmd::autoArmTimes, [&times](const QVector<QTime>& t) { times = t; });
    QVERIFY(keypad.run(again));
    // Seven times in the same day order; the disabled Tuesday comes back as a null QTime, like the
    // two days that were never set.
    QCOMPARE(times, (QVector<QTime>{QTime(), QTime(22, 0), QTime(), QTime(22, 0), QTime(22, 0), QTime(22, 0), QTime()}));

    // --- Phone number 2, written and read back.
    auto* phones = new SmsProgPage(main, nullptr);
    main->showPage(phones);
    auto* buttons = phones->findChild<QButtonGroup*>();
    // Waits for the page's own read of the phone list before anything is touched.
    QTRY_COMPARE(buttons->button(0)->text(), QStringLiteral("Phone # 1\n5550100"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    road.grab();
    road.step(QStringLiteral("phone-2-set"));
    UserFunctionsRoadKeypad::click(buttons->button(1));
    QCOMPARE(keypad.top(), phones->editor());
    // Each digit is typed on the editor button named "m_btn" plus the digit, e.g. "m_btn5".
    for (QChar digit : QStringLiteral("5551234"))
        UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(phones->editor(), qPrintable(QStringLiteral("m_btn") + digit)));
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(phones->editor(), "m_btnSave"));
    // The save is a round trip to the panel, so the confirmation can take up to the scaled five
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Phone Number Set"), testWait(5000));
    QTRY_COMPARE(buttons->button(1)->text(), QStringLiteral("Phone # 2\n5551234"));
    road.grab();
    road.step(QStringLiteral("event-three-lines"));
    QTRY_COMPARE(keypad.top(), phones);
    // Popups are hidden so that the goHome below does not leave a message on top.
    keypad.dismissPopups();
    // Leaving ends the user activity; the next entry reads the panel again.
    main->goHome(true);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // The stored copy of number 2 is cleared first. Seeing it again after re-entry then shows it
    // came from a fresh read of the panel and not from settings.
    keypad.settings->setPhoneNumber(2, QString());
    QVERIFY(keypad.enterUserFunctions());
    main->showPage(phones);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(buttons->button(1)->text(), QStringLiteral("Phone # 2\n5551234"));
    QCOMPARE(keypad.settings->phoneNumber(2), QStringLiteral("5551234"));
    main->goHome(true);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());

    // --- The event log, newest first, a step back and forth: read in user
    // functions, as the panel takes it only there.
    QVERIFY(keypad.enterUserFunctions());
    auto* events = new EventBufferPage(main, nullptr);
    main->showPage(events);
    // The iterator comes from the user-functions state, which exists only after entry.
    events->setIterator(keypad.functions()->eventIterator());
    QPushButton* prev = UserFunctionsRoadKeypad::child(events, "m_btnPrev");
    QPushButton* next = UserFunctionsRoadKeypad::child(events, "m_btnNext");
    const auto line = [events](const char* name) { return UserFunctionsRoadKeypad::child<QLabel>(events, name)->text(); };
    // Prev is enabled again once an event has loaded; that is the cue to read the labels.
    QTRY_VERIFY(prev->isEnabled());
    // The newest event is number 44. Prev steps to older events (43, 42) and Next steps back to
    // newer ones.
    QCOMPARE(line("m_lblEventNum"), QStringLiteral("Event: 0044"));
    QCOMPARE((QStringList{line("m_lblLine1"), line("m_lblLine2"), line("m_lblLine3")}),
             (QStringList{"Burglary Alarm", "Zone 1 Hall Motion", "Partition 1 House"}));
    QCOMPARE(keypad.top(), events);
    road.grab();
    UserFunctionsRoadKeypad::click(prev);
    QTRY_VERIFY(prev->isEnabled());
    QCOMPARE(line("m_lblEventNum"), QStringLiteral("Event: 0043"));
    QCOMPARE((QStringList{line("m_lblLine1"), line("m_lblLine2"), line("m_lblLine3")}),
             (QStringList{"Disarmed", "User 1 Master", ""}));
    UserFunctionsRoadKeypad::click(prev);
    QTRY_VERIFY(prev->isEnabled());
    QCOMPARE(line("m_lblEventNum"), QStringLiteral("Event: 0042"));
    QCOMPARE(line("m_lblLine2"), QStringLiteral("Partition 1 House"));
    UserFunctionsRoadKeypad::click(next);
    QTRY_VERIFY(next->isEnabled());
    QCOMPARE(line("m_lblEventNum"), QStringLiteral("Event: 0043"));
    QVERIFY(keypad.alert() != QStringLiteral("Failed to Get event"));
}

void TestUserFunctionsRoad::remoteReset()
{
    // Every line, debug included: the replies typed never reach one.
    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    UserFunctionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("remote-reset"));
    road.step(QStringLiteral("remote-reset"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->isReady());
    // The remote-reset page already exists as a child of the main page before the panel asks for
    // it.
    auto* page = keypad.main->findChild<RemoteResetPage*>();
    QVERIFY(page);
    // Types digits on the page's own keypad buttons, one click per character.
    const auto type = [page](const QString& digits) {
        for (QChar digit : digits)
            UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(page, qPrintable(QStringLiteral("m_btn") + digit)));
    };

    // The panel asks; the keypad at home shows the page with the code.
    keypad.link.simulator.startRemoteReset(QStringLiteral("12345"), QStringLiteral("54321"));
    QTRY_COMPARE(keypad.top(), page);
    QCOMPARE(UserFunctionsRoadKeypad::child<QLabel>(page, "m_lblTxt")->text(), QStringLiteral("Remote Reset\nRequired\n\nCode 12345"));
    // Only the first three digits of the reply. The next step adds "99", so the full reply sent is
    // "54399" rather than "54321".
    type("543");
    road.grab();
    road.step(QStringLiteral("remote-reset-wrong"));

    // A wrong reply: refused, the page comes back for another try.
    type("99");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Invalid Code"), testWait(5000));
    // The wrong reply goes out as a User Activity line with "code=given" in place of its digits;
    // the regex accepts any sequence and partition number.
    QTRY_VERIFY(!keypad.traffic("K>P 0912 User Activity seq=\\d+ partition=\\d+ type=19 code=given").isEmpty());
    QTRY_COMPARE(keypad.top(), page);
    // The entry field is emptied for the next try.
    QTRY_COMPARE(UserFunctionsRoadKeypad::child<QLabel>(page, "m_lblDisp")->text(), QString());
    road.grab();

    // The right reply ends the reset: once the panel says so, home.
    QSignalSpy notices(keypad.panel.get(), &secpanel::Panel::remoteResetNotification);
    type("54321");
    // The simulator clears its pending code once the right reply arrives.
    QTRY_VERIFY(keypad.link.simulator.model().remoteResetCode.isEmpty());
    QTRY_COMPARE(notices.size(), 1);
    // The notice the panel sends after the accepted reply must carry 2 as its first argument.
    QCOMPARE(notices.first().first().toInt(), 2);
    QTRY_COMPARE(keypad.top(), keypad.main->home());
    QVERIFY(!page->isVisible());
    // The reply never shows in the simulator's lines, nor a reply typed in
    // the log.
    QVERIFY(keypad.link.traffic.filter(QStringLiteral("54321")).isEmpty());
    // Guards the loop below, which an empty capture would pass trivially.
    QVERIFY(!log.lines().isEmpty());
    // Neither the accepted reply nor the refused "54399" may appear in any captured line.
    for (const QString& typed : {QStringLiteral("54321"), QStringLiteral("54399")})
        QVERIFY2(log.matching(typed).isEmpty(), qPrintable(log.matching(typed).value(0)));
}

void TestUserFunctionsRoad::authorizeFirmwareUpdate()
{
    KeypadLook look;
    UserFunctionsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("authorize-update"));
    road.step(QStringLiteral("authorize-offered"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->isReady());
    MainPage* main = keypad.main.get();
    auto* page = main->findChild<UserFunctionsPage*>();
    QVERIFY(page);
    // The visible menu button whose text contains "Authorize Update"; null while it is scrolled
    // out of view or hidden.
    const auto item = [page]() -> QAbstractButton* {
        for (QAbstractButton* button : page->findChild<QButtonGroup*>()->buttons()) {
            if (button->isVisible() && button->text().contains(QStringLiteral("Authorize Update")))
                return button;
        }
        return nullptr;
    };
    const auto showItem = [&] {
        // At most five Down clicks, stopping as soon as the item is visible; returns null if five
        // are not enough.
        for (int n = 0; n < 5 && !item(); ++n)
            UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(page, "m_btnDown"));
        return item();
    };

    // The panel wants the update authorised: the item is offered.
    QVERIFY(keypad.enterUserFunctions());
    main->showPage(page);
    QTRY_COMPARE(keypad.top(), page);
    QVERIFY(showItem());
    // Before the panel asks, the item is listed but disabled.
    QVERIFY(!item()->isEnabled());
    QSignalSpy authorize(main, &MainPage::authorizeUpdateChanged);
    // Status 4 from the simulator must make the main page emit authorizeUpdateChanged once, with
    // true.
    keypad.link.simulator.sendFirmwareStatus(4);
    QTRY_COMPARE(authorize.size(), 1);
    QVERIFY(authorize.first().first().toBool());
    // The menu shows it from its next refresh: up and down again.
    UserFunctionsRoadKeypad::click(UserFunctionsRoadKeypad::child(page, "m_btnUp"));
    QVERIFY(showItem());
    QVERIFY(item()->isEnabled());
    road.grab();
    road.step(QStringLiteral("authorized"));

    // Tapped: the authorisation goes out and the keypad goes home.
    UserFunctionsRoadKeypad::click(item());
    // The tap sends the authorisation to the panel; the simulator's traffic must show it.
    QTRY_VERIFY(!keypad.traffic("Authorise Update").isEmpty());
    QTRY_COMPARE(keypad.top(), main->home());
    road.grab();
    road.step(QStringLiteral("in-progress"));

    // The panel updates: the status shows, the LEDs blink, the item goes.
    LEDWorker* leds = LEDWorker::instance();
    // Status 1 must put up the status page and override the LEDs; status 2 below ends both and
    // shows the completion message.
    keypad.link.simulator.sendFirmwareStatus(1);
    QTRY_COMPARE(main->currentPageName(), QStringLiteral("StatusPageClass"));
    QCOMPARE(keypad.top()->findChild<QLabel*>("m_lblText")->text(), QStringLiteral("FW Upgrade in Progress..."));
    QVERIFY(leds->isOverridden());
    road.grab();
    road.step(QStringLiteral("completed"));

    // Completed: the status goes, the message says so, the LEDs are back.
    keypad.link.simulator.sendFirmwareStatus(2);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("FW Upgrade completed"), testWait(5000));
    QTRY_VERIFY(!leds->isOverridden());
    QTRY_VERIFY(main->currentPageName() != QStringLiteral("StatusPageClass"));
    road.grab();
    keypad.dismissPopups();
    // Entered again after the update, the item is back to disabled, so the authorisation did not
    // outlive the update.
    QVERIFY(keypad.enterUserFunctions());
    main->showPage(page);
    QTRY_COMPARE(keypad.top(), page);
    QVERIFY(showItem());
    QVERIFY(!item()->isEnabled());
}

KEYPAD_TEST_MAIN(TestUserFunctionsRoad)
#include "tst_UserFunctionsRoad.moc"
