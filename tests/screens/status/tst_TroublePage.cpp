#include "app/framework/Settings.h"
#include "app/framework/TitleBar.h"
#include "platform/SystemClock.h"
#include "screens/programming/DateTimePage.h"
#include "screens/status/TroubleDevicesPage.h"
#include "screens/status/TroublePage.h"
#include "tests/screens/status/MessagesRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

using secpanel::Activity;

namespace {

// The troubles menu has put the panel into its troubles mode; the main
// list holds:
// 0 AC (a group with its sub-trouble already read),
// 1 device tampers (a group not read yet),
// 2 a power supply's AC trouble (its devices read),
// 3 the FTC trouble (devices not read yet),
// 4 a trouble of no facet (and no name).
struct TroubleRig
{
    // A main list of the loss-of-clock trouble alone, and the trouble
    // page's date page wired as the main page wires it.
    void lossOfClockOnly()
    {
        troubles().troubles = {&clock};
        datePage = new DateTimePage(&manager, page.get());
        page->setDateTimePage(datePage);
        QObject::connect(page.get(), &TroublePage::lossOfTimeTrouble, datePage, &DateTimePage::setTrouble);
        QObject::connect(datePage, &DateTimePage::complete, page.get(), &QWidget::close, Qt::QueuedConnection);
        QObject::connect(datePage, &DateTimePage::complete, page.get(), &TroublePage::exitTroublePage,
                         Qt::QueuedConnection);
    }

    enum { AcGroup, Tampers, PowerSupply, Ftc, Plain };

    TroubleRig()
        : settings(&manager.model)
        , acSystem(0x84, FakeTrouble::NoFacet, &requests())
        , zoneTamper(0x10001, FakeTrouble::Devices, &requests())
        , acGroup(0x20000084, FakeTrouble::Sub, &requests())
        , tampers(0x20000001, FakeTrouble::Sub, &requests())
        , powerSupply(0x140084, FakeTrouble::Devices, &requests())
        , ftc(0x05, FakeTrouble::Devices, &requests())
        , plain(0x21, FakeTrouble::NoFacet, &requests())
    {
        acGroup.subList = {&acSystem};
        powerSupply.deviceList = {3, 12};
        troubles().troubles = {&acGroup, &tampers, &powerSupply, &ftc, &plain};
        troubles().setState(Activity::Entered);
        page = std::make_unique<TroublePage>(&manager, nullptr);
        page->setZoneDetailWait(20);
        manager.resize(688, 480);
    }

    ModelRequests& requests() { return manager.requests(); }
    FakeTroubles& troubles() { return manager.partition().troubleList; }
    // Panel option 19: the keypad may acknowledge all troubles.
    void setAckOption(bool on) { emit manager.model.optionChanged(19, on ? 1 : 0); }

    void show() { manager.showPage(page.get()); }
    // Texts of the visible buttons of a button page, with "-" for a
    // disabled one.
    static QStringList buttons(const ButtonPage* list)
    {
        QStringList texts;
        for (const QAbstractButton* button : list->findChildren<QButtonGroup*>().first()->buttons()) {
            if (!button->isHidden())
                texts << (button->isEnabled() ? button->text() : QStringLiteral("-") + button->text());
        }
        return texts;
    }
    QString title(const QWidget* list) const { return list->findChild<TitleBar*>("m_title")->title(); }
    // Answers the last request as the panel does, then lets the command end.
    void answer(int result)
    {
        QVERIFY(requests().answer(result));
        QTest::qWait(20);
    }

    TempRoot root;
    MessagesManager manager;
    Settings settings;
    FakeTrouble acSystem;
    FakeTrouble zoneTamper;
    FakeTrouble acGroup;
    FakeTrouble tampers;
    FakeTrouble powerSupply;
    FakeTrouble ftc;
    FakeTrouble plain;
    FakeTrouble clock{0x3F, FakeTrouble::Clock, &requests()};
    std::unique_ptr<TroublePage> page;
    DateTimePage* datePage = nullptr;
};

// Records what the keypad would give the system clock.
struct ClockRecorder
{
    ClockRecorder()
    {
        SystemClock::setSetter([this](qint64 seconds) {
            set << seconds;
            return true;
        });
    }
    ~ClockRecorder() { SystemClock::setSetter({}); }

    QList<qint64> set;
};

} // namespace

class TestTroublePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainListShowsEveryTrouble_data();
    void mainListShowsEveryTrouble();
    void clicks_data();
    void clicks();
    void informationKeysReadAsInformation_data();
    void informationKeysReadAsInformation();
    void backFromASubLevelRefreshesAndStays();
    void backFromTheMainLevelLeavesAndEndsTheMode();
    void goingHomeClimbsOneLevelAtATime();
    void acknowledgeButtonNeverOnASubLevelNorAddedToAListShown();
    void zoneDevicesShowDetailsThenLabels();
    void leavingDuringTheZoneWaitShowsNothing();
    void secondTapDuringTheZoneWaitKeepsItsList();
    void lossOfClockReadsTheTime_data();
    void lossOfClockReadsTheTime();
    void completedDatePageClosesAndEndsTheMode();
};

void TestTroublePage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestTroublePage::mainListShowsEveryTrouble_data()
{
    QTest::addColumn<bool>("ackOption");
    QTest::addColumn<QStringList>("buttons");

    // The last, a code the names lack, by its number's meaning and device.
    const QStringList troubles = {"AC Trouble", "Device Tampers", "AC Trouble\nPower Supply *", "FTC Trouble\nReceiver *",
                                  "-Service Required\nSystem"};
    QTest::newRow("without the acknowledge option") << false << troubles;
    QTest::newRow("with it") << true << troubles + QStringList{"Press to acknowledge troubles"};
}

void TestTroublePage::mainListShowsEveryTrouble()
{
    QFETCH(bool, ackOption);
    QFETCH(QStringList, buttons);

    KeypadLook look;
    TroubleRig rig;
    rig.setAckOption(ackOption);
    rig.show();
    QCOMPARE(rig.buttons(rig.page.get()), buttons);
    QCOMPARE(rig.title(rig.page.get()), QStringLiteral("Troubles"));
    QCOMPARE(rig.page->troubleCount(), 5);
    QCOMPARE(rig.page->ackShown(), ackOption);
    QVERIFY(rig.manager.codePageMode());
    QVERIFY(rig.requests().requests.isEmpty());
    QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath(
        QStringLiteral("TroublePage-%1.png").arg(ackOption ? "acknowledge" : "list"))));
}

void TestTroublePage::clicks_data()
{
    QTest::addColumn<bool>("ackOption");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("shown");

    const QString list = QStringLiteral("TroublePage");
    const QString devices = QStringLiteral("TroubleDevicesPage");
    const QStringList noOps;
    QTest::newRow("acknowledge, option on") << true << 5 << QStringList{"ackTroubles.enter"} << list << 0 << QStringList();
    QTest::newRow("acknowledge position, option off") << false << 5 << noOps << list << 0 << QStringList();
    QTest::newRow("sub-troubles already read") << false << 0 << noOps << list << 1 << QStringList{"-AC Trouble\nSystem"};
    QTest::newRow("sub-troubles read now") << false << 1 << QStringList{"readSubTroubles"} << list << 1
                                           << QStringList{"Device Tamper\nZone *"};
    QTest::newRow("devices already read") << false << 2 << noOps << devices << 0 << QStringList{"-3", "-12"};
    QTest::newRow("devices read now") << false << 3 << QStringList{"readDevices"} << devices << 0 << QStringList{"-7"};
    QTest::newRow("no facet") << false << 4 << noOps << list << 0 << QStringList();
    QTest::newRow("out of range") << true << 6 << noOps << list << 0 << QStringList();
}

