/*
 * Tests the code entry page, which holds a CodePad, on top of a StatusRig's page manager. PageRig
 * shortens the page's alarm step, keep-alive and back-key timers and forwards the page's back
 * signal to the manager. Its request() connects a Requester's counters to codeEntered, cancelled
 * and keepCmdAlive, then shows the page. Tests drive key clicks, time-outs and panel signals (page
 * change data, zone alarms, tag swipes, bypass) and check what reaches the requester, whether the
 * page stays on top, and the alarm entries the page steps through. The long-name tests check that
 * each entry fits its line label and reads apart from look-alike names.
 */
#include "screens/status/CodePad.h"
#include "screens/status/CodePage.h"
#include "secpanel/KivoLabels.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LongNames.h"
#include "tests/support/Slowness.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <climits>

namespace {

// The code page over the status rig, shown for one request as the main
// page's getCode does: the requester's slots are connected, then the page
// is shown.
struct PageRig : StatusRig
{
    // The page gets the manager and no parent. Its timers are cut to 20 ms for alarm steps, 10 ms
    // for keep-alive and 10 ms for the back key hold.
    PageRig()
        : page(&manager, nullptr)
    {
        page.setAlarmStepMs(20);
        page.setKeepAliveMs(10);
        page.pad()->setBackKeyHoldMs(10);
        // As the main page connects it.
        QObject::connect(&page, &CodePage::back, &manager, [this] { manager.back(); });
        manager.show();
    }

    // Records what the page sends a single request: codes in order, cancels and keep-alives.
    struct Requester
    {
        QStringList codes;
        int cancels = 0;
        int keepAlives = 0;
    };

    void request(Requester& requester, const QString& title = QStringLiteral("Enter User Code"))
    {
        // Each call adds connections with the page as context. twoRequestersInTurn and logsNoCode
        // expect only the current request's requester to receive anything.
        QObject::connect(&page, &CodePage::codeEntered, &page,
                         [&requester](const QString& code) { requester.codes << code; });
        QObject::connect(&page, &CodePage::cancelled, &page,
                         [&requester] { ++requester.cancels; });
        QObject::connect(&page, &CodePage::keepCmdAlive, &page,
                         [&requester] { ++requester.keepAlives; });
        page.showIcon(false);
        page.setTitle(title, QString());
        // The icon and title are set before the page is shown, as the main page does.
        manager.showPage(&page);
    }

    QPushButton* key(const QString& name) const { return page.findChild<QPushButton*>(name); }
    void type(const QString& digits) const
    {
        for (QChar digit : digits)
            QTest::mouseClick(key(QStringLiteral("m_btn") + digit), Qt::LeftButton);
    }
    // Text of the line label where the current alarm entry is shown.
    QString line() const { return page.findChild<QLabel*>("m_lblLine1")->text(); }
    // The fire and CO alarms and the zones 1 to zones.size() in alarm, the
    // panel's labels as given: the list built, the page shown, the list
    // stepped only by its arrow keys.
    void alarms(const QString& fire, const QString& co, const QStringList& zones)
    {
        // Zones 1 to n get the given labels and alarm flags. The status sets fire and CO alarms so
        // both panel labels enter the list.
        manager.rig.panel.labels()->setFireLabel(fire);
        manager.rig.panel.labels()->setCoLabel(co);
        QSet<int> numbers;
        for (int n = 1; n <= zones.size(); ++n)
            numbers << n;
        current()->zoneAssignment(numbers);
        for (int n = 1; n <= zones.size(); ++n) {
            zone(n)->updateLabel(zones.at(n - 1));
            zone(n)->alarm = true;
        }
        secpanel::Partition::Status status;
        status.fireAlarm = true;
        status.coAlarm = true;
        setStatus(status);
        request(alarmRequester);
        // The step is set after the page is shown and before the list is built, so the list moves
        // only when an arrow key is clicked.
        page.setAlarmStepMs(INT_MAX);
        page.buildAlarmList();
    }
    // Why an entry shown overflows the line's box; empty when none does.
    QString overflow() const
    {
        const auto* label = page.findChild<QLabel*>("m_lblLine1");
        // Passes the label's text, font metrics, content size and word wrap, so the measure
        // matches how the label draws.
        return longnames::overflow(label->text(), label->fontMetrics(), label->contentsRect().size(),
                                   label->wordWrap());
    }
    bool onTop() const { return manager.currentPage() == &page; }

