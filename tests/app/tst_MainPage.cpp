#include "app/commands/GeneralCmd.h"
#include "app/framework/CommandWait.h"
#include "app/framework/AlertPage.h"
#include "app/framework/Settings.h"
#include "app/framework/StatusPage.h"
#include "app/framework/Style.h"
#include "app/MainPage.h"
#include "kivo/Application.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "platform/RootPath.h"
#include "platform/SystemClock.h"
#include "screens/status/CodePad.h"
#include "screens/status/CodePage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/devices/PhotoTree.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QImageReader>
#include <QLabel>
#include <QScopeGuard>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The main page with the Home key's panel commands recorded.
class RecordingMainPage : public MainPage
{
public:
    using MainPage::MainPage;

    QList<int> navs;
    int failAllCalls = 0;
    int unlockCalls = 0;

    void doNav(int index) override { navs << index; }

    QStringList historyNames() const
    {
        QStringList names;
        for (const Page* page : m_history)
            names << page->objectName();
        return names;
    }

protected:
    void failAllPendingCommands() override { ++failAllCalls; }
    void unlockPartSelectPage() override { ++unlockCalls; }
};

// The main page whose popups draw their translucent background over the
// page area (plain) instead of its dimmed picture.
class PlainPopupMainPage : public MainPage
{
public:
    using MainPage::MainPage;

    bool plain = false;

    QImage dimmedPageArea(const QWidget* popup) override
    {
        return plain ? QImage() : MainPage::dimmedPageArea(popup);
    }
};

// The shared rig, building the recording main page.
struct RecordingRig : MainPageRig
{
    RecordingMainPage& build() { return MainPageRig::build<RecordingMainPage>(); }
};

// Records each code it receives.
class CodeReceiver : public QObject
{
    Q_OBJECT

public:
    QStringList codes;
    int cancels = 0;

public slots:
    void takeCode(const QString& code) { codes << code; }
    void cancel() { ++cancels; }

signals:
    void keepAlive();
};

} // namespace

class TestMainPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void constructionChoosesHomePage_data();
    void constructionChoosesHomePage();
    void homePagesOutOfUseStyledWhenTheyShow_data();
    void homePagesOutOfUseStyledWhenTheyShow();
    void constructionStoresAllEmergencyKeys();
    void pagesInStackAndPopupsOutside();
    void formObjectsKeepNamesAndGeometry_data();
    void formObjectsKeepNamesAndGeometry();
    void formPicture();
    void commandPopupDimsAsItsTranslucentBackground();
    void commandPopupTextsDrawnAheadAreCopiedWhenShown();

    void setupRunsOnReadyForExistingPartitions();
    void languageChangeRetranslatesOnlyOnceReady();
    void panelReportsBeforeTheCapabilitiesTakeEffect();

    void showAlertReturns_data();
    void showAlertReturns();
    void showStatusLockedRenamesSecondPage();
    void pageModesSignalOnlyOnChange();

    void getCodeDeliversOnceToCurrentRequester();
    void getCodeNeverLogsTheShownText();
    void codePromptOpenedWhileTheLastOneIsCancelledStaysLive();
    void codeMaskFollowsDisplayCodeOption_data();
    void codeMaskFollowsDisplayCodeOption();

    void homeButton_data();
    void homeButton();
    void homeButtonUnlocksPartitionSelectOnTheWire();
    void atHomeOnRemoteResetPage();
    void pageClosingItselfLeavesItsReturnPainted();

    void saveBackground_data();
    void saveBackground();
    void savedBackgroundReplacesTheOldFileWhole();
    void storedBackgroundNotAPhotoIsRefused_data();
    void storedBackgroundNotAPhotoIsRefused();
};

void TestMainPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
    // Nothing answers on the fake wire: a panel command the pages send (the
    // code page cancels the panel's activity when it is left without a code)
    // fails in milliseconds instead of the minute a panel gets.
    GeneralCmd::setDefaultTimeout(50);
}

void TestMainPage::constructionChoosesHomePage_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("altHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("navigator");

    QTest::newRow("classic") << false << false << "HomePageAClass" << "HomePageAClass";
    QTest::newRow("contemporary") << false << true << "HomePageBClass" << "HomePageBClass";
    // A global keypad shows its lock page but navigates from the global home
    // page.
    QTest::newRow("global keypad") << true << false << "HomePageKeypadClass" << "HomePageGlobalClass";
    QTest::newRow("global keypad, alternative home set") << true << true << "HomePageKeypadClass"
                                                         << "HomePageGlobalClass";
}

void TestMainPage::constructionChoosesHomePage()
{
    QFETCH(bool, global);
    QFETCH(bool, altHome);
    QFETCH(QString, home);
    QFETCH(QString, navigator);

    RecordingRig rig;
    rig.settings.setAltHomePage(altHome);
    emit rig.app.moduleStatusSet->isGlobalKeypad(global);
    QCOMPARE(rig.panel.isGlobalKeypad(), global);
    RecordingMainPage& main = rig.build();

    QCOMPARE(main.historyNames(), QStringList{home});
    QCOMPARE(rig.currentPageName(), home);
    QVERIFY(main.isAtHome());

    // nav(int) of the navigating page reaches doNav; the others' do not.
    for (const char* name : {"HomePageAClass", "HomePageBClass", "HomePageGlobalClass"}) {
        Page* page = main.findChild<Page*>(QLatin1String(name));
        QVERIFY2(page, name);
        QMetaObject::invokeMethod(page, "nav", Q_ARG(int, 3));
    }
    QCOMPARE(main.navs, QList<int>{3});
    Page* nav = main.findChild<Page*>(navigator);
    QMetaObject::invokeMethod(nav, "nav", Q_ARG(int, 5));
    QCOMPARE(main.navs, (QList<int>{3, 5}));
}