void TestTroublePage::clicks()
{
    QFETCH(bool, ackOption);
    QFETCH(int, button);
    QFETCH(QStringList, ops);
    QFETCH(QString, top);
    QFETCH(int, level);
    QFETCH(QStringList, shown);

    TroubleRig rig;
    rig.setAckOption(ackOption);
    rig.show();
    LogCapture log(QStringLiteral("screens.debug=false"));
    // The press as the button group reports it, also where no button shows.
    rig.page->btnClicked(button);
    QCOMPARE(rig.requests().ops(), ops);
    if (ops.contains("readSubTroubles")) {
        QCOMPARE(rig.manager.currentPageName(), QStringLiteral("StatusPageClass"));   // "Reading Troubles"
        rig.tampers.subList = {&rig.zoneTamper};
        rig.answer(0);
    } else if (ops.contains("readDevices")) {
        rig.ftc.deviceList = {7};
        rig.answer(0);
    } else if (!ops.isEmpty()) {
        rig.answer(0);
    }
    QTRY_COMPARE(rig.manager.currentPageName(), top);
    QCOMPARE(rig.page->level(), level);
    if (!shown.isEmpty()) {
        const ButtonPage* page = top == QLatin1String("TroublePage") ? static_cast<ButtonPage*>(rig.page.get())
                                                                     : rig.page->devicesPage();
        QCOMPARE(rig.buttons(page), shown);
    }
    // Only positions outside the list are reported.
    QCOMPARE(log.matching(QStringLiteral("Attempt to access an invalid trouble")).size(),
             button > 4 && !(button == 5 && ackOption) ? 1 : 0);
    // Reads make no success tone.
    QVERIFY(!rig.manager.tones.contains(11) || ops == QStringList{"ackTroubles.enter"});
}

namespace {

// Where a list of the trouble pages shows keys that only inform, and how the
// list gets there.
enum class InformationRoad {
    MainList,           // a trouble of no facet in the main list
    SubLevel,           // a group's own trouble
    Devices,            // the devices of a trouble
    MainListPaged,      // the second page of a long main list
    SubLevelPaged,      // the second page of a long group
    DevicesPaged,       // the second page of many devices
    MainListAgain,      // the main list read again after a sub-level
    BuiltBeforeTheLook, // the page built before the keypad's style is set
    LanguageChanged,    // a language change while the list shows
    SheetSetAbove,      // a style sheet set on the window while it shows
};

} // namespace

Q_DECLARE_METATYPE(InformationRoad)

void TestTroublePage::informationKeysReadAsInformation_data()
{
    QTest::addColumn<InformationRoad>("road");
    QTest::newRow("main list") << InformationRoad::MainList;
    QTest::newRow("sub-level") << InformationRoad::SubLevel;
    QTest::newRow("devices") << InformationRoad::Devices;
    QTest::newRow("main list, second page") << InformationRoad::MainListPaged;
    QTest::newRow("sub-level, second page") << InformationRoad::SubLevelPaged;
    QTest::newRow("devices, second page") << InformationRoad::DevicesPaged;
    QTest::newRow("main list again after a sub-level") << InformationRoad::MainListAgain;
    QTest::newRow("page built before the look") << InformationRoad::BuiltBeforeTheLook;
    QTest::newRow("language changed while shown") << InformationRoad::LanguageChanged;
    QTest::newRow("window's sheet set while shown") << InformationRoad::SheetSetAbove;
}

