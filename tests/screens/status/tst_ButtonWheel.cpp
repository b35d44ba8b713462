/*
 * Qt Test cases for ButtonWheel, a round widget with a centre button ringed by six sectors. A
 * point maps to a zone, which is 0 for the centre, 1 to 6 for the sectors and -1 outside, through
 * toPolar and sectorOf; the rows pin down the radii and angles at which the zone changes. The
 * Wheel rig drives presses, drags and releases and checks the buttonPressed, buttonReleased and
 * buttonClicked signals. Pressed and centre pictures are cropped to drawnArea, and the tests check
 * that the cropped pictures look the same as the whole ones.
 */
#include "screens/status/ButtonWheel.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

#include <cmath>

namespace {

// The point at distance and angle (radians, y down) from the wheel's centre.
QPoint at(double distance, double angle)
{
    // Angles are in radians with y growing downward, so -pi/2 points up; for example at(70, -pi/2)
    // is Centre plus (0, -70), with each offset rounded to the nearest pixel.
    return ButtonWheel::Centre
           + QPoint(int(std::lround(distance * std::cos(angle))), int(std::lround(distance * std::sin(angle))));
}

// Each item gets the same icon, the caption "Item n" and n as its third value.
QVector<NavItem> items(int count)
{
    QVector<NavItem> list;
    for (int n = 0; n < count; ++n)
        list.append({QIcon(":/images/Icon_ZoneStatus.png"), QStringLiteral("Item %1").arg(n), n});
    return list;
}

struct Wheel
{
    // Every rig starts with six items, so every sector has an item, and the widget is shown so
    // that visibility checks mean something.
    Wheel()
    {
        wheel.setNavButtons(items(6));
        wheel.show();
    }

    void press(const QPoint& point) { QTest::mousePress(&wheel, Qt::LeftButton, {}, point); }
    // Sends a move event that reports the left button as still held, so the wheel sees a drag from
    // the earlier press.
    void move(const QPoint& point)
    {
        QMouseEvent event(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&wheel, &event);
    }
    void release(const QPoint& point) { QTest::mouseRelease(&wheel, Qt::LeftButton, {}, point); }
    QWidget* downPicture(int zone) const
    {
        // The centre's pressed picture is the stack m_stkBtnDn, and sector n has the label
        // m_lblBtnDn followed by n.
        return wheel.findChild<QWidget*>(zone == 0 ? QStringLiteral("m_stkBtnDn")
                                                   : QStringLiteral("m_lblBtnDn%1").arg(zone));
    }

    ButtonWheel wheel;
};

// Sector centres, by zone.
const double kSectorAngle[] = {0, -M_PI / 2, -0.47, 0.47, M_PI / 2, 2.67, -2.67};

} // namespace

class TestButtonWheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sectorAt_data();
    void sectorAt();
    void boundaryAngles_data();
    void boundaryAngles();
    void toPolarOfTheCentreIsZero();
    void tapClicksTheZone_data();
    void tapClicksTheZone();
    void pressedWheelLooksAsWithTheWholePicture_data() { tapClicksTheZone_data(); }
    void pressedWheelLooksAsWithTheWholePicture();
    void centreLooksAsWithTheWholePicture_data();
    void centreLooksAsWithTheWholePicture();
    void drawnArea_data();
    void drawnArea();
    void slidingAwayAndBack();
    void sectorWithoutItemDoesNothing();
    void disabledCentreIgnoresTapsWhileTheRingWorks();
    void disabledCentreReadsAsInformation();
    void navigationItems();
};