namespace {

// As the program starts: the first frame shows, then the other pages are built.
bool showFirstFrameThenBuildPages(MainPageRig& rig)
{
    rig.main = std::make_unique<MainPage>(&rig.panel);
    rig.main->show();
    if (!QTest::qWaitForWindowExposed(rig.main.get()))
        return false;
    rig.main->ensurePages();
    return true;
}

} // namespace

void TestMainPage::homePagesOutOfUseStyledWhenTheyShow_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("altHome");
    QTest::addColumn<QStringList>("outOfUse");
    QTest::addColumn<QString>("shown");

    const QStringList globalPages {"HomePageGlobalClass", "HomePageKeypadClass"};
    QTest::newRow("contemporary chosen") << false << false << (globalPages + QStringList {"HomePageBClass"})
                                         << "HomePageBClass";
    QTest::newRow("classic chosen") << false << true << (globalPages + QStringList {"HomePageAClass"})
                                    << "HomePageAClass";
    QTest::newRow("becoming global") << false << false << (globalPages + QStringList {"HomePageBClass"})
                                     << "HomePageKeypadClass";
    QTest::newRow("global no more") << true << false << QStringList {"HomePageAClass", "HomePageBClass"}
                                    << "HomePageAClass";
}

void TestMainPage::homePagesOutOfUseStyledWhenTheyShow()
{
    QFETCH(bool, global);
    QFETCH(bool, altHome);
    QFETCH(QStringList, outOfUse);
    QFETCH(QString, shown);
    const bool becomesGlobal = shown == QLatin1String("HomePageKeypadClass");
    const bool altShown = shown == QLatin1String("HomePageBClass");

    // The page as a keypad that starts with it in use shows it.
    QImage expected;
    {
        MainPageRig rig;
        rig.settings.setAltHomePage(altShown);
        emit rig.app.moduleStatusSet->isGlobalKeypad(becomesGlobal);
        QVERIFY(showFirstFrameThenBuildPages(rig));
        QCOMPARE(rig.currentPageName(), shown);
        expected = rig.child(shown.toLatin1().constData())->grab().toImage();
    }

    MainPageRig rig;
    rig.settings.setAltHomePage(altHome);
    emit rig.app.moduleStatusSet->isGlobalKeypad(global);
    QVERIFY(showFirstFrameThenBuildPages(rig));
    MainPage& main = *rig.main;
    // Qt's requests to polish every new widget handled: the pages this
    // keypad does not show stay unstyled.
    QCoreApplication::sendPostedEvents();
    for (const QString& name : outOfUse) {
        const QWidget* page = rig.child(name.toLatin1().constData());
        QVERIFY2(!page->testAttribute(Qt::WA_WState_Polished), qPrintable(name));
        QVERIFY2(!page->isVisible(), qPrintable(name));
    }

    if (becomesGlobal || global) {
        emit rig.app.moduleStatusSet->isGlobalKeypad(!global);
    } else {
        // Shown when the user next goes home.
        main.showPage(main.findChild<Page*>(QStringLiteral("OptionsPage")));
        main.setAltHomePage(!altHome);
        main.goHome();
    }
    QCOMPARE(rig.currentPageName(), shown);
    QWidget* page = rig.child(shown.toLatin1().constData());
    QVERIFY(page->isVisible());
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        if (widget->isVisible())
            QVERIFY2(widget->testAttribute(Qt::WA_WState_Polished), qPrintable(widget->objectName()));
    }
    QCOMPARE(page->grab().toImage(), expected);
}

void TestMainPage::constructionStoresAllEmergencyKeys()
{
    RecordingRig rig;
    rig.settings.setEmergencyOptions(0);
    rig.build();
    QCOMPARE(rig.settings.emergencyOptions(), 7);

    // The Emergency key follows the options from then on.
    QAbstractButton* fap = rig.child<QAbstractButton>("m_btnFAP");
    rig.settings.setEmergencyOptions(0);
    QVERIFY(fap->isHidden());
    rig.settings.setEmergencyOptions(4);
    QVERIFY(!fap->isHidden());
}

