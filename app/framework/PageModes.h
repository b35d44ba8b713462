#pragma once

#include <QObject>

// The keypad's page modes and the state pages and the side menu ask about:
// which kind of page is up (installer or user programming, code entry,
// entry/exit delay, emergency, virtual keypad), blanking, lockout, a running
// firmware update, test or keypad-bus fault, the trouble indicator, the clock
// form and the temperature warnings. Owned by the page manager; the main page
// and its helpers set it, pages read it through the page manager.
//
// The five page modes that decide the side menu emit changed() when their
// value changes; every other value is kept without a signal.
class PageModes : public QObject
{
    Q_OBJECT

public:
    explicit PageModes(QObject* parent = nullptr);

    bool installerMode() const { return m_installer; }
    void setInstallerMode(bool on) { setMode(m_installer, on); }
    bool userMode() const { return m_user; }
    void setUserMode(bool on) { setMode(m_user, on); }
    bool emergencyMode() const { return m_emergency; }
    void setEmergencyMode(bool on) { setMode(m_emergency, on); }
    bool codePageMode() const { return m_codePage; }
    void setCodePageMode(bool on) { setMode(m_codePage, on); }
    bool delayPageMode() const { return m_delayPage; }
    void setDelayPageMode(bool on) { setMode(m_delayPage, on); }

    bool vkMode() const { return m_vk; }
    void setVkMode(bool on) { m_vk = on; }
    // The panel blanks the keypad.
    bool inBlanking() const { return m_blanking; }
    void setInBlanking(bool on) { m_blanking = on; }
    // The panel's last pre-blanking report.
    bool preUnblank() const { return m_preUnblank; }
    void setPreUnblank(bool on) { m_preUnblank = on; }
    // The panel locked the keypad out.
    bool locked() const { return m_locked; }
    void setLocked(bool on) { m_locked = on; }
    // A firmware update runs: no return home.
    bool firmwareUpdate() const { return m_firmwareUpdate; }
    void setFirmwareUpdate(bool on) { m_firmwareUpdate = on; }
    // The keypad bus reports a fault.
    bool busFault() const { return m_busFault; }
    void setBusFault(bool on) { m_busFault = on; }
    // A system or walk test runs.
    bool testRunning() const { return m_testRunning; }
    void setTestRunning(bool on) { m_testRunning = on; }
    // The global keypad's home page was entered.
    bool onHomePageGlobal() const { return m_onHomePageGlobal; }
    void setOnHomePageGlobal(bool on) { m_onHomePageGlobal = on; }

    // A banner message is posted.
    bool hasBanner() const { return m_hasBanner; }
    void setHasBanner(bool on) { m_hasBanner = on; }
    // The trouble indicator: bit 0 troubles, bit 1 alarm memory, bit 2 banner.
    int trbAlrState() const { return m_trbAlrState; }
    void setTrbAlrState(quint8 state) { m_trbAlrState = state; }

    bool is24HourClock() const { return m_24Hour; }
    void set24HourClock(bool on) { m_24Hour = on; }
    bool lowTempWarning() const { return m_lowTemp; }
    void setLowTempWarning(bool on) { m_lowTemp = on; }
    bool highTempWarning() const { return m_highTemp; }
    void setHighTempWarning(bool on) { m_highTemp = on; }

signals:
    // One of the five page modes changed.
    void changed();

private:
    void setMode(bool& flag, bool on);

    bool m_installer = false;
    bool m_user = false;
    bool m_emergency = false;
    bool m_codePage = false;
    bool m_delayPage = false;
    bool m_vk = false;
    bool m_blanking = false;
    bool m_preUnblank = false;
    bool m_locked = false;
    bool m_firmwareUpdate = false;
    bool m_busFault = false;
    bool m_testRunning = false;
    bool m_onHomePageGlobal = false;
    bool m_hasBanner = false;
    quint8 m_trbAlrState = 0;
    bool m_24Hour = false;
    bool m_lowTemp = false;
    bool m_highTemp = false;
};
