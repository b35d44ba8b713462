#pragma once

#include "secpanel/OneShotCallers.h"
#include "secpanel/Partition.h"

#include <QMap>
#include <QSet>
#include <QVector>

class QTimer;

namespace secpanel {

class KivoPanel;

// The partition bound to the kivo protocol.
//
// The panel object hands it the panel's traffic for this partition (status
// records, arming, delay and pre-arm notifications, trouble and alarm-memory
// flags, chime, mode lead-in and lead-out, output activations, zone
// assignment and bypass status) and it emits the Partition signals. Its
// commands go to the module-control set; arming and the one-shot user
// activities are activity objects it owns.
//
// Implementation by area: KivoPartition.cpp (construction, accessors, zones,
// labels), KivoPartitionStatus.cpp (status folding), KivoPartitionCommands.cpp
// (commands and activities).
class KivoPartition : public Partition
{
    Q_OBJECT

public:
    class KivoArm;            // secpanel/KivoArm.h
    class KivoUserActivity;   // secpanel/KivoUserActivity.h

    // User activity types of the one-shot activities.
    enum UserActivityType {
        CancelArmActivity = 2,
        CancelUserActivityActivity = 3,
        WakeActivity = 5,
        AckTroublesActivity = 7,
        ClearBannerMsgActivity = 16,
        RemoteResetActivity = 19,
        WakeFromScreenSaverActivity = 23,
        UnlockGlobalKeypadActivity = 24,
        UnlockPartSelectPageActivity = 25,
        LocalPGMActActivity = 254,
    };

    // panel must be a KivoPanel.
    KivoPartition(int number, int outputs, Panel* panel);

    KivoPanel* kivoPanel() const { return m_kivoPanel; }

    // Partition
    int number() const override;
    Panel* panel() const override;
    bool isValid() const override;
    bool hasReported() const override { return m_reported; }
    QVector<Output*> outputs() const override;
    bool isArmed() const override;
    const DelayInfo& delayInfo() const override;
    AccessCodes* accessCodes() override;
    UserFunctions* userFunctions() override;
    UserBypass* userBypass() override;
    AlarmMemory* alarmMemory() override;
    Troubles* troubles() override;
    Activity* arm(int mode, int partition) override;
    bool disarm(QObject* receiver, const char* slot, const QString& code, bool global) override;
    bool sendAction0904(QObject* receiver, const char* slot, int action) override;
    bool toggle0904(QObject* receiver, const char* slot) override;
    bool toggleDoorChimeExtended(QObject* receiver, const char* slot, const QString& code) override;
    bool activateFireAlarm(QObject* receiver, const char* slot) override;
    bool activateAuxAlarm(QObject* receiver, const char* slot) override;
    bool activatePanicAlarm(QObject* receiver, const char* slot) override;
    bool quickExit(QObject* receiver, const char* slot) override;
    bool send0911(QObject* receiver, const char* slot) override;
    bool requestZoneAssignment(QObject* receiver, const char* slot) override;
    bool requestZoneBypasses(QObject* receiver, const char* slot) override;
    Activity* cancelArm() override;
    Activity* wake() override;
    Activity* wakeFromScreenSaver() override;
    Activity* unlockGlobalKeypad() override;
    Activity* unlockPartSelectPage() override;
    Activity* clearBannerMsg() override;
    Activity* remoteReset() override;
    Activity* ackTroubles() override;
    Activity* cancelUserActivity() override;
    Activity* localPGMAct() override;
    bool isLeadOut() const override;
    void clearLeadOut() override;
    bool setPartitionMode(QObject* receiver, const char* slot, const QString& code, quint8 mode,
                          bool flag) override;
    const QVector<Zone*>& zones() const override;
    const Status& status() const override;
    QString label() const override;
    // Stores the text, announces it and writes it to the panel (label id
    // 100 + number).
    bool setLabel(const QString& text, QObject* receiver, const char* slot) override;

    // Folding of the panel's traffic for this partition.
    void updateStatus(int partition, const Status& record);
    void troubleStatus(bool troubles);
    void alarmInMemory(bool alarmMemory);
    void armingNotification(int type, bool usedCode, int user);
    void exitDelay(bool on, bool audible, bool urgency, bool restarted, int delay);
    void entryDelay(int status, int delay);
    void armingPreAlert(int type, bool active, int duration);
    void setChime(bool chime);
    void chimeBroadcast(int pattern);
    void modeChange(bool leadIn, int user, int access, int mode);
    void outputActivation(int output, int status);

    // Zones assigned to the partition (from the configuration set), and the
    // bypassable flag per assigned zone (from a zone bypass status).
    void zoneAssignment(const QSet<int>& zones);
    void applyZoneBypassStatus(const QMap<int, bool>& zones);

    // The panel object folds partition status maps into the valid flags.
    void setValid(bool valid) { m_valid = valid; }

    // Delay of the status request after an arming notification that names
    // no arm state.
    void setStatusRetryInterval(int ms);
    int statusRetryInterval() const;
    // A status request is due after an arming notification it could not fold.
    bool statusRetryPending() const;

    // A caller waits for a result the partition or one of its activities
    // delivers.
    bool awaitsResult() const;

signals:
    void bypassResult(int result);

public slots:
    // A label from the panel or the keypad: stored and announced.
    void updateLabel(QString label);

private slots:
    void getStatus();
    void delayComplete();
    void zoneBypasses(int result, QMap<int, bool> zoneBypass);
    void labelDefaulted();

private:
    // Emits changed(now) when now differs from before.
    void announce(bool before, bool now, void (Partition::*changed)(bool));
    void rebuildZoneList();

    int m_number;
    KivoPanel* m_kivoPanel;
    QVector<Output*> m_outputs;
    DelayInfo m_delayInfo;
    Status m_status;
    bool m_valid = false;
    bool m_readyEmitted = false;
    bool m_reported = false;
    bool m_leadOut = false;
    QSet<int> m_zoneNumbers;
    QVector<Zone*> m_zones;

    // Mode activities.
    UserFunctions* m_userFunctions = nullptr;
    UserBypass* m_userBypass = nullptr;
    AccessCodes* m_accessCodes = nullptr;
    AlarmMemory* m_alarmMemory = nullptr;
    KivoArm* m_arm = nullptr;
    Troubles* m_troubles = nullptr;
    // One-shot user activities.
    KivoUserActivity* m_wake = nullptr;
    KivoUserActivity* m_cancelArm = nullptr;
    KivoUserActivity* m_clearBannerMsg = nullptr;
    KivoUserActivity* m_remoteReset = nullptr;
    KivoUserActivity* m_ackTroubles = nullptr;
    KivoUserActivity* m_cancelUserActivity = nullptr;
    KivoUserActivity* m_localPGMAct = nullptr;
    KivoUserActivity* m_wakeFromScreenSaver = nullptr;
    KivoUserActivity* m_unlockGlobalKeypad = nullptr;
    KivoUserActivity* m_unlockPartSelectPage = nullptr;

    QTimer* m_statusTimer;
    OneShotCallers m_bypassCallers;
};

} // namespace secpanel