    // Outlives the page, which may cancel its request as it goes.
    Requester alarmRequester;
    // Members are destroyed in reverse order, so the page goes before alarmRequester, whose
    // counters its lambdas still reference.
    CodePage page;
};

} // namespace

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void completeCodeGoesToTheRequesterAtOnce();
    void backOrTimeOut_data();
    void backOrTimeOut();
    void forcedExitAfterACodeCancelsOnce();
    void pageNotificationSetsTheWait_data();
    void pageNotificationSetsTheWait();
    void otherPanelPageEndsTheEntry();
    void keysAndWaitingPanelKeepTheRequestAlive();
    void twoRequestersInTurn();
    void alarmListStepsAndWraps();
    void alarmListTakesEveryZoneOfTheAlarmMap();
    void zoneLabelBecomesTwoLines();
    void lookAlikeNamesReadApart_data();
    void lookAlikeNamesReadApart();
    void longestLabelsShowWhole_data();
    void longestLabelsShowWhole();
    void arrowKeysStepWithWrapAround();
    void tagRequiredDuringExitDelay();
    void overlayCoversTheKeys();
    void logsNoCode();
    void picture();
};

void TestCodePage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestCodePage::form()
{
    PageRig rig;
    QCOMPARE(rig.page.objectName(), QString("CodePageClass"));
    // The page has a fixed size and is in the manager's stack. The block overlay is a hidden child
    // of the pad, and the default inactivity wait is 20000 ms.
    QCOMPARE(rig.page.size(), QSize(688, 480));
    QCOMPARE(rig.manager.stack->indexOf(&rig.page) >= 0, true);
    QWidget* overlay = rig.page.findChild<QWidget*>("m_frmBlock");
    QCOMPARE(overlay->parentWidget(), rig.page.pad());
    QVERIFY(overlay->isHidden());
    QVERIFY(rig.page.findChild<QWidget*>("m_btnNight")->isHidden());
    QVERIFY(rig.page.findChild<QWidget*>("m_lblBypassActive")->isHidden());
    QVERIFY(rig.page.findChild<QWidget*>("m_vkScroll")->isHidden());
    QCOMPARE(rig.page.findChild<QWidget*>("m_vkScroll")->height(), 110);
    QCOMPARE(rig.page.inactivityInterval(), 20000);
}

void TestCodePage::completeCodeGoesToTheRequesterAtOnce()
{
    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    QCOMPARE(rig.page.findChild<QLabel*>("m_lblTitle")->text(), QString("Enter User Code"));
    QVERIFY(rig.manager.codePageMode());
    // The fourth digit sends the code at once, and the page stays on top. manager.back() then
    // leaves code page mode without a cancel.
    rig.type("4321");
    QCOMPARE(requester.codes, QStringList{"4321"});
    // The page is left by the requester or the main page, not by itself.
    QVERIFY(rig.onTop());
    rig.manager.back();
    QCOMPARE(requester.cancels, 0);
    QVERIFY(!rig.manager.codePageMode());
}

void TestCodePage::backOrTimeOut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("timeOut");
    QTest::addColumn<bool>("panelWaits");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("cancels");

    // Back always leaves with one cancel and no code. Only a partial code timing out while the
    // panel waits sends "FFFF" and keeps the page.
    QTest::newRow("back, partial") << "12" << false << false << QStringList() << false << 1;
    QTest::newRow("back, partial, panel waits") << "12" << false << true << QStringList() << false << 1;
    QTest::newRow("back, empty") << "" << false << false << QStringList() << false << 1;
    QTest::newRow("time-out, empty") << "" << true << false << QStringList() << false << 1;
    QTest::newRow("time-out, partial") << "12" << true << false << QStringList() << false << 1;
    QTest::newRow("time-out, partial, panel waits")
        << "12" << true << true << QStringList{"FFFF"} << true << 0;
    // A code the requester left open is cancelled when the page times out.
    QTest::newRow("time-out, complete") << "1234" << true << false << QStringList{"1234"} << false << 1;
    QTest::newRow("time-out, complete, panel waits")
        << "1234" << true << true << QStringList{"1234"} << false << 1;
}

