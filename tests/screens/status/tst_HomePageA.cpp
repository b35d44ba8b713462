/*
 * Tests the home page's arm button, its six navigation keys and its temperature labels.
 * HomePageARig makes the page the manager's only history entry and its current page, and setState
 * sends an arm state and a delay state through the status rig. The fire bell, CO bell and engineer
 * reset arrive as separate panel notifications. The state table checks which of the arm button's
 * two looks is shown, whether the button is enabled, and the action and status texts of each look.
 * Other cases cover the partition label, navigation items and their repaints, temperature modes,
 * retranslation, text contrast and the layout of the longest texts in page pictures.
 */
#include "app/framework/PictureLabel.h"
#include "screens/status/ArmButton.h"
#include "screens/status/HomePageA.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

namespace {

struct HomePageARig : StatusRig
{
    HomePageARig()
        : page(&manager, nullptr)
    {
        page.setObjectName("HomePageAClass");
        // With no home page under it, the page itself is the history's only entry.
        manager.setHistory({&page});
        manager.setCurrentPage(&page);
        manager.show();
    }

    QString text(const char* name) const { return page.findChild<QLabel*>(name)->text(); }
    QWidget* part(const char* name) const { return page.findChild<QWidget*>(name); }
    // Every other Status field is as a fresh Status has it, and the delay defaults to 0.
    void setState(int state, int delay = 0) const
    {
        secpanel::Partition::Status status;
        status.armState = state;
        status.delayState = delay;
        setStatus(status);
    }

    HomePageA page;
};

} // namespace

class TestHomePageA : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void stateTable_data();
    void stateTable();
    void noStateWordBeforeThePanelReports();
    void tapInNotReadyDoesNothing();
    void tapWhenReadyEmitsArm();
    void partitionLabelFollowsTheCurrentPartition();
    void navigationItems_data();
    void navigationItems();
    void navigationRepaintsOnlyANewIcon();
    void temperatures();
    void retranslateShowsPlaceholders();
    void picture();
    void longestTextsShowWholeAndApart();
    void armBarSpansTheFunctionKeyGrid();
};

void TestHomePageA::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestHomePageA::form()
{
    HomePageARig rig;
    QCOMPARE(rig.page.size(), QSize(688, 480));
    // 546×110 is the arm bar; armBarSpansTheFunctionKeyGrid checks its drawing against the
    // navigation keys.
    QCOMPARE(rig.part("m_btnArm")->size(), QSize(546, 110));
    for (int n = 1; n <= 6; ++n) {
        auto* button = rig.page.findChild<QPushButton*>(QStringLiteral("m_btnNav%1").arg(n));
        QCOMPARE(button->metaObject()->className(), "NavButton");
        QCOMPARE(button->iconSize(), QSize(90, 55));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(rig.page.findChild<QLabel*>(QStringLiteral("m_lblNav%1").arg(n)));
    }
    // The temperatures start hidden.
    QVERIFY(rig.part("m_lblIndoor")->isHidden());
    QVERIFY(rig.part("m_lblTempOutdoor")->isHidden());
}

