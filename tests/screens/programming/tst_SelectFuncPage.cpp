/*
 * Tests the choice of the one local home button function on a real main page. The SelectFuncPage
 * slot opens HomeFuncsPage, whose switches offer Photos and Keypad Mode. Back stores the choice,
 * refreshes the slot, and rebuilds the main page's home buttons. CountingMainPage counts updateNav
 * calls, so each test can demand exactly one rebuild per stored change, or none. Stored lists that
 * are empty, padded with 0, or name a function that is not offered all read as Photos, action 27.
 * Nothing is written until the choice is left. Both home page layouts and the slot must show the
 * same function, after zone status, action 29.
 */
#include "app/framework/INavAction.h"
#include "platform/RootPath.h"
#include "app/framework/SliderButton.h"
#include "app/framework/TitleBar.h"
#include "screens/programming/HomeFuncsPage.h"
#include "screens/programming/SelectFuncPage.h"
#include "screens/status/ButtonWheel.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/TestRegistry.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The main page, counting its home button rebuilds.
class CountingMainPage : public MainPage
{
public:
    using MainPage::MainPage;

    // Counts each rebuild, then does the real one.
    void updateNav() override
    {
        ++navUpdates;
        MainPage::updateNav();
    }

    int navUpdates = 0;
};

// The function choice on the real main page, whose home buttons follow it.
struct Functions : MainPageRig
{
    // stored: the list stored before the page is built; null: none.
    explicit Functions(const QVector<int>* stored = nullptr)
    {
        // The settings are touched only when a list is given, so "nothing stored" stays different
        // from an empty list.
        if (stored)
            settings.setLocalNavButtons(*stored);
        CountingMainPage& built = build<CountingMainPage>();
        counting = &built;
        built.show();
        // The keypad programming menu builds the program's one page.
        select = built.findChild<SelectFuncPage*>();
        // Made here over the main page when the main page has not built one itself.
        if (!select)
            select = new SelectFuncPage(&built, nullptr);
        funcs = select->homeFuncsPage();
    }

    void enter() { main->showPage(select); }
    // The slot is button 0 of the page's first button group.
    QAbstractButton* slot() const { return select->findChild<QButtonGroup*>()->button(0); }
    SliderButton* option(int n) const { return funcs->findChild<SliderButton*>(QString("m_opt%1").arg(n)); }
    // The switch that shows action; null when none does.
    SliderButton* optionFor(int action) const
    {
        // Switches carry only their text, so the match goes by the action's text. Only the six
        // visible switches are considered.
        const QString text = main->navAction(action)->text();
        for (int n = 1; n <= 6; ++n)
            if (option(n)->isVisible() && option(n)->text() == text)
                return option(n);
        return nullptr;
    }
    void back() { QTest::mouseClick(funcs->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton); }
    QVector<int> homeActions() const
    {
        QVector<int> actions;
        for (const NavItem& item : main->navItems())
            actions << item.action;
        // In the main page's order: zone status first, then the local button.
        return actions;
    }

    CountingMainPage* counting = nullptr;
    SelectFuncPage* select = nullptr;
    HomeFuncsPage* funcs = nullptr;
};

} // namespace

class TestSelectFuncPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void forms();
    void choosing_data();
    void choosing();
    void homePagesShowWhatTheSettingsPageShows_data();
    void homePagesShowWhatTheSettingsPageShows();
    void tappingTheFunctionThatIsOnKeepsIt();
    void initSelectedStoresPhotos();
    void onlyOfferedFunctionsAreStored();
    void looksLikeTheKeypad();
};

void TestSelectFuncPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestSelectFuncPage::forms()
{
    Functions functions;
    QCOMPARE(functions.select->objectName(), QStringLiteral("SelectFuncPage"));
    QCOMPARE(functions.select->findChild<TitleBar*>("m_title")->title(), QStringLiteral("HOME FUNCTION BUTTONS"));
    QCOMPARE(functions.funcs->objectName(), QStringLiteral("HomeFuncsPageClass"));
    QCOMPARE(functions.funcs->size(), QSize(688, 480));
    QCOMPARE(functions.funcs->findChild<TitleBar*>("m_title")->title(), QStringLiteral("SELECT A FUNCTION"));

    functions.enter();
    QTest::mouseClick(functions.slot(), Qt::LeftButton);
    QCOMPARE(functions.currentPageName(), QStringLiteral("HomeFuncsPageClass"));
    // The two functions a local button may run, in number order; the rest
    // and the arrows stay hidden.
    QCOMPARE(functions.option(1)->text(), QStringLiteral("Photos"));
    QCOMPARE(functions.option(2)->text(), QStringLiteral("Keypad Mode"));
    for (int n = 3; n <= 6; ++n)
        QVERIFY(!functions.option(n)->isVisible());
    QVERIFY(!functions.funcs->findChild<QWidget*>("m_btnUp")->isVisible());
    QVERIFY(!functions.funcs->findChild<QWidget*>("m_btnDown")->isVisible());

    ShoutingTranslator shouting({"HomeFuncsPage", "SelectFuncPage", "TitleBarClass"});
    QCoreApplication::installTranslator(&shouting);
    functions.funcs->retranslate();
    functions.select->retranslate();
    QCoreApplication::removeTranslator(&shouting);
    QCOMPARE(functions.funcs->findChild<TitleBar*>("m_title")->title(), QStringLiteral("SELECT A FUNCTION!"));
    QCOMPARE(functions.select->findChild<TitleBar*>("m_title")->title(), QStringLiteral("HOME FUNCTION BUTTONS!"));
    QCOMPARE(functions.slot()->text(), QStringLiteral("Photos"));
}

