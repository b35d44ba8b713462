/*
 * Tests ButtonPage, a menu that shows a list of items on a fixed form of eight keys. With more
 * items than fit, the form swaps to six keys plus up and down arrows. MenuPage builds numbered
 * items, each backed by an ItemAction that logs when it runs, and StubPageManager shows pages and
 * counts beeps. The tests cover the form's geometry, paging, clicks, item enabling and text, the
 * title and back key, translation, the page's own style sheet, and one shared caption size across
 * the visible keys.
 */
#include "app/framework/ButtonPage.h"
#include "app/framework/LargeButton.h"
#include "app/framework/TitleBar.h"
#include "tests/app/LoggingPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Listed in name order, not layout order, so shown() reports the left column first and then the
// right.
const QStringList kButtons = {"m_btn1", "m_btn2", "m_btn3", "m_btn4",
                              "m_btn5", "m_btn6", "m_btn7", "m_btn8"};

} // namespace

// Records which item ran and with what checked state.
class ItemAction : public QObject
{
    Q_OBJECT

public:
    // The object name is the item's number, and it is what run() logs.
    ItemAction(const QString& name, QStringList* log)
        : m_log(log)
    {
        setObjectName(name);
    }

public slots:
    void run(bool checked) { *m_log << objectName() + (checked ? " checked" : ""); }

private:
    // Not owned; it points at the test's log, which outlives the page.
    QStringList* m_log;
};

// A menu page with a style sheet of its own, as the pages of two-line keys.
class SmallFontPage : public ButtonPage
{
    Q_OBJECT

public:
    // The third argument is a style sheet applied to this page only.
    explicit SmallFontPage(PageManager* manager)
        : ButtonPage(manager, nullptr, QStringLiteral("LargeButton { font: 15px; }"))
    {
    }

    void retranslate() override {}
};

// A menu of numbered items ("1", "2", ...), each running its own action.
class MenuPage : public ButtonPage
{
    Q_OBJECT

public:
    MenuPage(PageManager* manager, QStringList* log)
        : ButtonPage(manager, nullptr)
        , m_log(log)
    {
    }

    // The actions live in m_actions because each definition keeps only a raw pointer to its
    // receiver.
    void build(int count)
    {
        QList<ButtonDef> definitions;
        m_actions.clear();
        for (int i = 1; i <= count; ++i) {
            m_actions.push_back(std::make_unique<ItemAction>(QString::number(i), m_log));
            // run takes the bool, so a checkable button passes its new state, logged as "7
            // checked", for example.
            definitions << ButtonDef{QString::number(i), m_actions.back().get(), SLOT(run(bool))};
        }
        buildButtons(definitions);
    }

    void retranslate() override { ++retranslated; }

    int retranslated = 0;
    // Incremented by ownBack(), which backLeavesThePageUnlessTheTitleNamesASlot names as the
    // title's back slot.
    int ownBacks = 0;

    // Returns nullptr for an unknown name; shown() dereferences it, so every name in kButtons must
    // exist on the form.
    QAbstractButton* button(const QString& name) const { return findChild<QAbstractButton*>(name); }
    // "button=item text" for every button shown, by button name.
    QStringList shown() const
    {
        QStringList texts;
        for (const QString& name : kButtons)
            if (button(name)->isVisibleTo(this))
                texts << name + "=" + button(name)->text();
        return texts;
    }
    // Only the up arrow is checked; both arrows sit on the same stack page.
    bool arrowsShown() const { return button("m_btnUp")->isVisibleTo(this); }

public slots:
    void ownBack() { ++ownBacks; }

private:
    QStringList* m_log;
    std::vector<std::unique_ptr<ItemAction>> m_actions;
};

class TestButtonPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form_data();
    void form();
    void paging_data();
    void paging();
    void clickRunsTheItemOfThatButton();
    void enteringAgainStartsAtTheFirstItem();
    void pagingNeverLeavesTheList();
    void itemEnabledShowsAtNextRefresh();
    void buttonIdOutsideTheLayoutIsIgnored();
    void itemTextAndLookup();
    void titleShowsLineBreaksAsBlanks();
    void backLeavesThePageUnlessTheTitleNamesASlot();
    void languageChangeSetsBackTextAgain();
    void looksLikeAMenu();
    void ownStyleSheetReachesEveryKey();
    void keysShareOneCaptionSize_data();
    void keysShareOneCaptionSize();
};