void TestHomePageA::stateTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("bells");   // bit 0 fire, bit 1 CO
    QTest::addColumn<bool>("engineerReset");
    // Stacked layout index of the look: 0 for the arm look, 1 for the disarm look, as the rows
    // pair them.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("enabled");
    // Texts of the look shown; a null text is not checked.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("otherStatus");

    const QString none;
    // States 8 to 11 are the disarmed ones (ready, secure or arm, not ready, walk test); 0, 1, 2
    // and 7 are armed, as the rows' texts name them.
    QTest::newRow("ready") << 8 << 0 << 0 << false << 0 << true << "Away Arm" << "Ready to Arm" << none;
    QTest::newRow("secure or arm") << 9 << 0 << 0 << false << 0 << true << "Away Arm" << "Secure or Arm" << none;
    // Only not ready disables the button, and its status also fills the disarm look's status
    // label.
    QTest::newRow("not ready") << 10 << 0 << 0 << false << 0 << false << "Not Ready" << "Not Ready" << "Not Ready";
    QTest::newRow("not ready, fire bell")
        << 10 << 0 << 1 << false << 0 << false << "Not Ready" << "Fire Alarm Bell Silenced"
        << "Fire Alarm Bell Silenced";
    QTest::newRow("walk test") << 11 << 0 << 0 << false << 0 << true << "Away Arm" << "Walk Test" << none;
    QTest::newRow("ready, CO bell") << 8 << 0 << 2 << false << 0 << true << "Away Arm" << "CO Alarm Bell Silenced" << none;
    QTest::newRow("ready, engineer reset")
        << 8 << 0 << 0 << true << 0 << true << "Away Arm" << "Engineer Reset Required" << none;
    // Engineer reset wins over the fire bell on the arm look, while the disarm look keeps the bell
    // text.
    QTest::newRow("not ready, bell and engineer reset")
        << 10 << 0 << 1 << true << 0 << false << "Not Ready" << "Engineer Reset Required"
        << "Fire Alarm Bell Silenced";
    // The plain armed state 0 has an empty status.
    QTest::newRow("armed") << 0 << 0 << 0 << false << 1 << true << "Disarm" << "" << none;
    QTest::newRow("stay armed") << 1 << 0 << 0 << false << 1 << true << "Disarm" << "Stay Armed" << none;
    QTest::newRow("away armed") << 2 << 0 << 0 << false << 1 << true << "Disarm" << "Away Armed" << none;
    QTest::newRow("night armed, no delay")
        << 7 << 0 << 0 << false << 1 << true << "Disarm" << "Night Armed, No Delay" << none;
    // With both bells (3) set, the fire bell text wins.
    QTest::newRow("armed, both bells")
        << 2 << 0 << 3 << false << 1 << true << "Disarm" << "Fire Alarm Bell Silenced" << none;
    // Counting down an exit delay counts as armed; Not Ready and Walk Test
    // keep the disarmed look while the armed texts are updated.
    QTest::newRow("exit delay, not ready")
        << 10 << 1 << 0 << false << 0 << true << "Disarm" << "Not Ready" << none;
    QTest::newRow("exit delay, walk test")
        << 11 << 1 << 0 << false << 0 << true << "Disarm" << "Walk Test" << none;
}

void TestHomePageA::stateTable()
{
    QFETCH(int, state);
    QFETCH(int, delay);
    QFETCH(int, bells);
    QFETCH(bool, engineerReset);
    QFETCH(int, page);
    QFETCH(bool, enabled);
    QFETCH(QString, action);
    QFETCH(QString, status);
    QFETCH(QString, otherStatus);

    HomePageARig rig;
    rig.setState(state, delay);
    // Bit 0 of bells goes to the fire notification and bit 1 to CO: 3 sends 1 and 1, and 2 sends 0
    // and 1.
    emit rig.manager.rig.panel.fireAlarmDataNotification(bells & 1);
    emit rig.manager.rig.panel.coAlarmDataNotification((bells >> 1) & 1);
    emit rig.manager.rig.panel.engineersResetNotification(engineerReset);

    // armed is read from the partition, not from the row, so the exit-delay rows count as armed
    // while still showing page 0.
    const bool armed = rig.manager.curPartition()->isArmed();
    QCOMPARE(rig.page.findChild<QStackedLayout*>("m_stateLayout")->currentIndex(), page);
    QCOMPARE(rig.page.armButton()->isEnabled(), enabled);
    QCOMPARE(rig.text(armed ? "m_lblDisarmAction" : "m_lblArmAction"), action);
    if (armed) {
        QCOMPARE(rig.text("m_lblDisarmStatus"), status);
        QCOMPARE(rig.text("m_lblArmed"), QString("Armed"));
    } else {
        QCOMPARE(rig.text("m_lblArmStatus"), status);
    }
    if (!otherStatus.isNull())
        QCOMPARE(rig.text("m_lblDisarmStatus"), otherStatus);
    // Not ready while disarmed leaves the Armed word empty.
    if (state == 10 && !armed)
        QCOMPARE(rig.text("m_lblArmed"), QString());

    // Clearing the engineer reset recomputes the look.
    if (engineerReset) {
        emit rig.manager.rig.panel.engineersResetNotification(false);
        // With the reset cleared, the arm look's status falls back to the state's own text.
        QVERIFY(rig.text("m_lblArmStatus") != "Engineer Reset Required");
    }
}