void TestSelectFuncPage::choosing_data()
{
    QTest::addColumn<bool>("anyStored");
    QTest::addColumn<QVector<int>>("stored");
    QTest::addColumn<int>("shownBefore");   // the slot's function as the page shows it
    QTest::addColumn<int>("tap");           // the function tapped; -1: Back only
    QTest::addColumn<int>("chosen");

    // Row "nothing stored" and row "empty list" both show action 27. For {27, 28, 0} the first
    // entry is used, and {0, 99} falls back to 27.
    QTest::newRow("nothing stored, back") << false << QVector<int>{} << 27 << -1 << 27;
    QTest::newRow("nothing stored, keypad mode") << false << QVector<int>{} << 27 << 28 << 28;
    QTest::newRow("empty list, back") << true << QVector<int>{} << 27 << -1 << 27;
    QTest::newRow("{28}, back") << true << QVector<int>{28} << 28 << -1 << 28;
    QTest::newRow("{28}, photos") << true << QVector<int>{28} << 28 << 27 << 27;
    QTest::newRow("{27, 28, 0}, back") << true << QVector<int>{27, 28, 0} << 27 << -1 << 27;
    QTest::newRow("{27, 28, 0}, keypad mode") << true << QVector<int>{27, 28, 0} << 27 << 28 << 28;
    QTest::newRow("{0, 99}, back") << true << QVector<int>{0, 99} << 27 << -1 << 27;
    QTest::newRow("{0, 99}, keypad mode") << true << QVector<int>{0, 99} << 27 << 28 << 28;
}

void TestSelectFuncPage::choosing()
{
    QFETCH(bool, anyStored);
    QFETCH(QVector<int>, stored);
    QFETCH(int, shownBefore);
    QFETCH(int, tap);
    QFETCH(int, chosen);

    Functions functions(anyStored ? &stored : nullptr);
    functions.enter();
    const QString before = functions.main->navAction(shownBefore)->text();
    QCOMPARE(functions.slot()->text(), before);
    // The home buttons show the same function; entering changes nothing
    // stored.
    QCOMPARE(functions.homeActions(), (QVector<int>{29, shownBefore}));
    // The settings file's bytes are kept so that the test can prove the file stays unchanged until
    // Back.
    const QByteArray file = FileBytes::read(RootPath::settingsFile(QStringLiteral("_INS")));
    // Reading already gives a single entry: {27, 28, 0} reads as {27}, and {0, 99} reads as {27}.
    QCOMPARE(functions.settings.localNavButtons(), QVector<int>{shownBefore});
    const int updates = functions.counting->navUpdates;

    // The slot opens the choice with its function on.
    QTest::mouseClick(functions.slot(), Qt::LeftButton);
    QCOMPARE(functions.currentPageName(), QStringLiteral("HomeFuncsPageClass"));
    QVERIFY(functions.optionFor(shownBefore)->isChecked());
    // The two switches work as a pair: exactly one is on.
    QVERIFY(!functions.optionFor(shownBefore == 27 ? 28 : 27)->isChecked());
    if (tap >= 0) {
        QTest::mouseClick(functions.optionFor(tap), Qt::LeftButton);
        QVERIFY(functions.optionFor(tap)->isChecked());
        QVERIFY(!functions.optionFor(tap == 27 ? 28 : 27)->isChecked());
    }
    // Nothing is stored until the choice is left.
    QCOMPARE(FileBytes::read(RootPath::settingsFile(QStringLiteral("_INS"))), file);

    functions.back();
    QCOMPARE(functions.currentPageName(), QStringLiteral("SelectFuncPage"));
    QCOMPARE(functions.settings.localNavButtons(), QVector<int>{chosen});
    // Leaving the choice rebuilds the home buttons exactly once.
    QCOMPARE(functions.counting->navUpdates, updates + 1);
    QCOMPARE(functions.slot()->text(), functions.main->navAction(chosen)->text());
    // The home buttons: the zone status, then the one local button.
    QCOMPARE(functions.homeActions(), (QVector<int>{29, chosen}));
}

