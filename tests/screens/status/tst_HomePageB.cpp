/*
 * Drives the home page and its button wheel through a StatusRig-based fixture. The tests check its
 * fixed layout, its response to partition states and the engineer-reset signal, taps on the
 * wheel's centre and sectors, the partition-name label, and the temperature readouts across a
 * retranslate. Each test builds a fresh HomePageBRig, so every page starts with no status
 * reported. States reach the page through setState, which hands a partition status to the rig's
 * setStatus. Several tests also save rendered pictures of the page into the current directory.
 */
#include "app/framework/TextFit.h"
#include "screens/status/ButtonWheel.h"
#include "screens/status/HomePageB.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LongNames.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Test fixture that owns the page under test, building it with the rig's manager and a null second
// argument.
struct HomePageBRig : StatusRig
{
    // Makes the page the manager's only history entry and its current page, then shows the
    // manager; form() checks sizes only after this.
    HomePageBRig()
        : page(&manager, nullptr)
    {
        page.setObjectName("HomePageBClass");
        manager.setHistory({&page});
        manager.setCurrentPage(&page);
        manager.show();
    }

    // The name must belong to a QLabel child of the page, because the findChild result is used
    // without a check.
    QString text(const char* name) const { return page.findChild<QLabel*>(name)->text(); }
    QWidget* part(const char* name) const { return page.findChild<QWidget*>(name); }
    // Sets only armState, delayState and busy; the other Status fields keep their defaults. For
    // example, setState(8, 1) feeds the table's exit-delay row.
    void setState(int state, int delay = 0, bool busy = false) const
    {
        secpanel::Partition::Status status;
        status.armState = state;
        status.delayState = delay;
        status.busy = busy;
        setStatus(status);
    }
    // A tap on the wheel at point (wheel coordinates).
    void tap(const QPoint& point) const
    {
        QTest::mouseClick(page.wheel(), Qt::LeftButton, {}, point);
    }
    // Item n gets the caption "Item n", the id n and the same icon, so nav arguments can be
    // compared directly with item positions.
    void setItems(int count)
    {
        QVector<NavItem> items;
        for (int n = 0; n < count; ++n)
            items.append({QIcon(":/images/Icon_ZoneStatus.png"), QStringLiteral("Item %1").arg(n), n});
        page.setNavButtons(items);
    }

    HomePageB page;
};

// The top sector, 140 px above the wheel's centre.
const QPoint kTopSector = ButtonWheel::Centre - QPoint(0, 140);

} // namespace

class TestHomePageB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void setArmed_data();
    void setArmed();
    void noStateWordBeforeThePanelReports();
    void notReadyCentreIgnoresTapsWhileTheRingWorks();
    void centreArmsAndSectorsNavigate();
    void partitionNameFollowsTheLabel();
    void longestNameShowsWhole_data();
    void longestNameShowsWhole();
    void temperaturesAndPlaceholderAfterLanguageChange();
    void picture();
};

void TestHomePageB::initTestCase()
{
    // Registers the resource bundle so the ":/images/..." icons used by setItems and picture()
    // resolve.
    Q_INIT_RESOURCE(resources);
}

void TestHomePageB::form()
{
    HomePageBRig rig;
    // The page and its wheel have fixed pixel sizes, and the partition label renders plain text
    // rather than markup.
    QCOMPARE(rig.page.size(), QSize(688, 480));
    QCOMPARE(rig.page.wheel()->size(), QSize(419, 419));
    QCOMPARE(rig.part("m_stkArm")->metaObject()->className(), "QStackedWidget");
    QCOMPARE(rig.page.findChild<QLabel*>("m_lblPartition")->textFormat(), Qt::PlainText);
    QVERIFY(rig.part("m_lblTempIndoor")->isHidden());
    QVERIFY(rig.part("m_lblOutdoor")->isHidden());
}

