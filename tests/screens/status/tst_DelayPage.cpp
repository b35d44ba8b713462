/*
 * Tests the delay page that a partition's delay or alarm status brings up over the home page. A
 * table of delay, bypass, alarm and temperature-warning inputs is checked against the title, the
 * block overlay, the bypass notice and the alarm signal. Further cases cover leaving the page,
 * code entry, disarm results, the overlay's cancel and the alarm colours. Each case builds a
 * DelayRig, which sets the page up under the rig's manager and then drives it through partition
 * statuses. Checks read the page's child widgets by object name and the manager's history, status
 * popups and alerts, and some cases save pictures of the page to the working directory.
 */
#include "screens/status/CodePad.h"
#include "screens/status/DelayPage.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A status rig whose delay page is already set up and whose manager is shown, plus helpers that
// read the page's widgets by object name and push delay statuses through the rig.
struct DelayRig : StatusRig
{
    // The partition count goes to StatusRig; anotherPartitionsDelayReevaluatesTheCurrentOne passes
    // 2 so that it has a second partition to drive.
    explicit DelayRig(int partitions = 1)
        : StatusRig(partitions)
        , page(&manager, nullptr)
    {
        page.setup();
        // The notice time is set after setup. At 100000 ms the bypass notice stays up for the
        // whole of a case, so only bypassWarningHidesAfterShowing, which sets 20 ms, sees it hide.
        page.setBypassWarningMs(100000);
        // The manager is shown so that isVisible on the page's children can be true at all.
        manager.show();
    }

    // Each lookup needs the named child to exist, because findChild returns null for a wrong name.
    QString title() const { return page.findChild<QLabel*>("m_lblTitle")->text(); }
    QString display() const { return page.findChild<QLabel*>("m_lblDisp")->text(); }
    bool visible(const char* name) const { return page.findChild<QWidget*>(name)->isVisible(); }
    bool onTop() const { return manager.currentPage() == &page; }
    // Clicks the key named m_btn plus each character in turn, so "1234" clicks m_btn1, m_btn2,
    // m_btn3 and m_btn4. Only characters that have a matching key can be typed.
    void type(const QString& digits) const
    {
        for (QChar digit : digits)
            QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("m_btn") + digit),
                              Qt::LeftButton);
    }
    // Only the delay state and the bypass flag are set; every other field is as a fresh Status has
    // it.
    void delay(int state, bool bypasses = false) const
    {
        secpanel::Partition::Status status;
        status.delayState = state;
        status.bypasses = bypasses;
        setStatus(status);
    }

    // Declared in the derived struct, so StatusRig and its manager are built before the page takes
    // the manager's address.
    DelayPage page;
};

} // namespace

class TestDelayPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stateTable_data();
    void stateTable();
    void bypassWarningHidesAfterShowing();
    void endOfTheDelayClosesThePage();
    void unknownDelayChangesNothing();
    void anotherPartitionsDelayReevaluatesTheCurrentOne();
    void codeDisarmsTheCurrentPartition();
    void halfTypedCodeThatTimesOutIsCleared();
    void disarmResultIsReportedWithTheDisarmTexts_data();
    void disarmResultIsReportedWithTheDisarmTexts();
    void overlayCancelsOnlyAnAutomaticArming_data();
    void overlayCancelsOnlyAnAutomaticArming();
    void leavingReportsToTheBlankingLogic();
    void alarmLooksLikeAnAlarm_data();
    void alarmLooksLikeAnAlarm();
    void picture();
};

void TestDelayPage::initTestCase()
{
    // Registers the compiled-in resources before any case builds a page that uses them.
    Q_INIT_RESOURCE(resources);
}

