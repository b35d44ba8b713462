/*
 * Tests the touch calibration dialog with simulated mouse events on the window server's mouse
 * handler. init installs an old calibration in which device point oldDevice(screen) maps to screen
 * for each target. Tests touch the targets at newDevice(screen) points, and inForce checks which
 * mapping is in force. touch() presses, moves, waits until the dialog's hold timer has stopped and
 * releases, which is what counts as a held touch. The tests cover the form's layout, taps too
 * short to count, a full calibration, a rejected round and its restart, and the idle timeout,
 * which keeps the old calibration.
 */
#include "devices/ui/Calibrate.h"
#include "platform/WindowServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QLabel>
#include <QtTest>

#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a global function.
static void calibrateInitResources()
{
    Q_INIT_RESOURCE(resources);
}

using devices::Calibrate;

namespace {

using Data = PointerCalibrationData;

// The targets' screen points in location order: top left, bottom left,
// bottom right, top right, centre.
const QPoint kTargets[Data::LocationCount] = {{40, 40}, {40, 440}, {760, 440}, {760, 40}, {400, 240}};

// The touch device of the calibration in force before the dialog opens,
// and the one the user calibrates for.
QPoint oldDevice(const QPoint& screen)
{
    // A plain shift, so (40, 40) becomes (50, 60).
    return screen + QPoint(10, 20);
}

QPoint newDevice(const QPoint& screen)
{
    // A scale and shift: (40, 40) becomes (66, 56), and (760, 440) becomes (714, 416).
    return QPoint(screen.x() * 9 / 10 + 30, screen.y() * 9 / 10 + 20);
}

bool inForce(QPoint (*device)(const QPoint&))
{
    // Two targets, the centre and a point that is no target, so the check also covers the mapping
    // between targets.
    for (const QPoint& screen : {QPoint(40, 40), QPoint(400, 240), QPoint(700, 100), QPoint(760, 440)}) {
        if (WindowServer::mouseHandler()->transform(device(screen)) != screen)
            return false;
    }
    return true;
}

QLabel* target(Calibrate* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(name);
}

} // namespace

class TestCalibrate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formKeepsNamesAndGeometry_data();
    void formKeepsNamesAndGeometry();
    void shortTapsNeverTakeAPoint();
    void agreeingTouchesCalibrateAndClose();
    void rejectedTouchesStartOver_data();
    void rejectedTouchesStartOver();
    void idleDialogClosesWithTheOldCalibration();

private:
    // Presses near point, moves, and releases after the hold: the moves
    // average out to point itself.
    void touch(Calibrate* dialog, const QPoint& point);

    std::unique_ptr<TempRoot> m_root;
};

void TestCalibrate::initTestCase()
{
    calibrateInitResources();
    // These environment variables can name a calibration file; clearing them keeps the environment
    // from choosing one for the tests.
    qunsetenv("POINTERCAL_FILE");
    qunsetenv("TSLIB_CALIBFILE");
}

void TestCalibrate::init()
{
    m_root = std::make_unique<TempRoot>();
    m_root->file("/etc/pointercal");
    // The old calibration pairs each target's screen point with its oldDevice point.
    Data old;
    for (int i = 0; i < Data::LocationCount; ++i) {
        old.screenPoints[i] = kTargets[i];
        old.devPoints[i] = oldDevice(kTargets[i]);
    }
    QVERIFY(WindowServer::mouseHandler()->calibrate(&old));
    QVERIFY(inForce(oldDevice));
}

void TestCalibrate::cleanup()
{
    delete Calibrate::current();
    // Closed dialogs delete themselves later; not after the last test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Drops any calibration, so the next init starts from a known state.
    WindowServer::mouseHandler()->clearCalibration();
    m_root.reset();
}

void TestCalibrate::touch(Calibrate* dialog, const QPoint& point)
{
    QWindow* window = dialog->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, point + QPoint(12, 0));
    QTest::mouseMove(window, point - QPoint(4, 0));
    auto* hold = dialog->findChild<QTimer*>("holdTimer");
    // Releasing before the hold timer stops would make the touch a short tap that takes no point.
    QTRY_VERIFY(!hold->isActive());
    QTest::mouseRelease(window, Qt::LeftButton, {}, point - QPoint(4, 0));
}

void TestCalibrate::formKeepsNamesAndGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Each target is 50 × 50 and centred on its point: (15, 15) plus 25 is (40, 40).
    QTest::newRow("m_tl") << "m_tl" << QRect(15, 15, 50, 50);
    QTest::newRow("m_center") << "m_center" << QRect(375, 215, 50, 50);
    QTest::newRow("m_tr") << "m_tr" << QRect(735, 15, 50, 50);
    QTest::newRow("m_br") << "m_br" << QRect(735, 415, 50, 50);
    QTest::newRow("m_bl") << "m_bl" << QRect(15, 415, 50, 50);
    QTest::newRow("label") << "label" << QRect(130, 280, 541, 131);
}