// A trouble that leads nowhere and the devices of a trouble are shown for
// reading: their keys take no tap, yet wear the information plate with
// their captions as white as an enabled key's, not the dimmed disabled look,
// whichever way the list came to show them.
void TestTroublePage::informationKeysReadAsInformation()
{
    QFETCH(InformationRoad, road);

    std::optional<KeypadLook> look;
    if (road != InformationRoad::BuiltBeforeTheLook)
        look.emplace();
    const auto dominant = [](const QString& file) {
        const QImage face(file);
        return screenlook::dominantColour(face.convertToFormat(QImage::Format_RGB32), face.rect().adjusted(20, 15, -20, -25));
    };
    TroubleRig rig;
    if (!look)
        look.emplace();
    const QRgb plate = dominant(QStringLiteral(":/images/StandardBtn-InfoOnly.png"));
    const QRgb disabledFace = dominant(QStringLiteral(":/images/StandardBtn-Disabled.png"));
    QVERIFY(screenlook::distance(plate, disabledFace) > 24);

    // Long lists: nine troubles of no facet, ten devices.
    std::vector<std::unique_ptr<FakeTrouble>> more;
    QVector<secpanel::Trouble*> nine;
    for (int i = 0; i < 9; ++i) {
        more.push_back(std::make_unique<FakeTrouble>(0x84, FakeTrouble::NoFacet, &rig.requests()));
        nine.append(more.back().get());
    }
    if (road == InformationRoad::MainListPaged)
        rig.troubles().troubles += nine;
    if (road == InformationRoad::SubLevelPaged)
        rig.acGroup.subList = nine;
    if (road == InformationRoad::DevicesPaged)
        rig.powerSupply.deviceList = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    rig.manager.show();
    rig.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.manager));
    switch (road) {
    case InformationRoad::SubLevel:
    case InformationRoad::SubLevelPaged:
        rig.page->btnClicked(TroubleRig::AcGroup);
        break;
    case InformationRoad::Devices:
    case InformationRoad::DevicesPaged:
        rig.page->btnClicked(TroubleRig::PowerSupply);
        break;
    case InformationRoad::MainListAgain:
        rig.page->btnClicked(TroubleRig::AcGroup);
        rig.manager.back();
        rig.answer(0);
        break;
    case InformationRoad::LanguageChanged: {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(rig.page.get(), &change);
        break;
    }
    case InformationRoad::SheetSetAbove:
        rig.manager.setStyleSheet(QStringLiteral("FloatLabel { color: rgb(20,20,20); }"));
        break;
    default:
        break;
    }
    auto* page = qobject_cast<AbstractButtonPage*>(rig.manager.currentPage());
    QVERIFY(page);
    if (road == InformationRoad::MainListPaged || road == InformationRoad::SubLevelPaged
        || road == InformationRoad::DevicesPaged) {
        QAbstractButton* down = page->findChild<QAbstractButton*>("m_btnDown");
        QVERIFY(down && down->isVisible() && down->isEnabled());
        QTest::mouseClick(down, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    const QString name =
        QStringLiteral("TroublePage-information-%1.png").arg(QTest::currentDataTag()).replace(' ', '-').remove(',');
    const QImage picture = keypadPicture(&rig.manager).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(picture.save(QDir::current().filePath(name)));

    QList<QAbstractButton*> informing;
    for (QAbstractButton* button : page->findChildren<QButtonGroup*>().first()->buttons()) {
        if (button->isVisible() && !button->isEnabled())
            informing << button;
    }
    QVERIFY2(!informing.isEmpty(), qPrintable(name));
    for (QAbstractButton* key : qAsConst(informing)) {
        const QString where = name + QLatin1String(": ") + key->text();
        QSignalSpy clicked(key, &QAbstractButton::clicked);
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);

        // The plate and the caption as drawn: the key's most frequent colour
        // inside its frame, and the colour of the caption's strokes, the one
        // that stands farthest from it.
        const QRect area = screenlook::placeIn(key, &rig.manager).adjusted(20, 15, -20, -25);
        const QRgb face = screenlook::dominantColour(picture, area);
        QRgb ink = face;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (screenlook::distance(picture.pixel(x, y), face) > screenlook::distance(ink, face))
                    ink = picture.pixel(x, y);
            }
        }
        QVERIFY2(screenlook::distance(face, plate) <= 24,
                 qPrintable(QStringLiteral("%1 on %2, the plate is %3").arg(where, QColor(face).name(), QColor(plate).name())));
        QVERIFY2(screenlook::distance(ink, qRgb(255, 255, 255)) <= 24,
                 qPrintable(QStringLiteral("%1 drawn in %2").arg(where, QColor(ink).name())));
        QVERIFY2(screenlook::contrast(ink, face) >= screenlook::MinTextContrast,
                 qPrintable(QStringLiteral("%1: %2").arg(where).arg(screenlook::contrast(ink, face))));
    }
}

void TestTroublePage::backFromASubLevelRefreshesAndStays()
{
    KeypadLook look;
    TroubleRig rig;
    rig.show();
    rig.page->btnClicked(TroubleRig::AcGroup);
    QCOMPARE(rig.title(rig.page.get()), QStringLiteral("AC Trouble"));
    QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath("TroublePage-sub-level.png")));

    rig.manager.back();
    // The main list is read again ("Reading Troubles") and shown.
    QCOMPARE(rig.requests().ops(), QStringList{"troubles.refresh"});
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("StatusPageClass"));
    QCOMPARE(rig.page->level(), 0);
    QCOMPARE(rig.title(rig.page.get()), QStringLiteral("Troubles"));
    rig.troubles().troubles = {&rig.acGroup};
    rig.answer(0);
    QTRY_COMPARE(rig.manager.currentPageName(), QStringLiteral("TroublePage"));
    QCOMPARE(rig.buttons(rig.page.get()), QStringList{"AC Trouble"});
    QVERIFY(rig.manager.exitedActivities.isEmpty());

    // A failed refresh still shows the model's list.
    rig.page->btnClicked(0);
    rig.manager.back();
    rig.troubles().troubles = {&rig.acGroup, &rig.tampers};
    rig.answer(24);
    QTRY_COMPARE(rig.buttons(rig.page.get()), (QStringList{"AC Trouble", "Device Tampers"}));
}