void TestHomePageA::noStateWordBeforeThePanelReports()
{
    // Neither a state word nor the open padlock: the partition counts as
    // not ready until the panel reports it, which the panel never said.
    HomePageARig rig;
    // The state words of both looks and the padlock.
    const auto shown = [&rig] {
        QStringList texts;
        for (const char* name : {"m_lblDisarmed", "m_lblArmStatus", "m_lblArmAction", "m_lblDisarmStatus"})
            texts << rig.text(name);
        return texts << (rig.part("m_imgUnlock")->isHidden() ? "no padlock" : "padlock");
    };
    const QStringList nothing{"", "", "", "", "no padlock"};
    // Before any status, all four words are empty and the padlock is hidden, and retranslate does
    // not fill them in.
    QCOMPARE(shown(), nothing);
    rig.page.retranslate();
    QCOMPARE(shown(), nothing);

    // Not ready (10) as the first report brings out the disarmed words and the padlock.
    rig.setState(10);
    QCOMPARE(shown(), (QStringList{"Disarmed", "Not Ready", "Not Ready", "Not Ready", "padlock"}));
}

void TestHomePageA::tapInNotReadyDoesNothing()
{
    HomePageARig rig;
    rig.setState(10);
    QSignalSpy arm(&rig.page, &HomePageA::arm);
    const int beeps = rig.manager.beeps;
    QWidget* push = rig.page.armButton()->findChild<QPushButton*>("m_btnArm");
    // Clicked at (200, 50), inside the 546×110 bar. A disabled not-ready button neither emits arm
    // nor beeps.
    QTest::mouseClick(push, Qt::LeftButton, {}, QPoint(200, 50));
    QCOMPARE(arm.count(), 0);
    QCOMPARE(rig.manager.beeps, beeps);
}

void TestHomePageA::tapWhenReadyEmitsArm()
{
    HomePageARig rig;
    rig.setState(8);
    QSignalSpy arm(&rig.page, &HomePageA::arm);
    const int beeps = rig.manager.beeps;
    QWidget* push = rig.page.armButton()->findChild<QPushButton*>("m_btnArm");
    // When ready, each tap gives one arm signal and one beep.
    QTest::mouseClick(push, Qt::LeftButton, {}, QPoint(200, 50));
    QCOMPARE(arm.count(), 1);
    QCOMPARE(rig.manager.beeps, beeps + 1);
}

void TestHomePageA::partitionLabelFollowsTheCurrentPartition()
{
    HomePageARig rig;
    rig.current()->updateLabel("<b>Office</b>");
    // The label shows plain text, so markup appears as typed.
    QCOMPARE(rig.text("m_lblArmPart"), QString("<b>Office</b>"));
    QCOMPARE(rig.page.findChild<QLabel*>("m_lblArmPart")->textFormat(), Qt::PlainText);
    // The panel pads the first of a label's two display lines; on one line
    // the padding is one blank.
    rig.current()->updateLabel("Main   House");
    QCOMPARE(rig.text("m_lblArmPart"), QString("Main House"));
    QCOMPARE(rig.text("m_lblDisarmPart"), QString("Main House"));
}

void TestHomePageA::navigationItems_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("four") << 4;
    QTest::newRow("six") << 6;
    QTest::newRow("eight") << 8;
}

