/*
 * Qt Test cases for two banner pages driven by a MessagesManager rig. BannerPage rotates lines on
 * a timer and also shows a clock and temperature labels. BannerScrolling steps through lines with
 * next and previous buttons, and a clear button held for 2 s sends a request. The tests build
 * banners from (seconds, text) pairs and fire timers by emitting their timeout directly, so
 * nothing waits in real time. They read the results through labels found by object name, and some
 * tests save screenshots into the current directory.
 */
#include "app/framework/Settings.h"
#include "screens/status/BannerPage.h"
#include "screens/status/BannerScrolling.h"
#include "tests/screens/status/MessagesRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LongNames.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Lines are stored in list order: each gets its pair's number, its text and its 1-based position,
// and the line count is set to the list size, so an empty list gives a banner with zero lines.
secpanel::Banner banner(const QList<QPair<int, QString>>& lines)
{
    secpanel::Banner made;
    for (int i = 0; i < lines.size(); ++i)
        made.setLine(lines.at(i).first, lines.at(i).second, i + 1);
    made.setLineCount(lines.size());
    return made;
}

// A timer's time-out as if its time had passed.
void expire(QTimer* timer)
{
    // Emitting the signal through invokeMethod runs the connected slots at once, so a 5 s line
    // advances without any waiting; a failed call fails the test from inside this helper.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

// Finds the label by object name anywhere below the page and returns what it currently displays.
QString text(const QWidget* page, const char* label)
{
    return page->findChild<QLabel*>(label)->text();
}

} // namespace

// QtTest runs the private slots in declaration order, and each *_data slot supplies the rows for
// the slot whose name lacks that suffix.
class TestBannerPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linesFollowTheirTimes();
    void oneLineOfTenSecondsIsSetAgain();
    void hidingAndShowingStartsAtLineOne();
    void clockText_data();
    void clockText();
    void clockRunsWhileShown();
    void temperatureLayout_data();
    void temperatureLayout();
    void bannerWithoutLinesShowsNothing();
    void scrollingWrapsBothWays();
    void clearHeldTwoSeconds_data();
    void clearHeldTwoSeconds();
    void clearHoldEndsWithThePageOrTheBanner_data();
    void clearHoldEndsWithThePageOrTheBanner();
    void emptyBannerAndSteppingAfterAClear();
    void longestLinesShowWhole_data();
    void longestLinesShowWhole();
};

