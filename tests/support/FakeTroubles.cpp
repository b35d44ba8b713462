/*
 * Records requests from troubles, trouble facets and alarm memory, and builds a two-partition
 * panel whose partitions, and their fakes, all record into the panel's one ModelRequests.
 * FakeTroubles::finish also returns the mode to Idle, and refresh is refused while the mode is
 * Idle, so a test sets a non-idle state before it expects a refresh to be recorded.
 */
#include "tests/support/FakeTroubles.h"

FakeTrouble::FakeTrouble(int code, int facets, ModelRequests* requests, QObject* parent)
    : Trouble(code, parent)
    , m_facets(facets)
    , m_requests(requests)
{
}

bool FakeTrouble::readSubTroubles(QObject* receiver, const char* slot)
{
    // The list is cleared first, so entries from an earlier read cannot appear in this answer.
    subList.clear();
    return m_requests->add(QStringLiteral("readSubTroubles"), {code}, receiver, slot);
}

bool FakeTrouble::readDevices(QObject* receiver, const char* slot)
{
    deviceList.clear();
    return m_requests->add(QStringLiteral("readDevices"), {code}, receiver, slot);
}

bool FakeTrouble::readTime(const QString& accessCode, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("readTime"), {accessCode}, receiver, slot);
}

bool FakeTrouble::setTime(const QDateTime& time, const QString& accessCode, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("setTime"), {time, accessCode}, receiver, slot);
}

bool FakeTrouble::finish(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("finish"), {}, receiver, slot);
}

FakeTroubles::FakeTroubles(ModelRequests* requests)
    : m_requests(requests)
{
}

bool FakeTroubles::enter(const QString& code, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("troubles.enter"), {code}, receiver, slot);
}

bool FakeTroubles::exit(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("troubles.exit"), {}, receiver, slot);
}

void FakeTroubles::finish()
{
    m_requests->add(QStringLiteral("troubles.finish"), {}, nullptr, nullptr);
    // The mode is left only after the request is recorded, so any later refresh is refused.
    setState(Idle);
}

bool FakeTroubles::refresh(QObject* receiver, const char* slot)
{
    // While Idle, this returns false and records nothing.
    if (state == Idle)
        return false;
    return m_requests->add(QStringLiteral("troubles.refresh"), {}, receiver, slot);
}

FakeAlarmMemory::FakeAlarmMemory(ModelRequests* requests)
    : m_requests(requests)
{
}

void FakeAlarmMemory::setEntries(const QVector<int>& entries)
{
    m_entries = entries;
    // Resetting the cursor keeps it inside the new list. With entries {5, 7}, next returns 5 and
    // then 7, and a third call returns NoEntry.
    m_cursor = 0;
}

bool FakeAlarmMemory::enter(const QString& code, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("alarmMemory.enter"), {code}, receiver, slot);
}

bool FakeAlarmMemory::exit(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("alarmMemory.exit"), {}, receiver, slot);
}

// Every member gets the base's requests, so the troubles, memory and activities record into the
// same place.
MessagesPartition::MessagesPartition(int number, ModelRequests* requests)
    : FakePartition(requests)
    , troubleList(requests)
    , memory(requests)
    , ackActivity(QStringLiteral("ackTroubles"), requests)
    , clearBannerActivity(QStringLiteral("clearBanner"), requests)
    , partitionNumber(number)
{
}

MessagesPanel::MessagesPanel()
    : first(1, &requests)
    , second(2, &requests)
    , m_current(&first)
{
    // The base list and index are set to agree with m_current, which puts partition 1 at index 0.
    m_partitions = {&first, &second};
    m_currentIndex = 0;
}

void MessagesPanel::switchTo(int number)
{
    m_current = number == 2 ? &second : &first;
    // The index is number minus 1, so switchTo(2) makes second current at index 1.
    m_currentIndex = number - 1;
    // Both signals fire after the state changes, so receivers already see the new current
    // partition.
    emit currentPartitionChanged(m_current);
    emit curPartChanged();
}

LabelledZone::LabelledZone(int number, const QString& label, QObject* parent)
    : Zone(number, nullptr, parent)
    , text(label)
{
}