void TestButtonWheel::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestButtonWheel::sectorAt_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("zone");

    // The rows bound the radii: below 70 is the centre, 70 to 205 is the ring, and 206 or more is
    // outside.
    QTest::newRow("centre itself") << ButtonWheel::Centre << 0;
    QTest::newRow("69 up: centre") << at(69, -M_PI / 2) << 0;
    QTest::newRow("70 up: top sector") << at(70, -M_PI / 2) << 1;
    QTest::newRow("205 left: lower left") << at(205, M_PI) << 5;
    QTest::newRow("206 down: outside") << at(206, M_PI / 2) << -1;
    QTest::newRow("205 right: lower right") << at(205, 0) << 3;
    QTest::newRow("206 right: outside") << at(206, 0) << -1;
    QTest::newRow("corner of the widget") << QPoint(0, 0) << -1;
    // Between the boundaries.
    QTest::newRow("top") << at(140, -1.57) << 1;
    QTest::newRow("upper right") << at(140, -0.5) << 2;
    QTest::newRow("lower right") << at(140, 0.5) << 3;
    QTest::newRow("bottom") << at(140, 1.57) << 4;
    QTest::newRow("lower left") << at(140, 2.7) << 5;
    QTest::newRow("upper left") << at(140, -2.7) << 6;
    // The rows just either side of 2.2 and of -0.94 show where those boundaries fall: 2.2 divides
    // zones 4 and 5, and -0.94 divides zones 1 and 2.
    QTest::newRow("just past 2.2") << at(200, 2.21) << 5;
    QTest::newRow("just short of 2.2") << at(200, 2.19) << 4;
    QTest::newRow("just past -0.94") << at(200, -0.93) << 2;
    QTest::newRow("just short of -0.94") << at(200, -0.95) << 1;
}

void TestButtonWheel::sectorAt()
{
    QFETCH(QPoint, point);
    QFETCH(int, zone);
    QCOMPARE(ButtonWheel::sectorAt(point), zone);
}

void TestButtonWheel::boundaryAngles_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("zone");

    QTest::newRow("69") << 69.0 << 0.0 << 0;
    QTest::newRow("70") << 70.0 << 0.0 << 3;
    QTest::newRow("205") << 205.0 << 0.0 << 3;
    QTest::newRow("206") << 206.0 << 0.0 << -1;
    // A point exactly on a boundary belongs to the sector nearer angle 0: 2.2 gives 4, 0.94 gives
    // 3, -0.94 gives 2 and -2.2 gives 1; 0 gives 3, pi gives 5 and -pi gives 6.
    QTest::newRow("2.2 exactly") << 100.0 << 2.2 << 4;
    QTest::newRow("0.94 exactly") << 100.0 << 0.94 << 3;
    QTest::newRow("0 exactly") << 100.0 << 0.0 << 3;
    QTest::newRow("-0.94 exactly") << 100.0 << -0.94 << 2;
    QTest::newRow("-2.2 exactly") << 100.0 << -2.2 << 1;
    QTest::newRow("pi") << 100.0 << M_PI << 5;
    QTest::newRow("-pi") << 100.0 << -M_PI << 6;
    QTest::newRow("between 0.94 and 2.2") << 100.0 << 1.5 << 4;
    QTest::newRow("between -2.2 and -0.94") << 100.0 << -1.5 << 1;
}

void TestButtonWheel::boundaryAngles()
{
    QFETCH(double, distance);
    QFETCH(double, angle);
    QFETCH(int, zone);
    QCOMPARE(ButtonWheel::sectorOf(distance, angle), zone);
}

void TestButtonWheel::toPolarOfTheCentreIsZero()
{
    // A point on the centre gives distance 0 and angle 0; a point 10 pixels below gives distance
    // 10 and angle pi/2, because y grows downward.
    const ButtonWheel::Polar centre = ButtonWheel::toPolar(QPoint(5, 7), QPoint(5, 7));
    QCOMPARE(centre.distance, 0.0f);
    QCOMPARE(centre.angle, 0.0f);
    const ButtonWheel::Polar below = ButtonWheel::toPolar(QPoint(5, 17), QPoint(5, 7));
    QCOMPARE(below.distance, 10.0f);
    QCOMPARE(below.angle, float(M_PI / 2));
}

void TestButtonWheel::tapClicksTheZone_data()
{
    QTest::addColumn<int>("zone");
    for (int zone = 0; zone <= 6; ++zone)
        QTest::newRow(qPrintable(QStringLiteral("zone %1").arg(zone))) << zone;
}