void TestBannerPages::initTestCase()
{
    // Registers the compiled-in resources so that the pages' images load, and turns off debug
    // output of every category so that test logs stay short.
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestBannerPages::linesFollowTheirTimes()
{
    MessagesManager manager;
    BannerPage page(&manager, nullptr);
    // The second line has zero seconds and contains markup; the checks below show that the markup
    // is displayed literally and that a zero-second line stops the rotation on itself.
    page.setBanner(banner({{5, "Service on Friday"}, {0, "Call <b>555</b> 0100"}, {5, "Thank you"}}));
    QCOMPARE(page.message(), QStringLiteral("Service on Friday"));
    QVERIFY(page.lineTimer()->isActive());
    // The line's 5 seconds become a 5000 ms interval.
    QCOMPARE(page.lineTimer()->interval(), 5000);
    QCOMPARE(page.findChild<QLabel*>("bannerMsg")->textFormat(), Qt::PlainText);

    // After 5 s line 2, for good.
    expire(page.lineTimer());
    QCOMPARE(page.message(), QStringLiteral("Call <b>555</b> 0100"));
    QVERIFY(!page.lineTimer()->isActive());
    QCOMPARE(page.lineIndex(), 1);
}

void TestBannerPages::oneLineOfTenSecondsIsSetAgain()
{
    MessagesManager manager;
    BannerPage page(&manager, nullptr);
    // With only one line there is nothing to rotate to, yet the 10 s timer (10000 ms) still runs.
    page.setBanner(banner({{10, "Welcome"}}));
    QCOMPARE(page.lineTimer()->interval(), 10000);
    QCOMPARE(page.lineIndex(), 0);
    // On expiry the same line is set again and the timer restarts, with the index still 0.
    expire(page.lineTimer());
    QCOMPARE(page.message(), QStringLiteral("Welcome"));
    QVERIFY(page.lineTimer()->isActive());
    QCOMPARE(page.lineIndex(), 0);
}

void TestBannerPages::hidingAndShowingStartsAtLineOne()
{
    KeypadLook look;
    TempRoot root;
    MessagesManager manager;
    Settings settings(&manager.model);
    BannerPage page(&manager, nullptr);
    // A banner that arrives while the page is hidden rotates already: the
    // page shows the next line when it is shown.
    page.setBanner(banner({{5, "One"}, {5, "Two"}, {5, "Three"}}));
    QCOMPARE(page.message(), QStringLiteral("One"));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Showing the page advances once, from "One" to "Two".
    QCOMPARE(page.message(), QStringLiteral("Two"));
    expire(page.lineTimer());
    QCOMPARE(page.message(), QStringLiteral("Three"));
    QVERIFY(page.grab().save(QDir::current().filePath("BannerPage.png")));

    page.hide();
    // Hiding stops both the line timer and the clock timer and resets the index to 0.
    QVERIFY(!page.lineTimer()->isActive());
    QVERIFY(!page.clockTimer()->isActive());
    QCOMPARE(page.lineIndex(), 0);
    page.show();
    // Shown again, the page starts from "One", and lineIndex then reads 1.
    QCOMPARE(page.message(), QStringLiteral("One"));
    QCOMPARE(page.lineIndex(), 1);
}

void TestBannerPages::clockText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("twentyFourHour");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("amPm");

    // In 12-hour form hour 0 reads 12 with AM, 13 reads 01 with PM and a leading zero, and 12:30
    // is PM; the 24-hour rows leave the AM/PM text empty.
    QTest::newRow("00:30, 12-hour") << QTime(0, 30) << false << "12:30" << "AM";
    QTest::newRow("13:05, 12-hour") << QTime(13, 5) << false << "01:05" << "PM";
    QTest::newRow("09:05, 12-hour") << QTime(9, 5) << false << "09:05" << "AM";
    QTest::newRow("12:30, 12-hour") << QTime(12, 30) << false << "12:30" << "PM";
    QTest::newRow("00:30, 24-hour") << QTime(0, 30) << true << "00:30" << "";
    QTest::newRow("13:05, 24-hour") << QTime(13, 5) << true << "13:05" << "";
}

void TestBannerPages::clockText()
{
    QFETCH(QTime, time);
    QFETCH(bool, twentyFourHour);
    QFETCH(QString, clock);
    QFETCH(QString, amPm);

    // clockText is static, so the formatting is checked without building a page.
    const BannerPage::ClockText shown = BannerPage::clockText(time, twentyFourHour);
    QCOMPARE(shown.time, clock);
    QCOMPARE(shown.amPm, amPm);
}

void TestBannerPages::clockRunsWhileShown()
{
    TempRoot root;
    MessagesManager manager;
    Settings settings(&manager.model);
    // The panel's 24-hour clock option.
    emit manager.model.optionChanged(10, 1);
    BannerPage page(&manager, nullptr);
    // The clock timer runs only while the page is shown.
    QVERIFY(!page.clockTimer()->isActive());
    page.show();
    QVERIFY(page.clockTimer()->isActive());
    // Refreshed every 10000 ms; in 24-hour form the AM/PM label is empty and the time has 5
    // characters, as in "13:05".
    QCOMPARE(page.clockTimer()->interval(), 10000);
    QCOMPARE(text(&page, "m_lblAMPM"), QString());
    QCOMPARE(text(&page, "m_lblTime").size(), 5);
    // A clear keeps the clock.
    page.setBanner(banner({{5, "One"}}));
    // Clearing empties the message and stops the line timer but leaves the clock running.
    page.clearBanner();
    QCOMPARE(page.message(), QString());
    QVERIFY(!page.lineTimer()->isActive());
    QVERIFY(page.clockTimer()->isActive());
}