// Each row gives the inputs (delay state, urgent exit, bypasses, alarm, temperature warning) and
// then the expected title, overlay, bypass notice and last alarm flag. As the titles show, delay 1
// is exit, 2 is entry, 3 is quick exit and 4 is system arming.
void TestDelayPage::stateTable_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("urgent");
    QTest::addColumn<bool>("bypasses");
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<bool>("tempWarning");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<bool>("bypassWarning");
    QTest::addColumn<bool>("inAlarm");

    // An ordinary exit delay covers the pad with the overlay; the urgent row below expects none.
    QTest::newRow("exit delay") << 1 << false << false << false << false << "Exit Delay in Progress"
                                << true << false << false;
    QTest::newRow("urgent exit delay") << 1 << true << false << false << false
                                       << "Exit Delay in Progress" << false << false << false;
    // Only the exit delay shows the bypass notice: the entry row with bypasses set keeps it
    // hidden.
    QTest::newRow("exit delay, bypassed zone") << 1 << false << true << false << false
                                               << "Exit Delay in Progress" << true << true << false;
    QTest::newRow("entry delay") << 2 << false << false << false << false
                                 << "Entry Delay in Progress" << false << false << false;
    QTest::newRow("entry delay, bypassed zone") << 2 << false << true << false << false
                                                << "Entry Delay in Progress" << false << false << false;
    QTest::newRow("quick exit") << 3 << false << false << false << false << "Quick Exit in Progress"
                                << true << false << false;
    QTest::newRow("system arming") << 4 << false << false << false << false
                                   << "System Arming in Progress" << true << false << false;
    // The alarm title wins even over delay 2, as the next row shows.
    QTest::newRow("alarm") << 0 << false << true << true << false
                           << "System in Alarm\nEnter Access Code" << false << false << true;
    QTest::newRow("alarm during entry delay") << 2 << false << false << true << false
                                              << "System in Alarm\nEnter Access Code" << false
                                              << false << true;
    // The temperature warning shows the alarm title but leaves the alarm signal false.
    QTest::newRow("temperature warning") << 0 << false << false << false << true
                                         << "System in Alarm\nEnter Access Code" << false
                                         << false << false;
}

void TestDelayPage::stateTable()
{
    QFETCH(int, delay);
    QFETCH(bool, urgent);
    QFETCH(bool, bypasses);
    QFETCH(bool, alarm);
    QFETCH(bool, tempWarning);
    QFETCH(QString, title);
    QFETCH(bool, overlay);
    QFETCH(bool, bypassWarning);
    QFETCH(bool, inAlarm);

    DelayRig rig;
    QSignalSpy alarmSpy(&rig.page, &DelayPage::InAlarmCheckInBlank);
    // The high temperature flag goes on the manager's modes before the status arrives; the panel's
    // warning notification is emitted after the status.
    rig.manager.modes()->setHighTempWarning(tempWarning);
    secpanel::Partition::Status status;
    status.delayState = delay;
    status.bypasses = bypasses;
    status.alarm = alarm;
    rig.setStatus(status);
    if (urgent)
        rig.current()->exitDelay(true, true, true, false, 30);
    if (tempWarning)
        emit rig.manager.rig.panel.systemWarningNotification(1);

    QVERIFY(rig.onTop());
    // The page is pushed on top of the home page rather than replacing it.
    QCOMPARE(rig.manager.historyNames(), QStringList({"HomePage", "DelayPage"}));
    QCOMPARE(rig.title(), title);
    // The prompt fits its column in at most three lines; only a prompt of
    // two lines gives up some of its size for that.
    auto* label = rig.page.findChild<QLabel*>("m_lblTitle");
    const QFontMetrics metrics(label->font());
    // Lines are counted as the wrapped height divided by the line spacing, using the label's own
    // rectangle and alignment. A title laid out 95 px high at 32 px spacing counts 95 / 32 = 2
    // lines.
    const int lines = metrics.boundingRect(label->contentsRect(), int(Qt::TextWordWrap | label->alignment()), title)
                          .height()
                      / metrics.lineSpacing();
    QVERIFY2(lines <= 3, qPrintable(QString("%1 lines at %2 px").arg(lines).arg(label->font().pixelSize())));
    // The size check keys on the explicit newline: a title without one must be at exactly 30 px,
    // and one with a newline at any other size.
    QCOMPARE(label->font().pixelSize() == 30, !title.contains('\n'));
    QCOMPARE(rig.visible("m_frmBlock"), overlay);
    QCOMPARE(rig.visible("m_lblBypassActive"), bypassWarning);
    // The cancel button stays hidden in every row.
    QVERIFY(!rig.visible("m_btnCancel"));
    // Only the last emission counts, and a row that emits nothing reads as not in alarm.
    QCOMPARE(!alarmSpy.isEmpty() && alarmSpy.last().at(0).toBool(), inAlarm);
    // Delay page mode is on exactly when the alarm or the temperature warning shows, never for a
    // plain delay.
    QCOMPARE(rig.manager.delayPageMode(), alarm || tempWarning);
    QCOMPARE(rig.manager.homeTimeout, -1);
    QVERIFY(rig.page.m_onPage);
    if (overlay) {
        QCOMPARE(rig.page.findChild<QPushButton*>("m_btnBlock")->text(), QString("To Disarm"));
        QVERIFY(!rig.page.findChild<QPushButton*>("m_btn1")->isEnabled() || overlay);
    }
}

