/*
 * Tests the page that chooses between two home page designs, on a main page built by the rig with
 * the stored choice preset. Choice flips the alternate-home setting before building, so the main
 * page starts with that design as home; it then puts the selection page on screen. Each test reads
 * the options, the stored setting and the main page's current home together, since one click is
 * expected to change all three at once.
 */
#include "app/framework/SliderButton.h"
#include "app/framework/TitleBar.h"
#include "screens/programming/HomeSelectPage.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/TestRegistry.h"

#include <QPushButton>
#include <QtTest>

namespace {

// The choice on the real main page, which switches the home page.
struct Choice : MainPageRig
{
    explicit Choice(bool alt = false)
    {
        // Set before build(), so the main page is built with the stored design as its home page.
        settings.setAltHomePage(alt);
        MainPage& built = build();
        built.show();
        // The page is created with the built main page as its first argument and shown through it,
        // so its back button and the home switch act on that same main page.
        page = new HomeSelectPage(&built, nullptr);
        built.showPage(page);
    }

    // Options are found by object name, "m_opt1" to "m_opt8"; a missing name gives a null pointer
    // and the test crashes rather than fails.
    SliderButton* option(int n) const { return page->findChild<SliderButton*>(QString("m_opt%1").arg(n)); }
    // The object name of whatever the main page now holds as home, "HomePageAClass" or
    // "HomePageBClass".
    QString home() const { return main->home()->objectName(); }

    HomeSelectPage* page;
};

} // namespace

class TestHomeSelectPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void storedChoiceIsOn();
    void choiceSwitchesTheHomePageAtOnce();
    void looksLikeTheKeypad();
};

void TestHomeSelectPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestHomeSelectPage::form()
{
    Choice choice;
    QCOMPARE(choice.page->objectName(), QStringLiteral("HomeSelectPage"));
    QCOMPARE(choice.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("Select Home Page"));
    QCOMPARE(choice.option(1)->text(), QStringLiteral("Classic"));
    QCOMPARE(choice.option(2)->text(), QStringLiteral("Contemporary"));
    // Only the first two of the eight option slots are used; the other six stay hidden.
    for (int n = 3; n <= 8; ++n)
        QVERIFY(!choice.option(n)->isVisible());

    ShoutingTranslator shouting({"HomeSelectPage", "TitleBarClass"});
    // The translator is only in place while retranslate() runs; the comparisons after its removal
    // still see the shouted strings, which shows retranslate() stores the text rather than looking
    // it up on each paint.
    QCoreApplication::installTranslator(&shouting);
    choice.page->retranslate();
    QCoreApplication::removeTranslator(&shouting);
    QCOMPARE(choice.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("Select Home Page!"));
    QCOMPARE(choice.option(2)->text(), QStringLiteral("Contemporary!"));
    // With the default setting (false), the first option is on and home is design A.
    QVERIFY(choice.option(1)->isChecked());
    QCOMPARE(choice.home(), QStringLiteral("HomePageAClass"));

    QTest::mouseClick(choice.page->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QVERIFY(choice.main->isAtHome());
}

void TestHomeSelectPage::storedChoiceIsOn()
{
    Choice choice(true);
    QVERIFY(!choice.option(1)->isChecked());
    QVERIFY(choice.option(2)->isChecked());
    QCOMPARE(choice.home(), QStringLiteral("HomePageBClass"));
}

void TestHomeSelectPage::choiceSwitchesTheHomePageAtOnce()
{
    Choice choice;
    QTest::mouseClick(choice.option(2), Qt::LeftButton);
    // The click writes the setting at once, with no confirm step.
    QVERIFY(choice.settings.altHomePage());
    QCOMPARE(choice.home(), QStringLiteral("HomePageBClass"));
    QVERIFY(!choice.option(1)->isChecked());
    QVERIFY(choice.option(2)->isChecked());

    // The option that is on stays on: never both off.
    QTest::mouseClick(choice.option(2), Qt::LeftButton);
    QVERIFY(choice.option(2)->isChecked());
    QVERIFY(choice.settings.altHomePage());

    QTest::mouseClick(choice.option(1), Qt::LeftButton);
    QVERIFY(!choice.settings.altHomePage());
    QCOMPARE(choice.home(), QStringLiteral("HomePageAClass"));
    QVERIFY(choice.option(1)->isChecked());
    QVERIFY(!choice.option(2)->isChecked());

    // Going home shows the chosen design.
    QTest::mouseClick(choice.option(2), Qt::LeftButton);
    // The argument false is passed as is; the check is only that the shown page is the chosen
    // design.
    choice.main->goHome(false);
    QCOMPARE(choice.currentPageName(), QStringLiteral("HomePageBClass"));
}

void TestHomeSelectPage::looksLikeTheKeypad()
{
    KeypadLook look;
    Choice choice(true);
    // Passes as long as the picture can be written to the working directory; the image is for
    // looking at, not compared here.
    QVERIFY(keypadPicture(choice.page).save(QDir::current().filePath("HomeSelectPage.png")));
}

KEYPAD_TEST_MAIN(TestHomeSelectPage)
#include "tst_HomeSelectPage.moc"
