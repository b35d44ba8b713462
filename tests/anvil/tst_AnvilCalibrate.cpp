/*
 * Tests the anvil widget's touch-calibration dialog, driven by requests through the test station
 * and by synthetic mouse input. Each CalibrateRig puts a known old calibration in force, mapping
 * device to screen through oldDevice, so a test can tell whether that calibration was restored,
 * replaced by one built from newDevice touches, or left cleared. Helpers turn targets into screen
 * points, touches into presses that average to a point, and frames into "type:data" text. While
 * the dialog is open the mouse handler is expected to be the identity. The rig's destructor clears
 * the process-wide calibration so no test sees another's.
 */
#include "anvil/Calibrate.h"
#include "platform/WindowServer.h"
#include "tests/anvil/AnvilRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QStackedWidget>

// Q_INIT_RESOURCE has to be used outside any namespace, so the calibration resources are loaded
// from this global-scope function.
static void initResources()
{
    Q_INIT_RESOURCE(calibration);
}

namespace {

using Data = PointerCalibrationData;

const char kBuzzer[] = "/sys/class/leds/buzzer/brightness";

// The touch device of the calibration in force before calibrating, and the
// one the station calibrates for (mirrored left to right; exact on whole
// pixels, whatever the screen size puts the targets).
QPoint oldDevice(const QPoint& screen)
{
    // A plain shift by (10, 20): screen (40, 40) is device (50, 60).
    return screen + QPoint(10, 20);
}

QPoint newDevice(const QPoint& screen)
{
    // Mirrors x about 790 and adds 6 to y: screen (40, 40) is device (750, 46) and (760, 440) is
    // (30, 446).
    return QPoint(790 - screen.x(), screen.y() + 6);
}

bool inForce(QPoint (*device)(const QPoint&))
{
    // Four points spread over the screen; if the handler fails to map even one of them back
    // exactly, the check fails.
    for (const QPoint& screen : {QPoint(40, 40), QPoint(400, 240), QPoint(700, 100), QPoint(760, 440)}) {
        if (WindowServer::mouseHandler()->transform(device(screen)) != screen)
            return false;
    }
    return true;
}

bool storedIs(QPoint (*device)(const QPoint&))
{
    const PointerCalibration stored;
    // Only (700, 100) is checked; it lies at device (710, 120) under oldDevice and at (90, 106)
    // under newDevice, which is enough to tell the two apart.
    return stored.transform(device(QPoint(700, 100))) == QPoint(700, 100);
}

// The widget with a buzzer file and the old calibration in force and stored.
struct CalibrateRig : Rig
{
    CalibrateRig()
    {
        writeFile(root.file(kBuzzer), "");
        root.file("/etc/pointercal");
        Data old;
        // Listed in target order (top left, bottom left, bottom right, top right, centre), the
        // same order screenPoint and shownTarget use for indices 0 to 3.
        const QPoint screen[] = {{40, 40}, {40, 440}, {760, 440}, {760, 40}, {400, 240}};
        for (int i = 0; i < Data::LocationCount; ++i) {
            old.screenPoints[i] = screen[i];
            old.devPoints[i] = oldDevice(screen[i]);
        }
        // The old mapping is put in force before the widget starts, so tests can see whether
        // calibrating restores it.
        WindowServer::mouseHandler()->calibrate(&old);
        start();
        startupFrames();
    }

    ~CalibrateRig()
    {
        // The widget goes first; then the process-wide handler is cleared, so the next test starts
        // uncalibrated.
        widget.reset();
        WindowServer::mouseHandler()->clearCalibration();
    }

    Calibrate* dialog() const { return widget->findChild<Calibrate*>(); }
    QWindow* window() const { return dialog()->windowHandle(); }
    QByteArray buzzer() const { return readFile(root.file(kBuzzer)); }