void TestMainPage::pagesInStackAndPopupsOutside()
{
    RecordingRig rig;
    rig.build();
    QStringList inStack;
    for (int i = 0; i < rig.pages()->count(); ++i)
        inStack << rig.pages()->widget(i)->objectName();

    const QStringList expected = {
        "HomePageAClass",    "HomePageBClass",       "HomePageGlobalClass",    "PhotoSelectPageClass",
        "PhotoPageClass",    "EmergencyPageClass",   "PartStatusPage",    "OptionsPage",
        "EnrollPageClass",   "StatusPageClass",      "VirtualKeypadClass", "ZoneStatusPageClass",
        "BannerScrolling", "TrbAlrPage",   "CodePageClass",          "DelayPage",
        "OutputsPage",  "RemoteResetPage", "UserFunctionsPage",      "InstallerProgPage",
        "KeypadProgPage",    "FirmwareUpdatePageClass", "LabelsPage",          "KeypadConfigPage",
        "TroublePage",       "TroubleDevicesPage",  "AlarmMemoryPage",
    };
    for (const QString& name : expected)
        QVERIFY2(inStack.contains(name), qPrintable(name));
    // The status page, the locked one, the link fault's and the panel
    // commands' popup.
    QCOMPARE(inStack.count("StatusPageClass"), 4);
    // Each page once; the auto-arm and late-to-open schedules share a form,
    // and the user functions and the loss-of-clock trouble each have their
    // date and time page.
    QCOMPARE(inStack.count("AutoArmTimePageClass"), 2);
    QCOMPARE(inStack.count("DateTimePageClass"), 2);
    for (const QString& name : inStack)
        QVERIFY2(inStack.count(name) == 1 || name == "StatusPageClass" || name == "AutoArmTimePageClass"
                     || name == "DateTimePageClass",
                 qPrintable(name));

    // Popups and idle screens are dialogs outside the stack.
    for (const char* name : {"AlertPageClass", "BannerPageClass", "BannerBlankPageClass", "BannerPhotoPageClass"})
        QVERIFY2(!inStack.contains(QLatin1String(name)), name);
    QCOMPARE(rig.main->findChildren<AlertPage*>().size(), 2);
}

void TestMainPage::formObjectsKeepNamesAndGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("background") << "m_lblBG" << "mainPage" << QRect(0, 0, 800, 480);
    QTest::newRow("page area") << "m_stkFAP" << "mainPage" << QRect(0, 0, 688, 470);
    QTest::newRow("page stack") << "m_pages" << "m_pagePages" << QRect(0, 0, 688, 480);
    QTest::newRow("side menu") << "m_frmMenu" << "mainPage" << QRect(688, 0, 112, 480);
    QTest::newRow("logo") << "label" << "m_frmMenu" << QRect(20, 18, 77, 16);
    QTest::newRow("clock") << "m_lblTime" << "m_frmMenu" << QRect(0, 40, 112, 38);
    QTest::newRow("date") << "m_lblDate" << "m_frmMenu" << QRect(0, 80, 112, 25);
    QTest::newRow("outdoor") << "m_lblTempOut" << "m_frmMenu" << QRect(0, 90, 41, 20);
    QTest::newRow("indoor") << "m_lblTempIn" << "m_frmMenu" << QRect(64, 90, 41, 20);
    QTest::newRow("indicator") << "m_stkBtns" << "m_frmMenu" << QRect(6, 120, 101, 78);
    QTest::newRow("troubles") << "m_btnTrouble" << "m_pageTrouble" << QRect(0, 0, 101, 78);
    QTest::newRow("alarms") << "m_btnAlarm" << "m_pageAlarm" << QRect(0, 0, 101, 78);
    QTest::newRow("banner") << "m_btnBanner" << "m_pageBanner" << QRect(0, 0, 101, 78);
    QTest::newRow("outputs") << "m_btnOutputs" << "m_frmMenu" << QRect(6, 208, 101, 78);
    QTest::newRow("partitions") << "m_btnPartitions" << "m_frmMenu" << QRect(6, 208, 101, 78);
    QTest::newRow("options") << "m_btnOptions" << "m_frmMenu" << QRect(6, 296, 101, 78);
    QTest::newRow("emergency") << "m_btnFAP" << "m_frmMenu" << QRect(6, 384, 101, 78);
}

void TestMainPage::formObjectsKeepNamesAndGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);

    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    QCOMPARE(main.objectName(), QStringLiteral("mainPage"));
    QCOMPARE(main.size(), QSize(800, 480));
    QWidget* holder = parent == main.objectName() ? &main : main.findChild<QWidget*>(parent);
    QVERIFY2(holder, qPrintable(parent));
    QWidget* widget = holder->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
}

void TestMainPage::formPicture()
{
    RecordingRig rig;
    KeypadLook look;
    rig.panel.m_enrolled = true;
    RecordingMainPage& main = rig.build();

    QCOMPARE(main.windowTitle(), QStringLiteral("Security"));
    // The clock and the date show from construction on.
    QVERIFY(rig.child<QWidget>("m_frmMenu")->findChild<QLabel*>("m_lblTime")->text().contains(QLatin1Char(':')));
    QVERIFY(rig.child<QLabel>("m_lblDate")->text().contains(QLatin1Char('/')));
    QCOMPARE(rig.child<QAbstractButton>("m_btnOptions")->text(), QStringLiteral("Options"));
    // Partitions and Outputs share one place; an enrolled keypad that is not
    // global shows Outputs. Without troubles, alarm memory or a banner the
    // indicator is hidden.
    QVERIFY(rig.child<QWidget>("m_btnPartitions")->isHidden());
    QVERIFY(!rig.child<QWidget>("m_btnOutputs")->isHidden());
    QVERIFY(rig.child<QStackedWidget>("m_stkBtns")->isHidden());
    QVERIFY(!rig.child<QLabel>("m_lblBG")->pixmap(Qt::ReturnByValue).isNull());

    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.grab().save(QDir::current().filePath("mainpage-home.png")));
}