void TestBannerPages::temperatureLayout_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("value");
    // Each character of shown stands for one of the four labels in the order of the loop below,
    // '1' meaning visible.
    QTest::addColumn<QString>("shown");   // indoor caption, indoor, outdoor caption, outdoor: 1 shown
    QTest::addColumn<QString>("outdoor");

    // When local display is not allowed, everything stays hidden even for value 3; value 0 shows
    // the outdoor pair with "--" in place of the temperature.
    QTest::newRow("not allowed") << false << 3 << "0000" << "7\u200c°C";
    QTest::newRow("1: indoor") << true << 1 << "1100" << "7\u200c°C";
    QTest::newRow("2: outdoor") << true << 2 << "0011" << "7\u200c°C";
    QTest::newRow("3: both") << true << 3 << "1111" << "7\u200c°C";
    QTest::newRow("0: outdoor as --") << true << 0 << "0011" << "--";
}

void TestBannerPages::temperatureLayout()
{
    QFETCH(bool, local);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, outdoor);

    MessagesManager manager;
    BannerPage page(&manager, nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // All hidden until the panel allows them.
    for (const char* name : {"m_lblIndoor", "m_lblTempIndoor", "m_lblOutdoor", "m_lblTempOutdoor"})
        QVERIFY(!page.findChild<QLabel*>(name)->isVisible());
    // The temperature text is set first and the permissions after it, so the value is already in
    // the label when the labels become visible.
    page.displayTemperature(QStringLiteral("7\u200c°C"), true);
    page.displayLocalTempCtrl(local);
    page.displayInOutdoorTempCtrl(value);
    QString visible;
    for (const char* name : {"m_lblIndoor", "m_lblTempIndoor", "m_lblOutdoor", "m_lblTempOutdoor"})
        visible += page.findChild<QLabel*>(name)->isVisible() ? '1' : '0';
    QCOMPARE(visible, shown);
    QCOMPARE(text(&page, "m_lblTempOutdoor"), outdoor);
}

void TestBannerPages::bannerWithoutLinesShowsNothing()
{
    MessagesManager manager;
    BannerPage page(&manager, nullptr);
    page.setBanner(banner({{5, "One"}}));
    // Captures log output from this point on, so only messages from the lineless banner are
    // counted.
    LogCapture log(QStringLiteral("screens.debug=false"));
    // A default-built Banner has no lines; it replaces the one-line banner, and exactly one
    // message containing "without lines" is expected.
    page.setBanner(secpanel::Banner());
    QCOMPARE(page.message(), QString());
    QVERIFY(!page.lineTimer()->isActive());
    QCOMPARE(log.matching(QStringLiteral("without lines")).size(), 1);
    // Shown, it stays empty.
    page.show();
    QCOMPARE(page.message(), QString());
}

