/*
 * Checks ScreenSaver against a stub page manager, a Settings object and the WindowServer's saver
 * state. The board's backlight, CPU speed, control-line and power-state files are placed as empty
 * files in the page manager's private root. One saver is installed for the whole run. Before each
 * test, init restores interval, enabling, lockout, blanking, mains and standby to a known state
 * and empties the records and files. Tests start the saver with a 10 ms interval, switch between
 * mains and battery through setMains, and wake the saver by touching a window whose button lies
 * under the finger.
 */
#include "app/framework/Settings.h"
#include "devices/DevicesTiming.h"
#include "devices/ui/ScreenSaver.h"
#include "platform/WindowServer.h"
#include "secpanel/Interface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Records the idle screen the saver asks for; whether the panel blanks the
// keypad is set in its modes.
class SaverPages : public StubPageManager
{
public:
    QVector<bool> idleScreens;   // startScreenSaver() calls

    // Records each request in order, true to show the idle screen and false to hide it, and always
    // reports success.
    bool startScreenSaver(bool show) override
    {
        idleScreens << show;
        return true;
    }
};

const char kBacklight[] = "/sys/class/backlight/mxs-bl/brightness";


class TestScreenSaver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void blankingSettingReachesTheWindowServer();
    void enablingIsRefusedWhileLockedOutOrBlanked_data();
    void enablingIsRefusedWhileLockedOutOrBlanked();
    void endingAnActiveSaver_data();
    void endingAnActiveSaver();
    void onMainsTheIdleScreenShowsAndTheWakingTouchPressesNothing();
    void onBatteryTheBoardSleepsUntilTouched();
    void mainsReturningStopsTheSleepsAndSetsTheCpuSpeed();
    void sleepQueuedBeforeATouchIsDropped();
    void missingPowerFilesAreWarnedAndSkipped();

private:
    QByteArray content(const char* path) const;
    void write(const char* path, const QByteArray& data) const;
    void setMains(bool ac);
    void startSaver();
    const TempRoot& root() const { return m_pages->rig.root; }
    // Each write recorded by the stub's lower layer counts as one poll of the panel.
    int polls() const { return m_pages->rig.lower.written.size(); }
    // Looks the timer up by object name among the saver's children.
    QTimer* standbyTimer() const { return ScreenSaver::instance()->findChild<QTimer*>("standbyTimer"); }

    std::unique_ptr<SaverPages> m_pages;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<QWidget> m_window;
    QPushButton* m_button = nullptr;
};

} // namespace