void TestMainPage::commandPopupDimsAsItsTranslucentBackground()
{
    // The command popup draws the page area beneath it from the dimmed
    // picture the main page keeps of it: the window shows what it showed
    // when the popup's translucent background was drawn over the backdrop.
    MainPageRig rig;
    KeypadLook look;
    rig.panel.m_enrolled = true;
    auto& main = rig.build<PlainPopupMainPage>();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const auto shown = [&rig, &main](bool plain, bool* fromPicture) {
        main.plain = plain;
        main.showStatus(QStringLiteral("Arming..."), 0, 0, false);
        QWidget* popup = rig.pages()->currentWidget();
        *fromPicture = popup->testAttribute(Qt::WA_OpaquePaintEvent)
                       && !main.MainPage::dimmedPageArea(popup).isNull();
        main.repaint();
        const QImage screen = main.screen()->grabWindow(main.winId()).toImage();
        main.hideStatus();
        return screen;
    };
    bool fromPicture = false;
    const QImage dimmed = shown(false, &fromPicture);
    QVERIFY(fromPicture);
    const QImage translucent = shown(true, &fromPicture);
    QVERIFY(!fromPicture);
    QCOMPARE(dimmed, translucent);

    // A new backdrop is dimmed again: a translucent picture stretched over
    // the window, and one kept in proportion, centred on the window's black.
    for (bool stretch : {true, false}) {
        main.setBackground(QPixmap(QStringLiteral(":/images/popup-background.png")), stretch, false);
        const QImage newDimmed = shown(false, &fromPicture);
        QVERIFY(fromPicture);
        QVERIFY(newDimmed != dimmed);
        QCOMPARE(newDimmed, shown(true, &fromPicture));
    }
}

void TestMainPage::commandPopupTextsDrawnAheadAreCopiedWhenShown()
{
    // Drawn ahead, a command's status text is kept as the popup's label
    // draws it in the window: showing the popup with it draws no picture
    // of a text, and the label keeps the text it had.
    MainPageRig rig;
    KeypadLook look;
    auto& main = rig.build<MainPage>();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    StatusPage* popup = GeneralCmd::statusPage();
    QVERIFY(popup);
    auto* label = popup->findChild<QLabel*>(QStringLiteral("m_lblText"));
    QVERIFY(label);
    popup->setText(QStringLiteral("Earlier"));
    const int drawn = Style::textPicturesDrawn();
    GeneralCmd::drawStatusTextsAhead({"ArmCmd", "NoSuchCmd"});
    QCOMPARE(Style::textPicturesDrawn(), drawn + 1);
    QCOMPARE(label->text(), QStringLiteral("Earlier"));

    popup->setText(QCoreApplication::translate("ArmCmd", "Please Wait"));
    main.showPage(popup);
    QVERIFY(popup->isVisible());
    popup->repaint();
    QCOMPARE(Style::textPicturesDrawn(), drawn + 1);
    // Shown, the popup is left alone.
    GeneralCmd::drawStatusTextsAhead({"DisarmCmd"});
    QCOMPARE(Style::textPicturesDrawn(), drawn + 1);
    QCOMPARE(label->text(), QCoreApplication::translate("ArmCmd", "Please Wait"));
}

void TestMainPage::setupRunsOnReadyForExistingPartitions()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    QVERIFY(!main.isReady());

    LogCapture log(QStringLiteral("*.debug=false"));
    rig.caps(2);
    QVERIFY(main.isReady());
    QCOMPARE(main.partition(2) != nullptr, true);
    QCOMPARE(main.partition(3), nullptr);
    // Partitions 3 to 8 do not exist: nothing is connected to them, and no
    // refused connection is attempted.
    QCOMPARE(log.matching(QStringLiteral("QObject::connect")), QStringList());
    // Every widget of the window leaves focus to the pages' own handling.
    for (QWidget* widget : main.findChildren<QWidget*>())
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
}

