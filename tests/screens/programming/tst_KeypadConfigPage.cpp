/*
 * Tests the keypad configuration menu on the SettingsRig stub manager: the order and translation
 * of its items, the pages the items open, the calibration dialog, clean mode, and how clean mode
 * ends. Menu builds the page and shows it through the manager, so the history starts at HomePage
 * and then KeypadConfigPage. During clean mode the page grabs the mouse, so touches delivered
 * through the window do nothing; the mode ends after its interval or when the page is left, and
 * the status message it showed is hidden. cleanup deletes any calibration dialog still alive and
 * flushes deferred deletes, so no test sees another's dialog.
 */
#include "app/framework/TitleBar.h"
#include "devices/ui/Calibrate.h"
#include "screens/programming/KeypadConfigPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/screens/programming/SettingsRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using devices::Calibrate;

namespace {

// The menu shown on the stub manager, in a window of its own.
struct Menu : SettingsRig
{
    // The manager is shown before showPage(), and it has to be shown for touch() to have a window
    // handle to send to.
    Menu()
    {
        page = new KeypadConfigPage(&manager, nullptr);
        manager.resize(688, 480);
        manager.show();
        manager.showPage(page);
    }

    // The button of item index (seven items: one screen, ids = indexes).
    QAbstractButton* item(int index) const { return page->findChild<QButtonGroup*>()->button(index); }
    // A touch on the button of item index as the window gets it, not sent
    // to the button.
    void touch(int index)
    {
        QAbstractButton* button = item(index);
        // Sending the click to the window lets Qt route it to the widget under the point, or to
        // the mouse grabber, which is how clean mode can intercept it; clicking the button
        // directly would go around that. The point is the button's centre mapped into the
        // manager's coordinates.
        QTest::mouseClick(manager.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&manager, button->rect().center()));
    }
    QString top() const { return manager.historyNames().last(); }

    KeypadConfigPage* page;
};

} // namespace

class TestKeypadConfigPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void itemsInOrder();
    void itemsOpenTheirPages_data();
    void itemsOpenTheirPages();
    void calibrationRunsTheDialog();
    void cleanModeTakesEveryTouchUntilItEnds();
    void leavingEndsCleanMode();
    void looksLikeTheKeypad();
};

void TestKeypadConfigPage::initTestCase()
{
    // Registers the resource file compiled as "resources" once, before any test runs.
    Q_INIT_RESOURCE(resources);
}

void TestKeypadConfigPage::cleanup()
{
    // Deleting a null pointer does nothing, so this also holds when no dialog was opened.
    delete Calibrate::current();
    // Runs the DeferredDelete events posted by deleteLater(), so objects scheduled for deletion
    // during the test are gone before the next one starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestKeypadConfigPage::itemsInOrder()
{
    Menu menu;
    QCOMPARE(menu.page->objectName(), QStringLiteral("KeypadConfigPage"));
    QCOMPARE(menu.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("KEYPAD CONFIGURATION"));
    QStringList texts;
    // Only items visible within the page are collected, so hidden ids drop out of the list.
    for (int i = 0; i < 8; ++i)
        if (menu.item(i)->isVisibleTo(menu.page))
            texts << menu.item(i)->text();
    QCOMPARE(texts, (QStringList{"Display Options", "Buzzer Control", "Picture Frame", "Calibration", "Clock Mode",
                                 "Clean Mode", "Home Page"}));

    // The translator covers only the KeypadConfigPage context. It is removed right after
    // retranslate(), so later tests see plain text, while the texts already set keep their "!".
    ShoutingTranslator shouting({"KeypadConfigPage"});
    QCoreApplication::installTranslator(&shouting);
    menu.page->retranslate();
    QCoreApplication::removeTranslator(&shouting);
    QCOMPARE(menu.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("KEYPAD CONFIGURATION!"));
    QCOMPARE(menu.item(6)->text(), QStringLiteral("Home Page!"));
}

void TestKeypadConfigPage::itemsOpenTheirPages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");

    // Indexes 3 and 5 open no page; calibration and clean mode have tests of their own.
    QTest::newRow("display options") << 0 << "BacklightPageClass";
    QTest::newRow("buzzer") << 1 << "BuzzerPageClass";
    QTest::newRow("picture frame") << 2 << "PhotoOptionsPageClass";
    QTest::newRow("clock") << 4 << "ClockPageClass";
    QTest::newRow("home page") << 6 << "HomeSelectPage";
}