void TestCodePage::backOrTimeOut()
{
    QFETCH(QString, typed);
    QFETCH(bool, timeOut);
    QFETCH(bool, panelWaits);
    QFETCH(QStringList, codes);
    QFETCH(bool, stays);
    QFETCH(int, cancels);

    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    QSignalSpy back(&rig.page, &CodePage::back);
    if (panelWaits)
        emit rig.manager.rig.panel.pageChangeDataNotification(CodePage::PanelCodePage, 60);
    if (timeOut)
        rig.page.setTimeout(30);
    rig.type(typed);
    if (timeOut)
        QTRY_VERIFY(!rig.page.inactivityRunning());
    else
        QTest::mouseClick(rig.key("m_btnCancel"), Qt::LeftButton);
    QCOMPARE(requester.codes, codes);
    QCOMPARE(rig.onTop(), stays);
    QCOMPARE(back.count(), stays ? 0 : 1);
    QCOMPARE(requester.cancels, cancels);
    // Every row ends with the page no longer waiting for a code.
    QVERIFY(!rig.page.waitingForCode());
}

void TestCodePage::forcedExitAfterACodeCancelsOnce()
{
    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    rig.type("1234");
    // A bypass from the current partition takes the page off after the code was sent and cancels
    // the request once.
    emit rig.manager.curPartition()->bypassEntered();
    QVERIFY(!rig.onTop());
    QCOMPARE(requester.codes, QStringList{"1234"});
    QCOMPARE(requester.cancels, 1);
}

void TestCodePage::pageNotificationSetsTheWait_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("blanked");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("waiting");

    // 20 s gives 20000 ms, and blanking adds 3000 ms to give 23000. The 60 s row leaves the page
    // waiting for a code. INT_MAX seconds is clamped to 24 h, 86400000 ms.
    QTest::newRow("20 s") << 20 << false << 20000 << false;
    QTest::newRow("20 s, blanked") << 20 << true << 23000 << false;
    QTest::newRow("panel waits 60 s") << 60 << false << 60000 << true;
    QTest::newRow("huge wait is clamped") << INT_MAX << false << 24 * 3600 * 1000 << false;
}

void TestCodePage::pageNotificationSetsTheWait()
{
    QFETCH(int, seconds);
    QFETCH(bool, blanked);
    QFETCH(int, interval);
    QFETCH(bool, waiting);

    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    rig.manager.modes()->setInBlanking(blanked);
    emit rig.manager.rig.panel.pageChangeDataNotification(CodePage::PanelCodePage, seconds);
    QCOMPARE(rig.page.inactivityInterval(), interval);
    QVERIFY(rig.page.inactivityRunning());
    QCOMPARE(rig.page.waitingForCode(), waiting);
}

void TestCodePage::otherPanelPageEndsTheEntry()
{
    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    rig.type("12");
    // Page change data naming page 5, not the code page, ends the entry. The page leaves, the
    // request is cancelled, and no code is sent.
    emit rig.manager.rig.panel.pageChangeDataNotification(5, 20);
    QVERIFY(!rig.onTop());
    QCOMPARE(requester.cancels, 1);
    QVERIFY(requester.codes.isEmpty());
}

void TestCodePage::keysAndWaitingPanelKeepTheRequestAlive()
{
    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    rig.type("1");
    // Each key press sends one keep-alive.
    QCOMPARE(requester.keepAlives, 1);

    rig.page.processPageChangeDataNotification(CodePage::PanelCodePage, 60);
    // While the panel waits, the 10 ms keep-alive tick repeats on its own.
    QTRY_VERIFY(requester.keepAlives >= 3);

    // Once the panel no longer waits, the tick stops by itself.
    QTest::mouseClick(rig.key("m_btnCancel"), Qt::LeftButton);
    const int before = requester.keepAlives;
    // After back, a 50 ms wait must add no keep-alive.
    QTest::qWait(50);
    QCOMPARE(requester.keepAlives, before);
}

