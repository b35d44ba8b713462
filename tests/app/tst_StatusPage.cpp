/*
 * Tests a popup page on a stub page manager: where its form places its labels, how a millisecond
 * timeout becomes a whole-second countdown, that the countdown timer and the circle's animation
 * run only while the page is current, that each showing starts the animation at frame 0, that
 * setIcon leaves the icon label empty, and that a text popup can be saved as a picture. Each test
 * builds its own StubPageManager and StatusPage, so no state passes between tests. Pages are shown
 * and left only through the manager's showPage and back, and the checks after each call show the
 * timer and the animation starting on showPage and stopping on back.
 */
#include "app/framework/StatusPage.h"
#include "tests/app/LoggingPage.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QtTest>

class TestStatusPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form_data();
    void form();
    void timeoutInWholeSeconds_data();
    void timeoutInWholeSeconds();
    void countdownStopsAtZero();
    void animationRunsWhileShown();
    void eachPopupShowsTheAnimationFromItsFirstFrame();
    void iconStaysEmpty();
    void looksLikeABusyPopup();
};

void TestStatusPage::initTestCase()
{
    // Loads the compiled resources so that the ":/images/..." animation the page and later tests
    // open can be found.
    Q_INIT_RESOURCE(resources);
}

void TestStatusPage::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // Each row gives a label's object name and its rectangle on the 688×480 page; the animation
    // (136 px square at 277,120) and the icon (56 px square at 317,160) share one centre, 345,188,
    // so the icon sits inside the circle.
    QTest::newRow("background") << "label" << QRect(200, 90, 289, 286);
    QTest::newRow("text") << "m_lblText" << QRect(226, 260, 238, 95);
    QTest::newRow("animation") << "m_lblCircle" << QRect(277, 120, 136, 136);
    QTest::newRow("icon") << "m_lblIcon" << QRect(317, 160, 56, 56);
}

void TestStatusPage::form()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    StubPageManager manager;
    StatusPage page(&manager, nullptr);
    QCOMPARE(page.objectName(), QString("StatusPageClass"));
    QCOMPARE(page.size(), QSize(688, 480));
    // Checked right after construction, with no showPage call: the page is already on the
    // manager's stack, and as the only page it is at index 0.
    QCOMPARE(manager.stack->indexOf(&page), 0);
    auto* label = page.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->geometry(), geometry);
}

void TestStatusPage::timeoutInWholeSeconds_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("seconds");

    // The timeout is cut to whole seconds rather than rounded: 2500 ms gives 2, and 999 ms gives
    // 0, so a timeout under one second counts the same as none.
    QTest::newRow("2500 ms") << 2500 << 2;
    QTest::newRow("999 ms") << 999 << 0;
    QTest::newRow("none") << 0 << 0;
}

void TestStatusPage::timeoutInWholeSeconds()
{
    QFETCH(int, ms);
    QFETCH(int, seconds);

    StubPageManager manager;
    StatusPage page(&manager, nullptr);
    page.setTimeout(ms);
    QCOMPARE(page.secondsLeft(), seconds);

    // LogCapture turns the app debug category on so that the message logged when no timer starts
    // can be counted: one message when seconds is 0, none otherwise.
    LogCapture log("app.debug=true");
    page.onEnter();
    auto* timer = page.findChild<QTimer*>();
    QCOMPARE(timer->isActive(), seconds > 0);
    QCOMPARE(log.matching("Statuspage: not starting the timer!").size(), seconds > 0 ? 0 : 1);
}

void TestStatusPage::countdownStopsAtZero()
{
    StubPageManager manager;
    StatusPage page(&manager, nullptr);
    // A 10 ms tick lets the countdown from 3000 ms reach 0 within QTRY's wait instead of taking
    // whole seconds.
    page.setTickInterval(10);
    page.setTimeout(3000);
    manager.showPage(&page);

    // Entering counts the first second at once.
    QCOMPARE(page.secondsLeft(), 2);
    auto* timer = page.findChild<QTimer*>();
    QVERIFY(timer->isActive());
    // From 2 the count goes down to 0, and the timer is expected to stop itself once it gets
    // there.
    QTRY_COMPARE(page.secondsLeft(), 0);
    QTRY_VERIFY(!timer->isActive());
    // The countdown never closes the popup.
    QCOMPARE(manager.currentPage(), &page);
}