void TestKeypadConfigPage::itemsOpenTheirPages()
{
    QFETCH(int, index);
    QFETCH(QString, page);

    Menu menu;
    QTest::mouseClick(menu.item(index), Qt::LeftButton);
    // One more page is pushed, and its objectName() is both the last history name and the current
    // widget; the click beeps once.
    QCOMPARE(menu.manager.historyNames(), (QStringList{"HomePage", "KeypadConfigPage", page}));
    QCOMPARE(menu.manager.stack->currentWidget()->objectName(), page);
    QCOMPARE(menu.manager.beeps, 1);
}

void TestKeypadConfigPage::calibrationRunsTheDialog()
{
    // Turns on screens debug output so that the "cal finished" line is captured.
    LogCapture log(QStringLiteral("screens.debug=true"));
    Menu menu;
    bool shown = false;
    // A zero timer fires only when an event loop runs, so shown becomes true only if the click
    // runs the dialog in an event loop of its own. Closing the dialog ends that loop and lets the
    // click return.
    QTimer::singleShot(0, this, [&shown] {
        if (Calibrate* dialog = Calibrate::current()) {
            shown = dialog->isVisible();
            dialog->close();
        }
    });
    QTest::mouseClick(menu.item(3), Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(log.matching("cal finished with result 0").size(), 1);
    // Calibration pushes no page.
    QCOMPARE(menu.top(), QStringLiteral("KeypadConfigPage"));
}

void TestKeypadConfigPage::cleanModeTakesEveryTouchUntilItEnds()
{
    Menu menu;
    // touch() sends through the window, which must be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&menu.manager));
    // A short interval keeps the test quick; it shows up again as the status timeout of 300.
    menu.page->setCleanModeInterval(300);

    // A touch through the window presses what is under it...
    menu.touch(0);
    QCOMPARE(menu.top(), QStringLiteral("BacklightPageClass"));
    // Leaves the backlight page to get back to the menu, then counts beeps from here.
    menu.manager.back();
    const int beeps = menu.manager.beeps;

    // ...but not in clean mode, which shows its status for its time.
    QTest::mouseClick(menu.item(5), Qt::LeftButton);
    QVERIFY(menu.page->cleanModeRunning());
    QCOMPARE(menu.manager.statuses, QStringList{"Clean Mode in Progress"});
    QCOMPARE(menu.manager.statusTimeouts, QList<int>{300});
    // The page grabs the mouse, so window-level touches reach it instead of the buttons under
    // them.
    QCOMPARE(QWidget::mouseGrabber(), menu.page);
    const int cleanBeeps = menu.manager.beeps;
    QCOMPARE(cleanBeeps, beeps + 1);
    // Touches on three different items neither open a page nor beep.
    for (int index : {0, 1, 6}) {
        menu.touch(index);
        QCOMPARE(menu.top(), QStringLiteral("KeypadConfigPage"));
    }
    QCOMPARE(menu.manager.beeps, cleanBeeps);

    // At its end the status goes and the menu works again.
    QTRY_VERIFY(!menu.page->cleanModeRunning());
    QCOMPARE(menu.manager.statusHides, 1);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    menu.touch(1);
    QCOMPARE(menu.top(), QStringLiteral("BuzzerPageClass"));
}

void TestKeypadConfigPage::leavingEndsCleanMode()
{
    Menu menu;
    QTest::mouseClick(menu.item(5), Qt::LeftButton);
    QVERIFY(menu.page->cleanModeRunning());

    // The return-home timer, say.
    menu.manager.goHome();
    QVERIFY(!menu.page->cleanModeRunning());
    QCOMPARE(menu.manager.statusHides, 1);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    // Left without clean mode: nothing more to end.
    menu.manager.showPage(menu.page);
    menu.manager.goHome();
    QCOMPARE(menu.manager.statusHides, 1);
}

void TestKeypadConfigPage::looksLikeTheKeypad()
{
    KeypadLook look;
    Menu menu;
    // The picture goes into the working directory under the page's name; only the success of the
    // save is checked.
    QVERIFY(keypadPicture(menu.page).save(QDir::current().filePath("KeypadConfigPage.png")));
}

KEYPAD_TEST_MAIN(TestKeypadConfigPage)
#include "tst_KeypadConfigPage.moc"
