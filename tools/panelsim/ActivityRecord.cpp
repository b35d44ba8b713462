#include "tools/panelsim/ActivityRecord.h"

#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/WireFormat.h"

#include <algorithm>
#include <utility>

namespace panelsim {

namespace {

using RecordStream = WireFormat::Stream;

constexpr quint16 ArmRequest = 0x0900;
constexpr quint16 DisarmRequest = 0x0901;
constexpr quint16 OutputRequest = 0x0902;
constexpr quint16 EmergencyRequest = 0x0908;
constexpr quint16 UserActivityRequest = 0x0912;
constexpr quint16 ExitModeRequest = 0x0701;
constexpr quint16 EnterModeRequest = 0x0704;
constexpr quint16 DataRequest = 0x0800;
constexpr quint16 AlarmMemoryView = 0x0815;
constexpr quint16 TroubleListView = 0x0822;
constexpr quint8 CancelActivity = 3;
constexpr quint8 KeepAlive = 4;
constexpr int InstallerMode = 0;
constexpr int WholeTroubleList = 32;

// Answers that ask for the user's code (or tag): the request waits for it.
// A wrong code (17) leaves a request that waited waiting, and opens none:
// a code typed straight away (the alarm page's disarm) is a request of its
// own.
bool asksForACode(int response)
{
    return response == 18 || response == 30 || response == 31;
}
constexpr int WrongCode = 17;

} // namespace

ActivityRecord::ActivityRecord()
{
    m_clock.start();
}

QString ActivityRecord::describe(const Entry& entry)
{
    switch (entry.kind) {
    case Mode: return QStringLiteral("mode %1 of partition %2").arg(entry.what).arg(entry.partition);
    case View: return QStringLiteral("view %1 of partition %2").arg(entry.what, 4, 16, QLatin1Char('0')).arg(entry.partition);
    case CodeRequest:
        return QStringLiteral("code request %1 of partition %2").arg(entry.what, 4, 16, QLatin1Char('0')).arg(entry.partition);
    }
    return QString();
}

void ActivityRecord::open(Kind kind, int partition, int what, bool behindAnEnd)
{
    const bool known = std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry& entry) {
        return entry.kind == kind && entry.partition == partition && entry.what == what;
    });
    if (known)
        return;
    // A request that crossed the end of the last entry on the wire holds
    // the keypad where that entry did.
    if (m_entries.isEmpty())
        m_heldOn = behindAnEnd || justReleased(partition) ? partition : m_placed;
    m_entries.append({kind, partition, what, false});
}

bool ActivityRecord::openOn(int partition) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [partition](const Entry& entry) { return partition == 0 || entry.partition == partition; });
}

bool ActivityRecord::end(int partition, bool exitOnly)
{
    const int before = m_entries.size();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& entry) {
                                       if (partition != 0 && entry.partition != partition)
                                           return false;
                                       // The exit ends a mode, or the code prompt of one.
                                       return !exitOnly || entry.kind == Mode
                                              || (entry.kind == CodeRequest && entry.what == EnterModeRequest);
                                   }),
                    m_entries.end());
    releaseIfEmpty();
    return m_entries.size() != before;
}

void ActivityRecord::releaseIfEmpty()
{
    if (!m_entries.isEmpty() || !m_heldOn)
        return;
    m_releasedFrom = m_heldOn;
    m_releasedAt = m_clock.elapsed();
    m_heldOn = 0;
}

bool ActivityRecord::justReleased(int partition) const
{
    return partition != 0 && partition == m_releasedFrom && m_releasedAt >= 0
           && m_clock.elapsed() - m_releasedAt <= m_crossingMs;
}

bool ActivityRecord::crossed(int partition, bool consume)
{
    const qint64 now = m_clock.elapsed();
    for (int k = 0; k < m_gone.size(); ++k) {
        const Gone& gone = m_gone.at(k);
        if (gone.at >= 0 && now - gone.at > m_crossingMs)
            continue;
        if (partition != 0 && gone.entry.partition != partition)
            continue;
        if (consume)
            m_gone.removeAt(k);
        return true;
    }
    return false;
}