void TestButtonPage::initTestCase()
{
    // Registers the compiled-in resource file, so the images the form uses can load in this test
    // binary.
    Q_INIT_RESOURCE(resources);
}

void TestButtonPage::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    // The page is 688 by 480, with the title along the top and the keys in two columns at x 30 and
    // 350, on rows 90 apart starting at y 100.
    QTest::newRow("title") << "m_title" << "ButtonPageClass" << QRect(0, 0, 688, 76);
    QTest::newRow("1") << "m_btn1" << "ButtonPageClass" << QRect(30, 100, 298, 78);
    QTest::newRow("2") << "m_btn2" << "ButtonPageClass" << QRect(30, 190, 298, 78);
    QTest::newRow("3") << "m_btn3" << "ButtonPageClass" << QRect(30, 280, 298, 78);
    QTest::newRow("5") << "m_btn5" << "ButtonPageClass" << QRect(350, 100, 298, 78);
    QTest::newRow("6") << "m_btn6" << "ButtonPageClass" << QRect(350, 190, 298, 78);
    QTest::newRow("7") << "m_btn7" << "ButtonPageClass" << QRect(350, 280, 298, 78);
    // Keys 4 and 8 sit in the paging stack's first page at y 0 of the stack, so they show at y 370
    // on the page. The arrows sit on the second page.
    QTest::newRow("paging") << "m_stkPaging" << "ButtonPageClass" << QRect(0, 370, 688, 111);
    QTest::newRow("4") << "m_btn4" << "page" << QRect(30, 0, 298, 78);
    QTest::newRow("8") << "m_btn8" << "page" << QRect(350, 0, 298, 78);
    QTest::newRow("up") << "m_btnUp" << "page_2" << QRect(234, 20, 80, 80);
    QTest::newRow("down") << "m_btnDown" << "page_2" << QRect(364, 20, 80, 80);
}

void TestButtonPage::form()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);

    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    QCOMPARE(page.objectName(), QString("ButtonPageClass"));
    QCOMPARE(page.size(), QSize(688, 480));
    auto* widget = page.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // Names of six characters are m_btn1 to m_btn8, which leaves out m_btnUp and m_btnDown.
    if (name.startsWith("m_btn") && name.size() == 6)
        QVERIFY(qobject_cast<LargeButton*>(widget));
    if (name == "m_btnUp" || name == "m_btnDown")
        QCOMPARE(qobject_cast<QAbstractButton*>(widget)->iconSize(), QSize(23, 28));
}

void TestButtonPage::paging_data()
{
    QTest::addColumn<QList<int>>("builds");
    QTest::addColumn<bool>("paged");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");   // after Down

    const QStringList eight = {"m_btn1=1", "m_btn2=2", "m_btn3=3", "m_btn4=4",
                               "m_btn5=5", "m_btn6=6", "m_btn7=7", "m_btn8=8"};
    // Paged, the items run row by row.
    const QStringList sixInRows = {"m_btn1=1", "m_btn2=3", "m_btn3=5", "m_btn5=2", "m_btn6=4", "m_btn7=6"};

    QTest::newRow("3 items") << QList<int>{3} << false << QStringList{"m_btn1=1", "m_btn2=2", "m_btn3=3"}
                             << QStringList{};
    QTest::newRow("7 items") << QList<int>{7} << false << QStringList(eight.mid(0, 7)) << QStringList{};
    QTest::newRow("8 items") << QList<int>{8} << false << eight << QStringList{};
    // Page two holds items 7 to 9: m_btn1=7, m_btn5=8 and m_btn2=9.
    QTest::newRow("9 items") << QList<int>{9} << true << sixInRows
                             << QStringList{"m_btn1=7", "m_btn2=9", "m_btn5=8"};
    // Once paged, the page stays paged while more than six items remain, even at seven or eight,
    // which a fresh build would show unpaged. Only six or fewer return it to eight keys.
    QTest::newRow("paged page rebuilt with 7 stays paged")
        << QList<int>{9, 7} << true << sixInRows << QStringList{"m_btn1=7"};
    QTest::newRow("paged page rebuilt with 8 stays paged")
        << QList<int>{9, 8} << true << sixInRows << QStringList{"m_btn1=7", "m_btn5=8"};
    QTest::newRow("paged page rebuilt with 6 returns to eight buttons")
        << QList<int>{9, 6} << false << QStringList(eight.mid(0, 6)) << QStringList{};
}