    // Where the dialog shows target i, on the screen.
    QPoint screenPoint(int i) const
    {
        const char* names[] = {"m_tl", "m_bl", "m_br", "m_tr"};
        // The centre target is taken as the dialog's middle, and each corner as the centre of its
        // label.
        if (i == Data::Center)
            return QPoint(dialog()->width() / 2, dialog()->height() / 2);
        const QRect r = dialog()->findChild<QLabel*>(names[i])->geometry();
        return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
    }

    // Touches near point and lets go after the hold; the press and its
    // moves average out to point itself.
    void touch(const QPoint& point)
    {
        // The press lands 12 px right of point and the touch settles 4 px left of it; the expected
        // points fit (12 − 3 × 4) / 4 = 0, with the press counting once and the final position
        // three times.
        QTest::mousePress(window(), Qt::LeftButton, {}, point + QPoint(12, 0));
        QTest::mouseMove(window(), point - QPoint(4, 0));
        auto* hold = dialog()->findChild<QTimer*>("holdTimer");
        // Waits until the hold timer has run out, so the release counts as a completed hold rather
        // than a short press.
        QTRY_VERIFY(!hold->isActive());
        QTest::mouseRelease(window(), Qt::LeftButton, {}, point - QPoint(4, 0));
    }

    // The next frame the station gets, as "type:data".
    QString frame()
    {
        const QByteArray next = station.nextFrame();
        // An empty read, with nothing arriving in time, shows as "(none)" so that comparisons fail
        // readably.
        if (next.isEmpty())
            return "(none)";
        return QString::number(TestStation::typeOf(next), 16).toUpper().rightJustified(4, '0') + ':'
            + QString::fromLatin1(TestStation::dataOf(next));
    }
};

QString result(int index, const QPoint& p)
{
    // The index takes two hex digits and x and y five decimal digits each, so result(0, QPoint(48,
    // 35)) is "7021:000004800035".
    return QString("7021:%1%2%3")
        .arg(index, 2, 16, QLatin1Char('0'))
        .arg(p.x(), 5, 10, QLatin1Char('0'))
        .arg(p.y(), 5, 10, QLatin1Char('0'));
}

// Which target the dialog asks for: 0..4, or 5 for the text alone.
int shownTarget(Calibrate* dialog)
{
    const char* names[] = {"m_tl", "m_bl", "m_br", "m_tr"};
    // The value 5 remains when no corner label is visible and the stack is off page 0, meaning
    // only the text shows.
    int shown = 5;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (!dialog->findChild<QLabel*>(names[i])->isHidden()) {
            shown = i;
            ++count;
        }
    }
    // Page 0 of the stack is taken to mean the centre target is showing.
    if (dialog->findChild<QStackedWidget*>("m_stk")->currentIndex() == 0) {
        shown = Data::Center;
        ++count;
    }
    // If two or more targets are visible the result is -1, so any test expecting a single index
    // fails.
    return count <= 1 ? shown : -1;
}

} // namespace

class TestAnvilCalibrate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void dialogForm();
    void textsAreSizedInPixels();
    void shortPressTakesNoPoint();
    void holdAdvancesWithItsBeep();
    void passReportsItsDiagonals_data();
    void passReportsItsDiagonals();
    void validPassIsAppliedWhenSwitchedOff();
    void switchingOffEarlyRestoresTheOldCalibration();
    void switchingOnAgainRestartsThePass();
    void testPatternEndsTheCalibration();
    void touchTestTakesEveryPress();
};

void TestAnvilCalibrate::initTestCase()
{
    initResources();
}

void TestAnvilCalibrate::init()
{
    // Both variables are cleared before each test, so every test runs without them whatever the
    // shell holds.
    qunsetenv("POINTERCAL_FILE");
    qunsetenv("TSLIB_CALIBFILE");
}