void ActivityRecord::breach(const QString& line)
{
    m_breaches.append(line);
}

bool ActivityRecord::mayName(int partition) const
{
    if (partition == 0 || partition == m_placed || partition == m_heldOn || justReleased(partition))
        return true;
    if (partition == m_previous && m_movedAt >= 0 && m_clock.elapsed() - m_movedAt <= m_crossingMs)
        return true;
    return openOn(partition)
           || std::any_of(m_gone.cbegin(), m_gone.cend(),
                          [partition](const Gone& gone) { return gone.entry.partition == partition; });
}

void ActivityRecord::requestTaken(const PanelProtocol::Incoming& message, const QList<int>& modesBefore,
                                  const QList<bool>& stepsBefore, const PanelModel& after, int response)
{
    const qint64 now = m_clock.elapsed();
    m_gone.erase(std::remove_if(m_gone.begin(), m_gone.end(),
                                [&](const Gone& gone) { return gone.at >= 0 && now - gone.at > m_crossingMs; }),
                 m_gone.end());
    RecordStream in(message.data);
    const quint16 command = message.command;
    // The keypad's answers to the panel's own messages are no requests.
    constexpr quint16 KeypadAnswer = 0x0502;
    const bool behindAnEnd = command != KeypadAnswer && std::exchange(m_releasedByAnEnd, false);
    if (command == DataRequest) {
        quint16 requested = 0;
        in >> requested;
        int partition = in.readVarNumber();
        if (requested == TroubleListView) {
            quint8 one = 0;
            in >> one;
            // The whole list opens the troubles of the keypad's partition;
            // read right behind the keypad's end that released the hold,
            // it was asked for where the hold stood.
            if (in.readVarNumber() != WholeTroubleList)
                return;
            partition = m_heldOn ? m_heldOn : behindAnEnd ? m_releasedFrom : m_placed;
        } else if (requested != AlarmMemoryView) {
            return;
        }
        if (!WireFormat::readOk(in))
            return;
        if (asksForACode(response))
            open(CodeRequest, partition, requested);
        else if (response == WrongCode)
            return;
        else if (response < 0)
            open(View, partition, requested, behindAnEnd);
        return;
    }
    if (command != ArmRequest && command != DisarmRequest && command != OutputRequest && command != EmergencyRequest
        && command != UserActivityRequest && command != ExitModeRequest && command != EnterModeRequest)
        return;
    const int partition = in.readVarNumber();
    quint8 type = 0;
    if (command == UserActivityRequest || command == EnterModeRequest)
        in >> type;
    if (!WireFormat::readOk(in))
        return;
    const bool installer = command == EnterModeRequest && type == InstallerMode;
    if (!installer && !mayName(partition))
        breach(QStringLiteral("a request naming partition %1, the keypad placed on %2: %3 %4")
                   .arg(partition)
                   .arg(m_placed)
                   .arg(command, 4, 16, QLatin1Char('0'))
                   .arg(QString::fromLatin1(message.data.toHex(' '))));

    if (command == ExitModeRequest || (command == UserActivityRequest && type == CancelActivity)) {
        const QString name = command == ExitModeRequest ? QStringLiteral("0701 partition=%1")
                                                        : QStringLiteral("0912 type 3 partition=%1");
        m_ends.append(name.arg(partition));
        // A refused end ends nothing: the keypad sends it again later.
        if (response != 0) {
            for (Entry& entry : m_entries) {
                if (partition == 0 || entry.partition == partition)
                    entry.endRefused = true;
            }
            return;
        }
        // In access-code programming a cancel ends the open step of a user
        // first, and the mode stays.
        const int index = partition - 1;
        if (command == UserActivityRequest && index >= 0 && index < stepsBefore.size() && stepsBefore.at(index))
            return;
        const int target = command == ExitModeRequest && partition == 0 ? 1 : partition;
        const int heldBefore = m_heldOn;
        if (!end(target, command == ExitModeRequest) && !crossed(target, true))
            breach(QStringLiteral("an end with nothing open on its partition: ") + name.arg(partition));
        // A mode that ends clears its partition's busy flag, and the views
        // open there end with it.
        for (int k = 0; k < after.partitions.size() && k < modesBefore.size(); ++k) {
            if (modesBefore.at(k) >= 0 && after.partitions.at(k).mode < 0)
                endWithTheBusyFlag(after.partitions.at(k).number, false);
        }
        m_releasedByAnEnd = heldBefore && !m_heldOn;
        return;
    }
    if (command == UserActivityRequest && type == KeepAlive) {
        // With nothing open it names the keypad's partition; else an open
        // entry's.
        if (!openOn(partition) && !m_entries.isEmpty() && !crossed(partition, false))
            breach(QStringLiteral("a keep-alive naming partition %1, nothing open there").arg(partition));
        return;
    }
    if (command == EnterModeRequest) {
        for (int k = 0; k < after.partitions.size() && k < modesBefore.size(); ++k) {
            const int mode = after.partitions.at(k).mode;
            if (modesBefore.at(k) < 0 && mode >= 0)
                open(Mode, after.partitions.at(k).number, mode);
        }
    }
    const int requestPartition = installer ? 1 : partition;
    if (command == EmergencyRequest || command == UserActivityRequest)
        return;
    if (asksForACode(response)) {
        open(CodeRequest, requestPartition, command);
        return;
    }
    if (response == WrongCode)
        return;
    // Any other answer ends the request that waited for a code.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& entry) {
                                       return entry.kind == CodeRequest && entry.what == command
                                              && entry.partition == requestPartition;
                                   }),
                    m_entries.end());
    releaseIfEmpty();
}

