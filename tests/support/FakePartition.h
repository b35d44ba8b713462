#pragma once

// Fake model objects for tests of the panel commands: every request is
// recorded in one ModelRequests and answered by the test.

#include "secpanel/AccessCodes.h"
#include "secpanel/EventIterator.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/LossOfTimeTrouble.h"
#include "secpanel/Partition.h"
#include "secpanel/Troubles.h"
#include "secpanel/UserBypass.h"
#include "secpanel/UserFunctions.h"
#include "tests/support/FakePanel.h"
#include "tests/support/ModelRequests.h"

#include <QPair>

// An activity whose enter and exit are recorded as "<name>.enter" (with the
// code) and "<name>.exit". The state is the test's to set.
class FakeActivity : public secpanel::Activity
{
public:
    FakeActivity(const QString& name, ModelRequests* requests)
        : m_name(name)
        , m_requests(requests)
    {
    }

    bool enter(const QString& code, QObject* receiver, const char* slot) override
    {
        return m_requests->add(m_name + QStringLiteral(".enter"), {code}, receiver, slot);
    }
    bool exit(QObject* receiver, const char* slot) override
    {
        return m_requests->add(m_name + QStringLiteral(".exit"), {}, receiver, slot);
    }
    void keepAlive() override {}

private:
    const QString m_name;
    ModelRequests* const m_requests;
};

// The event log's reads: "event.next" and "event.previous" (first, page).
class FakeEventIterator : public secpanel::EventIterator
{
public:
    explicit FakeEventIterator(ModelRequests* requests)
        : m_requests(requests)
    {
    }

    bool previous(bool first, int page, QObject* receiver, const char* slot) override
    {
        return m_requests->add(QStringLiteral("event.previous"), {first, page}, receiver, slot);
    }
    bool next(bool first, int page, QObject* receiver, const char* slot) override
    {
        return m_requests->add(QStringLiteral("event.next"), {first, page}, receiver, slot);
    }

private:
    ModelRequests* const m_requests;
};

// The user functions: the reads and writes of the time, the schedules and
// the phone numbers are recorded under their operation's name. The state is
// the test's to set.
class FakeUserFunctions : public secpanel::UserFunctions
{
public:
    explicit FakeUserFunctions(ModelRequests* requests);

    FakeEventIterator events;

    // Recorded as "userFunctions.enter" (code) and "userFunctions.exit".
    bool enter(const QString& code, QObject* receiver, const char* slot) override;
    bool exit(QObject* receiver, const char* slot) override;
    void keepAlive() override {}
    bool getDateTime(QObject* receiver, const char* slot) override;
    bool setDateTime(const QDateTime& time, QObject* receiver, const char* slot) override;
    bool flag18() const override { return false; }
    bool getLateToOpen(QObject*, const char*) override { return false; }
    bool setLateToOpen(int, QObject*, const char*) override { return false; }
    bool toggleLateToOpen(QObject* receiver, const char* slot) override;
    bool getLateToOpenTimes(QObject* receiver, const char* slot) override;
    bool setLateToOpenTimes(const QVector<QTime>& times, QObject* receiver, const char* slot) override;
    bool getPhoneNumber(int index, QObject* receiver, const char* slot) override;
    bool setPhoneNumber(int index, const QString& number, QObject* receiver, const char* slot) override;
    bool flag26() const override { return false; }
    bool flag27() const override { return false; }
    bool setAutoArm(int, QObject*, const char*) override { return false; }
    bool toggleAutoArm(QObject* receiver, const char* slot) override;
    bool getAutoArmTimes(QObject* receiver, const char* slot) override;
    bool setAutoArmTimes(const QVector<QTime>& times, QObject* receiver, const char* slot) override;
    bool toggleCrane(QObject* receiver, const char* slot, const QString& code) override;
    bool userCallup(QObject* receiver, const char* slot, const QString& code) override;
    secpanel::EventIterator* eventIterator() override { return &events; }

private:
    ModelRequests* const m_requests;
};

// The troubles mode: "troubles.enter" (code), "troubles.exit",
// "troubles.refresh" (refused while idle, as the model does) and
// "troubles.finish" (which leaves the mode, as the model does). The list
// and the state are the test's to set. Defined in FakeTroubles.cpp.
class FakeTroubles : public secpanel::Troubles
{
public:
    explicit FakeTroubles(ModelRequests* requests);

    bool enter(const QString& code, QObject* receiver, const char* slot) override;
    bool exit(QObject* receiver, const char* slot) override;
    void keepAlive() override {}
    bool refresh(QObject* receiver, const char* slot) override;
    void finish() override;

private:
    ModelRequests* const m_requests;
};