void TestTroublePage::backFromTheMainLevelLeavesAndEndsTheMode()
{
    TroubleRig rig;
    rig.show();
    rig.manager.back();
    // Left, and the troubles mode left through the framework's wait.
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    QCOMPARE(rig.manager.exitedActivities, QList<Activity*>{&rig.troubles()});
    QCOMPARE(rig.troubles().state, int(Activity::Idle));
    QVERIFY(!rig.manager.codePageMode());
    QCOMPARE(rig.manager.homeTimeout, -1);

    // With the mode already over nothing is left.
    rig.show();
    rig.manager.back();
    QCOMPARE(rig.manager.exitedActivities.size(), 1);
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
}

void TestTroublePage::goingHomeClimbsOneLevelAtATime()
{
    TroubleRig rig;
    rig.show();
    rig.page->btnClicked(TroubleRig::AcGroup);
    rig.manager.goHome();
    // The sub-level keeps the page; its refresh shows over it.
    QVERIFY(rig.manager.isInHistory(rig.page.get()));
    QCOMPARE(rig.page->level(), 0);
    rig.answer(0);
    QTRY_COMPARE(rig.manager.currentPageName(), QStringLiteral("TroublePage"));
    rig.manager.goHome();
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    QCOMPARE(rig.manager.exitedActivities.size(), 1);
}

void TestTroublePage::acknowledgeButtonNeverOnASubLevelNorAddedToAListShown()
{
    TroubleRig rig;
    rig.setAckOption(true);
    rig.show();
    rig.page->btnClicked(TroubleRig::AcGroup);
    QCOMPARE(rig.buttons(rig.page.get()), QStringList{"-AC Trouble\nSystem"});
    QVERIFY(!rig.page->ackShown());
    // Its last position is no acknowledgement either.
    rig.page->btnClicked(1);
    QVERIFY(rig.requests().ops().isEmpty());

    // The option arriving while a list shows leaves that list alone.
    TroubleRig other;
    other.show();
    other.setAckOption(true);
    QCOMPARE(other.buttons(other.page.get()).size(), 5);
    QVERIFY(!other.page->ackShown());
    other.page->btnClicked(5);
    QVERIFY(other.requests().ops().isEmpty());
    // The next visit has it.
    other.manager.goHome();
    other.troubles().setState(Activity::Entered);
    other.show();
    QVERIFY(other.page->ackShown());
}

void TestTroublePage::zoneDevicesShowDetailsThenLabels()
{
    KeypadLook look;
    TroubleRig rig;
    LabelledZone door(1, QStringLiteral("Front Door    Porch"));
    LabelledZone window(2, QStringLiteral("Kitchen <b>&</b> Window"));
    rig.manager.model.m_zones = {&door, &window};
    rig.zoneTamper.deviceList = {2, 1, 40};
    rig.troubles().troubles = {&rig.zoneTamper};
    rig.show();

    // The zone detail report arrives while the page waits.
    QTimer::singleShot(5, &rig.manager.model, [&rig] { emit rig.manager.model.zoneTrblExtraInfoNotification(0x21); });
    LogCapture log(QStringLiteral("screens.debug=false"));
    rig.page->btnClicked(0);
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("TroubleDevicesPage"));
    QCOMPARE(rig.title(rig.page->devicesPage()), QStringLiteral("Device Tamper Zone *"));
    // Details first, then the zones by label; a zone the panel does not
    // have by its number, with a warning naming the number only.
    QCOMPARE(rig.page->devicesPage()->devices(),
             (QStringList{"Gas Trouble", "Fire Trouble", "Kitchen <b>&</b> Window", "Front Door Porch", "40"}));
    QCOMPARE(rig.buttons(rig.page->devicesPage()).at(2), QStringLiteral("-Kitchen <b>&&</b> Window"));
    const QStringList warnings = log.matching(QStringLiteral("zone 40"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY(!warnings.first().contains(QStringLiteral("Door")));
    QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath("TroubleDevicesPage-zones.png")));

    // Another device type lists numbers, after no wait.
    rig.manager.back();
    rig.troubles().troubles = {&rig.powerSupply};
    rig.page->showTroubles(false);
    rig.page->btnClicked(0);
    QCOMPARE(rig.page->devicesPage()->devices(), (QStringList{"3", "12"}));
}