void TestMainPage::languageChangeRetranslatesOnlyOnceReady()
{
    // One moment, so that no tick moves the clock meanwhile.
    SystemClock::setReader([] { return QDateTime(QDate(2026, 3, 14), QTime(10, 8)); });
    const auto realClock = qScopeGuard([] { SystemClock::setReader({}); });
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    QLabel* zoneTitle = main.findChild<QWidget*>("ZoneStatusPageClass")->findChild<QLabel*>("m_lblTitle");
    // The side menu's clock (the full-screen clock page has a label of that name too).
    QLabel* clock = rig.child<QWidget>("m_frmMenu")->findChild<QLabel*>("m_lblTime");

    zoneTitle->setText(QStringLiteral("stale"));
    clock->setText(QStringLiteral("10:45"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&main, &change);
    QCOMPARE(zoneTitle->text(), QStringLiteral("stale"));
    QCOMPARE(clock->text(), QStringLiteral("10:45"));

    // Indoor 21 degrees Celsius, and options 25 and 26 that show it.
    rig.lower.inject(PanelMessage::command(0x0221, "00 0101 0015"));
    rig.lower.inject(PanelMessage::command(0x0771, "0121 0119 011A 0101 01 03"));
    rig.caps(1);
    QLabel* indoor = main.home()->findChild<QLabel*>("m_lblTempIndoor");
    QTRY_COMPARE(indoor->text(), QStringLiteral("21\u200c°C"));
    QCoreApplication::sendEvent(&main, &change);
    QCOMPARE(zoneTitle->text(), QStringLiteral("ZONE STATUS"));
    // The clock and the temperature read on, not their placeholders until
    // the next tick or report.
    QTRY_VERIFY2(clock->text().contains(QStringLiteral("10:08")), qPrintable(clock->text()));
    QTRY_COMPARE(indoor->text(), QStringLiteral("21\u200c°C"));
}

// What the panel reports once, before its capabilities, takes effect: the
// indoor temperature shows, its function keys become the home page's
// buttons, and its language is the keypad's, the pages retranslated once
// the panel is ready.
void TestMainPage::panelReportsBeforeTheCapabilitiesTakeEffect()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    QLabel* zoneTitle = main.findChild<QWidget*>("ZoneStatusPageClass")->findChild<QLabel*>("m_lblTitle");
    QLabel* indoor = main.home()->findChild<QLabel*>("m_lblTempIndoor");

    // Indoor 21 degrees Celsius; options 25 and 26 (show both), function
    // keys 1 and 2 (25 and 3), language 4 (French).
    rig.lower.inject(PanelMessage::command(0x0221, "00 0101 0015"));
    rig.lower.inject(PanelMessage::command(0x0771, "0121 0119 011A 0101 01 03"
                                                   "0120 0101 0102 0101 19 03"
                                                   "0123 0100 0100 0101 04"));
    // The French texts, as their translation would give them.
    ShoutingTranslator french({"ZoneStatusPage"});
    QCoreApplication::installTranslator(&french);
    rig.caps(1);
    QVERIFY(main.isReady());

    QTRY_COMPARE(indoor->text(), QStringLiteral("21\u200c°C"));
    QVERIFY(!indoor->isHidden());
    QTRY_COMPARE(rig.settings.navButtons(), (QVector<int>{0, 1}));
    QCOMPARE(rig.settings.language(), QStringLiteral("fr"));
    QCOMPARE(zoneTitle->text(), QStringLiteral("ZONE STATUS!"));
    QCoreApplication::removeTranslator(&french);
}

void TestMainPage::showAlertReturns_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("result");

    QTest::newRow("no buttons: at once") << 0 << QString() << 60000 << 0;
    QTest::newRow("OK alone: at once") << int(QMessageBox::Ok) << QString() << 60000 << 0;
    QTest::newRow("yes pressed") << int(QMessageBox::Yes | QMessageBox::No) << "m_btnYes" << 60000
                                 << int(QMessageBox::Yes);
    QTest::newRow("no pressed") << int(QMessageBox::Yes | QMessageBox::No) << "m_btnNo" << 60000
                                << int(QMessageBox::No);
    QTest::newRow("timed out") << int(QMessageBox::Yes | QMessageBox::No) << QString() << 50 << 0;
}

void TestMainPage::showAlertReturns()
{
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, timeoutMs);
    QFETCH(int, result);

    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    const QList<AlertPage*> alerts = main.findChildren<AlertPage*>();
    if (!press.isEmpty()) {
        QTimer::singleShot(20, [&] {
            for (AlertPage* alert : alerts) {
                if (alert->isVisible())
                    QTest::mouseClick(alert->findChild<QAbstractButton*>(press), Qt::LeftButton);
            }
        });
    }
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(main.showAlert(QStringLiteral("Proceed?"), buttons, timeoutMs, true), result);
    if (buttons == 0 || buttons == QMessageBox::Ok) {
        QVERIFY(clock.elapsed() < 1000);
        // The second popup shows the message; the first stays closed.
        QVERIFY(alerts.at(1)->isVisible() != alerts.at(0)->isVisible());
    }
}

void TestMainPage::showStatusLockedRenamesSecondPage()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();

    main.showStatus(QStringLiteral("System Locked"), 0, 0, true);
    QCOMPARE(main.historyNames().last(), QStringLiteral("SystemLockedPage"));
    QWidget* locked = rig.pages()->currentWidget();

    main.showStatus(QStringLiteral("Please Wait"), 0, 5000, false);
    QCOMPARE(main.historyNames().last(), QStringLiteral("StatusPageClass"));
    QVERIFY(rig.pages()->currentWidget() != locked);
    QCOMPARE(locked->objectName(), QStringLiteral("SystemLockedPage"));

    // hideStatus takes the busy page away, never the locked one.
    main.hideStatus();
    QCOMPARE(main.historyNames().last(), QStringLiteral("SystemLockedPage"));
    main.hideStatus();
    QCOMPARE(main.historyNames().last(), QStringLiteral("SystemLockedPage"));
}

void TestMainPage::pageModesSignalOnlyOnChange()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    QSignalSpy changed(&main, &MainPage::pageModeHasChanged);

    main.setUserMode(true);
    main.setUserMode(true);
    main.setInstallerMode(true);
    main.setCodePageMode(false);
    main.setDelayPageMode(true);
    main.setEmergencyMode(false);
    QCOMPARE(changed.count(), 3);
    QVERIFY(main.userMode() && main.installerMode() && main.delayPageMode());
    QVERIFY(!main.emergencyMode());

    // The virtual keypad's mode is kept without a signal.
    main.toggleVKMode(true);
    QVERIFY(main.vkMode());
    QCOMPARE(changed.count(), 3);
}