void TestSelectFuncPage::homePagesShowWhatTheSettingsPageShows_data()
{
    QTest::addColumn<bool>("anyStored");
    QTest::addColumn<QVector<int>>("stored");
    QTest::addColumn<int>("shown");

    QTest::newRow("nothing stored") << false << QVector<int>{} << 27;
    QTest::newRow("{}") << true << QVector<int>{} << 27;
    // A 0 padding is ignored, so {0} reads as nothing stored and {28, 0} reads as {28}.
    QTest::newRow("{0}, padded by an older keypad") << true << QVector<int>{0} << 27;
    QTest::newRow("{28}") << true << QVector<int>{28} << 28;
    QTest::newRow("{28, 0}") << true << QVector<int>{28, 0} << 28;
}

void TestSelectFuncPage::homePagesShowWhatTheSettingsPageShows()
{
    QFETCH(bool, anyStored);
    QFETCH(QVector<int>, stored);
    QFETCH(int, shown);

    Functions functions(anyStored ? &stored : nullptr);
    const QStringList home{QStringLiteral("Zone Status"), functions.main->navAction(shown)->text()};
    // The captions a home page shows, in order.
    auto captions = [](QWidget* onPage, const char* prefix) {
        QStringList texts;
        for (int n = 1; n <= 6; ++n) {
            auto* caption = onPage->findChild<QLabel*>(QString::fromLatin1(prefix) + QString::number(n));
            if (caption && caption->isVisibleTo(onPage))
                texts << caption->text();
        }
        return texts;
    };
    QCOMPARE(captions(functions.child("HomePageAClass"), "m_lblNav"), home);
    // The alternative home page shows its captions on a ButtonWheel, named m_lbl and a number.
    functions.main->setAltHomePage(true);
    QCOMPARE(captions(functions.child("HomePageBClass")->findChild<ButtonWheel*>(), "m_lbl"), home);

    functions.enter();
    // The slot shows the same function as the last home caption.
    QCOMPARE(functions.slot()->text(), home.last());
}

void TestSelectFuncPage::tappingTheFunctionThatIsOnKeepsIt()
{
    const QVector<int> stored{28};
    Functions functions(&stored);
    functions.enter();
    QTest::mouseClick(functions.slot(), Qt::LeftButton);
    QTest::mouseClick(functions.optionFor(28), Qt::LeftButton);
    QVERIFY(functions.optionFor(28)->isChecked());
    // Tapping the switch that is already on leaves it on rather than turning it off, and Back
    // stores 28 again.
    QTest::mouseClick(functions.optionFor(28), Qt::LeftButton);
    QVERIFY(functions.optionFor(28)->isChecked());
    QVERIFY(!functions.optionFor(27)->isChecked());
    functions.back();
    QCOMPARE(functions.settings.localNavButtons(), QVector<int>{28});
}

void TestSelectFuncPage::initSelectedStoresPhotos()
{
    const QVector<int> stored{28};
    Functions functions(&stored);
    QCOMPARE(functions.homeActions(), (QVector<int>{29, 28}));
    const int updates = functions.counting->navUpdates;

    // The enrolment page left: the main page relays it.
    emit functions.main->initHomeFunctions();
    QCOMPARE(functions.settings.localNavButtons(), QVector<int>{27});
    QCOMPARE(functions.counting->navUpdates, updates + 1);
    QCOMPARE(functions.homeActions(), (QVector<int>{29, 27}));
}

void TestSelectFuncPage::onlyOfferedFunctionsAreStored()
{
    LogCapture log(QStringLiteral("screens.debug=true"));
    const QVector<int> stored{28};
    Functions functions(&stored);
    const int updates = functions.counting->navUpdates;

    // 0 and 99 are not offered. Neither changes the store or causes a rebuild, and each logs one
    // line.
    functions.select->setNav(0);
    functions.select->setNav(99);
    QCOMPARE(functions.settings.localNavButtons(), QVector<int>{28});
    QCOMPARE(functions.counting->navUpdates, updates);
    QCOMPARE(log.matching("is not offered; ignored").size(), 2);
}

void TestSelectFuncPage::looksLikeTheKeypad()
{
    KeypadLook look;
    const QVector<int> stored{28};
    Functions functions(&stored);
    functions.enter();
    // Pictures of the slot page, and then of the choice it opens.
    QVERIFY(keypadPicture(functions.select).save(QDir::current().filePath("SelectFuncPage.png")));
    QTest::mouseClick(functions.slot(), Qt::LeftButton);
    QVERIFY(keypadPicture(functions.funcs).save(QDir::current().filePath("HomeFuncsPage.png")));
}

KEYPAD_TEST_MAIN(TestSelectFuncPage)
#include "tst_SelectFuncPage.moc"