void TestButtonWheel::tapClicksTheZone()
{
    QFETCH(int, zone);
    Wheel rig;
    QSignalSpy clicked(&rig.wheel, &ButtonWheel::buttonClicked);
    QSignalSpy pressed(&rig.wheel, &ButtonWheel::buttonPressed);
    // Centre taps land 30 pixels from the middle and sector taps 140 pixels out.
    const QPoint point = at(zone == 0 ? 30 : 140, kSectorAngle[zone]);
    rig.press(point);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(rig.downPicture(zone)->isVisible());
    // The pressed picture is read when it first shows: every label of it now
    // holds the part of the picture its form names that is drawn, where the
    // whole picture had it, and nothing of the picture lies outside.
    QList<QLabel*> labels = rig.downPicture(zone)->findChildren<QLabel*>();
    // The centre's picture widget may itself be a label, so it is checked along with its child
    // labels.
    if (auto* label = qobject_cast<QLabel*>(rig.downPicture(zone)))
        labels.append(label);
    for (QLabel* label : qAsConst(labels)) {
        const QString file = label->property("pressedPixmap").toString();
        if (file.isEmpty())
            continue;
        const QImage whole = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Each label sits exactly over the drawn part of its file, covers less than half of the
        // file's area and shows the same pixels as that region of the file.
        QCOMPARE(ButtonWheel::drawnArea(whole), label->geometry());
        QVERIFY(label->width() * label->height() < whole.width() * whole.height() / 2);
        QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage(), whole.copy(label->geometry()));
    }
    // At least one label must have a pressed picture, so the checks above cannot pass vacuously.
    QVERIFY(!labels.isEmpty());
    rig.release(point);
    QVERIFY(rig.downPicture(zone)->isHidden());
    QCOMPARE(clicked.count(), 1);
    // The click reports the zone that was tapped.
    QCOMPARE(clicked.first().first().toInt(), zone);
}

void TestButtonWheel::pressedWheelLooksAsWithTheWholePicture()
{
    QFETCH(int, zone);
    // The other wheel's labels get the whole pictures before the press.
    Wheel cut;
    Wheel whole;
    QList<QLabel*> labels = whole.downPicture(zone)->findChildren<QLabel*>();
    if (auto* label = qobject_cast<QLabel*>(whole.downPicture(zone)))
        labels.append(label);
    for (QLabel* label : qAsConst(labels)) {
        const QString file = label->property("pressedPixmap").toString();
        // The second wheel shows whole files where the first wheel shows cropped ones.
        if (!file.isEmpty())
            label->setPixmap(QPixmap(file));
    }
    const QPoint point = at(zone == 0 ? 30 : 140, kSectorAngle[zone]);
    cut.press(point);
    whole.press(point);
    const QImage shown = cut.wheel.grab().toImage();
    // Both wheels must render identically while pressed, and the first must look different once
    // released.
    QCOMPARE(shown, whole.wheel.grab().toImage());
    cut.release(point);
    QVERIFY(cut.wheel.grab().toImage() != shown);
}

void TestButtonWheel::centreLooksAsWithTheWholePicture_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("disarm look") << 1;
    QTest::newRow("disabled look") << 2;
}

void TestButtonWheel::centreLooksAsWithTheWholePicture()
{
    QFETCH(int, page);
    Wheel cut;
    Wheel whole;
    // Each look's picture read cut to its drawn part.
    const QList<QLabel*> labels = cut.wheel.findChild<QWidget*>("m_stkBtnUp")->findChildren<QLabel*>();
    // The centre's up stack holds two labels, each cropped to less than a quarter of its file's
    // area.
    QCOMPARE(labels.size(), 2);
    for (QLabel* label : labels) {
        const QString file = label->property("centrePixmap").toString();
        const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(label->geometry(), ButtonWheel::drawnArea(picture));
        QVERIFY(label->width() * label->height() < picture.width() * picture.height() / 4);
    }
    for (QLabel* label : whole.wheel.findChild<QWidget*>("m_stkBtnUp")->findChildren<QLabel*>()) {
        // The whole-picture wheel places each full 419 by 419 picture at the origin.
        label->setGeometry(0, 0, 419, 419);
        label->setPixmap(QPixmap(label->property("centrePixmap").toString()));
    }
    for (Wheel* rig : {&cut, &whole}) {
        rig->wheel.setCentrePage(page);
        // Page 2 is tested as disabled and page 1 as enabled, on both wheels alike.
        rig->wheel.setCentreEnabled(page != 2);
    }
    QCOMPARE(cut.wheel.grab().toImage(), whole.wheel.grab().toImage());
}