void TestHomePageA::navigationItems()
{
    QFETCH(int, count);
    HomePageARig rig;
    QVector<NavItem> items;
    for (int n = 0; n < count; ++n)
        items.append({QIcon(":/images/Icon_ZoneStatus.png"), QStringLiteral("Item %1").arg(n), n});
    rig.page.setNavButtons(items);
    QSignalSpy nav(&rig.page, &HomePageA::nav);
    for (int n = 1; n <= 6; ++n) {
        auto* button = rig.page.findChild<QPushButton*>(QStringLiteral("m_btnNav%1").arg(n));
        auto* caption = rig.page.findChild<QLabel*>(QStringLiteral("m_lblNav%1").arg(n));
        // Keys past the item count hide together with their captions; eight items still fill only
        // the six keys.
        QCOMPARE(button->isVisible(), n <= count);
        QCOMPARE(caption->isVisible(), n <= count);
        if (n <= count) {
            QCOMPARE(caption->text(), QStringLiteral("Item %1").arg(n - 1));
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(nav.last().at(0).toInt(), n - 1);
        }
    }
}

namespace {

// Counts the paints of the widgets it watches.
struct PaintCount : QObject
{
    // Counts paint events per watched object and lets every event through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return false;
    }
    QHash<QObject*, int> counts;
};

} // namespace

// The same items set again (as each zone or status change sets them) paint
// no button; a new icon paints its button.
void TestHomePageA::navigationRepaintsOnlyANewIcon()
{
    HomePageARig rig;
    const QIcon quiet(":/images/Icon_ZoneStatus.png");
    const QIcon chime(":/images/Icon_DoorChime_Enabled.png");
    QVector<NavItem> items {{chime, "Chime", 4}, {quiet, "Zone Status", 29}};
    rig.page.setNavButtons(items);
    // Waits for the window to be exposed so that the first paints happen before counting starts.
    QVERIFY(QTest::qWaitForWindowExposed(&rig.manager));
    auto* first = rig.page.findChild<QPushButton*>("m_btnNav1");
    auto* second = rig.page.findChild<QPushButton*>("m_btnNav2");
    PaintCount paints;
    first->installEventFilter(&paints);
    second->installEventFilter(&paints);
    // Paints still pending from the first setting are flushed, then the counts are cleared.
    QCoreApplication::processEvents();
    paints.counts.clear();

    // Setting identical items again must cause no paint.
    rig.page.setNavButtons(items);
    QCoreApplication::processEvents();
    QCOMPARE(paints.counts.value(first), 0);
    QCOMPARE(paints.counts.value(second), 0);

    // Only the second item's icon changes; its cache key confirms that the button took the new
    // icon.
    items[1].icon = QIcon(":/images/zoneStatus-Open.png");
    rig.page.setNavButtons(items);
    // QTRY is used because the repaint is queued.
    QTRY_VERIFY(paints.counts.value(second) > 0);
    QCOMPARE(paints.counts.value(first), 0);
    QCOMPARE(second->icon().cacheKey(), items[1].icon.cacheKey());
}

void TestHomePageA::temperatures()
{
    HomePageARig rig;
    const auto shown = [&rig] {
        QString flags;
        for (const char* name : {"m_lblIndoor", "m_lblTempIndoor", "m_lblOutdoor", "m_lblTempOutdoor"})
            flags += rig.part(name)->isVisible() ? '1' : '0';
        return flags;
    };
    // Invokes a page slot by name; a name that does not resolve fails the case.
    const auto call = [&rig](const char* slot, QGenericArgument arg) {
        QVERIFY(QMetaObject::invokeMethod(&rig.page, slot, arg));
    };

    // A mode that arrives while the temperature is not allowed changes nothing.
    call("displayInOutdoorTempCtrl", Q_ARG(int, 2));
    // The four flags are, in order, the indoor label, the indoor value, the outdoor label and the
    // outdoor value.
    QCOMPARE(shown(), QString("0000"));
    call("displayLocalTempCtrl", Q_ARG(bool, true));
    // Once local temperature is allowed, both pairs show. The modes then read: 1 indoor only, 2
    // outdoor only, 3 both, and 0 the same as 2 here.
    QCOMPARE(shown(), QString("1111"));
    call("displayInOutdoorTempCtrl", Q_ARG(int, 1));
    QCOMPARE(shown(), QString("1100"));
    call("displayInOutdoorTempCtrl", Q_ARG(int, 2));
    QCOMPARE(shown(), QString("0011"));
    call("displayInOutdoorTempCtrl", Q_ARG(int, 3));
    QCOMPARE(shown(), QString("1111"));
    call("displayInOutdoorTempCtrl", Q_ARG(int, 0));
    QCOMPARE(shown(), QString("0011"));
    // With no reading yet, the outdoor value shows --.
    QCOMPARE(rig.text("m_lblTempOutdoor"), QString("--"));

    // The bool picks the label (true outdoor, false indoor), and the text is shown as given,
    // zero-width non-joiner included.
    QVERIFY(QMetaObject::invokeMethod(&rig.page, "displayTemperature", Q_ARG(QString, "-5\u200c°C"),
                                      Q_ARG(bool, true)));
    QVERIFY(QMetaObject::invokeMethod(&rig.page, "displayTemperature", Q_ARG(QString, "21\u200c°C"),
                                      Q_ARG(bool, false)));
    QCOMPARE(rig.text("m_lblTempOutdoor"), QString("-5\u200c°C"));
    QCOMPARE(rig.text("m_lblTempIndoor"), QString("21\u200c°C"));
}

