#pragma once

#include "secpanel/Activity.h"
#include "secpanel/Banner.h"
#include "secpanel/Partition.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class MerlCodec;

namespace secpanel {

class InstallerFunctions;
class Interface;
class LabelDefaults;
class SysTest;
class Zone;

// The alarm control panel as every screen sees it: its partitions and zones,
// a few counters and flags it reports, and the panel-wide operations. Every
// change on the panel's side reaches the screens as one of its signals.
//
// Requests take a receiver and a slot signature (as SLOT() makes it) and
// return whether the request was queued; the panel's result code arrives
// later as one int through that slot. A null receiver means no result.
//
// Every request of the model, here and on partitions, zones, activities and
// their facets, follows the result rule of kivo/Application.h: it returns
// false and never calls back, or returns true and calls back exactly once,
// later from the event loop. A request with nothing to ask the panel (zone
// status without zones, a bypass already in place) returns true and calls
// back 0. Our own code passes a lambda or a member function through
// kivo::Callback instead of a slot name.
class Panel : public QObject
{
    Q_OBJECT

public:
    // Function code per function-key position.
    using FunctionKeyMap = QMap<quint8, quint8>;

    explicit Panel(QObject* parent = nullptr);

    // Written by the panel object only; screens read them directly.
    QVector<Partition*> m_partitions;   // partition n is entry n-1
    QVector<Zone*> m_zones;             // zone n is entry n-1
    Partition* m_noPartition = nullptr; // stands for a partition number out of range
    bool m_linkUp = true;
    InstallerFunctions* m_installerFunctions = nullptr;
    SysTest* m_systemTest = nullptr;
    SysTest* m_walkTest = nullptr;
    QVector<int> m_users;
    int m_fobCount = 0;
    int m_proxCount = 0;
    int m_codeLength = 4;
    int m_firmwareUpdateStatus = 0;
    int m_commandError = 0;
    int m_busStatus = 0;
    bool m_enrolled = false;
    bool m_forceEnroll = false;
    int m_currentIndex = 1;   // 0-based index of the current partition

    // Never null: before the panel reports its partitions, the system partition.
    virtual Partition* currentPartition() const = 0;
    virtual bool isAvailable() const = 0;
    virtual bool enroll(QObject* receiver, const char* slot) = 0;
    virtual bool requestZoneStatus(QObject* receiver, const char* slot) = 0;
    virtual Interface* interface() const = 0;
    virtual void idle(int) = 0;
    virtual void setDefaultLabelSource(LabelDefaults* source) = 0;
    virtual int defaultLabels(QObject* receiver, const char* slot) = 0;
    virtual QString fireLabel() const = 0;
    virtual QString coLabel() const = 0;
    virtual bool broadcastLabels(const QString& code, QObject* receiver, const char* slot) = 0;
    virtual QVariant getOption(int option) const = 0;
    virtual bool setOption(int option, const QVariant& value) = 0;
    virtual bool send074F(QObject* receiver, const char* slot) = 0;
    virtual void setLanguage(const QString& language) = 0;
    virtual void keyPress(int key) = 0;
    virtual bool virtualKeypadEnable(bool on, QObject* receiver, const char* slot) = 0;
    virtual void getGbPartStatus() = 0;
    virtual bool switchPartition(int partition, QObject* receiver, const char* slot,
                                 const QString& code) = 0;
    virtual bool writeLabel(int id, const QString& text, QObject* receiver, const char* slot) = 0;
    // maxBytes is the panel's field for the label, two bytes a character.
    virtual bool writeIndexedLabel(int id, int index, const QString& text, int maxBytes,
                                   QObject* receiver, const char* slot) = 0;
    virtual MerlCodec* codec() const = 0;
    virtual bool authorizeUpdate() = 0;
    virtual bool requestUserLabel(int first, int count) = 0;
    virtual bool isGlobalKeypad() const = 0;
    // The partition of the activity under way (a mode, or a request waiting
    // for a code), which its end names; null when none is.
    virtual Partition* activityPartition() const;

signals:
    void ready();
    void commFault();
    void commRestored();
    void dateTimeUpdate(QDateTime time);
    void currentPartitionChanged(Partition* part);
    void inOutTemperature(qint16 temp, int flags, int number);
    void enrolled(bool);
    void codeLengthChanged(int);
    void communicationsCancelled();
    void partFailedToArm();
    void optionChanged(int option, QVariant value);
    void tone(int type);
    void forceEnroll(bool allowed);
    void labelBroadcast(bool inProgress);
    void currentActivity(secpanel::Activity* activity);
    void ledStatus(int, int);
    void lcdUpdate(quint32, int, int, QByteArray&);
    void lcdCursorUpdate(quint8, quint8, quint8);
    void buzzerToneExtended(quint8);
    void firmwareUpdateStatus(int);
    void lumenPollRestored();
    void busLumenStatus(int);
    void clearBanner();
    // Receivers get the panel's own banner and copy what they need.
    void bannerReady(const Banner& bannerMsg);
    void commandError(int);
    void labelChangedFromPanel(int btntype, int offset, QString& label);
    void partStatusReady();
    void functionKeyChanged(secpanel::Panel::FunctionKeyMap kMap);
    void systemLockedout(bool active);
    void userActivityLeadout();
    void userActivityLeadIn();
    void partitionHasChanged(int);
    void systemTest(bool);
    void genericWalkTest(bool);
    void installerWalkTest(bool);
    void userWalkTest(bool);
    void languageHasChanged(int);
    void powerSaveStatusChanged(bool);
    void proxSwiped(int);
    void acTrblStatusChanged(bool);
    void accessCodeReqNotification(bool);
    void remoteResetNotification(int data, QString resetCode);
    void interactiveServiceNotification(bool);
    void engineersResetNotification(bool);
    void pageChangeDataNotification(int mt, int td);
    void unlockGlobalKeypadNotification(bool);
    void zoneTrblExtraInfoNotification(quint32);
    void fireAlarmDataNotification(int active);
    void coAlarmDataNotification(int active);
    void systemWarningNotification(int);
    void zoneAlarms(int partition, QMap<int, int> alarms);
    void screenSaverRestore();
    void gotUserLabelFromPanel();
    void curPartChanged();
    void alarmMemoryUpdated();

public slots:
    // Tells the panel the keypad is in use (every button press).
    virtual void keepAlive() = 0;
};

} // namespace secpanel
