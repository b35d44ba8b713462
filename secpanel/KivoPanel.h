#pragma once

#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "secpanel/Banner.h"
#include "secpanel/Panel.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QVector>

class QTimer;

namespace kivo {
class Application;
}

namespace secpanel {

class KivoAccessCodes;
class KivoInterface;
class KivoLabels;
class KivoPartition;

// The panel model bound to the kivo protocol. It reaches the command sets
// through the application object's set pointers, builds its partitions and
// zones from the panel's capabilities and folds the sets' signals into the
// model.
//
// Implementation by area: KivoPanel.cpp (construction, capabilities, current
// partition and activity, the panel operations), KivoPanelSession.cpp
// (connection attempts, enrolment, partition switch), KivoPanelEvents.cpp
// (folding of the command sets' signals), KivoPanelLabels.cpp (label writes
// and label broadcasts), KivoPanelBanner.cpp (banner messages),
// KivoPanelOptions.cpp (keypad options, function keys, language).
class KivoPanel : public Panel
{
    Q_OBJECT

public:
    // A keypad option: its value, and where it lives in the panel's
    // configuration.
    struct OptionInfo
    {
        quint8 value = 0;
        int section = 0;
        quint8 mask = 0;
    };

    // Most the model builds from the panel's capabilities; larger counts are
    // capped (they are the limits of the panel's label broadcasts).
    static constexpr int MaxZones = 128;
    static constexpr int MaxPartitions = 8;
    static constexpr int MaxUsers = 1000;
    static constexpr int MaxOutputs = 32;

    KivoPanel(kivo::Application* app, QObject* parent);
    ~KivoPanel() override;

    kivo::Application* application() const { return m_app; }
    KivoLabels* labels() const { return m_labels; }

    // Called by the activities when they start (activity) or end (null).
    // Should the current activity be destroyed, the panel announces none.
    void setCurrentActivity(Activity* activity);
    Activity* currentActivityObject() const { return m_currentActivity; }
    // Called by the activities after every change of their state: the
    // record of what the keypad holds open at the panel (each mode, view and
    // code request with its partition). While one is under way the keypad
    // stays on the partition it stands on: a move to another partition than
    // the activity's waits until the last is over. An entry goes when the
    // panel takes its end, ends it itself, or its session is lost; the end
    // of an entry its lost session left open goes out once, naming the
    // entry's partition, as soon as the next session stands.
    void activityStateChanged(Activity* activity);
    // An arming, or a mode's or view's entry, sent and not answered yet
    // holds a move as an activity under way does: its answer may ask for a
    // code, or open the mode, on the partition it names.
    void requestOnItsWay(Activity* activity, bool onItsWay);
    // The panel took a cancel of the user activity naming partition number:
    // it has ended every entry of that partition with it (a request waiting
    // for a code, a mode, a view), so they go from the record; all but
    // access-code programming, where a cancel ends the open step of a user
    // and the mode stays until the panel's lead-out (the model's own
    // cancels, which know whether a step was open, end the mode with none).
    void cancelTaken(int number) { endTakenCancel(number, nullptr); }
    // A disarm of partition number answered: one the panel asks a code for
    // waits there for its code or a cancel, which names its partition (it
    // has no activity of its own to name it); a wrong code changes nothing.
    void disarmAnswered(int number, int result);
    // Calls receiver's slot, as SLOT() spells it, with result.
    static void answer(QObject* receiver, const QByteArray& slot, int result);
    // The end of an open entry did not reach the panel (no session stood,
    // or none answered it): it goes out once the next session stands.
    void oweEnd(Activity* activity);
    // Sends the end of activity, which names partition number: a cancel of
    // the partition's user activity, or with exitMode a mode's exit; the
    // answer goes to receiver's slot (taking the result). A cancel the panel
    // takes ends everything open on its partition: while an end of that
    // partition is on its way that ends all a cancel would (a cancel, or a
    // mode's exit with every other entry there ending too), a cancel is not
    // sent again, and its caller hears the answer of the one on its way; nor
    // is a mode's exit while a cancel of its partition is on its way (but
    // access-code programming's with a user's step open, where a cancel
    // ends the step). Nor is a cancel of a partition where the panel took a
    // cancel or a mode's exit that left nothing open and no request went out
    // since: its caller hears it taken.
    bool sendEnd(Activity* activity, int number, bool exitMode, QObject* receiver, const char* slot);