void TestHomePageA::retranslateShowsPlaceholders()
{
    HomePageARig rig;
    rig.setState(8);
    // The indoor 21 set here is replaced on retranslate by the placeholder --°C.
    QVERIFY(QMetaObject::invokeMethod(&rig.page, "displayTemperature", Q_ARG(QString, "21"),
                                      Q_ARG(bool, false)));
    // Decoded, as when its look is drawn.
    rig.page.findChild<PictureLabel*>("m_imgArm")->load();
    rig.page.retranslate();
    QCOMPARE(rig.text("m_lblTempIndoor"), QString("--\u200c°C"));
    QCOMPARE(rig.text("m_lblIndoor"), QString("Indoor:"));
    QCOMPARE(rig.text("m_lblDisarmed"), QString("Disarmed"));
    // The pictures stay.
    QVERIFY(!rig.page.findChild<QLabel*>("m_imgArm")->pixmap(Qt::ReturnByValue).isNull());
}

namespace {

// The picture on the arm button's arm page, decoded now if its look has
// not been drawn yet.
QImage armPicture(const HomePageA& page)
{
    auto* label = page.findChild<PictureLabel*>("m_imgArm");
    // Loads only when needed, so a label that has already been drawn is left as it is.
    if (!label->isLoaded())
        label->load();
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(
        QImage::Format_ARGB32);
}

} // namespace

void TestHomePageA::picture()
{
    KeypadLook look;
    HomePageARig rig;
    rig.current()->updateLabel("Main house");
    QVector<NavItem> items;
    const QStringList icons{"Icon_StayArm", "Icon_ZoneStatus", "Icon_NightArm", "Icon_Photos",
                            "Icon_VirtualKeypad", "Icon_PartitionStatus"};
    const QStringList captions{"Stay Arm", "Zone Status", "Night Arm", "Photos",
                               "Keypad Mode", "Partition Status"};
    for (int n = 0; n < 6; ++n)
        items.append({QIcon(":/images/" + icons[n] + ".png"), captions[n], n});
    // Six items fill all six keys.
    rig.page.setNavButtons(items);
    QMetaObject::invokeMethod(&rig.page, "displayLocalTempCtrl", Q_ARG(bool, true));
    // Mode 3 with local temperature allowed puts both temperatures in the pictures.
    QMetaObject::invokeMethod(&rig.page, "displayInOutdoorTempCtrl", Q_ARG(int, 3));
    ArmButton* button = rig.page.armButton();
    const struct
    {
        int state;
        const char* name;
    } looks[] = {{8, "ready"}, {2, "armed"}, {10, "notready"}};
    // Each look ends on its own state; the last, not ready, is the one the checks after the loop
    // read.
    for (const auto& look : looks) {
        rig.setState(look.state);
        const QImage picture = keypadPicture(&rig.page).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(picture.save(QDir::current().filePath(QString("HomePageA-%1.png").arg(look.name))));
        // Every text of the arm button reads at 4.5:1 on its picture, the
        // disabled one of Not Ready too.
        for (const screenlook::Text& text : screenlook::texts(button, &rig.page, picture)) {
            QVERIFY2(text.drawn, qPrintable(text.widget));
            QVERIFY2(text.contrast >= screenlook::MinTextContrast,
                     qPrintable(QString("%1 in %2: %3:1").arg(text.widget, look.name).arg(text.contrast)));
        }
    }
    // Not Ready shows its own picture in its colours (amber), not greyed.
    // Pixel for pixel, within the rounding a board's image code may add.
    const auto samePicture = [&rig](const char* file) {
        const QImage shown = armPicture(rig.page).convertToFormat(QImage::Format_ARGB32);
        const QImage own = QImage(file).convertToFormat(QImage::Format_ARGB32);
        if (shown.size() != own.size())
            return 255;
        int worst = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = own.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        return worst;
    };
    QVERIFY(!button->isEnabled());
    int worst = samePicture(":/images/MainPage-ArmBtn-NotReady.png");
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    const QImage notReady = keypadPicture(&rig.page).toImage().convertToFormat(QImage::Format_RGB32);
    // Samples the face in a 440×80 rectangle 20, 10 into the button, mapped to page coordinates.
    // Amber means red exceeding blue by more than 30.
    const QColor face = screenlook::dominantColour(notReady, QRect(button->mapTo(&rig.page, QPoint(20, 10)), QSize(440, 80)));
    QVERIFY2(face.red() - face.blue() > 30, qPrintable(face.name()));
    // Ready again: the arm picture.
    rig.setState(8);
    worst = samePicture(":/images/MainPage-ArmBtn.png");
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
}

