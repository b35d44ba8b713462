/*
 * Tests how WindowServer routes keys and pointer clicks. Keys from the keyboard, or handed to
 * processKeyEvent, pass through the registered KeyboardFilter objects, newest first, and reach the
 * focus widget only if no filter claims them. sendKeyEvent delivers straight to the focus widget
 * and bypasses the filters. init gives each test a fresh, focused KeyRecorder, and pointer clicks
 * are mapped through the calibration that the mouse handler holds.
 */
#include "platform/KeyboardFilter.h"
#include "platform/WindowServer.h"
#include "tests/support/KeyRecorder.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QPushButton>
#include <QWidget>
#include <QtTest>

namespace {

// Writes down every key a filter sees as "name key unicode press|release".
class RecordingFilter : public KeyboardFilter
{
public:
    // A claimedKey of -1 claims every key; any other value claims only that key code.
    RecordingFilter(const QString& name, QStringList* log, int claimedKey = -1)
        : m_name(name), m_log(log), m_claimedKey(claimedKey)
    {
    }

    bool filter(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat) override
    {
        Q_UNUSED(modifiers)
        Q_UNUSED(autoRepeat)
        m_log->append(QString("%1 %2 %3 %4")
                          .arg(m_name)
                          .arg(keycode, 0, 16)
                          .arg(unicode, 0, 16)
                          .arg(isPress ? "press" : "release"));
        // Returning true claims the key, which the tests expect to keep it from the widget.
        return m_claimedKey < 0 || keycode == m_claimedKey;
    }

private:
    QString m_name;
    QStringList* m_log;
    int m_claimedKey;
};

} // namespace

class TestWindowServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filtersSeeKeysNewestFirstAndAClaimedKeyNeverReachesAWidget();
    void destroyedFilterIsNotCalled();
    void injectedKeysReachTheFocusWidgetPastTheFilters();
    void processedKeysPassTheFiltersLikeKeyboardKeys();
    void pointerEventsFollowTheCalibration();

private:
    KeyRecorder* m_widget = nullptr;
    QStringList m_log;
};

void TestWindowServer::init()
{
    WindowServer::instance();
    m_log.clear();
    m_widget = new KeyRecorder;
    m_widget->show();
    m_widget->activateWindow();
    // QTest sends keys to the active window, so the test waits for activation before it gives the
    // recorder focus.
    QVERIFY(QTest::qWaitForWindowActive(m_widget));
    m_widget->setFocus();
}

void TestWindowServer::cleanup()
{
    delete m_widget;
    m_widget = nullptr;
}

void TestWindowServer::filtersSeeKeysNewestFirstAndAClaimedKeyNeverReachesAWidget()
{
    RecordingFilter home("home", &m_log, Qt::Key_Home);
    RecordingFilter watcher("watcher", &m_log, Qt::Key_unknown);
    WindowServer::addKeyboardFilter(&home);
    // The watcher claims only Key_unknown, so it logs each key here and lets it on to home.
    WindowServer::addKeyboardFilter(&watcher);

    QTest::keyClick(m_widget->windowHandle(), Qt::Key_A);
    QCOMPARE(m_log, QStringList({"watcher 41 61 press", "home 41 61 press", "watcher 41 61 release",
                                 "home 41 61 release"}));
    // The recorder logs the event type, the key code in hex and the text; Key_A (0x41) with text
    // "a" gives "press 41a".
    QCOMPARE(m_widget->keys, QStringList({"press 41a", "release 41a"}));

    m_log.clear();
    QTest::keyClick(m_widget->windowHandle(), Qt::Key_Home);
    // A key without a character reports 0xffff.
    QCOMPARE(m_log, QStringList({"watcher 1000010 ffff press", "home 1000010 ffff press",
                                 "watcher 1000010 ffff release", "home 1000010 ffff release"}));
    // home claimed Key_Home on both press and release, so the recorder still holds only the two
    // Key_A entries.
    QCOMPARE(m_widget->keys, QStringList({"press 41a", "release 41a"}));

    WindowServer::removeKeyboardFilter();   // the watcher, added last
    m_log.clear();
    QTest::keyClick(m_widget->windowHandle(), Qt::Key_Home);
    // With only home left, the Home key is still claimed, and only home logs it.
    QCOMPARE(m_log, QStringList({"home 1000010 ffff press", "home 1000010 ffff release"}));
}