void TestAnvilCalibrate::dialogForm()
{
    CalibrateRig rig;
    QVERIFY(!rig.dialog());
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    Calibrate* dialog = rig.dialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->objectName(), QString("CalibrateClass"));
    QCOMPARE(dialog->parent(), rig.widget.get());
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog->isFullScreen());
    QCOMPARE(QWidget::mouseGrabber(), dialog);
    // While calibrating, the handler is the identity, so touches are reported as raw device
    // points.
    QVERIFY(WindowServer::mouseHandler()->isIdentity());

    for (const char* name : {"m_tl", "m_bl", "m_br", "m_tr", "m_center"}) {
        auto* target = dialog->findChild<QLabel*>(name);
        QVERIFY2(target, name);
        QCOMPARE(target->size(), QSize(80, 80));
        QVERIFY(!target->pixmap(Qt::ReturnByValue).isNull());
    }
    QCOMPARE(dialog->findChild<QLabel*>("label_2")->width(), 80);
    QCOMPARE(dialog->findChild<QLabel*>("label_3")->width(), 80);
    QCOMPARE(dialog->findChild<QLabel*>("label_4")->height(), 80);
    QCOMPARE(dialog->findChild<QLabel*>("label_5")->height(), 80);
    auto* text = dialog->findChild<QLabel*>("label");
    QCOMPARE(text->text(),
             QString("Firmly press and hold each target for at least 2 seconds to activate the next target"));
    QVERIFY(text->wordWrap());
    QVERIFY(text->isVisible());

    // The corners sit in the screen's corners, the centre in its middle.
    const QSize screen = dialog->size();
    QCOMPARE(rig.screenPoint(Data::TopLeft).x(), rig.screenPoint(Data::BottomLeft).x());
    QCOMPARE(rig.screenPoint(Data::BottomLeft).y(), rig.screenPoint(Data::BottomRight).y());
    QCOMPARE(rig.screenPoint(Data::TopRight).y(), rig.screenPoint(Data::TopLeft).y());
    QVERIFY(rig.screenPoint(Data::TopLeft).x() < 80 && rig.screenPoint(Data::TopLeft).y() < 80);
    QVERIFY(rig.screenPoint(Data::BottomRight).x() > screen.width() - 80);
    QVERIFY(rig.screenPoint(Data::BottomRight).y() > screen.height() - 80);

    QCOMPARE(shownTarget(dialog), 0);
    const QImage picture = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab is saved in the working directory for inspection; nothing is compared against it.
    picture.save(QDir::currentPath() + "/anvil-calibrate-first-target.png");
    // The gold instruction on a dark surface, readable.
    QVERIFY(screenlook::luminance(screenlook::dominantColour(picture, picture.rect()))
            <= screenlook::MaxDarkLuminance);
    const QVector<screenlook::Text> texts = screenlook::texts(dialog, dialog, picture);
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts.first().drawn);
    QVERIFY2(texts.first().contrast >= screenlook::MinTextContrast, qPrintable(QString::number(texts.first().contrast)));
    // startAt jumps straight to the centre target, index 4.
    dialog->startAt(4);
    QCOMPARE(shownTarget(dialog), 4);
    dialog->grab().save(QDir::currentPath() + "/anvil-calibrate-centre-target.png");
}

// Every text of the tool and of its calibration is drawn at the pixel size
// its form gives it, whatever resolution the screen reports (on the board
// the frame buffer's driver's): a size in points would follow it. The
// calibration's targets and texts are 28 px.
void TestAnvilCalibrate::textsAreSizedInPixels()
{
    CalibrateRig rig;
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    Calibrate* dialog = rig.dialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QWidgetList widgets = rig.widget->findChildren<QWidget*>();
    widgets.prepend(rig.widget.get());
    QStringList wrong;
    for (QWidget* widget : qAsConst(widgets)) {
        widget->ensurePolished();
        const QFont font = widget->font();
        const int px = QFontInfo(font).pixelSize();
        // A widget fails if its font has no pixel size (it was set in points) or if the font
        // resolves to a different pixel size.
        if (font.pixelSize() <= 0 || px != font.pixelSize())
            wrong << QString("%1 %2: %3 pt, %4 px")
                         .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                         .arg(font.pointSizeF())
                         .arg(px);
    }
    QVERIFY(widgets.contains(dialog));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    for (const char* name : {"m_tl", "m_bl", "m_br", "m_tr", "m_center"})
        QCOMPARE(QFontInfo(dialog->findChild<QLabel*>(name)->font()).pixelSize(), 28);
}