void TestMainPage::getCodeDeliversOnceToCurrentRequester()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    CodePage* codePage = main.codePage();
    CodeReceiver first;
    CodeReceiver second;
    const auto type = [codePage](const QString& keys) {
        for (QChar key : keys)
            QTest::mouseClick(codePage->pad()->findChild<QAbstractButton*>(QStringLiteral("m_btn") + key),
                              Qt::LeftButton);
    };

    // Asked twice by the same command: the code still arrives once.
    main.getCode(&first, SLOT(takeCode(const QString&)), SLOT(cancel()), QStringLiteral("****"),
                 QStringLiteral("Enter Code"));
    main.getCode(&first, SLOT(takeCode(const QString&)), SLOT(cancel()), QStringLiteral("****"),
                 QStringLiteral("Enter Code"));
    QCOMPARE(main.historyNames().last(), QStringLiteral("CodePageClass"));
    QCOMPARE(codePage->findChild<QLabel*>("m_lblTitle")->text(), QStringLiteral("Enter Code"));
    QCOMPARE(codePage->pad()->findChild<QLabel*>("m_lblDisp")->text(), QStringLiteral("****"));
    QVERIFY(main.codePageMode());
    QSignalSpy keepAlive(&first, &CodeReceiver::keepAlive);
    emit codePage->keepCmdAlive();
    QCOMPARE(keepAlive.count(), 1);
    type(QStringLiteral("1234"));
    QCOMPARE(first.codes, QStringList{"1234"});

    // Left after the code: no cancel, and the page forgets its requester, so
    // the next request gets the next code alone.
    main.back();
    QVERIFY(!main.codePageMode());
    QCOMPARE(first.cancels, 0);
    main.getCode(&second, SLOT(takeCode(const QString&)), nullptr, QString(), QStringLiteral("Code"));
    type(QStringLiteral("5678"));
    QCOMPARE(first.codes, QStringList{"1234"});
    QCOMPARE(second.codes, QStringList{"5678"});
    main.back();

    // Given up with BACK: the requester hears of it once, also when the page
    // is then left.
    main.getCode(&first, SLOT(takeCode(const QString&)), SLOT(cancel()), QString(), QStringLiteral("Code"));
    type(QStringLiteral("12"));
    QTest::mouseClick(codePage->pad()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
    main.goHome(false);
    QCOMPARE(first.cancels, 1);
    QCOMPARE(second.cancels, 0);
    QCOMPARE(first.codes, QStringList{"1234"});
}

void TestMainPage::codePromptOpenedWhileTheLastOneIsCancelledStaysLive()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    rig.caps(1);
    CodePage* codePage = main.codePage();
    CodeReceiver first;
    CodeReceiver second;

    // Leaving a prompt unanswered waits for the panel to cancel the activity
    // (here it never answers: the wait's guard ends it); a new prompt opens
    // during that wait, as a side-menu command asking for a code would.
    const int guard = CommandWait::guard();
    CommandWait::setGuard(100);
    main.getCode(&first, SLOT(takeCode(const QString&)), SLOT(cancel()), QString(), QStringLiteral("Code"));
    QTimer::singleShot(0, &main, [&] {
        main.getCode(&second, SLOT(takeCode(const QString&)), SLOT(cancel()), QString(),
                     QStringLiteral("Second Code"));
    });
    main.back();
    CommandWait::setGuard(guard);

    QCOMPARE(first.cancels, 1);
    QCOMPARE(main.historyNames().last(), QStringLiteral("CodePageClass"));
    QCOMPARE(rig.currentPageName(), QStringLiteral("CodePageClass"));
    QVERIFY(main.codePageMode());
    for (QChar key : QStringLiteral("5678"))
        QTest::mouseClick(codePage->pad()->findChild<QAbstractButton*>(QStringLiteral("m_btn") + key),
                          Qt::LeftButton);
    QCOMPARE(second.codes, QStringList{"5678"});
    QVERIFY(first.codes.isEmpty());
    // The new prompt still gives up on its own when left alone.
    QVERIFY(codePage->inactivityRunning());
}

void TestMainPage::getCodeNeverLogsTheShownText()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    CodeReceiver receiver;
    // The keypad's own categories (Qt's accessibility traces echo label
    // texts, but are off in the program).
    LogCapture log(QStringLiteral("app.debug=true\nscreens.debug=true\ndevices.debug=true\nsecpanel.debug=true"));
    const QString code = QStringLiteral("#73920518#");
    main.getCode(&receiver, SLOT(takeCode(const QString&)), SLOT(cancel()), code,
                 QStringLiteral("Enter New Code"));
    QVERIFY(!log.lines().isEmpty());
    QVERIFY2(log.matching(code).isEmpty(), qPrintable(log.matching(code).join("|")));
    QCOMPARE(log.matching(QStringLiteral("73920518")), QStringList());
}

void TestMainPage::codeMaskFollowsDisplayCodeOption_data()
{
    QTest::addColumn<bool>("displayCode");
    QTest::addColumn<QChar>("asked");
    QTest::addColumn<QChar>("mask");

    QTest::newRow("option on, clear asked") << true << QChar() << QChar();
    QTest::newRow("option off, clear asked: masked") << false << QChar() << QChar('*');
    QTest::newRow("option off, mask asked") << false << QChar('#') << QChar('#');
    QTest::newRow("option on, mask asked") << true << QChar('*') << QChar('*');
}

void TestMainPage::codeMaskFollowsDisplayCodeOption()
{
    QFETCH(bool, displayCode);
    QFETCH(QChar, asked);
    QFETCH(QChar, mask);

    RecordingRig rig;
    QVERIFY(rig.panel.setOption(28, displayCode));
    RecordingMainPage& main = rig.build();
    QCOMPARE(rig.settings.displayCode(), displayCode);
    main.setCodeMaskChar(asked);
    QCOMPARE(main.codePage()->pad()->maskChar(), mask);
}