    virtual Zone* createZone(int number);
    virtual Partition* createPartition(int number, int outputs);

    // Panel
    Partition* currentPartition() const override;
    bool isAvailable() const override;
    bool enroll(QObject* receiver, const char* slot) override;
    bool requestZoneStatus(QObject* receiver, const char* slot) override;
    Interface* interface() const override;
    void idle(int) override;
    void setDefaultLabelSource(LabelDefaults* source) override;
    // Refused (0) unless installer programming is entered.
    int defaultLabels(QObject* receiver, const char* slot) override;
    QString fireLabel() const override;
    QString coLabel() const override;
    bool broadcastLabels(const QString& code, QObject* receiver, const char* slot) override;
    QVariant getOption(int option) const override;
    bool setOption(int option, const QVariant& value) override;
    bool send074F(QObject* receiver, const char* slot) override;
    void setLanguage(const QString& language) override;
    void keyPress(int key) override;
    bool virtualKeypadEnable(bool on, QObject* receiver, const char* slot) override;
    void getGbPartStatus() override;
    bool switchPartition(int partition, QObject* receiver, const char* slot, const QString& code) override;
    // Only while installer programming is pending or entered; false otherwise.
    bool writeLabel(int id, const QString& text, QObject* receiver, const char* slot) override;
    // Laid out on maxBytes / 2 characters, like writeLabel on 28.
    bool writeIndexedLabel(int id, int index, const QString& text, int maxBytes, QObject* receiver,
                           const char* slot) override;
    MerlCodec* codec() const override;
    bool authorizeUpdate() override;
    bool requestUserLabel(int first, int count) override;
    bool isGlobalKeypad() const override;
    Partition* activityPartition() const override;

    // Reads one partition's status for the model. No status report moves the
    // keypad: it stands on its own partition (option 84, the first until
    // told) and moves only when the panel assigns another, when the panel
    // confirms the user's switch, or when the answer to a switch's global
    // read names a single partition; a global keypad stands on the first.
    void readPartitionStatus(int number);

    void setPartitionSwitchGuard(int ms);
    int partitionSwitchGuard() const;
    // A switch asked for by getGbPartStatus awaits the panel's confirmation.
    bool partitionSwitchPending() const;
    // Delay of the next connection attempt after a failure (and of the first
    // one; a pending retry is restarted with the new delay).
    void setConnectRetry(int ms);
    int connectRetry() const;
    // Delay of a new attempt after one that produced no outcome.
    void setConnectGuard(int ms);
    int connectGuard() const;
    // The delay the next connection attempt was scheduled with (the retry
    // or the guard), -1 when none is scheduled.
    int pendingConnectDelay() const;
    // While held, an attempt that falls due waits; on release it goes on
    // the event loop's next turn. The main page holds the first attempt
    // until it has built its pages, so no exchange with the panel waits
    // for them.
    void holdConnect(bool hold);

signals:
    void isGlobalKeypad(bool global);

public slots:
    void keepAlive() override;

protected:
    // The installer programming mode: label writes go out only while it is
    // pending or entered.
    virtual Activity* installerActivity() const;

private slots:
    // Session (KivoPanelSession.cpp)
    void doConnect();
    void doConnected();
    void disconnected();
    void lumenPollRestored();   // hides the signal of the same name: emit Panel::lumenPollRestored
    void setEnrolled(bool isEnrolled);
    void partitionSwitched(int partition);
    void partitionSwitchTimeOut();
    // Deletes the retired system partition once no caller waits for a
    // result it owes.
    void dropRetiredPartition();

    void panelCaps(quint32 zones, quint32 users, quint32 partitions, quint32 fobs, quint32 prox, quint32 outputs);
    void updateInformation();
    void readHeldInformation();
    void globalKeypad(bool global);
    void configBroadcast(int option, int offset, const QVector<QByteArray>& data);
    void gotLabel(int result);
    void processIncomingBanner(const kivo::NotificationSet::BannerMessage& msg);