void TestButtonPage::paging()
{
    QFETCH(QList<int>, builds);
    QFETCH(bool, paged);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);

    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    // Each build replaces the items of the build before it.
    for (int count : builds)
        page.build(count);
    auto* up = page.button("m_btnUp");
    auto* down = page.button("m_btnDown");

    // Stack index 0 shows keys 4 and 8, and index 1 shows the arrows.
    QCOMPARE(page.findChild<QStackedLayout*>("m_stkPagingLayout")->currentIndex(), paged ? 1 : 0);
    QCOMPARE(page.arrowsShown(), paged);
    QCOMPARE(page.shown(), first);
    if (!paged)
        return;

    // On the first page only Down is enabled, and on the last page only Up.
    QVERIFY(!up->isEnabled());
    QVERIFY(down->isEnabled());
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(page.shown(), second);
    QVERIFY(up->isEnabled());
    QVERIFY(!down->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(page.shown(), first);
    QVERIFY(!up->isEnabled());
    // Two arrow clicks give two beeps.
    QCOMPARE(manager.beeps, 2);   // the arrows beep too
}

void TestButtonPage::clickRunsTheItemOfThatButton()
{
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    page.build(9);

    // m_btn5 is row 1 on the right, which on page one is item 2.
    QTest::mouseClick(page.button("m_btn5"), Qt::LeftButton);   // row 1, right
    // Called directly rather than clicked; the beep count below shows this adds no beep.
    page.pageDown();
    // On page two, items run 7 (m_btn1), 8 (m_btn5) and then 9 (m_btn2).
    QTest::mouseClick(page.button("m_btn2"), Qt::LeftButton);   // item 9
    QCOMPARE(log, (QStringList{"2", "9"}));
    QCOMPARE(manager.beeps, 2);

    // A checkable button hands its new state to the item.
    page.button("m_btn1")->setCheckable(true);
    QTest::mouseClick(page.button("m_btn1"), Qt::LeftButton);
    QCOMPARE(log.last(), QString("7 checked"));
    // In between, m_btn1 shows item 1, so a checked state that survives must be stored with item
    // 7, not with the key.
    page.pageUp();
    page.pageDown();
    QVERIFY(page.isButtonChecked(0));   // the item kept its state
}

void TestButtonPage::enteringAgainStartsAtTheFirstItem()
{
    StubPageManager manager;
    QStringList log;
    LoggingPage home(&manager, "H", &log);
    MenuPage page(&manager, &log);
    page.build(9);
    // The stub keeps a history, so back() below returns to home.
    manager.showPage(&home);
    manager.showPage(&page);
    page.pageDown();
    QCOMPARE(page.shown().first(), QString("m_btn1=7"));

    manager.back();
    // Showing the page again resets it to page one, whatever page it was left on.
    manager.showPage(&page);
    QCOMPARE(page.shown().first(), QString("m_btn1=1"));
}

void TestButtonPage::pagingNeverLeavesTheList()
{
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    page.build(9);

    // Already at page one, so Up changes nothing.
    page.pageUp();
    QCOMPARE(page.shown().first(), QString("m_btn1=1"));
    page.pageDown();
    // The second Down goes past the last page and must stay there. The last page holds only item
    // 9, on m_btn1.
    page.pageDown();
    QCOMPARE(page.shown(), QStringList{"m_btn1=9"});
    QTest::mouseClick(page.button("m_btn1"), Qt::LeftButton);
    QCOMPARE(log, QStringList{"9"});

    MenuPage empty(&manager, &log);
    empty.build(0);
    // With no items there is no page to move to, and no key shows.
    empty.pageDown();
    QVERIFY(empty.shown().isEmpty());
}

void TestButtonPage::itemEnabledShowsAtNextRefresh()
{
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    page.build(3);

    // Only the item changes here; the key follows at the next refresh() or onEnter().
    page.setItemEnabled(1, false);
    QVERIFY(page.button("m_btn2")->isEnabled());
    page.refresh();
    QVERIFY(!page.button("m_btn2")->isEnabled());
    page.setItemEnabled(1, true);
    page.onEnter();
    QVERIFY(page.button("m_btn2")->isEnabled());

    // Indices outside 0 to 2 are ignored, and all three items still show.
    page.setItemEnabled(-1, false);
    page.setItemEnabled(3, false);
    page.refresh();
    QCOMPARE(page.shown().size(), 3);

    // A disabled definition shows as a disabled button that runs nothing.
    page.buildButtons({ButtonDef{"Off", nullptr, nullptr, false, true}});
    QVERIFY(!page.button("m_btn1")->isEnabled());
}