void TestMainPage::homeButton_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<int>("delayState");
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<int>("assignedPartition");
    QTest::addColumn<bool>("wentHome");
    QTest::addColumn<int>("unlocks");
    QTest::addColumn<int>("failAlls");

    QTest::newRow("idle: home, unlock") << false << 0 << false << 0 << true << 1 << 0;
    QTest::newRow("quick exit: home") << false << 3 << false << 0 << true << 1 << 0;
    QTest::newRow("exit delay: blocked") << false << 1 << false << 0 << false << 0 << 0;
    QTest::newRow("entry delay: blocked") << false << 2 << false << 0 << false << 0 << 0;
    QTest::newRow("arming: blocked") << false << 4 << false << 0 << false << 0 << 0;
    QTest::newRow("alarm: blocked") << false << 0 << true << 0 << false << 0 << 0;
    QTest::newRow("global, exit delay: home, fail all") << true << 1 << false << 0 << true << 0 << 1;
    QTest::newRow("assigned partition: home only") << false << 0 << false << 2 << true << 0 << 0;
}

void TestMainPage::homeButton()
{
    QFETCH(bool, global);
    QFETCH(int, delayState);
    QFETCH(bool, alarm);
    QFETCH(int, assignedPartition);
    QFETCH(bool, wentHome);
    QFETCH(int, unlocks);
    QFETCH(int, failAlls);

    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    rig.caps(1);
    emit rig.app.moduleStatusSet->isGlobalKeypad(global);
    rig.settings.keypadAssignedPartition = assignedPartition;
    kivo::ModuleStatusSet::PartitionStatus status;
    status.armState = 8;
    status.delayState = delayState;
    status.alarm = alarm;
    rig.partitionStatus(1, status);
    QCOMPARE(main.curPartition()->delayInfo().state, delayState);

    CodeReceiver receiver;
    main.getCode(&receiver, SLOT(takeCode(const QString&)), nullptr, QString(), QStringLiteral("Code"));
    QSignalSpy leaveCodePage(&main, &MainPage::FuncKeyExitCodePage);
    // No code page goes over the alarm page.
    QCOMPARE(main.currentPage() == main.codePage(), !alarm);

    main.onHomeButton();
    // On the code page the signal goes out whatever else happens, and the
    // code page is left.
    QCOMPARE(leaveCodePage.count(), alarm ? 0 : 1);
    QVERIFY(!main.historyNames().contains(QStringLiteral("CodePageClass")));
    // A global keypad's wake from power save shows its command's status
    // popup over home.
    QStringList history = main.historyNames();
    history.removeAll(QStringLiteral("StatusPageClass"));
    QCOMPARE(history.size() == 1, wentHome);
    QCOMPARE(main.unlockCalls, unlocks);
    QCOMPARE(main.failAllCalls, failAlls);
}

// The real main page (no recording hooks): at home on a keypad that is not
// global, the home key asks the panel to unlock the partition select page:
// a user activity 25 for partition 1, with no code.
void TestMainPage::homeButtonUnlocksPartitionSelectOnTheWire()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    rig.caps(1);
    emit rig.app.moduleStatusSet->isGlobalKeypad(false);
    rig.settings.keypadAssignedPartition = 0;
    kivo::ModuleStatusSet::PartitionStatus status;
    status.armState = 8;
    rig.partitionStatus(1, status);
    // The panel's start-up requests wait in the queue ahead of it; they time
    // out unanswered in a few milliseconds, and the new one is written last.
    rig.app.setReplyTimeout(5);
    const auto isUnlock = [&rig] {
        const QByteArray last = rig.lower.lastWritten();
        return last.left(2) == QByteArray::fromHex("0912");
    };
    QVERIFY(!isUnlock());

    main.onHomeButton();

    QTRY_VERIFY_WITH_TIMEOUT(isUnlock(), testWait(2000));
    const QByteArray request = rig.lower.lastWritten();
    QCOMPARE(request.left(2), QByteArray::fromHex("0912"));
    QCOMPARE(request.mid(3), QByteArray::fromHex("010119"));
}

void TestMainPage::atHomeOnRemoteResetPage()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    main.getCode(nullptr, nullptr, nullptr, QString(), QString());
    QVERIFY(!main.isAtHome());
    main.setCurrentPage(main.findChild<QWidget*>("RemoteResetPage"));
    QVERIFY(main.isAtHome());
}

void TestMainPage::pageClosingItselfLeavesItsReturnPainted()
{
    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* pages = main.findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    QVERIFY(pages);
    QCOMPARE(pages->currentWidget(), main.home());
    // The page area only: the side menu's clock moves on.
    const QRect area(pages->mapTo(&main, QPoint(0, 0)), pages->size());
    const QImage before = main.grab().toImage().copy(area);

    // The photo frame without photos closes itself while it is being shown
    // and leaves a notice over the page it went back to.
    auto* photos = main.findChild<Page*>(QStringLiteral("PhotoPageClass"));
    QVERIFY(photos);
    main.showPage(photos);
    QTRY_COMPARE(pages->currentWidget(), main.home());
    for (AlertPage* alert : main.findChildren<AlertPage*>())
        alert->hide();
    QCOMPARE(main.grab().toImage().copy(area), before);

    // And a page shown and left the ordinary way is drawn when it is back.
    main.showPage(main.findChild<Page*>(QStringLiteral("OptionsPage")));
    QVERIFY(main.grab().toImage().copy(area) != before);
    main.goHome(true);
    QCOMPARE(pages->currentWidget(), main.home());
    QCOMPARE(main.grab().toImage().copy(area), before);
}