    // Panel events (KivoPanelEvents.cpp)
    void partitionStatus(const QMap<int, kivo::ModuleStatusSet::PartitionStatus>& partStatus);
    void zoneStatus(int number, const QVector<kivo::ModuleStatusSet::ZoneStatus>& zoneStatus);
    void zoneBypassStatus(int partition, const QMap<int, bool>& zoneBypass);
    void doorChimeStatus(const QMap<int, bool>& partitions);
    void troubleDetailNotification(int trouble, int moduleNumber, int status);
    void busLumenStatusShow(int busType, int state);
    void armingNotification(int partition, int type, bool usedCode, int user);
    void exitDelay(int partition, bool on, bool audible, bool urgency, bool restarted, int delay);
    void entryDelay(int partition, int status, int delay);
    void armingPreAlert(int partition, int type, bool active, int duration);
    void troubleStatus(int partition, bool status);
    void alarmInMemory(int partition, bool status);
    void codeLength(int length);
    void outputActivatedNew(int output, int status, const QSet<int>& partitions);
    void chimeBroadcast(const QMap<int, int>& partitionPattern);
    void activity(int code);
    void activityData(int type, int mt, int td);
    void activityString(int type, int data, const QString& resetCode);
    void processSystemTest(quint8 type, quint8 status);
    void processZoneTrblExtraInfo(quint32 info);
    void firmwareUpdate(int status);
    void resp_commandError(int code);
    void zoneAssignment(int partition, const QSet<int>& zones);
    // Only partitions and zones the panel has: the others are logged and
    // dropped.
    void zoneAlarmsReported(int partition, const QMap<int, int>& alarms);
    void modeChange(int partition, bool leadIn, int user, int access, int mode, const QDateTime& time);

private:
    // Connections of the command sets' signals, in the order of the folding
    // table.
    void connectEvents();
    void setUpOptions();
    // Keypad options (section 33), function keys (32) and language (35).
    void optionBroadcast(int offset, const QVector<QByteArray>& data);
    void functionKeyBroadcast(int offset, const QVector<QByteArray>& data);
    void languageBroadcast(int offset, const QVector<QByteArray>& data);
    // Starts the connect timer: the retry or the guard delay.
    void startConnectTimer(bool guard);
    // The partition of a number the panel sent, or null (logged) when there
    // is none; with zeroIsFirst, 0 (the whole system) names the first one.
    KivoPartition* partitionOf(int number, bool zeroIsFirst, const char* event) const;
    KivoPartition* partitionAt(int index) const;
    // Sets the current partition (index into m_partitions) and announces it;
    // while an activity is under way, once the last one is over.
    void moveCurrentPartition(int index);
    // The entries of the record: the activities under way, the requests a
    // lost session left waiting for a code, and the current one.
    QList<QPointer<Activity>> openEntries() const;
    // Makes the move that waits for the activities, if any.
    void makeDeferredMove();
    // The session the entries under way ran in is gone: each mode and view
    // goes from the record, its end owed to the next session, and the move
    // that waited for them is made.
    void endSessionEntries();
    // Sends the ends owed by a lost session, once each.
    void sendOwedEnds();
    // The partition the keypad stands on once the moves waiting are made.
    int destinedIndex() const;
    // The keypad's own partition (the panel's option when told, else the
    // first), as an index into m_partitions.
    int ownPartitionIndex() const;
    // The keypad stands on partition index from now on (a global keypad on
    // the first while it is one), and moves there.
    void standOn(int index);
    // Moves the keypad to where it stands: the first partition on a global
    // keypad, else m_standIndex.
    void moveToStand();
    void currentActivityDestroyed();
    // Forgets the system partition once the real ones exist; it goes once
    // the results it owes are delivered.
    void retireSystemPartition();
    // Label broadcasts (configuration sections above 208).
    void labelSectionBroadcast(int section, int offset, const QVector<QByteArray>& data);