void TestBannerPages::scrollingWrapsBothWays()
{
    KeypadLook look;
    MessagesManager manager;
    BannerScrolling page(&manager, nullptr);
    page.setBanner(banner({{5, "Service on Friday"}, {0, "Call 555 0100"}, {5, "Thank you"}}));
    // Showing the page through the manager also sets the manager's home timeout to the page's own
    // timeout.
    manager.showPage(&page);
    // Titles number lines from 1, while lineIndex counts from 0.
    QCOMPARE(text(&page, "m_lblBannerTitle"), QStringLiteral("Banner Message 1"));
    QCOMPARE(text(&page, "m_lblBannerText"), QStringLiteral("Service on Friday"));
    QCOMPARE(manager.homeTimeout, BannerScrolling::PageTimeoutMs);
    QVERIFY(keypadPicture(&manager).save(QDir::current().filePath("BannerScrolling.png")));

    auto* next = page.findChild<QAbstractButton*>("m_btnNext");
    auto* previous = page.findChild<QAbstractButton*>("m_btnPrev");
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(text(&page, "m_lblBannerTitle"), QStringLiteral("Banner Message 3"));
    QCOMPARE(text(&page, "m_lblBannerText"), QStringLiteral("Thank you"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(text(&page, "m_lblBannerTitle"), QStringLiteral("Banner Message 1"));
    QTest::mouseClick(next, Qt::LeftButton);
    // The zero-second line is reached by stepping, just like the others.
    QCOMPARE(text(&page, "m_lblBannerText"), QStringLiteral("Call 555 0100"));
    // Entered again: line 1.
    page.onEnter();
    QCOMPARE(page.lineIndex(), 0);
}

void TestBannerPages::clearHeldTwoSeconds_data()
{
    QTest::addColumn<int>("result");
    // The panel's answer code; both the success value and a non-zero refusal are expected to end
    // on the home page.
    QTest::newRow("the panel clears") << 0;
    QTest::newRow("the panel refuses") << 24;
}

void TestBannerPages::clearHeldTwoSeconds()
{
    QFETCH(int, result);

    MessagesManager manager;
    BannerScrolling page(&manager, nullptr);
    page.setBanner(banner({{5, "One"}}));
    manager.showPage(&page);
    auto* clear = page.findChild<QAbstractButton*>("m_btnClear");

    // Let go before 2 s: nothing.
    QTest::mousePress(clear, Qt::LeftButton);
    QVERIFY(page.holdTimer()->isActive());
    QCOMPARE(page.holdTimer()->interval(), 2000);
    QVERIFY(page.holdTimer()->isSingleShot());
    QTest::mouseRelease(clear, Qt::LeftButton);
    QVERIFY(!page.holdTimer()->isActive());
    QVERIFY(manager.requests().ops().isEmpty());

    // Held 2 s: one clear request, and home when it completes, whatever
    // the panel answered.
    QTest::mousePress(clear, Qt::LeftButton);
    // The hold timer fires while the button is still down, which sends the request before the
    // release happens.
    expire(page.holdTimer());
    QTest::mouseRelease(clear, Qt::LeftButton);
    QCOMPARE(manager.requests().ops(), QStringList{"clearBanner.enter"});
    // Going home waits for the request to finish, not for the press to end.
    QCOMPARE(manager.goHomeCalls, 0);
    QVERIFY(manager.requests().answer(result));
    // QTRY_COMPARE polls, because going home may happen only after queued events run.
    QTRY_COMPARE(manager.goHomeCalls, 1);
    QCOMPARE(manager.currentPageName(), QStringLiteral("HomePage"));
    // The release after the hold sends no second request.
    QCOMPARE(manager.requests().ops().size(), 1);
}

void TestBannerPages::clearHoldEndsWithThePageOrTheBanner_data()
{
    QTest::addColumn<bool>("panelClears");
    QTest::newRow("the page is left") << false;
    QTest::newRow("the panel clears the banner") << true;
}

// The clear button is still held when the keypad goes home (home key, an
// entry delay) or the panel clears the banner itself: the hidden button
// never reports its release, and the hold must not send a clear and go
// home 2 s later over whatever page shows by then.
void TestBannerPages::clearHoldEndsWithThePageOrTheBanner()
{
    QFETCH(bool, panelClears);

    MessagesManager manager;
    BannerScrolling page(&manager, nullptr);
    page.setBanner(banner({{5, "One"}}));
    manager.showPage(&page);
    // The hold starts as in a normal press, and the button is never released in this test.
    QTest::mousePress(page.findChild<QAbstractButton*>("m_btnClear"), Qt::LeftButton);
    QVERIFY(page.holdTimer()->isActive());

    if (panelClears)
        page.clearBanner();
    else
        manager.goHome();
    // Either path stops the hold timer before it fires, so no clear request is ever sent.
    QVERIFY(!page.holdTimer()->isActive());
    QVERIFY(manager.requests().ops().isEmpty());
}

void TestBannerPages::emptyBannerAndSteppingAfterAClear()
{
    MessagesManager manager;
    BannerScrolling page(&manager, nullptr);
    page.setBanner(banner({{5, "One"}, {5, "Two"}}));
    manager.showPage(&page);
    QTest::mouseClick(page.findChild<QAbstractButton*>("m_btnNext"), Qt::LeftButton);
    // A clear leaves the labels as they were; stepping then shows nothing
    // and keeps the line number.
    page.clearBanner();
    QCOMPARE(text(&page, "m_lblBannerText"), QStringLiteral("Two"));
    // With no lines left, stepping shows empty text.
    QTest::mouseClick(page.findChild<QAbstractButton*>("m_btnNext"), Qt::LeftButton);
    QCOMPARE(text(&page, "m_lblBannerText"), QString());
    QTest::mouseClick(page.findChild<QAbstractButton*>("m_btnPrev"), Qt::LeftButton);
    QCOMPARE(page.lineIndex(), 1);
    QCOMPARE(text(&page, "m_lblBannerTitle"), QStringLiteral("Banner Message 2"));

    // A banner published without lines.
    page.setBanner(secpanel::Banner());
    QCOMPARE(text(&page, "m_lblBannerText"), QString());
    QCOMPARE(page.lineIndex(), 0);
    page.onEnter();
    QCOMPARE(text(&page, "m_lblBannerText"), QString());
}

// Defines main for the test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
KEYPAD_TEST_MAIN(TestBannerPages)
#include "tst_BannerPages.moc"

void TestBannerPages::longestLinesShowWhole_data()
{
    // The shared long-name helper supplies rows with a single string, which is fetched below as
    // name; the two rows below follow the same form.
    longnames::rows(longnames::LabelLength);
    // The most a banner line carries: 255 bytes of two-byte characters.
    QTest::newRow("127 W") << QString(127, QLatin1Char('W'));
    // The blanks give word wrap places to break, unlike the unbroken row above.
    QTest::newRow("127 W and blanks") << QStringLiteral("WWWWWW ").repeated(18).left(127);
}

// A line of the widest letters, with or without blanks, on both pages: every
// line of it within its label, in the font the label draws in; the line
// whole, or (only where the label cannot hold it) ending in an ellipsis after
// its first letters.
void TestBannerPages::longestLinesShowWhole()
{
    QFETCH(QString, name);
    KeypadLook look;
    TempRoot root;
    MessagesManager manager;
    Settings settings(&manager.model);
    BannerPage idle(&manager, nullptr);
    // A zero-second line keeps the text fixed on both pages while they are measured.
    idle.setBanner(banner({{0, name}}));
    idle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&idle));
    BannerScrolling page(&manager, nullptr);
    page.setBanner(banner({{0, name}}));
    manager.showPage(&page);

    for (QLabel* label : {idle.findChild<QLabel*>("bannerMsg"), page.findChild<QLabel*>("m_lblBannerText")}) {
        // fault gets the label's own font metrics, contents size and wrap mode, and returns an
        // empty string when the shown text meets the rules stated above.
        const QString fault = longnames::fault(name, label->text(), label->fontMetrics(),
                                               label->contentsRect().size(), label->wordWrap());
        QVERIFY2(fault.isEmpty(), qPrintable(label->objectName() + QStringLiteral(": ") + fault));
    }
    // The data tag with spaces turned into hyphens names the screenshot files, one pair per row.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(idle.grab().save(QDir::current().filePath(QStringLiteral("BannerPage-%1.png").arg(tag))));
    QVERIFY(keypadPicture(&manager).save(QDir::current().filePath(QStringLiteral("BannerScrolling-%1.png").arg(tag))));
}