void TestAnvilCalibrate::shortPressTakesNoPoint()
{
    CalibrateRig rig;
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog()));

    // Let go well within the hold.
    QTest::mousePress(rig.window(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(rig.window(), Qt::LeftButton, {}, QPoint(50, 50));
    // No point is sent within 200 ms, and the first target stays up.
    QCOMPARE(rig.station.nextFrame(200), QByteArray());
    QCOMPARE(shownTarget(rig.dialog()), 0);
    // No beep: the release only makes sure the buzzer is off.
    QCOMPARE(rig.buzzer(), QByteArray("0"));
}

void TestAnvilCalibrate::holdAdvancesWithItsBeep()
{
    CalibrateRig rig;
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    Calibrate* dialog = rig.dialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // A 1 ms hold lets the QTRY waits below pass quickly.
    dialog->setHoldInterval(1);

    QTest::mousePress(rig.window(), Qt::LeftButton, {}, QPoint(60, 52));
    QTest::mouseMove(rig.window(), QPoint(44, 30));
    // Held: the next target shows at once and the buzzer beeps briefly,
    // before the touch ends.
    QTRY_COMPARE(shownTarget(dialog), 1);
    QTRY_COMPARE(rig.buzzer(), QByteArray("1850"));
    // No point frame has come yet: the point is sent on release, not when the hold completes.
    QCOMPARE(rig.station.nextFrame(100), QByteArray());

    // The point comes with the release, for the target held: (60, 52) with
    // the move to (44, 30) averaged in, and the release there once more.
    QTest::mouseRelease(rig.window(), Qt::LeftButton, {}, QPoint(44, 30));
    // The expected point is (48, 35): (60 + 3 × 44) / 4 = 48, and (52 + 3 × 30) / 4 = 35.5,
    // truncated to 35.
    QCOMPARE(rig.frame(), result(0, QPoint(48, 35)));
    QCOMPARE(shownTarget(dialog), 1);
    // The buzzer file keeps each write in turn, so the 0 written on release follows the beep's
    // 1850.
    QCOMPARE(rig.buzzer(), QByteArray("18500"));
}

void TestAnvilCalibrate::passReportsItsDiagonals_data()
{
    // In the first row, top left (100, 100) to bottom right (660, 520) is 560 by 420, exactly 700;
    // bottom left (100, 520) to top right (673, 100) is 573 by 420, about 710.4.
    QTest::addColumn<QVector<QPoint>>("touches");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<bool>("logged");

    // Top left to bottom right is 700 device units; bottom left to top
    // right 710 (mean 705, tolerance 14) or 740 (mean 720: 700 is out).
    QTest::newRow("diagonals 700 and 710")
        << QVector<QPoint>{{100, 100}, {100, 520}, {660, 520}, {673, 100}, {380, 310}} << "7022:01" << false;
    // Moving the top right to (710, 100) makes that diagonal 610 by 420, about 740.6; their mean
    // is about 720, which leaves 700 twenty units away.
    QTest::newRow("diagonals 700 and 740")
        << QVector<QPoint>{{100, 100}, {100, 520}, {660, 520}, {710, 100}, {380, 310}} << "7022:00" << true;
    // All five touches on one spot make both diagonals zero, so the pass is rejected.
    QTest::newRow("five touches on one spot") << QVector<QPoint>(5, QPoint(300, 300)) << "7022:00" << true;
}

void TestAnvilCalibrate::passReportsItsDiagonals()
{
    QFETCH(QVector<QPoint>, touches);
    QFETCH(QString, finished);
    QFETCH(bool, logged);

    LogCapture log(QStringLiteral("anvil.debug=true"));
    CalibrateRig rig;
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    Calibrate* dialog = rig.dialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->setHoldInterval(1);

    for (int i = 0; i < touches.size(); ++i) {
        rig.touch(touches.at(i));
        QCOMPARE(rig.frame(), result(i, touches.at(i)));
    }
    // After the fifth point comes the pass verdict: 01 when the data were accepted, 00 when they
    // were rejected.
    QCOMPARE(rig.frame(), finished);
    QCOMPARE(log.matching("Calibration data invalid").size(), logged ? 1 : 0);
    // The dialog's result follows the verdict: 1 for valid data, 0 otherwise.
    QCOMPARE(dialog->result(), logged ? 0 : 1);

    // The dialog stays for another pass, from target 0, uncalibrated.
    QVERIFY(dialog->isVisible());
    QCOMPARE(shownTarget(dialog), 0);
    QVERIFY(WindowServer::mouseHandler()->isIdentity());
    // A new pass starts at index 0, with no points left over from the last one.
    rig.touch(QPoint(120, 90));
    QCOMPARE(rig.frame(), result(0, QPoint(120, 90)));
}

void TestAnvilCalibrate::validPassIsAppliedWhenSwitchedOff()
{
    LogCapture log(QStringLiteral("anvil.debug=true"));
    CalibrateRig rig;
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog()));
    rig.dialog()->setHoldInterval(1);
    for (int i = 0; i < Data::LocationCount; ++i) {
        // Touching the newDevice point of each target's screen position gives a calibration that
        // maps newDevice back onto the screen.
        rig.touch(newDevice(rig.screenPoint(i)));
        // Only the type and the index are compared, because the point depends on where the labels
        // fall on this screen.
        QCOMPARE(rig.frame().left(7), result(i, QPoint()).left(7));
    }
    QCOMPARE(rig.frame(), QString("7022:01"));
    // A pass that fails afterwards leaves the valid one to apply.
    for (int i = 0; i < Data::LocationCount; ++i) {
        // Five touches on one spot make a pass that is rejected.
        rig.touch(QPoint(300, 300));
        rig.frame();
    }
    QCOMPARE(rig.frame(), QString("7022:00"));
    // Even with a valid pass in hand, nothing is applied while the dialog is open.
    QVERIFY(WindowServer::mouseHandler()->isIdentity());

    QCOMPARE(rig.reply(0x7020, "00"), QString("0004:"));
    QVERIFY(!rig.dialog());
    QVERIFY(!QWidget::mouseGrabber());
    // Switching off applies the valid pass that was kept, both in force and in storage.
    QVERIFY(inForce(newDevice));
    QVERIFY(storedIs(newDevice));
    // The calibration is set exactly once, and the missing-NAND message is logged once.
    QCOMPARE(log.matching("Setting calibration").size(), 1);
    QCOMPARE(log.matching("NAND not mounted, calibration will only be saved to SD").size(), 1);
}