namespace {

// Where a label of the arm button draws its text, in the button's frame, as
// its font, alignment and wrapping lay it out; an empty rectangle for no text.
QRect textArea(const QLabel* label)
{
    if (label->text().isEmpty())
        return QRect();
    const QFontMetrics metrics(label->font());
    const QRect inside = label->contentsRect().translated(label->pos());
    // Word wrap adds TextWordWrap to the alignment flags, matching how the label lays out its
    // text.
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return metrics.boundingRect(inside, flags, label->text());
}

} // namespace

// Every status text the arm button can show, and a partition name of the
// longest length a panel gives, stand whole on their line: inside their
// label, clear of every other text and of the padlock, on the button's face.
void TestHomePageA::longestTextsShowWholeAndApart()
{
    KeypadLook look;
    HomePageARig rig;
    const QString name = QStringLiteral("Upstairs Guest Bedroom Suite");
    // The count is checked so that an edited name fails here rather than testing a shorter text.
    QCOMPARE(name.size(), 28);
    rig.current()->updateLabel(name);
    ArmButton* button = rig.page.armButton();
    const QRect face = button->findChild<QPushButton*>("m_btnArm")->geometry();
    // Measured in the fonts the style sheet gives, on both looks.
    QCOMPARE(QFontInfo(button->findChild<QLabel*>("m_lblDisarmStatus")->font()).pixelSize(), 18);
    // Both looks' status labels must be at 18 px, the size the measurements rely on.
    QCOMPARE(QFontInfo(button->findChild<QLabel*>("m_lblArmStatus")->font()).pixelSize(), 18);

    const auto check = [&](const QString& when) {
        // Both looks are checked in every state, the shown one and the hidden one alike.
        for (const char* pageName : {"m_pgArm", "m_pgDisarm"}) {
            const QWidget* look = button->findChild<QWidget*>(pageName);
            QVector<QPair<QString, QRect>> taken;
            // Pictures other than the arm and disarm backgrounds, such as the padlock, are
            // collected first as space already taken.
            for (const QLabel* label : look->findChildren<QLabel*>()) {
                if (!label->pixmap(Qt::ReturnByValue).isNull() && label->objectName().startsWith("m_img")
                    && label->objectName() != "m_imgArm" && label->objectName() != "m_imgDisarm")
                    taken.append({label->objectName(), label->geometry()});
            }
            // A text with a non-empty area must carry no ellipsis and must fit its width when
            // unwrapped. It must lie inside the face and meet no picture or earlier text; its area
            // is then added so that later texts avoid it.
            for (const QLabel* label : look->findChildren<QLabel*>()) {
                const QString what = QStringLiteral("%1 %2 \"%3\" (%4)").arg(when, label->objectName(), label->text(), pageName);
                const QRect area = textArea(label);
                if (area.isEmpty())
                    continue;
                QVERIFY2(!label->text().endsWith(QChar(0x2026)), qPrintable(what));
                if (!label->wordWrap())
                    QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text())
                                 <= label->contentsRect().width(),
                             qPrintable(what));
                QVERIFY2(face.contains(area), qPrintable(what));
                for (const auto& other : qAsConst(taken))
                    QVERIFY2(!area.intersects(other.second), qPrintable(what + " meets " + other.first));
                taken.append({label->objectName(), area});
            }
        }
    };

    // The name, on both looks.
    QCOMPARE(rig.text("m_lblArmPart"), name);
    QCOMPARE(rig.text("m_lblDisarmPart"), name);
    // Every state, disarmed and armed, then the notices over them.
    for (int state = 0; state < 12; ++state) {
        rig.setState(state);
        check(QStringLiteral("state %1").arg(state));
    }
    // Notices are layered on not ready: the fire bell, then engineer reset over it. Both are then
    // cleared and the CO bell is tried on state 6.
    rig.setState(10);
    emit rig.manager.rig.panel.fireAlarmDataNotification(1);
    check("not ready, fire bell");
    emit rig.manager.rig.panel.engineersResetNotification(true);
    check("engineer reset");
    emit rig.manager.rig.panel.engineersResetNotification(false);
    emit rig.manager.rig.panel.fireAlarmDataNotification(0);
    emit rig.manager.rig.panel.coAlarmDataNotification(1);
    rig.setState(6);
    check("away armed no delay, CO bell");
    emit rig.manager.rig.panel.coAlarmDataNotification(0);

    // What the person sees: armed without delay, and disarmed with the
    // engineer's reset due.
    rig.setState(5);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageA-long-armed.png")));
    rig.setState(8);
    emit rig.manager.rig.panel.fireAlarmDataNotification(1);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageA-long-bell.png")));
    emit rig.manager.rig.panel.engineersResetNotification(true);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageA-long-reset.png")));
}