void TestCalibrate::formKeepsNamesAndGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    Calibrate* dialog = Calibrate::instance(nullptr);
    QCOMPARE(dialog->objectName(), QString("CalibrateClass"));
    QCOMPARE(dialog->size(), QSize(800, 480));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    auto* label = dialog->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->geometry(), geometry);
    if (name == "label") {
        QCOMPARE(label->text(),
                 QString("Firmly press and hold each target for at least 2 seconds to activate the next target"));
        QVERIFY(label->wordWrap());
    } else {
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    }
}

void TestCalibrate::shortTapsNeverTakeAPoint()
{
    Calibrate* dialog = Calibrate::instance(nullptr);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(target(dialog, "m_tl")->isVisible());
    QVERIFY(!target(dialog, "m_bl")->isVisible());
    QVERIFY(!target(dialog, "m_center")->isVisible());
    dialog->grab().save("calibrate-first-target.png");

    // The hold is still running when the tap ends.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, newDevice(kTargets[0]));
    QVERIFY(target(dialog, "m_tl")->isVisible());
    QVERIFY(!target(dialog, "m_bl")->isVisible());

    // With a 1 ms hold, touch's wait ends almost at once, and the next target in location order,
    // bottom left, appears.
    dialog->setHoldInterval(1);
    touch(dialog, newDevice(kTargets[0]));
    QVERIFY(!target(dialog, "m_tl")->isVisible());
    QVERIFY(target(dialog, "m_bl")->isVisible());
}

void TestCalibrate::agreeingTouchesCalibrateAndClose()
{
    // QPointer becomes null when the dialog deletes itself, which is checked at the end.
    QPointer<Calibrate> dialog = Calibrate::instance(nullptr);
    QCOMPARE(Calibrate::instance(nullptr), dialog.data());
    dialog->setHoldInterval(1);
    // Queued with zero delay, so the touches run inside exec's modal loop. While the dialog is
    // open, the handler is the identity and the raw newDevice points reach the dialog.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(WindowServer::mouseHandler()->isIdentity());
        for (const QPoint& screen : kTargets)
            touch(dialog, newDevice(screen));
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));

    QVERIFY(inForce(newDevice));
    QVERIFY(!Calibrate::current());
    QTRY_VERIFY(dialog.isNull());

    // The stored calibration is the new one.
    PointerCalibration stored;
    // A newly built PointerCalibration reads the stored calibration, which maps newDevice points
    // back to the screen.
    QCOMPARE(stored.transform(newDevice(QPoint(700, 100))), QPoint(700, 100));
}

void TestCalibrate::rejectedTouchesStartOver_data()
{
    QTest::addColumn<QVector<QPoint>>("touches");
    // Diagonals of 780 and 696 device units.
    QTest::newRow("diagonals differ") << QVector<QPoint>{{30, 20}, {30, 420}, {700, 420}, {600, 20}, {400, 240}};
    QTest::newRow("five touches on one spot") << QVector<QPoint>(5, QPoint(400, 240));
}

void TestCalibrate::rejectedTouchesStartOver()
{
    QFETCH(QVector<QPoint>, touches);
    LogCapture log(QStringLiteral("devices.debug=true"));
    Calibrate* dialog = Calibrate::instance(nullptr);
    dialog->setHoldInterval(1);
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    for (const QPoint& point : touches)
        touch(dialog, point);

    QVERIFY(dialog->isVisible());
    // The round is rejected once, the dialog stays open, the first target shows again, and no
    // calibration is applied.
    QCOMPARE(log.matching("Calibration data invalid").size(), 1);
    QVERIFY(target(dialog, "m_tl")->isVisible());
    QVERIFY(!target(dialog, "m_center")->isVisible());
    QVERIFY(WindowServer::mouseHandler()->isIdentity());

    // A second round counts from the first target again.
    for (const QPoint& screen : kTargets)
        touch(dialog, newDevice(screen));
    // Only the second round finishes the dialog.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(inForce(newDevice));
}

void TestCalibrate::idleDialogClosesWithTheOldCalibration()
{
    Calibrate* dialog = Calibrate::instance(nullptr);
    dialog->setHoldInterval(1);
    // Three held touches and then nothing, so the 400 ms idle interval runs out.
    dialog->setIdleInterval(400);
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    for (int i = 0; i < 3; ++i)
        touch(dialog, newDevice(kTargets[i]));
    QVERIFY(WindowServer::mouseHandler()->isIdentity());

    QVERIFY(finished.wait(testWait(1000)));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    // Rejection restores the old calibration, both in force and in storage.
    QVERIFY(inForce(oldDevice));
    PointerCalibration stored;
    QCOMPARE(stored.transform(oldDevice(QPoint(700, 100))), QPoint(700, 100));
}

KEYPAD_TEST_MAIN(TestCalibrate)
#include "tst_Calibrate.moc"