// The centre that cannot be pressed (Not Ready) only informs: it stands
// apart from the arm disc it replaces, on a dark plate a white caption
// reads on, whichever look showed before.
void TestButtonWheel::disabledCentreReadsAsInformation()
{
    KeypadLook look;
    Wheel rig;
    const QRect disc(ButtonWheel::Centre - QPoint(40, 40), QSize(80, 80));
    // The colour that most covers an 80 by 80 square around the centre, taken while the centre is
    // enabled, serves as the reference.
    const QRgb live = screenlook::dominantColour(rig.wheel.grab().toImage(), disc);
    for (const int page : {0, 1}) {
        // Enabling, choosing the page and then disabling checks that the disabled plate looks the
        // same whichever page came before it.
        rig.wheel.setCentreEnabled(true);
        rig.wheel.setCentrePage(page);
        rig.wheel.setCentreEnabled(false);
        const QImage picture = rig.wheel.grab().toImage();
        QVERIFY(picture.save(QDir::current().filePath(QStringLiteral("ButtonWheel-not-ready-%1.png").arg(page))));
        const QRgb plate = screenlook::dominantColour(picture, disc);
        // The plate must differ from the arm disc by a contrast of at least 3:1 and must be dark
        // enough for a white caption to be read on it.
        QVERIFY2(screenlook::contrast(plate, live) >= 3.0,
                 qPrintable(QStringLiteral("%1:1 from the arm disc").arg(screenlook::contrast(plate, live))));
        QVERIFY(screenlook::luminance(plate) <= screenlook::MaxDarkLuminance);
    }
}

void TestButtonWheel::drawnArea_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRect>("drawn");
    QImage clear(10, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // Only alpha matters: a fully transparent image gives an empty rectangle, while an alpha of 1
    // counts as drawn.
    QTest::newRow("nothing drawn") << clear << QRect();
    QImage dot = clear;
    dot.setPixelColor(3, 5, QColor(255, 0, 0, 1));
    QTest::newRow("one faint pixel") << dot << QRect(3, 5, 1, 1);
    QImage corners = clear;
    corners.setPixelColor(0, 1, Qt::white);
    corners.setPixelColor(9, 7, Qt::white);
    // Pixels at (0,1) and (9,7) give the bounding box from x 0 to 9 and y 1 to 7, which is 10 by
    // 7.
    QTest::newRow("opposite corners") << corners << QRect(0, 1, 10, 7);
    QImage opaque(4, 3, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    // An image without an alpha channel counts as drawn everywhere.
    QTest::newRow("no alpha") << opaque << QRect(0, 0, 4, 3);
}

void TestButtonWheel::drawnArea()
{
    QFETCH(QImage, image);
    QFETCH(QRect, drawn);
    QCOMPARE(ButtonWheel::drawnArea(image), drawn);
}

void TestButtonWheel::slidingAwayAndBack()
{
    Wheel rig;
    QSignalSpy clicked(&rig.wheel, &ButtonWheel::buttonClicked);
    QSignalSpy released(&rig.wheel, &ButtonWheel::buttonReleased);
    const QPoint top = at(140, kSectorAngle[1]);
    const QPoint bottom = at(140, kSectorAngle[4]);

    // Into another sector: the picture lifts, no click on release there.
    rig.press(top);
    // Dragging into another sector hides the first picture, shows none in the new sector and
    // reports one release, so releasing there clicks nothing.
    rig.move(bottom);
    QVERIFY(rig.downPicture(1)->isHidden());
    QVERIFY(rig.downPicture(4)->isHidden());
    QCOMPARE(released.count(), 1);
    rig.release(bottom);
    QCOMPARE(clicked.count(), 0);

    // Back into the first one before releasing: one click.
    rig.press(top);
    rig.move(bottom);
    // Returning to the pressed sector before release shows its picture again, and the release
    // clicks that sector.
    rig.move(top);
    QVERIFY(rig.downPicture(1)->isVisible());
    rig.release(top);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toInt(), 1);
}