void ActivityRecord::modeEndedByThePanel(int partition)
{
    endWithTheBusyFlag(partition, true);
}

void ActivityRecord::endWithTheBusyFlag(int partition, bool mode)
{
    for (int k = m_entries.size() - 1; k >= 0; --k) {
        const Entry& entry = m_entries.at(k);
        // A request whose end the panel refused goes too, as the keypad
        // lets it go at the busy flag's clear.
        const bool ends = entry.kind == View || (mode && entry.kind == Mode)
                          || (entry.kind == CodeRequest && entry.endRefused);
        if (entry.partition == partition && ends) {
            m_gone.append({entry, m_clock.elapsed()});
            m_entries.removeAt(k);
        }
    }
    releaseIfEmpty();
}

void ActivityRecord::keypadPlaced(int partition)
{
    if (partition == m_placed)
        return;
    m_previous = m_placed;
    m_movedAt = m_clock.elapsed();
    m_placed = partition;
    // A move onto the partition of every open entry is made at once, also
    // when an alarm took the keypad away from them.
    if (m_heldOn && std::all_of(m_entries.cbegin(), m_entries.cend(),
                                [partition](const Entry& entry) { return entry.partition == partition; }))
        m_heldOn = partition;
}

void ActivityRecord::keypadTold(int partition)
{
    if (partition == m_told)
        return;
    m_told = partition;
    keypadPlaced(partition);
}

void ActivityRecord::sessionOpened()
{
    if (m_heldOn)
        m_heldOn = m_placed;
}

void ActivityRecord::followAlarm(const PanelModel& model)
{
    const PanelModel::Partition* placed = model.partition(m_placed);
    if (m_heldOn && m_heldOn != m_placed && placed && placed->alarm)
        m_heldOn = m_placed;
}

void ActivityRecord::restarted()
{
    for (const Entry& entry : qAsConst(m_entries))
        m_gone.append({entry, -1});
    m_entries.clear();
    m_heldOn = 0;
}

} // namespace panelsim