void TestScreenSaver::initTestCase()
{
    // The page manager's private root is the root of the test.
    m_pages = std::make_unique<SaverPages>();
    // Created before install so the saver finds every file in place.
    for (const char* path : {kBacklight, ScreenSaver::CpuSpeedFile, ScreenSaver::ControlLineFile,
                             ScreenSaver::PowerStateFile})
        write(path, QByteArray());
    m_settings = std::make_unique<Settings>(m_pages->panel());
    ScreenSaver::install();
    QVERIFY(ScreenSaver::instance());
    // With no setting made, the interval is 60000 ms, and it has already been handed to the window
    // server.
    QCOMPARE(ScreenSaver::interval(), 60000);
    QCOMPARE(WindowServer::screenSaverInterval(), 60000);

    m_window = std::make_unique<QWidget>();
    // The button covers x 100 to 300 and y 100 to 200, so touches at (150, 150) land on it.
    m_window->setGeometry(0, 0, 800, 480);
    m_button = new QPushButton("under the finger", m_window.get());
    m_button->setGeometry(100, 100, 200, 100);
    m_window->show();
    // Mouse events reach the window only once it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestScreenSaver::cleanupTestCase()
{
    ScreenSaver::setInterval(0);
    m_window.reset();
}

void TestScreenSaver::init()
{
    // Each test starts with the saver off and interval 0, so nothing starts before the test asks.
    WindowServer::screenSaverActivate(false);
    ScreenSaver::setInterval(0);
    // Lockout and blanking are cleared before enabling, because setEnabled(true) is refused while
    // either holds.
    emit m_pages->panel()->systemLockedout(false);
    m_pages->modes()->setInBlanking(false);
    ScreenSaver::setEnabled(true);
    setMains(true);
    // Some tests shorten the standby interval, so it is put back to the default.
    ScreenSaver::instance()->setStandbyInterval(devices::timing::StandbyMs);
    m_pages->idleScreens.clear();
    m_pages->goHomeCalls = 0;
    m_pages->rig.lower.written.clear();
    for (const char* path : {kBacklight, ScreenSaver::CpuSpeedFile, ScreenSaver::ControlLineFile,
                             ScreenSaver::PowerStateFile})
        write(path, QByteArray());
}

QByteArray TestScreenSaver::content(const char* path) const
{
    QFile file(root().path() + path);
    // A file that cannot be opened reads as "(missing)", which tells it apart from an existing
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void TestScreenSaver::write(const char* path, const QByteArray& data) const
{
    QFile file(root().file(path));
    // A failing QVERIFY returns only from this helper: the test is marked failed but goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void TestScreenSaver::setMains(bool ac)
{
    // The flag is set before the signal, so a handler that reads the interface sees the new state.
    m_pages->panel()->interface()->ac = ac;
    emit m_pages->panel()->acTrblStatusChanged(ac);
}

void TestScreenSaver::startSaver()
{
    // At 10 ms the saver starts almost at once; the wait ends when the window server reports it
    // active.
    ScreenSaver::setInterval(10);
    QTRY_VERIFY_WITH_TIMEOUT(WindowServer::screenSaverActive(), testWait(2000));
}

void TestScreenSaver::blankingSettingReachesTheWindowServer()
{
    m_settings->setBlanking(30000);
    QCOMPARE(ScreenSaver::interval(), 30000);
    QCOMPARE(WindowServer::screenSaverInterval(), 30000);
}

void TestScreenSaver::enablingIsRefusedWhileLockedOutOrBlanked_data()
{
    QTest::addColumn<bool>("lockedOut");
    QTest::addColumn<bool>("blanked");
    QTest::newRow("locked out") << true << false;
    QTest::newRow("blanked") << false << true;
}

void TestScreenSaver::enablingIsRefusedWhileLockedOutOrBlanked()
{
    QFETCH(bool, lockedOut);
    QFETCH(bool, blanked);
    ScreenSaver::setInterval(5000);
    // While disabled, the window server gets interval 0, but the 5000 is kept and returns at the
    // end.
    ScreenSaver::setEnabled(false);
    QCOMPARE(WindowServer::screenSaverInterval(), 0);

    emit m_pages->panel()->systemLockedout(lockedOut);
    m_pages->modes()->setInBlanking(blanked);
    LogCapture log(QStringLiteral("devices.debug=true"));
    ScreenSaver::setEnabled(true);
    QVERIFY(!ScreenSaver::isEnabled());
    QCOMPARE(WindowServer::screenSaverInterval(), 0);
    // The refusal shows both states as 0 or 1, for example "inSystemLockedOut=1 OR inBlanking=0"
    // for the locked-out row.
    QCOMPARE(log.matching(QString("not allowed because inSystemLockedOut=%1 OR inBlanking=%2")
                              .arg(int(lockedOut))
                              .arg(int(blanked)))
                 .size(),
             1);

    emit m_pages->panel()->systemLockedout(false);
    m_pages->modes()->setInBlanking(false);
    ScreenSaver::setEnabled(true);
    QVERIFY(ScreenSaver::isEnabled());
    QCOMPARE(WindowServer::screenSaverInterval(), 5000);
}

void TestScreenSaver::endingAnActiveSaver_data()
{
    QTest::addColumn<bool>("byIntervalZero");
    QTest::newRow("interval 0") << true;
    QTest::newRow("disabled") << false;
}

void TestScreenSaver::endingAnActiveSaver()
{
    QFETCH(bool, byIntervalZero);
    startSaver();
    QCOMPARE(m_pages->idleScreens, QVector<bool>({true}));

    if (byIntervalZero)
        ScreenSaver::setInterval(0);
    else
        ScreenSaver::setEnabled(false);
    QVERIFY(!WindowServer::screenSaverActive());
    // Either way, the idle screen is asked once to hide.
    QCOMPARE(m_pages->idleScreens, QVector<bool>({true, false}));
    QCOMPARE(WindowServer::screenSaverInterval(), 0);
}

void TestScreenSaver::onMainsTheIdleScreenShowsAndTheWakingTouchPressesNothing()
{
    QSignalSpy brightness(m_settings.get(), &Settings::brightnessChanged);
    startSaver();
    // On mains, the saver sends the pages home and shows the idle screen without touching
    // brightness or the power state.
    QVERIFY(m_pages->goHomeCalls >= 1);
    QCOMPARE(m_pages->idleScreens, QVector<bool>({true}));
    QVERIFY(brightness.isEmpty());   // the backlight stays on
    QCOMPARE(content(ScreenSaver::PowerStateFile), QByteArray());

    QSignalSpy clicks(m_button, &QPushButton::clicked);
    // The touch that ends the saver is taken by it, so the button underneath gets no click.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(m_pages->idleScreens, QVector<bool>({true, false}));
    QVERIFY(!WindowServer::screenSaverActive());
}

void TestScreenSaver::onBatteryTheBoardSleepsUntilTouched()
{
    setMains(false);
    // Going on battery writes this value to the CPU speed file at once, before any saver starts.
    QCOMPARE(content(ScreenSaver::CpuSpeedFile), QByteArray("64000"));
    ScreenSaver::instance()->setStandbyInterval(20);
    QSignalSpy brightness(m_settings.get(), &Settings::brightnessChanged);
    startSaver();
    QVERIFY(m_pages->idleScreens.isEmpty());
    // On battery, the backlight is set to 0 instead of showing the idle screen.
    QCOMPARE(brightness.first().first().toInt(), 0);

    // Asleep at once, then again one standby interval after each wake-up,
    // with a poll of the panel after each.
    QTRY_COMPARE_WITH_TIMEOUT(content(ScreenSaver::PowerStateFile), QByteArray("standby"), testWait(2000));
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= 2, testWait(2000));
    QCOMPARE(content(ScreenSaver::ControlLineFile), QByteArray("1"));

    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(150, 150));
    QVERIFY(!WindowServer::screenSaverActive());
    QVERIFY(!standbyTimer()->isActive());
    // Waking restores the setting's brightness, capped at 30: a setting of 80 gives 30, one of 20
    // gives 20.
    QCOMPARE(brightness.last().first().toInt(), m_settings->brightness() < 30 ? m_settings->brightness() : 30);
}

void TestScreenSaver::mainsReturningStopsTheSleepsAndSetsTheCpuSpeed()
{
    setMains(false);
    // A one-minute standby interval keeps the timer armed without a second sleep, so exactly one
    // poll is seen.
    ScreenSaver::instance()->setStandbyInterval(60000);
    startSaver();
    QTRY_VERIFY_WITH_TIMEOUT(standbyTimer()->isActive(), testWait(2000));
    QCOMPARE(polls(), 1);

    setMains(true);
    // Mains returning writes this value to the CPU speed file and stops the timer.
    QCOMPARE(content(ScreenSaver::CpuSpeedFile), QByteArray("454736"));
    QVERIFY(!standbyTimer()->isActive());
    // The saver stays on until touched.
    QVERIFY(WindowServer::screenSaverActive());
    QVERIFY(m_pages->idleScreens.isEmpty());
}

void TestScreenSaver::sleepQueuedBeforeATouchIsDropped()
{
    setMains(false);
    WindowServer::screenSaverActivate(true);    // the sleep is queued here
    WindowServer::screenSaverActivate(false);   // and a touch comes first
    // Delivers the queued sleep, which must now do nothing: no power-state write and no poll.
    QCoreApplication::processEvents();
    QCOMPARE(content(ScreenSaver::PowerStateFile), QByteArray());
    QCOMPARE(polls(), 0);
}

void TestScreenSaver::missingPowerFilesAreWarnedAndSkipped()
{
    QFile::remove(root().path() + ScreenSaver::PowerStateFile);
    QFile::remove(root().path() + ScreenSaver::ControlLineFile);
    QFile::remove(root().path() + ScreenSaver::CpuSpeedFile);
    // Capture starts before setMains so that going on battery's CPU-frequency warning is caught
    // too.
    LogCapture log(QStringLiteral("devices.debug=true"));
    setMains(false);
    WindowServer::screenSaverActivate(true);
    QTRY_COMPARE_WITH_TIMEOUT(log.matching("Could not open standby file").size(), 1, testWait(2000));
    // The control-line file is tried and warned about twice, yet no poll follows.
    QCOMPARE(log.matching("Could not open STM ctnrl file").size(), 2);
    QCOMPARE(log.matching("Failed to open cpu frequency file, cpu frequency will not be adjusted").size(), 1);
    QCOMPARE(polls(), 0);
    QVERIFY(!standbyTimer()->isActive());
    // Nothing was made in their place.
    QCOMPARE(content(ScreenSaver::PowerStateFile), QByteArray("(missing)"));
}

KEYPAD_TEST_MAIN(TestScreenSaver)
#include "tst_ScreenSaver.moc"