void TestButtonWheel::sectorWithoutItemDoesNothing()
{
    Wheel rig;
    // With four items, sectors 5 and 6 have nothing and ignore taps completely: no picture, no
    // press and no click.
    rig.wheel.setNavButtons(items(4));
    QSignalSpy clicked(&rig.wheel, &ButtonWheel::buttonClicked);
    QSignalSpy pressed(&rig.wheel, &ButtonWheel::buttonPressed);
    for (int zone : {5, 6}) {
        const QPoint point = at(140, kSectorAngle[zone]);
        rig.press(point);
        QVERIFY(rig.downPicture(zone)->isHidden());
        rig.release(point);
    }
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);
    // A touch outside the wheel is ignored as well; the items still work.
    rig.press(QPoint(2, 2));
    rig.release(QPoint(2, 2));
    QCOMPARE(clicked.count(), 0);
    rig.press(at(140, kSectorAngle[4]));
    rig.release(at(140, kSectorAngle[4]));
    QCOMPARE(clicked.count(), 1);
}

void TestButtonWheel::disabledCentreIgnoresTapsWhileTheRingWorks()
{
    Wheel rig;
    rig.wheel.setCentrePage(1);
    rig.wheel.setCentreEnabled(false);
    // Disabling the centre on page 1 sets all three centre stacks to index 2.
    for (const char* name : {"m_stkBtnUp", "m_stkBtnDn", "m_stkIcon"})
        QCOMPARE(rig.wheel.findChild<QStackedLayout*>(QLatin1String(name) + "Layout")->currentIndex(), 2);
    QSignalSpy clicked(&rig.wheel, &ButtonWheel::buttonClicked);
    // A tap on the disabled centre shows no pressed picture and clicks nothing, while a ring
    // sector still clicks.
    rig.press(ButtonWheel::Centre);
    QVERIFY(rig.downPicture(0)->isHidden());
    rig.release(ButtonWheel::Centre);
    QCOMPARE(clicked.count(), 0);
    rig.press(at(140, kSectorAngle[2]));
    rig.release(at(140, kSectorAngle[2]));
    QCOMPARE(clicked.count(), 1);

    // Enabling and choosing page 0 makes the centre clickable again, and it reports zone 0.
    rig.wheel.setCentreEnabled(true);
    rig.wheel.setCentrePage(0);
    rig.press(ButtonWheel::Centre);
    rig.release(ButtonWheel::Centre);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.last().first().toInt(), 0);
}

void TestButtonWheel::navigationItems()
{
    Wheel rig;
    rig.wheel.setNavButtons(items(2));
    // Only the first two of the six icon and caption pairs are visible, captioned with items 0 and
    // 1, and each icon fits within its label.
    for (int n = 1; n <= 6; ++n) {
        auto* icon = rig.wheel.findChild<QLabel*>(QStringLiteral("m_icon%1").arg(n));
        auto* caption = rig.wheel.findChild<QLabel*>(QStringLiteral("m_lbl%1").arg(n));
        QCOMPARE(icon->isVisible(), n <= 2);
        QCOMPARE(caption->isVisible(), n <= 2);
        if (n <= 2) {
            QCOMPARE(caption->text(), QStringLiteral("Item %1").arg(n - 1));
            const QPixmap shown = icon->pixmap(Qt::ReturnByValue);
            QVERIFY(!shown.isNull());
            QVERIFY(shown.width() <= icon->width() && shown.height() <= icon->height());
        }
    }
}

// Defines main for the test class; the moc include is needed for the Q_OBJECT class declared in
// this file.
KEYPAD_TEST_MAIN(TestButtonWheel)
#include "tst_ButtonWheel.moc"