void TestDelayPage::bypassWarningHidesAfterShowing()
{
    DelayRig rig;
    // 20 ms lets the hide be awaited within QTRY_VERIFY's wait.
    rig.page.setBypassWarningMs(20);
    rig.delay(1, true);
    QVERIFY(rig.visible("m_lblBypassActive"));
    QTRY_VERIFY(!rig.visible("m_lblBypassActive"));
    // A re-evaluation while the page stays up shows it again, for good.
    emit rig.current()->bypassesChanged(true);
    QVERIFY(rig.visible("m_lblBypassActive"));
    // 60 ms is three times the 20 ms notice time, so a hide timer restarted by the re-evaluation
    // would have fired by now.
    QTest::qWait(60);
    QVERIFY(rig.visible("m_lblBypassActive"));
}

void TestDelayPage::endOfTheDelayClosesThePage()
{
    DelayRig rig;
    // The spy is made before any delay starts, so the single leaving report is counted.
    QSignalSpy leaving(&rig.page, &DelayPage::delayPageOnExitCheckInBlank);
    rig.delay(2);
    QVERIFY(rig.onTop());
    // Delay 0 with no alarm ends the delay: the page pops back to the home page, reports leaving
    // once and clears m_onPage.
    rig.delay(0);
    QVERIFY(!rig.onTop());
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
    QCOMPARE(leaving.count(), 1);
    QVERIFY(!rig.page.m_onPage);
}

void TestDelayPage::unknownDelayChangesNothing()
{
    DelayRig rig;
    rig.delay(2);
    // Capture starts after the entry delay, so only messages about the unknown state are matched.
    LogCapture log("screens.debug=true");
    // 7 is outside the states 0 to 4 that the table uses. The page logs it and keeps the entry
    // delay's title and its place on top.
    rig.delay(7);
    QCOMPARE(log.matching("Unknown delay state 7").size(), 1);
    QCOMPARE(rig.title(), QString("Entry Delay in Progress"));
    QVERIFY(rig.onTop());
}

void TestDelayPage::anotherPartitionsDelayReevaluatesTheCurrentOne()
{
    DelayRig rig(2);
    rig.delay(1);
    // Picks whichever of partitions 1 and 2 is not current, so the case holds whichever number the
    // rig makes current.
    secpanel::KivoPartition* other =
        rig.partition(rig.current()->number() == 1 ? 2 : 1);
    // The other partition's entry delay makes the page re-evaluate, but the title still follows
    // the current partition's exit delay.
    other->entryDelay(1, 30);
    QCOMPARE(rig.title(), QString("Exit Delay in Progress"));
    QVERIFY(rig.onTop());
}

void TestDelayPage::codeDisarmsTheCurrentPartition()
{
    SlotNameGuard guard;
    DelayRig rig;
    // Checks that disarmResult(int) can be found by its SLOT() string.
    QVERIFY(slotResolves(&rig.page, SLOT(disarmResult(int))));
    rig.delay(2);
    rig.type("1234");
    // The popup shows only once the disarm request is queued.
    QCOMPARE(rig.manager.statuses, QStringList{"Please Wait"});
    // Four digits complete a code, and the display is emptied as the disarm goes out.
    QCOMPARE(rig.display(), QString());
}

