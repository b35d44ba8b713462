/*
 * Checks OptionPage through SettingsPage, a subclass whose buildOptions() makes count options
 * named Option 1, Option 2 and so on, checked from the checked list, and hands them to
 * setOptions(). The page lays the options on up to eight SliderButton switches, found by object
 * name m_opt1 to m_opt8. Flipping a switch calls the slot its option names on OptionTarget, which
 * records each call as text. Tests cover the fixed geometry, which switches are shown, one slot
 * call per flip, exclusive groups, retranslation and icons, and one saves a picture of the page.
 */
#include "app/framework/OptionPage.h"
#include "app/framework/SliderButton.h"
#include "app/framework/TitleBar.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

#include <memory>
#include <vector>

// Records every state an option's slot receives.
class OptionTarget : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

public slots:
    void first(bool on) { calls << QString("first %1").arg(on ? "on" : "off"); }
    void second(bool on) { calls << QString("second %1").arg(on ? "on" : "off"); }
    void third(bool on) { calls << QString("third %1").arg(on ? "on" : "off"); }
};

// Options "Option 1" ... "Option n"; the first three go to the target.
class SettingsPage : public OptionPage
{
public:
    SettingsPage(PageManager* manager, bool exclusive, OptionTarget* target)
        : OptionPage(manager, nullptr, exclusive)
        , m_target(target)
    {
    }

    // Each call counts itself in built and replaces every item from the previous build; options
    // past the first three get no target or slot, and checked.value() gives false where the list
    // is shorter than count.
    void buildOptions() override
    {
        ++built;
        m_items.clear();
        QList<OptionItem*> options;
        const char* members[] = {SLOT(first(bool)), SLOT(second(bool)), SLOT(third(bool))};
        for (int i = 0; i < count; ++i) {
            m_items.push_back(std::make_unique<OptionItem>(
                OptionItem{QString("Option %1").arg(i + 1), i < 3 ? m_target : nullptr,
                           i < 3 ? members[i] : nullptr, checked.value(i)}));
            options << m_items.back().get();
        }
        setOptions(options);
    }

    // n is 1-based, matching the object names m_opt1 to m_opt8.
    SliderButton* option(int n) const { return findChild<SliderButton*>(QString("m_opt%1").arg(n)); }

    int count = 0;
    QList<bool> checked;
    int built = 0;

private:
    OptionTarget* m_target;
    // Owns the items handed to setOptions(); they live until the next build clears them.
    std::vector<std::unique_ptr<OptionItem>> m_items;
};

class TestOptionPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void layout_data();
    void layout();
    void flippingCallsTheOptionsSlotOnce();
    void exclusiveGroupUnchecksTheOthers();
    void retranslationRebuildsOptions();
    void iconsOnEverySwitch();
    void languageChangeSetsBackTextAgain();
    void looksLikeSettings();
};

void TestOptionPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestOptionPage::form()
{
    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, false, &target);
    QCOMPARE(page.objectName(), QString("OptionPageClass"));
    QCOMPARE(page.size(), QSize(688, 480));
    // The page adds itself to the manager's stack on construction.
    QCOMPARE(manager.stack->indexOf(&page), 0);
    QCOMPARE(page.findChild<QWidget*>("m_title")->geometry(), QRect(0, 0, 688, 76));
    // Eight 300 by 76 switches in two columns at x 30 and 350, rows 90 apart from y 100, under the
    // 76-high title; switch 6 sits at (350, 190).
    const QList<QPoint> places = {{30, 100}, {30, 190}, {30, 280}, {30, 370},
                                  {350, 100}, {350, 190}, {350, 280}, {350, 370}};
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(page.option(n)->geometry(), QRect(places.at(n - 1), QSize(300, 76)));
}

void TestOptionPage::layout_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");

    QTest::newRow("three") << 3 << 3;
    QTest::newRow("eight") << 8 << 8;
    // A ninth option has no switch, so only eight are shown.
    QTest::newRow("nine: only eight laid out") << 9 << 8;
    QTest::newRow("none") << 0 << 0;
}

