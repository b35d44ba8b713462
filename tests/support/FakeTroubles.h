#pragma once

// Fake troubles, trouble facets and alarm memory for tests of the trouble,
// alarm memory and banner screens and their commands: every request is
// recorded in one ModelRequests and answered by the test; a partition and a
// panel that hand them out.

#include "secpanel/AlarmMemory.h"
#include "secpanel/DeviceTrouble.h"
#include "secpanel/LossOfTimeTrouble.h"
#include "secpanel/SubTrouble.h"
#include "secpanel/Trouble.h"
#include "secpanel/Troubles.h"
#include "secpanel/Zone.h"
#include "tests/support/FakePartition.h"

#include <QVector>

// A trouble with the facets the test chooses. Requests: "readSubTroubles"
// and "readDevices" (the code; each empties its list first, as the model
// does, so the test fills it before it answers), "readTime" (code),
// "setTime" (time, code), "finish".
class FakeTrouble : public secpanel::Trouble,
                    public secpanel::SubTrouble,
                    public secpanel::DeviceTrouble,
                    public secpanel::LossOfTimeTrouble
{
public:
    enum Facet { NoFacet = 0, Sub = 1, Devices = 2, Clock = 4 };

    FakeTrouble(int code, int facets, ModelRequests* requests, QObject* parent = nullptr);

    QVector<secpanel::Trouble*> subList;
    QVector<int> deviceList;

    secpanel::SubTrouble* subTrouble() override { return (m_facets & Sub) ? this : nullptr; }
    secpanel::DeviceTrouble* deviceTrouble() override { return (m_facets & Devices) ? this : nullptr; }
    secpanel::LossOfTimeTrouble* lossOfTimeTrouble() override { return (m_facets & Clock) ? this : nullptr; }

    bool readSubTroubles(QObject* receiver, const char* slot) override;
    const QVector<secpanel::Trouble*>& subTroubles() const override { return subList; }
    bool readDevices(QObject* receiver, const char* slot) override;
    const QVector<int>& devices() const override { return deviceList; }
    bool readTime(const QString& code, QObject* receiver, const char* slot) override;
    bool setTime(const QDateTime& time, const QString& code, QObject* receiver, const char* slot) override;
    bool finish(QObject* receiver, const char* slot) override;

private:
    const int m_facets;
    ModelRequests* const m_requests;
};

// The alarm memory: entries and a cursor between them; "alarmMemory.enter"
// (code) and "alarmMemory.exit".
class FakeAlarmMemory : public secpanel::AlarmMemory
{
public:
    explicit FakeAlarmMemory(ModelRequests* requests);

    // A new list; the cursor goes in front.
    void setEntries(const QVector<int>& entries);

    bool enter(const QString& code, QObject* receiver, const char* slot) override;
    bool exit(QObject* receiver, const char* slot) override;
    void keepAlive() override {}
    bool hasNext() const override { return m_cursor < m_entries.size(); }
    bool hasPrevious() const override { return m_cursor > 0; }
    int next() override { return hasNext() ? m_entries.at(m_cursor++) : NoEntry; }
    int previous() override { return hasPrevious() ? m_entries.at(--m_cursor) : NoEntry; }
    void toFront() override { m_cursor = 0; }
    void toBack() override { m_cursor = m_entries.size(); }

private:
    ModelRequests* const m_requests;
    QVector<int> m_entries;
    int m_cursor = 0;
};

// A FakePartition with troubles, alarm memory, the acknowledge
// ("ackTroubles.enter") and clear-banner ("clearBanner.enter") activities,
// and a number, status record and zones the test sets.
class MessagesPartition : public FakePartition
{
public:
    MessagesPartition(int number, ModelRequests* requests);

    FakeTroubles troubleList;
    FakeAlarmMemory memory;
    FakeActivity ackActivity;
    FakeActivity clearBannerActivity;
    int partitionNumber;
    Status statusRecord;
    QVector<secpanel::Zone*> zoneList;

    int number() const override { return partitionNumber; }
    secpanel::Troubles* troubles() override { return &troubleList; }
    secpanel::AlarmMemory* alarmMemory() override { return &memory; }
    secpanel::Activity* ackTroubles() override { return &ackActivity; }
    secpanel::Activity* clearBannerMsg() override { return &clearBannerActivity; }
    const Status& status() const override { return statusRecord; }
    const QVector<secpanel::Zone*>& zones() const override { return zoneList; }
};

// A panel of two such partitions, the first current; labels, the global
// keypad flag and the zone list are the test's to set. Switching makes the
// other partition current as the panel does.
class MessagesPanel : public FakePanel
{
public:
    MessagesPanel();

    ModelRequests requests;
    MessagesPartition first;
    MessagesPartition second;
    bool global = false;
    QString fire;
    QString co;
    // The partition of the entry the model holds open at the panel; none
    // unless the test sets it.
    secpanel::Partition* open = nullptr;

    MessagesPartition& current() { return *m_current; }
    // Makes partition 1 or 2 current (index 0 or 1).
    void switchTo(int number);

    secpanel::Partition* currentPartition() const override { return m_current; }
    bool isGlobalKeypad() const override { return global; }
    QString fireLabel() const override { return fire; }
    QString coLabel() const override { return co; }
    secpanel::Partition* activityPartition() const override { return open; }

private:
    MessagesPartition* m_current;
};

// A zone with the label the test gives.
class LabelledZone : public secpanel::Zone
{
public:
    LabelledZone(int number, const QString& label, QObject* parent = nullptr);

    QString text;

    secpanel::Panel* panel() const override { return nullptr; }
    bool setBypass(secpanel::Partition*, bool, QObject*, const char*) override { return false; }
    QString label() const override { return text; }
    bool setLabel(const QString&, QObject*, const char*) override { return false; }
};