// The loss-of-time trouble: "trouble.readTime" (code) and
// "trouble.setTime" (time, code).
class FakeLossOfTimeTrouble : public secpanel::LossOfTimeTrouble
{
public:
    explicit FakeLossOfTimeTrouble(ModelRequests* requests)
        : m_requests(requests)
    {
    }

    bool readTime(const QString& code, QObject* receiver, const char* slot) override
    {
        return m_requests->add(QStringLiteral("trouble.readTime"), {code}, receiver, slot);
    }
    bool setTime(const QDateTime& time, const QString& code, QObject* receiver, const char* slot) override
    {
        return m_requests->add(QStringLiteral("trouble.setTime"), {time, code}, receiver, slot);
    }
    bool finish(QObject*, const char*) override { return false; }

private:
    ModelRequests* const m_requests;
};

// Installer programming: "installer.enter" (code) and "installer.exit";
// its configuration reads and writes are refused.
class FakeInstallerFunctions : public secpanel::InstallerFunctions
{
public:
    explicit FakeInstallerFunctions(ModelRequests* requests)
        : m_requests(requests)
    {
    }

    bool enter(const QString& code, QObject* receiver, const char* slot) override
    {
        return m_requests->add(QStringLiteral("installer.enter"), {code}, receiver, slot);
    }
    bool exit(QObject* receiver, const char* slot) override
    {
        return m_requests->add(QStringLiteral("installer.exit"), {}, receiver, slot);
    }
    void keepAlive() override {}
    bool readConfig(const QVector<int>&, QObject*, const char*, int, int, int) override { return false; }
    bool writeConfig(const QVector<int>&, const QVector<QByteArray>&, QObject*, const char*, bool, int,
                     int) override
    {
        return false;
    }
    bool defaultLabels(QObject*, const char*) override { return false; }

private:
    ModelRequests* const m_requests;
};

class FakeUserBypass : public secpanel::UserBypass
{
public:
    explicit FakeUserBypass(ModelRequests* requests);

    bool enter(const QString& code, QObject* receiver, const char* slot) override;
    bool exit(QObject*, const char*) override { return false; }
    void keepAlive() override {}
    bool bypassZone(secpanel::Zone*, bool, QObject*, const char*) override { return false; }
    bool bypassZones(const QVector<secpanel::Zone*>&, int, QObject*, const char*) override { return false; }
    bool bypassGroup(int action, int value, QObject* receiver, const char* slot) override;

private:
    ModelRequests* const m_requests;
};

// Access-code programming whose requests are recorded: "getAccessCodes"
// (first, count), "setAccessCodes" (first, codes), "getUserAttributes",
// "getUserPartitions", "getProxTags" (first, count), "setUserAttributes",
// "setUserPartitions" (first, sets as lists of ascending numbers), "setUserLabel" (user, label),
// "enrollProxTag", "deleteProxTag" (user), "accessCodes.enter" / ".exit".
class FakeAccessCodes : public secpanel::AccessCodes
{
public:
    explicit FakeAccessCodes(ModelRequests* requests);

    bool enter(const QString& code, QObject* receiver, const char* slot) override;
    bool exit(QObject* receiver, const char* slot) override;
    void keepAlive() override {}
    bool getAccessCodes(int first, int count, QObject* receiver, const char* slot) override;
    bool setAccessCodes(int first, const QStringList& codes, QObject* receiver, const char* slot) override;
    bool getUserAttributes(int first, int count, QObject* receiver, const char* slot) override;
    bool setUserAttributes(int first, const QVector<QSet<int> >& attributes, QObject* receiver,
                           const char* slot) override;
    bool getUserPartitions(int first, int count, QObject* receiver, const char* slot) override;
    bool setUserPartitions(int first, const QVector<QSet<int> >& partitions, QObject* receiver,
                           const char* slot) override;
    bool setUserLabel(int user, const QString& label, QObject* receiver, const char* slot) override;
    bool getProxTags(int first, int count, QObject* receiver, const char* slot) override;
    bool enrollProxTag(int user, QObject* receiver, const char* slot) override;
    bool deleteProxTag(int user, QObject* receiver, const char* slot) override;

private:
    ModelRequests* const m_requests;
};

// A partition whose requests are recorded: "disarm" (code, global),
// "doorChime" (code), "partitionMode" (code, mode, flag), "quickExit", "fireAlarm", "auxAlarm", "panicAlarm",
// and the enter and exit of its activities
// ("arm", "cancel", "wake", "localPgm", "remoteReset", "unlockGlobal",
// "unlockPartSelect"); arm(mode, partition) calls are listed in armCalls.
// Its user functions and troubles mode are fakes as well.
class FakePartition : public secpanel::Partition
{
public:
    explicit FakePartition(ModelRequests* requests);