void TestStatusPage::animationRunsWhileShown()
{
    StubPageManager manager;
    StatusPage page(&manager, nullptr);
    QMovie* movie = page.findChild<QLabel*>("m_lblCircle")->movie();
    QVERIFY(movie);
    QVERIFY(movie->isValid());
    // QMovie's speed is a percentage, so the circle plays at three quarters of the speed stored in
    // the file.
    QCOMPARE(movie->speed(), 75);

    QStringList log;
    LoggingPage home(&manager, "H", &log);
    manager.show();
    // A home page is shown first so that back() from the popup has a page to return to.
    manager.showPage(&home);
    // Two rounds make sure that a popup left and shown again starts its timer and animation again,
    // not only on its first showing; the timeout is set again before each showing.
    for (int round = 0; round < 2; ++round) {
        page.setTimeout(3000);
        manager.showPage(&page);
        QCOMPARE(movie->state(), QMovie::Running);
        QVERIFY(page.findChild<QTimer*>()->isActive());
        manager.back();
        QCOMPARE(movie->state(), QMovie::NotRunning);
        QVERIFY(!page.findChild<QTimer*>()->isActive());
    }
}

void TestStatusPage::eachPopupShowsTheAnimationFromItsFirstFrame()
{
    StubPageManager manager;
    StatusPage first(&manager, nullptr);
    StatusPage second(&manager, nullptr);
    QStringList log;
    LoggingPage home(&manager, "H", &log);
    // A separate QMovie opened on the same resource gives the expected first frame without
    // touching the page's own movie.
    QMovie fresh(QStringLiteral(":/images/animated.gif"));
    QVERIFY(fresh.jumpToFrame(0));
    const QImage firstFrame = fresh.currentImage();

    manager.show();
    manager.showPage(&home);
    QMovie* shown = nullptr;
    // Home, then the first popup, the second over it, back to the first.
    for (StatusPage* page : {&first, &second, &first}) {
        // The third visit reaches the first popup by back() from the second instead of by
        // showPage, so the check covers a page uncovered again as well as a page newly shown.
        if (page == &first && manager.currentPage() == &second)
            manager.back();
        else
            manager.showPage(page);
        QCOMPARE(manager.currentPage(), page);
        shown = page->findChild<QLabel*>("m_lblCircle")->movie();
        QVERIFY(shown);
        QCOMPARE(shown->state(), QMovie::Running);
        QCOMPARE(shown->currentFrameNumber(), 0);
        QCOMPARE(shown->currentImage(), firstFrame);
        // The animation has gone on before the next page shows.
        QVERIFY(shown->jumpToFrame(3));
    }
    // After the loop the first popup is current; back() returns to home, and the last movie
    // checked must then be stopped.
    manager.back();
    QCOMPARE(manager.currentPage(), &home);
    QCOMPARE(shown->state(), QMovie::NotRunning);
}

void TestStatusPage::iconStaysEmpty()
{
    StubPageManager manager;
    StatusPage page(&manager, nullptr);
    auto* icon = page.findChild<QLabel*>("m_lblIcon");
    // Zero, positive and negative numbers alike must leave the icon label with neither a pixmap
    // nor text.
    for (int number : {0, 1, 5, -1}) {
        page.setIcon(number);
        QVERIFY(icon->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(icon->text().isEmpty());
    }
}

void TestStatusPage::looksLikeABusyPopup()
{
    StubPageManager manager;
    // The look is set up before the page is built and shown, so the saved picture is taken in the
    // keypad's look.
    KeypadLook look;
    StatusPage page(&manager, nullptr);
    page.setText("Retrieving Troubles");
    manager.show();
    manager.showPage(&page);
    QCOMPARE(page.findChild<QLabel*>("m_lblText")->text(), QString("Retrieving Troubles"));

    // The picture goes to StatusPage.png in the working directory so it can be looked at; the test
    // fails if it cannot be written.
    const QString file = QDir::current().filePath("StatusPage.png");
    QVERIFY(keypadPicture(&manager).save(file));
}

KEYPAD_TEST_MAIN(TestStatusPage)
#include "tst_StatusPage.moc"