// The arm bar's drawing starts where the first column of function keys'
// faces starts and ends where the last column's end: one grid.
void TestHomePageA::armBarSpansTheFunctionKeyGrid()
{
    HomePageARig rig;
    QWidget* arm = rig.part("m_btnArm");
    // bar holds the first and last columns that drawnColumns finds drawn in the arm picture.
    const QPair<int, int> bar = screenlook::drawnColumns(armPicture(rig.page));
    QVERIFY(bar.first >= 0);
    // The function keys' face picture is a border image whose side slices
    // (16 px) hold its edges, so they keep their distance from the key's
    // sides however wide the key is.
    const QImage face(":/images/MainPage-NavBtn.png");
    const QPair<int, int> key = screenlook::drawnColumns(face);
    // Both drawn edges of the face must fall within its 16 px side slices.
    QVERIFY(key.first >= 0 && key.first < 16 && face.width() - 1 - key.second < 16);
    // Rows start at keys 1 and 4: each row's left key is row + 1 and its right key row + 3, so
    // keys 1 and 3, then 4 and 6.
    for (int row : {0, 3}) {
        QWidget* left = rig.part(qPrintable(QStringLiteral("m_btnNav%1").arg(row + 1)));
        QWidget* right = rig.part(qPrintable(QStringLiteral("m_btnNav%1").arg(row + 3)));
        // The bar's first drawn column in page x must equal the left key's first drawn column. Its
        // last must sit as far inside the right key's right edge as the face's undrawn margin,
        // which the border image keeps at any width.
        QCOMPARE(arm->x() + bar.first, left->x() + key.first);
        QCOMPARE(arm->x() + bar.second, right->geometry().right() - (face.width() - 1 - key.second));
    }
}

KEYPAD_TEST_MAIN(TestHomePageA)
#include "tst_HomePageA.moc"