    ModelRequests* const requests;
    FakeActivity armActivity;
    FakeActivity cancelActivity;
    FakeActivity wakeActivity;
    FakeActivity localPgmActivity;
    FakeActivity remoteResetActivity;
    FakeActivity unlockGlobalActivity;
    FakeActivity unlockPartSelectActivity;
    FakeUserFunctions functions;
    int leadOutClears = 0;
    FakeUserBypass bypass;
    FakeTroubles troublesActivity;
    FakeAccessCodes codes;
    QList<QPair<int, int>> armCalls;
    bool leadOut = false;

    int number() const override { return 1; }
    secpanel::Panel* panel() const override { return nullptr; }
    bool isValid() const override { return true; }
    bool hasReported() const override { return true; }
    QVector<secpanel::Output*> outputs() const override { return {}; }
    bool isArmed() const override { return false; }
    const DelayInfo& delayInfo() const override { return m_delay; }
    secpanel::AccessCodes* accessCodes() override { return &codes; }
    secpanel::UserFunctions* userFunctions() override { return &functions; }
    secpanel::UserBypass* userBypass() override { return &bypass; }
    secpanel::AlarmMemory* alarmMemory() override { return nullptr; }
    secpanel::Troubles* troubles() override { return &troublesActivity; }
    secpanel::Activity* arm(int mode, int partition) override;
    bool disarm(QObject* receiver, const char* slot, const QString& code, bool global) override;
    bool sendAction0904(QObject*, const char*, int) override { return false; }
    bool toggle0904(QObject*, const char*) override { return false; }
    bool toggleDoorChimeExtended(QObject* receiver, const char* slot, const QString& code) override;
    bool activateFireAlarm(QObject* receiver, const char* slot) override;
    bool activateAuxAlarm(QObject* receiver, const char* slot) override;
    bool activatePanicAlarm(QObject* receiver, const char* slot) override;
    bool quickExit(QObject* receiver, const char* slot) override;
    bool send0911(QObject*, const char*) override { return false; }
    bool requestZoneAssignment(QObject*, const char*) override { return false; }
    bool requestZoneBypasses(QObject*, const char*) override { return false; }
    secpanel::Activity* cancelArm() override { return nullptr; }
    secpanel::Activity* wake() override { return &wakeActivity; }
    secpanel::Activity* wakeFromScreenSaver() override { return nullptr; }
    secpanel::Activity* unlockGlobalKeypad() override { return &unlockGlobalActivity; }
    secpanel::Activity* unlockPartSelectPage() override { return &unlockPartSelectActivity; }
    secpanel::Activity* clearBannerMsg() override { return nullptr; }
    secpanel::Activity* remoteReset() override { return &remoteResetActivity; }
    secpanel::Activity* ackTroubles() override { return nullptr; }
    secpanel::Activity* cancelUserActivity() override { return &cancelActivity; }
    secpanel::Activity* localPGMAct() override { return &localPgmActivity; }
    bool isLeadOut() const override { return leadOut; }
    void clearLeadOut() override { ++leadOutClears; }
    bool setPartitionMode(QObject* receiver, const char* slot, const QString& code, quint8 mode,
                          bool flag) override;
    QString label() const override { return QString(); }
    bool setLabel(const QString&, QObject*, const char*) override { return false; }
    const QVector<secpanel::Zone*>& zones() const override { return m_zones; }
    const Status& status() const override { return m_status; }

private:
    DelayInfo m_delay;
    QVector<secpanel::Zone*> m_zones;
    Status m_status;
};

// A panel with one FakePartition as its current partition. Its own
// requests: "virtualKeypad" (on), "partStatus", "switchPartition",
// "authorizeUpdate" (queued unless refused; the panel sends no answer)
// (partition, code).
class CommandPanel : public FakePanel
{
public:
    CommandPanel();

    ModelRequests requests;
    FakePartition partition;
    FakeInstallerFunctions installer;
    bool global = false;

    secpanel::Partition* currentPartition() const override;
    bool authorizeUpdate() override;
    bool isGlobalKeypad() const override { return global; }
    bool virtualKeypadEnable(bool on, QObject* receiver, const char* slot) override;
    bool enroll(QObject* receiver, const char* slot) override;
    void getGbPartStatus() override;
    bool switchPartition(int partition, QObject* receiver, const char* slot, const QString& code) override;
};