void TestAnvilCalibrate::switchingOffEarlyRestoresTheOldCalibration()
{
    CalibrateRig rig;
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog()));
    rig.dialog()->setHoldInterval(1);
    // Only three of the five targets are touched, so the pass stays unfinished.
    for (int i = 0; i < 3; ++i) {
        rig.touch(newDevice(rig.screenPoint(i)));
        rig.frame();
    }
    QVERIFY(WindowServer::mouseHandler()->isIdentity());

    QCOMPARE(rig.reply(0x7020, "00"), QString("0004:"));
    QVERIFY(!rig.dialog());
    // The old calibration is back, both in force and stored, and the last buzzer write is 0.
    QVERIFY(inForce(oldDevice));
    QVERIFY(storedIs(oldDevice));
    QVERIFY(rig.buzzer().endsWith('0'));
    // Switching off again is nothing.
    QCOMPARE(rig.reply(0x7020, "00"), QString("0004:"));
    QVERIFY(inForce(oldDevice));
}

void TestAnvilCalibrate::switchingOnAgainRestartsThePass()
{
    CalibrateRig rig;
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    // A QPointer becomes null if its dialog is deleted, so comparing it later shows whether the
    // same dialog was reused.
    QPointer<Calibrate> dialog = rig.dialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->setHoldInterval(1);
    // Both touches happen before either frame is read; the frames wait at the station in order.
    rig.touch(QPoint(100, 100));
    rig.touch(QPoint(100, 500));
    QCOMPARE(rig.frame(), result(0, QPoint(100, 100)));
    QCOMPARE(rig.frame(), result(1, QPoint(100, 500)));
    QCOMPARE(shownTarget(dialog), 2);

    // "11" switches calibration on just as "01" does, and on an open dialog it restarts the pass
    // at target 0.
    QCOMPARE(rig.reply(0x7020, "11"), QString("0004:"));
    QCOMPARE(rig.dialog(), dialog.data());
    QCOMPARE(shownTarget(dialog), 0);
    QVERIFY(WindowServer::mouseHandler()->isIdentity());
    rig.touch(QPoint(110, 90));
    QCOMPARE(rig.frame(), result(0, QPoint(110, 90)));
}