void TestMainPage::saveBackground_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("storedPath");
    QTest::addColumn<bool>("fileWritten");

    QTest::newRow("default picture") << false << true << ":/images/background.png" << false;
    QTest::newRow("custom picture") << true << true << "/usr/lib/panel/bg.jpg" << true;
    QTest::newRow("custom picture, save fails") << true << false << ":/images/background.png" << false;
}

void TestMainPage::saveBackground()
{
    QFETCH(bool, custom);
    QFETCH(bool, writable);
    QFETCH(QString, storedPath);
    QFETCH(bool, fileWritten);

    RecordingRig rig;
    const QString target = rig.root.file(QStringLiteral("/usr/lib/panel/bg.jpg"));
    if (!writable)
        QVERIFY(QDir().mkpath(target));   // a folder in the file's place
    RecordingMainPage& main = rig.build();
    QVERIFY(main.backgroundIsDefault());
    if (custom) {
        QPixmap picture(320, 240);
        picture.fill(Qt::darkGreen);
        main.setBackground(picture, true, false);
    }
    LogCapture log(QStringLiteral("*.debug=true"));
    main.saveBackground();
    QCOMPARE(rig.settings.bgImagePath(), storedPath);
    QCOMPARE(QFileInfo(target).isFile(), fileWritten);
    QCOMPARE(log.matching(QStringLiteral("Failed to save background image")).size(), (custom && !writable) ? 1 : 0);

    // A restart shows what was stored.
    if (fileWritten) {
        main.setDefaultBackground();
        QVERIFY(!main.backgroundIsDefault());
        QCOMPARE(rig.child<QLabel>("m_lblBG")->pixmap(Qt::ReturnByValue).size(), QSize(800, 480));
    }
}

void TestMainPage::savedBackgroundReplacesTheOldFileWhole()
{
    RecordingRig rig;
    const QString target = rig.root.file(QStringLiteral("/usr/lib/panel/bg.jpg"));
    const QByteArray oldBytes("the picture saved before");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(oldBytes), qint64(oldBytes.size()));
    }
    // A reader of the old file: a new picture written in its place would
    // show through it, and a power cut in the middle would leave half of one.
    QFile reader(target);
    QVERIFY(reader.open(QIODevice::ReadOnly));

    RecordingMainPage& main = rig.build();
    QPixmap picture(320, 240);
    picture.fill(Qt::darkGreen);
    main.setBackground(picture, true, false);
    main.saveBackground();

    QCOMPARE(reader.readAll(), oldBytes);
    QCOMPARE(rig.settings.bgImagePath(), QStringLiteral("/usr/lib/panel/bg.jpg"));
    QImageReader saved(target);
    QCOMPARE(saved.format(), QByteArray("jpeg"));
    QCOMPARE(saved.read().size(), QSize(800, 480));
}

void TestMainPage::storedBackgroundNotAPhotoIsRefused_data()
{
    QTest::addColumn<int>("kind");   // a NotAFile kind, or -1 for the bytes
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    for (const NotAFile::Kind kind : NotAFile::Kinds)
        QTest::newRow(NotAFile::name(kind)) << int(kind) << QByteArray() << "is not a regular file";
    QTest::newRow("JPEG declaring 60000 x 60000") << -1 << PhotoTree::declaring(60000, 60000)
                                                  << "has more pixels than a photo may";
    QTest::newRow("JPEG of 2000 x 1500") << -1 << PhotoTree::picture(2000, 1500) << "has more pixels than a photo may";
    QTest::newRow("random bytes") << -1 << QByteArray(4096, '\x5A') << "is not a picture";
}

// The saved background is read at every start: what stands under its name
// is read only as a photo is, so nothing there holds up the start or takes
// the memory of a huge picture; the program runs on without it.
void TestMainPage::storedBackgroundNotAPhotoIsRefused()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);

    RecordingRig rig;
    RecordingMainPage& main = rig.build();
    const QString target = rig.root.file(QString::fromLatin1(MainPage::SavedBackgroundFile));
    std::unique_ptr<NotAFile> planted;
    if (kind >= 0) {
        planted.reset(new NotAFile(NotAFile::Kind(kind), target));
        QVERIFY(planted->isValid());
    } else {
        QVERIFY(!bytes.isEmpty());
        QFile file(target);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    rig.settings.setBgImagePath(QString::fromLatin1(MainPage::SavedBackgroundFile));

    LogCapture log(QStringLiteral("*.debug=true"));
    QElapsedTimer clock;
    clock.start();
    main.setDefaultBackground();
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(rig.child<QLabel>("m_lblBG")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(log.matching(QStringLiteral("Background picture ")),
             QStringList(QStringLiteral("Background picture %1 %2: not shown").arg(target, why)));
    // The setting stays: a picture put right comes back at the next start.
    QCOMPARE(rig.settings.bgImagePath(), QString::fromLatin1(MainPage::SavedBackgroundFile));
}

KEYPAD_TEST_MAIN(TestMainPage)
#include "tst_MainPage.moc"