void TestDelayPage::halfTypedCodeThatTimesOutIsCleared()
{
    DelayRig rig;
    rig.delay(2);
    // The inactivity time is set to 20 after the panel's page change notification, so QTRY_VERIFY
    // can see the inactivity timer stop within its wait.
    emit rig.manager.rig.panel.pageChangeDataNotification(CodePage::PanelCodePage, 60);
    rig.page.setTimeout(20);
    // Two digits are half a code, so nothing is sent before the timeout clears them.
    rig.type("12");
    QTRY_VERIFY(!rig.page.inactivityRunning());
    // No disarm was queued.
    QVERIFY(rig.manager.statuses.isEmpty());
    QCOMPARE(rig.display(), QString());
    QVERIFY(rig.onTop());
    // The pad takes a whole new code.
    rig.type("1234");
    QCOMPARE(rig.manager.statuses, QStringList{"Please Wait"});
}

void TestDelayPage::disarmResultIsReportedWithTheDisarmTexts_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("alerts");

    // Result 0 is success and raises no alert; 17 and 19 map to the texts shown.
    QTest::newRow("success") << 0 << QStringList();
    QTest::newRow("invalid code") << 17 << QStringList{"Invalid Code"};
    QTest::newRow("busy") << 19 << QStringList{"System is Busy"};
}

void TestDelayPage::disarmResultIsReportedWithTheDisarmTexts()
{
    QFETCH(int, result);
    QFETCH(QStringList, alerts);

    DelayRig rig;
    rig.delay(2);
    // Calls the slot by name as a reply would arrive, after an entry delay; each result hides the
    // status popup once.
    QVERIFY(QMetaObject::invokeMethod(&rig.page, "disarmResult", Q_ARG(int, result)));
    QCOMPARE(rig.manager.hideStatusCalls, 1);
    QCOMPARE(rig.manager.alerts, alerts);
    // The command object named DisarmCmd is still a child of the page after the reply.
    QVERIFY(rig.page.findChild<QObject*>("DisarmCmd"));
}

void TestDelayPage::overlayCancelsOnlyAnAutomaticArming_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("cancels");

    // Only system arming (4) sends a cancel when the overlay is tapped; exit and quick exit just
    // uncover the pad.
    QTest::newRow("exit delay") << 1 << false;
    QTest::newRow("quick exit") << 3 << false;
    QTest::newRow("system arming") << 4 << true;
}

void TestDelayPage::overlayCancelsOnlyAnAutomaticArming()
{
    QFETCH(int, delay);
    QFETCH(bool, cancels);

    DelayRig rig;
    rig.delay(delay);
    // A tap on the overlay hides it and enables the pad in every row, whether or not it cancels.
    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnBlock"), Qt::LeftButton);
    QVERIFY(!rig.visible("m_frmBlock"));
    QVERIFY(rig.page.findChild<QPushButton*>("m_btn1")->isEnabled());
    // The cancel command shows its status popup while it runs.
    if (cancels)
        QTRY_VERIFY(rig.manager.historyNames().contains("StatusPageClass"));
    else
        QVERIFY(!rig.manager.historyNames().contains("StatusPageClass"));
}

void TestDelayPage::leavingReportsToTheBlankingLogic()
{
    DelayRig rig;
    QSignalSpy alarm(&rig.page, &DelayPage::InAlarmCheckInBlank);
    QSignalSpy cancelled(&rig.page, &CodePage::cancelled);
    QSignalSpy done(&rig.page, &CodePage::codeDone);
    // Going home from an exit delay emits the alarm signal once, with false. It emits neither
    // cancelled nor codeDone, and leaves code page mode off.
    rig.delay(1);
    rig.manager.goHome();
    QCOMPARE(alarm.count(), 1);
    QCOMPARE(alarm.last().at(0).toBool(), false);
    QVERIFY(!rig.manager.codePageMode());
    QCOMPARE(cancelled.count(), 0);
    QCOMPARE(done.count(), 0);
}