void TestWindowServer::destroyedFilterIsNotCalled()
{
    // This filter claims every key, so a call after delete would also keep the key from the
    // widget. The filters of the first test are stack objects that go out of scope still
    // registered, and this behaviour is what keeps them from being called later.
    auto* filter = new RecordingFilter("gone", &m_log);
    WindowServer::addKeyboardFilter(filter);
    delete filter;
    QTest::keyClick(m_widget->windowHandle(), Qt::Key_B);
    QVERIFY(m_log.isEmpty());
    QCOMPARE(m_widget->keys, QStringList({"press 42b", "release 42b"}));
}

void TestWindowServer::injectedKeysReachTheFocusWidgetPastTheFilters()
{
    RecordingFilter all("all", &m_log);
    WindowServer::addKeyboardFilter(&all);
    // The filter claims every key, yet the log stays empty, because injected keys skip the filters
    // entirely.
    WindowServer::sendKeyEvent('x', Qt::Key_X, Qt::NoModifier, true, false);
    WindowServer::sendKeyEvent('x', Qt::Key_X, Qt::NoModifier, false, false);
    // 0xffff means the key has no character, so the recorder logs Backspace's code with no text;
    // only a press is sent, so there is one entry for it.
    WindowServer::sendKeyEvent(0xffff, Qt::Key_Backspace, Qt::NoModifier, true, false);
    QCOMPARE(m_widget->keys, QStringList({"press 58x", "release 58x", "press 1000003"}));
    QVERIFY(m_log.isEmpty());
}

void TestWindowServer::processedKeysPassTheFiltersLikeKeyboardKeys()
{
    RecordingFilter home("home", &m_log, Qt::Key_Home);
    WindowServer::addKeyboardFilter(&home);
    WindowServer::processKeyEvent('x', Qt::Key_X, Qt::NoModifier, true, false);
    WindowServer::processKeyEvent('x', Qt::Key_X, Qt::NoModifier, false, false);
    // Unlike sendKeyEvent, this path consults the filters: home logs X and lets it through, but
    // claims Home.
    WindowServer::processKeyEvent(0xffff, Qt::Key_Home, Qt::NoModifier, true, false);
    WindowServer::processKeyEvent(0xffff, Qt::Key_Home, Qt::NoModifier, false, false);
    QCOMPARE(m_log, QStringList({"home 58 78 press", "home 58 78 release", "home 1000010 ffff press",
                                 "home 1000010 ffff release"}));
    // The key the filter took never reaches the widget.
    QCOMPARE(m_widget->keys, QStringList({"press 58x", "release 58x"}));
}

void TestWindowServer::pointerEventsFollowTheCalibration()
{
    TempRoot root;
    root.file("/etc/pointercal");
    auto* button = new QPushButton("target", m_widget);
    // Geometry is in the recorder's coordinates, spanning x 600 to 700 and y 300 to 350, with its
    // centre at (650, 325).
    button->setGeometry(600, 300, 100, 50);
    button->show();
    QSignalSpy clicks(button, &QPushButton::clicked);

    // A touch device that reports twice the screen position.
    PointerCalibrationData data;
    const QPoint screen[] = {{40, 40}, {40, 440}, {760, 440}, {760, 40}, {400, 240}};
    for (int i = 0; i < PointerCalibrationData::LocationCount; ++i) {
        data.screenPoints[i] = screen[i];
        // Each device point is twice its screen point, so the calibration should halve device
        // coordinates.
        data.devPoints[i] = screen[i] * 2;
    }
    PointerCalibration* calibration = WindowServer::mouseHandler();
    QVERIFY(calibration->calibrate(&data));

    QWindow* window = m_widget->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1300, 650));   // the button's centre
    // Device point (1300, 650) halves to (650, 325), which is on the button.
    QCOMPARE(clicks.count(), 1);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(650, 325));    // lands at (325, 162)
    QCOMPARE(clicks.count(), 1);

    calibration->clearCalibration();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(650, 325));
    // Without the calibration the point is used as it is, and (650, 325) now lands on the button,
    // which raises the count to 2.
    QCOMPARE(clicks.count(), 2);
}

KEYPAD_TEST_MAIN(TestWindowServer)
#include "tst_WindowServer.moc"