void TestCodePage::twoRequestersInTurn()
{
    PageRig rig;
    PageRig::Requester first;
    PageRig::Requester second;
    rig.request(first);
    rig.type("12");
    QTest::mouseClick(rig.key("m_btnCancel"), Qt::LeftButton);
    QVERIFY(!rig.onTop());

    rig.request(second, "Enter Master Code");
    QVERIFY(rig.onTop());
    // The second request starts with an empty display, not with the first request's digits.
    QCOMPARE(rig.page.findChild<QLabel*>("m_lblDisp")->text(), QString());
    rig.type("5678");
    rig.manager.back();

    QCOMPARE(first.cancels, 1);
    QVERIFY(first.codes.isEmpty());
    QCOMPARE(second.codes, QStringList{"5678"});
    QCOMPARE(second.cancels, 0);
}

void TestCodePage::alarmListStepsAndWraps()
{
    PageRig rig;
    rig.current()->zoneAssignment({3});
    rig.zone(3)->updateLabel("Hallway");
    rig.zone(3)->alarm = true;
    secpanel::Partition::Status status;
    status.alarm = true;
    status.fireAlarm = true;
    status.coAlarm = true;
    rig.setStatus(status);
    PageRig::Requester requester;
    rig.request(requester);
    // The upper byte of each value picks the alarmText entry, and the low byte 1 is the state the
    // list takes, as alarmListTakesEveryZoneOfTheAlarmMap shows.
    QMap<int, int> alarms{{1, (1 << 8) | 1}, {2, (19 << 8) | 1}, {4, (23 << 8) | 1}};
    emit rig.manager.rig.panel.zoneAlarms(rig.current()->number(), alarms);
    rig.manager.rig.panel.labels()->setFireLabel("Kitchen Smoke");
    rig.manager.rig.panel.labels()->setCoLabel("Boiler Room CO");
    rig.page.setAlarmStepMs(20);
    rig.page.buildAlarmList();

    // Order expected: fire label, CO label, alarm map text, then zone labels. One-line names carry
    // a trailing newline for an empty second line.
    const QStringList expected{"Kitchen Smoke\n", "Boiler Room CO\n", PageManager::alarmText(1), "Hallway\n"};
    QCOMPARE(rig.page.alarmList(), expected);
    QVERIFY(rig.page.findChild<QWidget*>("m_vkScroll")->isVisible());
    // The line as each step leaves it, however late the test looks.
    QStringList seen{rig.line()};
    QTimer* step = rig.page.findChild<QTimer*>("alarmStepTimer");
    QVERIFY(step);
    // Records the line after each step until six are seen: the four entries, then a wrap back to
    // the first two.
    connect(step, &QTimer::timeout, &rig.page, [&] {
        if (seen.size() < 6)
            seen << rig.line();
    });
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() == 6, testWait(5000));
    QCOMPARE(seen, expected + expected.mid(0, 2));
}

void TestCodePage::alarmListTakesEveryZoneOfTheAlarmMap()
{
    PageRig rig;
    secpanel::Partition::Status status;
    status.alarm = true;
    rig.setStatus(status);
    PageRig::Requester requester;
    rig.request(requester);
    // Zones 7 and 40 in alarm: their numbers are not 1 and 2.
    emit rig.manager.rig.panel.zoneAlarms(rig.current()->number(), {{7, (1 << 8) | 1}, {40, (22 << 8) | 1}});
    // Another partition's alarms and entries in another state are not taken.
    emit rig.manager.rig.panel.zoneAlarms(rig.current()->number() + 1, {{9, (8 << 8) | 1}});
    // The same partition with low byte 2 must be ignored.
    emit rig.manager.rig.panel.zoneAlarms(rig.current()->number(), {{10, (7 << 8) | 2}});
    rig.page.buildAlarmList();
    QCOMPARE(rig.page.alarmList(),
             QStringList({PageManager::alarmText(1), PageManager::alarmText(22)}));
}