// armPicture is the expected index of m_stkArm. centrePage is the index that the three centre
// stacked layouts must all show. centreEnabled covers both centre buttons.
void TestHomePageB::setArmed_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("engineerReset");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("armPicture");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("centrePage");
    QTest::addColumn<bool>("centreEnabled");

    // Each row pairs a raw arm state with the words and pages it must produce. For example, state
    // 8 should read "Ready to Arm" and offer "Away Arm" on centre page 0.
    QTest::newRow("disarmed") << 8 << 0 << false << false << "Ready to Arm" << 0 << "Away Arm" << 0 << true;
    QTest::newRow("secure or arm") << 9 << 0 << false << false << "Secure or Arm" << 0 << "Away Arm" << 0 << true;
    QTest::newRow("armed") << 0 << 0 << false << false << "" << 1 << "Disarm" << 1 << true;
    QTest::newRow("away armed") << 2 << 0 << false << false << "Away Armed" << 1 << "Disarm" << 1 << true;
    // The delay overrides the pictures but not the words: state 8 with delay 1 keeps "Ready to
    // Arm" yet shows arm picture 1, "Disarm" and centre page 1.
    QTest::newRow("exit delay counts as armed") << 8 << 1 << false << false << "Ready to Arm" << 1 << "Disarm" << 1
                                                << true;
    // Not-ready rows are the only ones that use centre page 2 and disable both centre buttons.
    QTest::newRow("not ready") << 10 << 0 << false << false << "Not Ready" << 0 << "Not Ready" << 2 << false;
    QTest::newRow("not ready in exit delay") << 10 << 1 << false << false << "Not Ready" << 1 << "Not Ready" << 2
                                             << false;
    QTest::newRow("walk test") << 11 << 0 << false << false << "Walk Test" << 0 << "Away Arm" << 0 << true;
    QTest::newRow("busy") << 8 << 0 << true << false << "Busy" << 0 << "Away Arm" << 0 << true;
    QTest::newRow("busy and armed") << 2 << 0 << true << false << "Busy" << 1 << "Disarm" << 1 << true;
    // The engineer-reset text replaces the mode word even when busy, while the action and centre
    // page still follow the arm state.
    QTest::newRow("engineer reset wins over busy") << 8 << 0 << true << true << "Engineer Reset Required" << 0
                                                   << "Away Arm" << 0 << true;
    QTest::newRow("engineer reset, not ready") << 10 << 0 << false << true << "Engineer Reset Required" << 0
                                               << "Not Ready" << 2 << false;
}

void TestHomePageB::setArmed()
{
    QFETCH(int, state);
    QFETCH(int, delay);
    QFETCH(bool, busy);
    QFETCH(bool, engineerReset);
    QFETCH(QString, mode);
    QFETCH(int, armPicture);
    QFETCH(QString, action);
    QFETCH(int, centrePage);
    QFETCH(bool, centreEnabled);

    HomePageBRig rig;
    rig.setState(state, delay, busy);
    // The reset flag arrives as a separate panel signal after the status, and it is sent on every
    // row, including false.
    emit rig.manager.rig.panel.engineersResetNotification(engineerReset);

    QCOMPARE(rig.text("m_lblMode"), mode);
    QCOMPARE(rig.page.findChild<QStackedWidget*>("m_stkArm")->currentIndex(), armPicture);
    const ButtonWheel* wheel = rig.page.wheel();
    QCOMPARE(wheel->findChild<QLabel*>("m_lblAction")->text(), action);
    // Each centre stacked widget's layout is found under its own name plus "Layout".
    for (const char* name : {"m_stkBtnUp", "m_stkBtnDn", "m_stkIcon"})
        QCOMPARE(wheel->findChild<QStackedLayout*>(QLatin1String(name) + "Layout")->currentIndex(), centrePage);
    QCOMPARE(wheel->findChild<QWidget*>("m_stkBtnDn")->isEnabled(), centreEnabled);
    QCOMPARE(wheel->findChild<QWidget*>("m_stkBtnUp")->isEnabled(), centreEnabled);

    // Clearing the engineer reset shows the state again.
    if (engineerReset) {
        emit rig.manager.rig.panel.engineersResetNotification(false);
        // This checks only that the reset text goes away, not which word replaces it.
        QVERIFY(rig.text("m_lblMode") != "Engineer Reset Required");
    }
}

