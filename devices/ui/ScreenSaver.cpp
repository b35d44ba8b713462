/*
 * Keeps the saver's enabled flag and blanking interval in statics, and hands the window server an
 * interval of 0 whenever the saver is disabled. The window server calls save and restore. save
 * goes home, then either starts the idle screen on mains power or blanks the backlight and arms
 * standby on battery; restore undoes whichever path save chose, as m_startedOnAC records. Standby
 * runs in doStandby, queued when armed on battery or when power is lost, then restarted by the
 * timer after each wake-up until restore disarms it.
 */
#include "devices/ui/ScreenSaver.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "devices/DevicesLog.h"
#include "devices/DevicesTiming.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"
#include "platform/WindowServer.h"
#include "secpanel/Interface.h"
#include "secpanel/Panel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

ScreenSaver* ScreenSaver::s_instance = nullptr;
bool ScreenSaver::s_enabled = true;
int ScreenSaver::s_interval = 0;
bool ScreenSaver::s_lockedOut = false;

namespace {

// Opens a sysfs file for writing, never waiting on it; it must exist (on a
// host, a missing one must not become a plain file).
bool openSysfs(QFile& file, const char* path)
{
    file.setFileName(RootPath::map(QString::fromLatin1(path)));
    return RegularFile::openDevice(file, file.fileName(), QIODevice::WriteOnly | QIODevice::ExistingOnly);
}

} // namespace

ScreenSaver::ScreenSaver(secpanel::Panel* panel)
    : QObject(QCoreApplication::instance())
    , m_standbyTimer(new QTimer(this))
    , m_panel(panel)
{
    m_standbyTimer->setObjectName(QStringLiteral("standbyTimer"));
    // Single-shot: doStandby restarts it after each wake-up, so the next standby follows one
    // interval later.
    m_standbyTimer->setSingleShot(true);
    m_standbyTimer->setInterval(devices::timing::StandbyMs);
    connect(m_standbyTimer, &QTimer::timeout, this, &ScreenSaver::doStandby);
    if (m_panel) {
        connect(m_panel, &secpanel::Panel::acTrblStatusChanged, this, &ScreenSaver::onAC);
        connect(m_panel, &secpanel::Panel::systemLockedout, this, &ScreenSaver::setSystemLockedout);
    }
}

ScreenSaver::~ScreenSaver()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void ScreenSaver::install()
{
    // A second call keeps the first saver and its connections.
    if (s_instance)
        return;
    PageManager* pages = PageManager::instance;
    s_instance = new ScreenSaver(pages ? pages->panel() : nullptr);
    WindowServer::setScreenSaver(s_instance);
    Settings* settings = Settings::instance();
    // Without settings the default of 60000 ms is used.
    setInterval(settings ? settings->blanking() : DefaultBlankingMs);
    if (settings)
        connect(settings, &Settings::blankingIntervalChanged, s_instance, [](int ms) { setInterval(ms); });
    WindowServer::setScreenSaverBlockLevel(0);
    qCDebug(lcDevices, "Initial screen saver interval is %d ms", s_interval);
}

ScreenSaver* ScreenSaver::instance()
{
    return s_instance;
}

void ScreenSaver::setEnabled(bool on)
{
    // Enabling is refused while locked out or in blanking; disabling is always allowed.
    const bool blanking = PageManager::instance && PageManager::instance->inBlanking();
    if (on && (s_lockedOut || blanking)) {
        qCDebug(lcDevices,
                "ScreenSaver Enabled=1 called, but not allowed because inSystemLockedOut=%d OR inBlanking=%d",
                int(s_lockedOut), int(blanking));
        return;
    }
    if (on == s_enabled)
        return;
    s_enabled = on;
    // Disabling also ends a saver already running, and the window server is given interval 0 while
    // disabled.
    if (!on)
        WindowServer::screenSaverActivate(false);
    WindowServer::setScreenSaverInterval(on ? s_interval : 0);
}

bool ScreenSaver::isEnabled()
{
    return s_enabled;
}

void ScreenSaver::setInterval(int ms)
{
    qCDebug(lcDevices, "Screen saver interval is %d", ms);
    s_interval = ms;
    // An interval of 0 ends a running saver; while disabled the window server keeps getting 0, but
    // the new interval is stored for when the saver is enabled.
    if (ms == 0)
        WindowServer::screenSaverActivate(false);
    WindowServer::setScreenSaverInterval(s_enabled ? ms : 0);
}