void TestCodePage::zoneLabelBecomesTwoLines()
{
    PageRig rig;
    rig.current()->zoneAssignment({2});
    // Each "<>" marker breaks the label into lines, and the spaces around the parts are trimmed.
    // The label is plain text, so no markup is interpreted.
    rig.zone(2)->updateLabel("<>Back door <>  garden side ");
    rig.zone(2)->alarm = true;
    rig.page.buildAlarmList();
    QCOMPARE(rig.page.alarmList(), QStringList{"Back door\ngarden side"});
    QCOMPARE(rig.page.findChild<QLabel*>("m_lblLine1")->textFormat(), Qt::PlainText);
}

void TestCodePage::lookAlikeNamesReadApart_data()
{
    longnames::lookAlike();
}

// Eight zones in alarm whose names look alike, the fire label the first of
// them and the CO label the second: stepping through the list, each entry
// reads as its own name (lines broken between words, never inside one) and
// as no other, inside the line's box.
void TestCodePage::lookAlikeNamesReadApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, asWritten);
    KeypadLook look;
    PageRig rig;
    rig.alarms(names.at(0), names.at(1), names);
    // The fire and CO entries use the first two names and come before all the zones, giving ten
    // entries for eight names.
    const QStringList expected = QStringList{asWritten.at(0), asWritten.at(1)} + asWritten;
    QCOMPARE(rig.page.alarmList().size(), expected.size());
    QStringList shown;
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(rig.overflow().isEmpty(), qPrintable(rig.overflow()));
        // A name of one line keeps an empty second.
        shown << rig.line().trimmed();
        // Pictures are saved only for one data tag, at the fire entry and the first zone entry.
        if ((i == 0 || i == 2) && QByteArray(QTest::currentDataTag()) == "differing inside, as written") {
            const QString picture = QStringLiteral("CodePage-look-alike-%1.png").arg(i == 0 ? "fire" : "zone");
            QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath(picture)));
        }
        QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnRight"), Qt::LeftButton);
    }
    // Compares every shown line with every expected name and reports any pair that could be
    // mistaken for each other.
    const QString fault = longnames::notApart(expected, shown);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestCodePage::longestLabelsShowWhole_data()
{
    longnames::rows(longnames::LabelLength);
}

// A fire, a CO and a zone label of the longest length, in the widest
// letters: each entry shows whole inside the line's box, in the font the
// line draws in.
void TestCodePage::longestLabelsShowWhole()
{
    QFETCH(QString, name);
    KeypadLook look;
    PageRig rig;
    rig.alarms(name, name, {name});
    QCOMPARE(rig.page.alarmList().size(), 3);
    for (int i = 0; i < 3; ++i) {
        // An entry that fits its box is then checked to read as the name itself.
        const QString fault = rig.overflow().isEmpty() ? longnames::notTheName(name, rig.line()) : rig.overflow();
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("entry %1: %2").arg(i).arg(fault)));
        if (i == 0) {
            // Spaces in the data tag become hyphens so it can go in the file name.
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
            QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("CodePage-fire-" + tag + ".png")));
        }
        QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnRight"), Qt::LeftButton);
    }
}