void TestHomePageB::noStateWordBeforeThePanelReports()
{
    // Neither a state word nor the padlock: the partition counts as not
    // ready until the panel reports it, which the panel never said.
    HomePageBRig rig;
    // The state words beside and in the wheel, and the padlock.
    const auto shown = [&rig] {
        return QStringList{rig.text("label_3"), rig.text("m_lblMode"), rig.text("m_lblAction"),
                           rig.part("label_2")->isHidden() ? "no padlock" : "padlock"};
    };
    // With no status yet, all three state words are blank and the padlock is hidden; a retranslate
    // must not fill them in.
    const QStringList nothing{"", "", "", "no padlock"};
    QCOMPARE(shown(), nothing);
    rig.page.retranslate();
    QCOMPARE(shown(), nothing);

    rig.setState(10);
    // The first report, state 10, brings the words and the padlock at once.
    QCOMPARE(shown(), (QStringList{"Disarmed", "Not Ready", "Not Ready", "padlock"}));
}

void TestHomePageB::notReadyCentreIgnoresTapsWhileTheRingWorks()
{
    HomePageBRig rig;
    rig.setItems(6);
    rig.setState(10);
    QSignalSpy arm(&rig.page, &HomePageB::arm);
    QSignalSpy nav(&rig.page, &HomePageB::nav);
    // Beeps are compared against this baseline because the count is kept on the manager.
    const int beeps = rig.manager.beeps;
    // A centre tap while not ready neither emits arm nor beeps, but a ring tap still navigates
    // with exactly one beep.
    rig.tap(ButtonWheel::Centre);
    QCOMPARE(arm.count(), 0);
    QCOMPARE(rig.manager.beeps, beeps);
    rig.tap(kTopSector);
    QCOMPARE(nav.count(), 1);
    QCOMPARE(rig.manager.beeps, beeps + 1);
}