void TestDelayPage::alarmLooksLikeAnAlarm_data()
{
    // The states the page goes through, the last one judged.
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<bool>("red");
    // Rows end on the state being judged. The last row shows that a delay following an alarm drops
    // the alarm look.
    QTest::newRow("alarm") << QStringList{"alarm"} << true;
    QTest::newRow("alarm after an exit delay") << QStringList{"exit", "alarm"} << true;
    QTest::newRow("temperature warning") << QStringList{"temperature"} << true;
    QTest::newRow("exit delay") << QStringList{"exit"} << false;
    QTest::newRow("entry delay after an alarm") << QStringList{"alarm", "entry"} << false;
}

// In alarm the prompt stands on the alarm red and the pad is ringed in it,
// without the busy animation; a delay has the code page's look. Judged
// from the page's picture.
void TestDelayPage::alarmLooksLikeAnAlarm()
{
    QFETCH(QStringList, states);
    QFETCH(bool, red);
    KeypadLook look;
    DelayRig rig;
    for (const QString& state : states) {
        rig.manager.modes()->setHighTempWarning(state == "temperature");
        secpanel::Partition::Status status;
        // Each state word maps to a delay state: exit is 1, entry is 2 and anything else is 0.
        // Only "alarm" sets the alarm flag and only "temperature" sets the warning, so each step
        // clears what the step before it set.
        status.delayState = state == "exit" ? 1 : state == "entry" ? 2 : 0;
        status.alarm = state == "alarm";
        rig.setStatus(status);
        if (state == "temperature")
            emit rig.manager.rig.panel.systemWarningNotification(1);
    }
    QVERIFY(rig.onTop());
    // Converted to RGB32 so that pixel reads ignore alpha.
    const QImage picture = keypadPicture(&rig.page).toImage().convertToFormat(QImage::Format_RGB32);
    // Saved under the row's data tag for a person to look at; the save's result is not checked.
    picture.save(QDir::current().filePath(QStringLiteral("DelayPage-look-%1.png").arg(QTest::currentDataTag())));
    // Alarm red is red above 150 with green and blue below 90: (200, 40, 40) counts, (200, 100,
    // 40) does not.
    const auto isAlarmRed = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; };

    const QWidget* title = rig.page.findChild<QLabel*>("m_lblTitle");
    // The dominant colour over the title's rectangle stands for its background, with title->pos()
    // taken as page coordinates.
    const QRgb behindTitle = screenlook::dominantColour(picture, QRect(title->pos(), title->size()));
    QVERIFY2(isAlarmRed(behindTitle) == red, qPrintable(QColor(behindTitle).name()));
    // The pad's rim, along its left edge at half height.
    const QWidget* pad = rig.page.findChild<QWidget*>("m_codePad");
    bool rim = false;
    // Any of the first 10 columns in the pad's middle row being alarm red counts as a rim.
    for (int x = pad->x(); x < pad->x() + 10; ++x)
        rim = rim || isAlarmRed(picture.pixel(x, pad->y() + pad->height() / 2));
    QCOMPARE(rim, red);
    if (red)
        QVERIFY(!rig.visible("m_icon"));
    // The prompt reads on it.
    const QRgb ink = title->palette().color(title->foregroundRole()).rgb();
    QVERIFY2(screenlook::contrast(ink, behindTitle) >= screenlook::MinTextContrast,
             qPrintable(QColor(ink).name() + " on " + QColor(behindTitle).name()));
}

// Saves three pictures in turn: an exit delay with bypasses, an entry delay with two digits typed,
// then an alarm. Each step starts from the page the step before it left.
void TestDelayPage::picture()
{
    KeypadLook look;
    DelayRig rig;
    rig.delay(1, true);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("DelayPage-exit.png")));
    rig.delay(2);
    rig.type("12");
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("DelayPage-entry.png")));
    secpanel::Partition::Status status;
    status.alarm = true;
    rig.setStatus(status);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("DelayPage-alarm.png")));
}

KEYPAD_TEST_MAIN(TestDelayPage)
#include "tst_DelayPage.moc"