int ScreenSaver::interval()
{
    return s_interval;
}

void ScreenSaver::setStandbyInterval(int ms)
{
    m_standbyTimer->setInterval(ms);
}

bool ScreenSaver::acPresent() const
{
    // With no panel or no keypad interface the keypad counts as on mains power, so save takes the
    // idle-screen path.
    const secpanel::Interface* keypad = m_panel ? m_panel->interface() : nullptr;
    return !keypad || keypad->ac;
}

bool ScreenSaver::save(int level)
{
    Q_UNUSED(level)
    PageManager* pages = PageManager::instance;
    if (pages)
        pages->goHome(false);
    if (acPresent()) {
        if (pages)
            pages->startScreenSaver(true);
        // m_startedOnAC records the path taken, so restore undoes it even if mains power has
        // changed in between.
        m_startedOnAC = true;
    } else {
        m_startedOnAC = false;
        if (Settings* settings = Settings::instance())
            settings->applyBrightness(0);
        armStandby(true);
    }
    return true;
}

void ScreenSaver::restore()
{
    // Standby is disarmed first, so a doStandby still queued returns at once.
    armStandby(false);
    if (m_startedOnAC) {
        if (PageManager* pages = PageManager::instance)
            pages->startScreenSaver(false);
    } else if (Settings* settings = Settings::instance()) {
        settings->applyBrightness(settings->brightness());
    }
}

void ScreenSaver::armStandby(bool arm)
{
    if (arm == m_standbyArmed)
        return;
    m_standbyArmed = arm;
    // Arming on battery queues doStandby rather than calling it, so save returns to the window
    // server before the board sleeps; when armed on mains power, onAC queues it once power is
    // lost.
    if (!arm)
        m_standbyTimer->stop();
    else if (!acPresent())
        QMetaObject::invokeMethod(this, &ScreenSaver::doStandby, Qt::QueuedConnection);
}

void ScreenSaver::poke()
{
    WindowServer::screenSaverActivate(false);
}

void ScreenSaver::onAC(bool ac)
{
    QFile speed;
    if (openSysfs(speed, CpuSpeedFile))
        speed.write(ac ? CpuSpeedOnAC : CpuSpeedOnBattery);
    else
        qCWarning(lcDevices, "Failed to open cpu frequency file, cpu frequency will not be adjusted");
    speed.close();

    // Mains power coming back stops the standby timer; losing it while armed starts the cycle
    // again.
    if (ac)
        m_standbyTimer->stop();
    else if (m_standbyArmed)
        QMetaObject::invokeMethod(this, &ScreenSaver::doStandby, Qt::QueuedConnection);
}

void ScreenSaver::doStandby()
{
    // Queued before a touch or the return of mains power: the keypad is in
    // use or powered again, and must not go to sleep.
    if (!m_standbyArmed || acPresent())
        return;
    // The control line is held at 0 across the standby write and set back to 1 afterwards, whether
    // or not the state file opened.
    writeControlLine("0");
    QFile state;
    if (openSysfs(state, PowerStateFile)) {
        // The board sleeps inside this write and returns from it on wake-up.
        state.write("standby");
        state.close();
        // After each wake-up the keypad interface is polled and the timer started, which brings
        // the next standby one interval later.
        if (secpanel::Interface* keypad = m_panel ? m_panel->interface() : nullptr)
            keypad->poll();
        m_standbyTimer->start();
    } else {
        qCWarning(lcDevices, "Could not open standby file %s", qPrintable(state.fileName()));
    }
    writeControlLine("1");
}

void ScreenSaver::writeControlLine(const char* value)
{
    QFile line;
    if (!openSysfs(line, ControlLineFile)) {
        qCWarning(lcDevices, "Could not open STM ctnrl file %s", qPrintable(line.fileName()));
        return;
    }
    line.write(value);
}

void ScreenSaver::setSystemLockedout(bool active)
{
    // Only recorded: it blocks the next setEnabled(true) but does not disable a saver already
    // enabled.
    s_lockedOut = active;
}