void TestButtonPage::buttonIdOutsideTheLayoutIsIgnored()
{
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    page.build(9);   // six buttons: ids 0-5

    // Both ids lie outside 0 to 5, so they change no key and read as unchecked.
    page.setButtonEnabled(7, false);
    page.setButtonEnabled(-1, false);
    QVERIFY(!page.isButtonChecked(7));
    QVERIFY(!page.isButtonChecked(-1));
    for (const QString& name : kButtons)
        QVERIFY(page.button(name)->isEnabled());

    // When paged, ids skip keys 4 and 8: ids 0 to 2 are m_btn1 to m_btn3 and ids 3 to 5 are m_btn5
    // to m_btn7, so id 5 is m_btn7.
    page.setButtonEnabled(5, false);
    QVERIFY(!page.button("m_btn7")->isEnabled());
}

void TestButtonPage::itemTextAndLookup()
{
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    // Definitions with only a text, so no receiver and no member.
    page.buildButtons({{"Zone Status"}, {"Door Chime Enabled"}, {"Troubles"}});

    // Matches part of an item's text, case-sensitively, and returns -1 when nothing matches.
    QCOMPARE(page.indexOfItem("Chime"), 1);
    QCOMPARE(page.indexOfItem("chime"), -1);
    QCOMPARE(page.indexOfItem("Zone"), 0);
    page.setItemText(1, "Door Chime Disabled");
    QCOMPARE(page.button("m_btn2")->text(), QString("Door Chime Disabled"));
    // Index 3 is past the last item, so nothing takes the text.
    page.setItemText(3, "Nothing");
    QCOMPARE(page.indexOfItem("Nothing"), -1);
}

void TestButtonPage::titleShowsLineBreaksAsBlanks()
{
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    auto* title = page.findChild<TitleBar*>("m_title");

    page.setTitle("Zone\r\nStatus");
    QCOMPARE(title->title(), QString("Zone Status"));
    // Each run of CR and LF characters becomes one blank: "User\n\n\r\rFunctions\nMenu" gives
    // "User Functions Menu".
    page.setTitle("User\n\n\r\rFunctions\nMenu");
    QCOMPARE(title->title(), QString("User Functions Menu"));
}

void TestButtonPage::backLeavesThePageUnlessTheTitleNamesASlot()
{
    StubPageManager manager;
    QStringList log;
    LoggingPage home(&manager, "H", &log);
    MenuPage page(&manager, &log);
    manager.showPage(&home);
    manager.showPage(&page);
    auto* back = page.findChild<TitleBar*>("m_title")->findChild<QAbstractButton*>("m_btnBack");

    QTest::mouseClick(back, Qt::LeftButton);
    // With no slot named, back returns to the page shown before.
    QCOMPARE(manager.currentPage(), &home);

    manager.showPage(&page);
    // A slot named with the title runs on the page instead, and the page stays current.
    page.setTitle("Options", SLOT(ownBack()));
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(page.ownBacks, 1);
    QCOMPARE(manager.currentPage(), &page);
}

void TestButtonPage::languageChangeSetsBackTextAgain()
{
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    auto* back = page.findChild<TitleBar*>("m_title")->findChild<QAbstractButton*>("m_btnBack");

    ShoutingTranslator translator({"TitleBarClass"});
    // processEvents delivers the language change, so the title bar sets its back text again.
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(back->text(), QString("BACK!"));
    // Removing the translator must bring the untranslated text back.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(back->text(), QString("BACK"));
}

void TestButtonPage::looksLikeAMenu()
{
    KeypadLook look;
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    page.setTitle("Options");
    page.buildButtons({{"Zone Status"}, {"User Functions"}, {"Door Chime Enabled"},
                       {"Keypad Mode"}, {"Troubles"}, {"Automatically arm every partition at night"}});
    manager.show();
    manager.showPage(&page);
    // Only checks that the pictures save to the working directory; their content is for a person
    // to look at.
    QVERIFY(keypadPicture(&manager).save(QDir::current().filePath("ButtonPage.png")));

    page.build(9);
    page.setTitle("Select Partition");
    page.pageDown();
    QVERIFY(keypadPicture(&manager).save(QDir::current().filePath("ButtonPagePaged.png")));
}