    kivo::Application* m_app;
    KivoLabels* m_labels = nullptr;
    KivoPartition* m_systemPartition = nullptr;
    QPointer<KivoPartition> m_retiredPartition;
    QTimer* m_connectTimer = nullptr;
    QPointer<Activity> m_currentActivity;
    QMetaObject::Connection m_currentActivityGone;
    // The activities under way, oldest first, and the move that waits for
    // them (-1: none).
    QList<QPointer<Activity>> m_busyActivities;
    // The armings and mode entries sent and not answered yet: they hold a
    // move too.
    QList<QPointer<Activity>> m_requestsOnTheirWay;
    int m_deferredMove = -1;
    // The requests a lost session left waiting for a code: still open at the
    // panel until their requester ends them, they hold no move.
    QList<QPointer<Activity>> m_waitingRequests;
    // The entries a lost session left open, whose end the panel did not take.
    QList<QPointer<Activity>> m_owedEnds;
    // The owed ends a new session is sending: open at the panel, though no
    // longer at the keypad, until their own ends are on their way.
    QList<QPointer<Activity>> m_owedGoing;
    // The ends sent and not answered yet, each with its callers (the one
    // that sent it first, then those that rode on it).
    struct EndOnItsWay
    {
        quint64 id = 0;
        int partition = 0;
        bool exitMode = false;
        QPointer<Activity> activity;
        QList<QPair<QPointer<QObject>, QByteArray>> callers;
        // The count of requests queued once it was sent.
        quint64 queuedAt = 0;
        // A cancel: the partitions whose access-code programming had a
        // user's step open when it went (the cancel ends the step there,
        // elsewhere the mode).
        QList<int> stepsOpen;
    };
    QList<EndOnItsWay> m_endsOnTheirWay;
    quint64 m_lastEndId = 0;
    // The partitions where the panel took a cancel that left nothing open,
    // each with the count of requests queued by then: while no request has
    // gone out since, a further cancel there ends nothing and is not sent.
    QMap<int, quint64> m_endedAt;
    // The partition whose disarm waits for its code, 0 for none.
    int m_disarmPrompt = 0;
    bool openOn(int number) const;
    // Partition number's access-code programming, if it is a kivo one.
    KivoAccessCodes* accessCodesOf(int number) const;
    // A cancel of partition number (0: all) taken: stepsOpen names where it
    // ended a user's step, null for a caller that does not know.
    void endTakenCancel(int number, const QList<int>* stepsOpen);
    QList<QPointer<Activity>> endedByCancel(int number, const QList<int>* stepsOpen) const;
    // The user's steps a cancel of partition number ends once sent: their
    // partitions, the flags taken; giveBackSteps puts them back.
    QList<int> takeSteps(int number);
    void giveBackSteps(const QList<int>& partitions);
    // An end on its way ends all that a cancel of partition number would.
    bool endsAllOf(const EndOnItsWay& end, int number) const;
    void endAnswered(quint64 id, int result);
    KivoInterface* m_interface = nullptr;
    MerlCodec* m_codec = nullptr;
    QMap<int, OptionInfo> m_options;
    // The option that holds the partition the keypad is assigned to, and
    // whether the panel has told it.
    static constexpr int KeypadPartitionOption = 84;
    bool m_keypadPartitionTold = false;
    // The reads of the current partition were held back: the keypad had
    // not been told its partition yet.
    bool m_informationHeld = false;
    // The partition the keypad stands on while it is not a global keypad:
    // its own, or where a confirmed switch took it (index into m_partitions).
    int m_standIndex = 0;
    // The receiver of the switch's global read while it waits for its
    // answer; null otherwise.
    const QObject* m_switchRead = nullptr;
    FunctionKeyMap m_functionKeys;
    quint8 m_languageId = 0;
    bool m_switchPending = false;
    Banner m_banner;
    QTimer* m_switchTimer = nullptr;
    bool m_firstSwitchReply = true;
    int m_expectedPartitions = 0;
    bool m_globalKeypad = false;
    int m_connectRetryMs;
    int m_connectGuardMs;
    bool m_connectGuarding = false;
    bool m_connectHeld = false;
    bool m_connectWaiting = false;
};

} // namespace secpanel