void TestOptionPage::layout()
{
    QFETCH(int, count);
    QFETCH(int, shown);

    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, false, &target);
    page.count = count;
    page.checked = {true, false, true, false, true, false, true, false, true};
    // Building sets each switch's text and checked state without calling any slot.
    page.buildOptions();

    for (int n = 1; n <= 8; ++n) {
        SliderButton* option = page.option(n);
        QCOMPARE(!option->isHidden(), n <= shown);
        if (n <= shown) {
            QCOMPARE(option->text(), QString("Option %1").arg(n));
            QCOMPARE(option->isChecked(), page.checked.at(n - 1));
        }
    }
    QVERIFY(target.calls.isEmpty());

    // Switches once hidden stay hidden.
    page.count = 8;
    page.buildOptions();
    // Rows with fewer than eight options left switch 8 hidden, and rebuilding with eight does not
    // show it again.
    QCOMPARE(!page.option(8)->isHidden(), shown == 8);
}

void TestOptionPage::flippingCallsTheOptionsSlotOnce()
{
    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, false, &target);
    page.count = 4;
    page.checked = {true, true, true, true};
    page.buildOptions();
    page.buildOptions();   // laid out again: still one connection per switch

    QTest::mouseClick(page.option(2), Qt::LeftButton);
    // Option 2 starts checked, so the first click switches it off.
    QCOMPARE(target.calls, QStringList{"second off"});
    QTest::mouseClick(page.option(2), Qt::LeftButton);
    QCOMPARE(target.calls, (QStringList{"second off", "second on"}));
    QTest::mouseClick(page.option(4), Qt::LeftButton);   // no slot of its own
    QCOMPARE(target.calls.size(), 2);
    // Each of the three clicks beeps, including the one on a switch without a slot.
    QCOMPARE(manager.beeps, 3);

    // setChecked takes a 0-based index, so 0 is Option 1, and it calls the slot like a click.
    page.setChecked(0, false);
    QCOMPARE(target.calls.last(), QString("first off"));
    // An index past the last option; the test only requires the call to return.
    page.setChecked(9, false);
}

void TestOptionPage::exclusiveGroupUnchecksTheOthers()
{
    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, true, &target);
    page.count = 3;
    page.checked = {true, false, false};
    page.buildOptions();

    // Turning option 3 on first turns option 1 off, so the slot calls come in that order.
    QTest::mouseClick(page.option(3), Qt::LeftButton);
    QVERIFY(!page.option(1)->isChecked());
    QVERIFY(page.option(3)->isChecked());
    QCOMPARE(target.calls, (QStringList{"first off", "third on"}));

    // The checked switch of an exclusive group cannot be switched off.
    QTest::mouseClick(page.option(3), Qt::LeftButton);
    QVERIFY(page.option(3)->isChecked());
}

void TestOptionPage::retranslationRebuildsOptions()
{
    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, false, &target);
    page.count = 2;
    // retranslate() builds the options exactly once.
    page.retranslate();
    QCOMPARE(page.built, 1);
    QCOMPARE(page.option(1)->text(), QString("Option 1"));

    page.option(1)->setChecked(true);
    page.retranslateOptions();
    QCOMPARE(page.option(1)->stateText(), QString("ENABLED"));
    QCOMPARE(page.option(2)->stateText(), QString("DISABLED"));
}

void TestOptionPage::iconsOnEverySwitch()
{
    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, false, &target);
    page.count = 2;
    page.checked = {true, false};
    page.buildOptions();

    page.setIconsVisible(true);
    QVERIFY(page.option(1)->iconVisible());
    QVERIFY(page.option(2)->iconVisible());
    page.setIconsVisible(false);
    QVERIFY(!page.option(1)->iconVisible());
    QVERIFY(!page.option(2)->iconVisible());
}

void TestOptionPage::languageChangeSetsBackTextAgain()
{
    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, false, &target);
    auto* back = page.findChild<TitleBar*>("m_title")->findChild<QAbstractButton*>("m_btnBack");

    // Installing or removing a translator sends a language change event, delivered by
    // processEvents(); the title bar then reads its back text again.
    ShoutingTranslator translator({"TitleBarClass"});
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(back->text(), QString("BACK!"));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(back->text(), QString("BACK"));
}

void TestOptionPage::looksLikeSettings()
{
    KeypadLook look;
    StubPageManager manager;
    OptionTarget target;
    SettingsPage page(&manager, false, &target);
    page.count = 6;
    page.checked = {true, false, true, true, false, false};
    page.buildOptions();
    page.setIconsVisible(true);
    page.findChild<TitleBar*>("m_title")->setTitle("Keypad Options");
    manager.show();
    manager.showPage(&page);
    // Saves the laid-out page as OptionPage.png in the working directory; the test fails only if
    // saving fails.
    QVERIFY(keypadPicture(&manager).save(QDir::current().filePath("OptionPage.png")));
}

KEYPAD_TEST_MAIN(TestOptionPage)
#include "tst_OptionPage.moc"