// The page's own sheet reaches every key, those the form polishes while it
// is built (the paging stack's first page) included, and only the page.
void TestButtonPage::ownStyleSheetReachesEveryKey()
{
    KeypadLook look;
    StubPageManager manager;
    SmallFontPage page(&manager);
    // The page is polished first, so each key polished after it picks up the page's sheet.
    page.ensurePolished();
    for (const QString& name : kButtons) {
        auto* key = page.findChild<LargeButton*>(name);
        QVERIFY2(key, qPrintable(name));
        key->ensurePolished();
        QCOMPARE(key->font().pixelSize(), 15);
    }
    QStringList log;
    MenuPage other(&manager, &log);
    other.ensurePolished();
    auto* key = other.findChild<LargeButton*>(QStringLiteral("m_btn4"));
    key->ensurePolished();
    // A page without its own sheet keeps the 25 px caption, so the small font stays on its own
    // page.
    QCOMPARE(key->font().pixelSize(), 25);
}

void TestButtonPage::keysShareOneCaptionSize_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("leastPx");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("items");

    // An empty sheet clears any sheet, which leaves the menu's default look.
    const QString menu;
    const QString small = QStringLiteral("LargeButton { font: 15px; }");
    QTest::newRow("short captions keep the key's size")
        << menu << int(LargeButton::MinCaptionPx) << QStringList() << QStringList{"Zone Status", "Troubles", "Time"};
    QTest::newRow("one long caption among short ones")
        << menu << int(LargeButton::MinCaptionPx) << QStringList()
        << QStringList{"Zone Status", "Automatically arm every partition at night", "Troubles", "Porch"};
    // The small sheet with a lower least size, so the three-line name can shrink further than the
    // default least size allows.
    QTest::newRow("two-line names beside one-line ones")
        << small << 11 << QStringList()
        << QStringList{"Warehouse East\nLoading Dock 1\nReady to Arm", "House\nReady to Arm", "Garage\nNot Ready"};
    // The long caption lands on m_btn4 from the first build. Nine items then page the list, which
    // hides m_btn4, and its caption must not pull the others down.
    QTest::newRow("a key paged out of view does not count")
        << menu << int(LargeButton::MinCaptionPx)
        << QStringList{"1", "2", "3", "Automatically arm every partition at night"}
        << QStringList{"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
}

// Every key of the grid that shows draws its caption at one size: the
// largest at which each of them fits its own, as a key alone finds it.
void TestButtonPage::keysShareOneCaptionSize()
{
    QFETCH(QString, sheet);
    QFETCH(int, leastPx);
    QFETCH(QStringList, before);
    QFETCH(QStringList, items);

    KeypadLook look;
    StubPageManager manager;
    QStringList log;
    MenuPage page(&manager, &log);
    page.setStyleSheet(sheet);
    for (const QString& name : kButtons)
        page.findChild<LargeButton*>(name)->setMinCaptionPx(leastPx);
    const auto build = [&page](const QStringList& texts) {
        QList<ButtonDef> definitions;
        for (const QString& text : texts)
            definitions << ButtonDef{text};
        page.buildButtons(definitions);
    };
    if (!before.isEmpty())
        build(before);
    build(items);
    manager.show();
    manager.showPage(&page);

    // Starts high so the first visible key sets the minimum.
    int expected = INT_MAX;
    QList<LargeButton*> shown;
    for (const QString& name : kButtons) {
        auto* key = page.findChild<LargeButton*>(name);
        // Skips keys hidden by paging or left without an item.
        if (!key->isVisibleTo(&page))
            continue;
        shown << key;
        // The same key on its own.
        LargeButton alone(key->text());
        alone.setStyleSheet(sheet);
        alone.setMinCaptionPx(leastPx);
        // The lone key gets the same text, sheet, least size and size, so it fits its caption as
        // the page key would if it stood alone.
        alone.resize(key->size());
        alone.ensurePolished();
        expected = qMin(expected, QFontInfo(alone.caption().font).pixelSize());
    }
    // Makes sure at least one key was compared, so the loop below cannot pass while comparing
    // nothing.
    QVERIFY(!shown.isEmpty());
    for (LargeButton* key : qAsConst(shown))
        QVERIFY2(QFontInfo(key->caption().font).pixelSize() == expected,
                 qPrintable(QStringLiteral("%1 (%2): %3 px, not %4")
                                .arg(key->objectName(), key->text())
                                .arg(QFontInfo(key->caption().font).pixelSize())
                                .arg(expected)));
}

KEYPAD_TEST_MAIN(TestButtonPage)
#include "tst_ButtonPage.moc"