void TestAnvilCalibrate::testPatternEndsTheCalibration()
{
    CalibrateRig rig;
    // An 800 × 480 striped image named bars, placed under the default home for the 0x7000 request
    // to show.
    writeImage(rig.root.file("/home/default/bars.png"), QSize(800, 480));
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog()));

    QCOMPARE(rig.reply(0x7000, "bars"), QString("0004:"));
    QVERIFY(!rig.dialog());
    QVERIFY(rig.patternLabel());
    // Showing the pattern closes the dialog and puts the old calibration back.
    QVERIFY(inForce(oldDevice));

    // And calibrating takes the pattern away.
    QCOMPARE(rig.reply(0x7020, "01"), QString("0004:"));
    QVERIFY(rig.dialog());
    QVERIFY(!rig.patternLabel());
}

void TestAnvilCalibrate::touchTestTakesEveryPress()
{
    CalibrateRig rig;
    // The calibration is cleared so that clicks reach the widget unmapped and the reported point
    // equals onCorner.
    WindowServer::mouseHandler()->clearCalibration();
    rig.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.widget.get()));
    auto* corner = rig.widget->findChild<QCheckBox*>("m_chkTL");
    const QPoint onCorner = corner->mapTo(rig.widget.get(), corner->rect().center());

    QCOMPARE(rig.reply(0x7030, "01"), QString("0004:"));
    QCOMPARE(QWidget::mouseGrabber(), rig.widget.get());
    // A press on a check box is reported, and the box is left alone.
    QTest::mouseClick(rig.widget->windowHandle(), Qt::LeftButton, {}, onCorner);
    // Touch-test points use three decimal digits for each coordinate, not the five of a
    // calibration point.
    QCOMPARE(rig.frame(), QString("7031:%1%2")
                              .arg(onCorner.x(), 3, 10, QLatin1Char('0'))
                              .arg(onCorner.y(), 3, 10, QLatin1Char('0')));
    // The widget's grab takes the press, so the check box is not toggled.
    QVERIFY(!corner->isChecked());

    QCOMPARE(rig.reply(0x7030, "00"), QString("0004:"));
    QVERIFY(!QWidget::mouseGrabber());
    QTest::mouseClick(rig.widget->windowHandle(), Qt::LeftButton, {}, onCorner);
    QCOMPARE(rig.station.nextFrame(200), QByteArray());
    // Once the grab is released, the same click reaches the check box and checks it.
    QVERIFY(corner->isChecked());
}

KEYPAD_TEST_MAIN(TestAnvilCalibrate)
#include "tst_AnvilCalibrate.moc"