void TestCodePage::arrowKeysStepWithWrapAround()
{
    PageRig rig;
    rig.current()->zoneAssignment({1, 2, 3});
    for (int n = 1; n <= 3; ++n) {
        rig.zone(n)->updateLabel(QStringLiteral("Zone %1").arg(n));
        rig.zone(n)->alarm = true;
    }
    PageRig::Requester requester;
    rig.request(requester);
    // A very long step leaves only the arrow keys moving the list. Left from the first entry wraps
    // to the last.
    rig.page.setAlarmStepMs(100000);
    rig.page.buildAlarmList();
    QCOMPARE(rig.line(), QString("Zone 1\n"));
    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnLeft"), Qt::LeftButton);
    QCOMPARE(rig.line(), QString("Zone 3\n"));
    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnRight"), Qt::LeftButton);
    QCOMPARE(rig.line(), QString("Zone 1\n"));
    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnRight"), Qt::LeftButton);
    QCOMPARE(rig.line(), QString("Zone 2\n"));
    // The list keeps stepping by itself from the chosen entry.
    rig.page.setAlarmStepMs(20);
    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnRight"), Qt::LeftButton);
    QCOMPARE(rig.line(), QString("Zone 3\n"));
    // From Zone 3 the 20 ms step wraps round to Zone 1.
    QTRY_COMPARE(rig.line(), QString("Zone 1\n"));
}

void TestCodePage::tagRequiredDuringExitDelay()
{
    PageRig rig;
    rig.current()->exitDelay(true, true, false, false, 30);
    PageRig::Requester requester;
    rig.request(requester);
    // Swipe 4 during the exit delay changes the title to "Present Your Tag" and disables the digit
    // keys but not back. Swipe 3 enables the digits again.
    emit rig.manager.rig.panel.proxSwiped(4);
    QCOMPARE(rig.page.findChild<QLabel*>("m_lblTitle")->text(), QString("Present Your Tag"));
    QVERIFY(!rig.key("m_btn1")->isEnabled());
    QVERIFY(rig.key("m_btnCancel")->isEnabled());
    emit rig.manager.rig.panel.proxSwiped(3);
    QVERIFY(rig.key("m_btn1")->isEnabled());
}

void TestCodePage::overlayCoversTheKeys()
{
    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    // The overlay shows the given button text, and clicking the button hides the overlay and
    // leaves the keys enabled.
    rig.page.block("To Disarm");
    QWidget* overlay = rig.page.findChild<QWidget*>("m_frmBlock");
    QVERIFY(overlay->isVisible());
    auto* button = rig.page.findChild<QPushButton*>("m_btnBlock");
    QCOMPARE(button->text(), QString("To Disarm"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(overlay->isHidden());
    QVERIFY(rig.key("m_btn1")->isEnabled());
}

void TestCodePage::logsNoCode()
{
    LogCapture log("screens.debug=true");
    PageRig rig;
    PageRig::Requester requester;
    rig.request(requester);
    rig.page.processPageChangeDataNotification(CodePage::PanelCodePage, 60);
    rig.page.setTimeout(20);
    rig.type("98");
    // Two digits time out while the panel waits, so "FFFF" goes to the requester. The log gives
    // only the partial code's length.
    QTRY_COMPARE(requester.codes, QStringList{"FFFF"});
    rig.manager.back();
    // The same requester asks again; with a full code its list holds two codes, not three.
    rig.request(requester);
    rig.type("9898");
    QCOMPARE(requester.codes.size(), 2);
    // The page's own lines: "CodePage::", not the test's folder name.
    const QString lines = log.matching("CodePage::").join('\n');
    QVERIFY(lines.contains("partial code with length=2"));
    // The typed digits are 8 and 9 and the timeout code is "FFFF", so none of them may appear in
    // the page's lines.
    QVERIFY2(!lines.contains('9') && !lines.contains('8') && !lines.contains("FF"),
             qPrintable(lines));
}

void TestCodePage::picture()
{
    KeypadLook look;
    PageRig rig;
    rig.current()->zoneAssignment({2});
    rig.zone(2)->updateLabel("Living room   window east");
    rig.zone(2)->alarm = true;
    secpanel::Partition::Status status;
    status.alarm = true;
    rig.setStatus(status);
    PageRig::Requester requester;
    rig.request(requester);
    rig.type("12");
    // Saves one picture with an alarm zone and two digits, then another with the overlay and the
    // bypass warning shown.
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("CodePage-alarms.png")));
    rig.page.block("To Disarm");
    rig.page.showBypassWarning(true);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("CodePage-overlay.png")));
}

KEYPAD_TEST_MAIN(TestCodePage)
#include "tst_CodePage.moc"
