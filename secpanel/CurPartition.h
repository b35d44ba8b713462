#pragma once

#include "secpanel/Partition.h"

#include <QPointer>

namespace secpanel {

// Stands for the panel's current partition, whichever it is: every
// operation goes to that partition and its signals come out as the proxy's
// own, so a screen connects once and never follows partition switches
// itself. On a switch the proxy rewires and re-announces the new
// partition's whole state.
//
// While no partition is set (none yet, set to null, or the partition is
// gone) the operations go to the panel's current partition.
//
// A mode's pages follow the mode's own partition: the lead-out of the
// partition of the activity under way comes out as the proxy's own too,
// whatever partition the keypad stands on, and counts for isLeadOut() until
// cleared.
class CurPartition : public Partition
{
    Q_OBJECT

public:
    // The panel is also the QObject parent.
    explicit CurPartition(Panel* panel);

    // The partition the proxy stands for; null while none is set.
    Partition* actual() const;

    // Partition
    int number() const override;
    Panel* panel() const override;
    bool isValid() const override;
    bool hasReported() const override;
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

    // ILabel
    QString label() const override;
    bool setLabel(const QString& text, QObject* receiver, const char* slot) override;

signals:
    // The number of the partition the proxy now stands for.
    void partitionChanged(int);

private slots:
    void setActual(Partition* partition);
    void relayModeLeadOut(int mode);

private:
    // Where an operation goes: the actual partition, else the panel's
    // current one; null only when neither exists (or the panel hands out
    // the proxy itself).
    Partition* target() const;
    void relay(Partition* partition);
    void announce(Partition* partition);

    Panel* m_panel;
    QPointer<Partition> m_actual;
    // The partition other than the actual one whose mode's lead-out was
    // relayed last.
    QPointer<Partition> m_leadOutOf;
};

} // namespace secpanel