void TestHomePageB::centreArmsAndSectorsNavigate()
{
    HomePageBRig rig;
    rig.setItems(3);
    rig.setState(8);
    QSignalSpy arm(&rig.page, &HomePageB::arm);
    QSignalSpy nav(&rig.page, &HomePageB::nav);
    rig.tap(ButtonWheel::Centre);
    QCOMPARE(arm.count(), 1);
    // Sectors 1 to 3 (top, upper right, lower right) are items 0 to 2.
    rig.tap(kTopSector);
    // Offsets are relative to the wheel's centre: (120, -60) lands in the upper-right sector and
    // (120, 60) in the lower-right one.
    rig.tap(ButtonWheel::Centre + QPoint(120, -60));
    rig.tap(ButtonWheel::Centre + QPoint(120, 60));
    QCOMPARE(nav.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(nav.at(i).first().toInt(), i);
    // The bottom sector has no item: nothing, not even a beep.
    const int beeps = rig.manager.beeps;
    // With three items the bottom sector is empty, so a tap there emits nothing and does not beep.
    rig.tap(ButtonWheel::Centre + QPoint(0, 140));
    QCOMPARE(nav.count(), 3);
    QCOMPARE(rig.manager.beeps, beeps);
}

void TestHomePageB::partitionNameFollowsTheLabel()
{
    HomePageBRig rig;
    // Markup is shown literally, since form() confirmed the label uses plain text.
    rig.current()->updateLabel("<b>Office</b>");
    QCOMPARE(rig.text("m_lblPartition"), QString("<b>Office</b>"));
    // The panel pads the first of a label's two display lines; on one line
    // the padding is one blank.
    rig.current()->updateLabel("Main   House");
    // A run of three spaces collapses to the single blank.
    QCOMPARE(rig.text("m_lblPartition"), QString("Main House"));
}

void TestHomePageB::longestNameShowsWhole_data()
{
    // Adds the shared long-name rows at the label length, plus one row whose two display lines
    // have no blank between them.
    longnames::rows(longnames::LabelLength);
    QTest::newRow("two lines run together") << QStringLiteral("North BuildingLoading Bay 01");
}

// A partition's name of the longest length shows whole, in its two lines,
// at a legible size within its label: never cut through a letter.
void TestHomePageB::longestNameShowsWhole()
{
    QFETCH(QString, name);
    KeypadLook look;
    HomePageBRig rig;
    rig.current()->updateLabel(name);
    const auto* label = rig.page.findChild<QLabel*>("m_lblPartition");
    const QString text = label->text();
    // Exactly one line break means the name fills two lines, and no ellipsis may stand in for cut
    // text.
    QCOMPARE(text.count(QLatin1Char('\n')), 1);
    QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
    // Both helpers return a description of any problem, or an empty string when there is none, so
    // the test passes only when their joined text is empty.
    const QString fault = longnames::notReadApart(name, text)
                          + longnames::overflow(text, label->fontMetrics(), TextFit::box(label), false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Shrinking to fit must stop at TextFit::LegiblePx.
    QVERIFY2(QFontInfo(label->font()).pixelSize() >= TextFit::LegiblePx, qPrintable(text));
    if (name.startsWith(QLatin1String("North")))
        // Two display lines held without a blank between them are one word,
        // which starts the second line.
        QCOMPARE(text, QStringLiteral("North\nBuildingLoading Bay 01"));
    // Spaces in the data tag become hyphens for the file name, so "two lines run together" saves
    // as HomePageB-two-lines-run-together.png.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath(QStringLiteral("HomePageB-%1.png").arg(tag))));
}

void TestHomePageB::temperaturesAndPlaceholderAfterLanguageChange()
{
    HomePageBRig rig;
    rig.setState(8);
    rig.page.displayLocalTempCtrl(true);
    // Mode 2 shows only the outdoor reading, as the next two checks confirm.
    rig.page.displayInOutdoorTempCtrl(2);
    QVERIFY(rig.part("m_lblTempIndoor")->isHidden());
    QVERIFY(rig.part("m_lblTempOutdoor")->isVisible());
    // The second argument selects the outdoor label; picture() passes false for the indoor one.
    rig.page.displayTemperature("-5\u200c°C", true);
    QCOMPARE(rig.text("m_lblTempOutdoor"), QString("-5\u200c°C"));

    // A retranslate resets both temperatures to the "--" placeholder, keeping the zero-width
    // non-joiner before the degree sign, and restores the static words.
    rig.page.retranslate();
    QCOMPARE(rig.text("m_lblTempOutdoor"), QString("--\u200c°C"));
    QCOMPARE(rig.text("m_lblTempIndoor"), QString("--\u200c°C"));
    QCOMPARE(rig.text("m_lblOutdoor"), QString("Outdoor:"));
    QCOMPARE(rig.text("label_3"), QString("Disarmed"));
    QCOMPARE(rig.text("label_5"), QString("Armed"));
    // The mode that arrived while shown still holds.
    QVERIFY(rig.part("m_lblTempIndoor")->isHidden());
}

// Saves four pictures: ready, top sector held down, armed and not ready, with six items and both
// temperatures shown.
void TestHomePageB::picture()
{
    KeypadLook look;
    HomePageBRig rig;
    rig.current()->updateLabel("Main house");
    QVector<NavItem> items;
    const QStringList icons{"Icon_StayArm", "Icon_ZoneStatus", "Icon_NightArm", "Icon_Photos",
                            "Icon_VirtualKeypad", "Icon_PartitionStatus"};
    const QStringList captions{"Stay Arm", "Zone Status", "Night Arm", "Photos", "Keypad Mode",
                               "Partition Status"};
    for (int n = 0; n < 6; ++n)
        items.append({QIcon(":/images/" + icons[n] + ".png"), captions[n], n});
    rig.page.setNavButtons(items);
    rig.page.displayLocalTempCtrl(true);
    rig.page.displayInOutdoorTempCtrl(3);
    rig.page.displayTemperature("21\u200c°C", false);
    rig.page.displayTemperature("-4\u200c°C", true);
    rig.setState(8);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageB-ready.png")));
    // The top sector held down.
    QTest::mousePress(rig.page.wheel(), Qt::LeftButton, {}, kTopSector);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageB-pressed.png")));
    QTest::mouseRelease(rig.page.wheel(), Qt::LeftButton, {}, kTopSector);
    rig.setState(2);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageB-armed.png")));
    rig.setState(10);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageB-notready.png")));
}

// Builds the test runner's entry point for this class through the project's test macro.
KEYPAD_TEST_MAIN(TestHomePageB)
#include "tst_HomePageB.moc"