void TestTroublePage::leavingDuringTheZoneWaitShowsNothing()
{
    TroubleRig rig;
    rig.zoneTamper.deviceList = {1};
    rig.troubles().troubles = {&rig.zoneTamper};
    rig.show();
    rig.page->setZoneDetailWait(100);
    QTimer::singleShot(10, &rig.manager, [&rig] { rig.manager.goHome(); });
    rig.page->btnClicked(0);
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
}

void TestTroublePage::secondTapDuringTheZoneWaitKeepsItsList()
{
    TroubleRig rig;
    rig.zoneTamper.deviceList = {1};
    rig.troubles().troubles = {&rig.zoneTamper, &rig.powerSupply};
    rig.show();
    rig.page->setZoneDetailWait(100);
    // The zone trouble waits for its details; meanwhile a tap on the power
    // supply opens its devices at once.
    QTimer::singleShot(10, &rig.manager, [&rig] { rig.page->btnClicked(1); });
    rig.page->btnClicked(0);

    // The later tap's page stays as it was opened.
    QCOMPARE(rig.manager.historyNames(), (QStringList{"HomePage", "TroublePage", "TroubleDevicesPage"}));
    QCOMPARE(rig.page->devicesPage()->devices(), (QStringList{"3", "12"}));
    QCOMPARE(rig.title(rig.page->devicesPage()), QStringLiteral("AC Trouble Power Supply *"));
}

void TestTroublePage::lossOfClockReadsTheTime_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("top");

    QTest::newRow("read: the date page") << 0 << QStringList{"readTime"} << "DateTimePageClass";
    QTest::newRow("refused: the activity ends, the list closes")
        << 24 << QStringList{"readTime", "finish"} << "HomePage";
}

void TestTroublePage::lossOfClockReadsTheTime()
{
    QFETCH(int, result);
    QFETCH(QStringList, ops);
    QFETCH(QString, top);

    ClockRecorder clock;
    TroubleRig rig;
    rig.lossOfClockOnly();
    rig.show();
    QCOMPARE(rig.buttons(rig.page.get()), QStringList{"Service Req.\nLoss of Clock *"});
    rig.page->btnClicked(0);
    QCOMPARE(rig.requests().ops(), QStringList{"readTime"});
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("StatusPageClass"));   // "Retrieving Time"
    const QDateTime panelTime(QDate(2026, 12, 13), QTime(9, 15), Qt::UTC);
    QVERIFY(rig.requests().answer(result, {panelTime}));
    QTRY_COMPARE(rig.manager.currentPageName(), top);
    QCOMPARE(rig.requests().ops(), ops);
    // The panel's time set the keypad's clock.
    QCOMPARE(clock.set, result == 0 ? QList<qint64>{panelTime.toSecsSinceEpoch()} : QList<qint64>());
}

void TestTroublePage::completedDatePageClosesAndEndsTheMode()
{
    ClockRecorder clock;
    TroubleRig rig;
    rig.lossOfClockOnly();
    rig.show();
    rig.page->btnClicked(0);
    QVERIFY(rig.requests().answer(0, {QDateTime::currentDateTimeUtc()}));
    QTRY_COMPARE(rig.manager.currentPageName(), QStringLiteral("DateTimePageClass"));

    // Saved: the time goes to the panel through the trouble, and once that
    // write completes the trouble page is gone and the troubles mode ended.
    rig.requests().requests.clear();
    QTest::mouseClick(rig.datePage->findChild<QAbstractButton*>("m_btnSave"), Qt::LeftButton);
    QCOMPARE(rig.requests().ops(), (QStringList{"setTime", "troubles.finish"}));
    QVERIFY(rig.requests().answer(0, {}, 0));
    QTRY_VERIFY(!rig.manager.isInHistory(rig.page.get()));
    QTRY_COMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    QCOMPARE(rig.troubles().state, int(Activity::Idle));
}

KEYPAD_TEST_MAIN(TestTroublePage)
#include "tst_TroublePage.moc"
