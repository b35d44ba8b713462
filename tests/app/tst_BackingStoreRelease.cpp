/*
 * Checks that BackingStoreRelease makes a hidden top-level window give back its backing store, and
 * that showing the window again paints the whole of it at full size. initTestCase installs the
 * release twice and expects a single BackingStoreRelease under the application. The window tests
 * read the store through storeSize and judge a released store with givenBack, which also accepts
 * what different platforms report for a store with no real size.
 */
#include "app/framework/BackingStoreRelease.h"
#include "tests/support/TestRegistry.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QtTest>

namespace {

// A window that writes down the region of each paint.
class PaintRecorder : public QWidget
{
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        QPainter(this).fillRect(event->rect(), Qt::darkCyan);
    }
};

// Gives an invalid QSize while the window has no backing store, so the comparisons fail instead of
// dereferencing a null store.
QSize storeSize(QWidget& window)
{
    return window.backingStore() ? window.backingStore()->size() : QSize();
}

// A given-back store: a size the platform can make (an invalid one reads
// as -1 x -1, 65535 x 65535 on X), one pixel at most.
bool givenBack(const QSize& size)
{
    // For example, 1 x 1 passes, 0 x 0 passes (valid, area 0), -1 x -1 fails isValid, and a kept
    // 320 x 200 store gives 64000 and fails.
    return size.isValid() && size.width() * size.height() <= 1;
}

} // namespace

class TestBackingStoreRelease : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hiddenWindowGivesBackItsStoreAndRepaintsWhole_data();
    void hiddenWindowGivesBackItsStoreAndRepaintsWhole();
    void hiddenChildLeavesTheStore();
};

void TestBackingStoreRelease::initTestCase()
{
    BackingStoreRelease::install();
    // The second install must not add another object, so exactly one is found below.
    BackingStoreRelease::install();
    QCOMPARE(qApp->findChildren<BackingStoreRelease*>().size(), 1);
}

void TestBackingStoreRelease::hiddenWindowGivesBackItsStoreAndRepaintsWhole_data()
{
    QTest::addColumn<bool>("translucent");
    QTest::newRow("opaque") << false;
    QTest::newRow("translucent") << true;
}

void TestBackingStoreRelease::hiddenWindowGivesBackItsStoreAndRepaintsWhole()
{
    QFETCH(bool, translucent);
    PaintRecorder window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    window.resize(320, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QTRY_COMPARE waits until the store reaches the window's size, so the hide starts from a full
    // store.
    QTRY_COMPARE(storeSize(window), QSize(320, 200));

    window.hide();
    const QSize released = storeSize(window);
    QVERIFY2(givenBack(released), qPrintable(QStringLiteral("%1 x %2").arg(released.width()).arg(released.height())));
    // Checked again after queued events have run, so a store that is regrown after the hide also
    // fails.
    QTest::qWait(20);
    QVERIFY(givenBack(storeSize(window)));

    // Cleared so that only the paints after the re-show are compared with the whole window rect.
    window.painted = QRegion();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.painted, QRegion(window.rect()));
    QCOMPARE(storeSize(window), QSize(320, 200));
}

void TestBackingStoreRelease::hiddenChildLeavesTheStore()
{
    PaintRecorder window;
    auto* child = new QWidget(&window);
    child->setGeometry(10, 10, 50, 50);
    window.resize(320, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(storeSize(window), QSize(320, 200));
    // Hiding a child is not a top-level hide, so the store keeps the full window size.
    child->hide();
    QCOMPARE(storeSize(window), QSize(320, 200));
}

KEYPAD_TEST_MAIN(TestBackingStoreRelease)
#include "tst_BackingStoreRelease.moc"
