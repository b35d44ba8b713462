// The panel model fed arbitrary panel messages through the tests' fake
// link: secpanel::KivoPanel_kestrel on a kivo::Application whose lower
// device is a FakePacketDevice. Messages of every command set arrive as the
// panel would send them (pushes such as partition, zone and trouble status,
// labels, notices, banners, activity records, and replies to what the model
// asked), between requests of the screens and the model's own timers. This
// is where panel pushes with bad content land; corrupted frames never reach
// it because of the link's CRC.
//
// The input is a list of operations: 00 a message of a group (group
// selector for groups 01 02 03 04 06 07 08 09 0F, low byte, length, bytes),
// 01 Command Response to the last request written (code), 02 the awaited
// reply of the last request written (choice, length, bytes), 03 Command
// Error for it (code), 04 reply time-out, 05 transport reset (local flag),
// 06 a screen's request (selector, argument), 07 the model's timers fire,
// 08 posted events run.
//
// After each operation the model's invariants must hold: partitions and
// zones within their limits and numbered by their place, the current
// partition one of them (or the system partition before there are any),
// the partitions' zones the panel's own; and no signal carries a partition,
// zone, output or user number outside what the model holds.

#include "fuzz/FuzzEnvironment.h"
#include "kivo/Application.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "secpanel/Output.h"
#include "secpanel/Partition.h"
#include "secpanel/Zone.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/PanelMessage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

using FuzzEnvironment::check;
using kivo::Application;
using secpanel::KivoPanel;
using secpanel::Partition;

namespace {

const quint8 kGroups[] = {0x01, 0x02, 0x03, 0x04, 0x06, 0x07, 0x08, 0x09, 0x0F};

// Label kinds of labelChangedFromPanel with a number and its range.
constexpr int ZoneLabel = 0;
constexpr int PartitionLabel = 1;
constexpr int OutputLabel = 2;
constexpr int UserLabel = 6;
constexpr int MaxOutputIndex = 32;

constexpr int NoConnection = 24 * 3600 * 1000;

QByteArray word(quint16 value)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

bool inRange(int n, int last)
{
    return n >= 1 && n <= last;
}

class Harness
{
public:
    Harness()
        : app(&lower, nullptr)
        , panel(&app, nullptr)
    {
        lower.resetOnRefusal = true;
        app.setReplyTimeout(1 << 30);   // only the harness fires it
        for (QTimer* timer : app.findChildren<QTimer*>()) {
            if (timer->interval() == (1 << 30))
                replyTimer = timer;
        }
        check(replyTimer, "no reply timer");
        // A session attempt starts only when the harness fires the timers.
        panel.setConnectRetry(NoConnection);
        watchSignals();
    }

    void watchSignals()
    {
        QObject::connect(&panel, &secpanel::Panel::partitionHasChanged, [this](int partition) {
            check(inRange(partition, panel.m_partitions.size()), "partitionHasChanged with a partition out of range");
        });
        QObject::connect(&panel, &secpanel::Panel::currentPartitionChanged, [this](Partition* partition) {
            check(partition != nullptr, "currentPartitionChanged with no partition");
            check(panel.m_partitions.isEmpty() || panel.m_partitions.contains(partition),
                  "currentPartitionChanged with a partition not of the panel");
        });
        QObject::connect(&panel, &secpanel::Panel::zoneAlarms, [this](int partition, const QMap<int, int>& alarms) {
            check(inRange(partition, panel.m_partitions.size()), "zoneAlarms with a partition out of range");
            for (auto it = alarms.begin(); it != alarms.end(); ++it)
                check(inRange(it.key(), panel.m_zones.size()), "zoneAlarms with a zone out of range");
        });
        QObject::connect(&panel, &secpanel::Panel::labelChangedFromPanel, [this](int type, int index, QString&) {
            if (type == ZoneLabel)
                check(inRange(index, panel.m_zones.size()), "zone label out of range");
            else if (type == PartitionLabel)
                check(inRange(index, panel.m_partitions.size()), "partition label out of range");
            else if (type == OutputLabel)
                check(inRange(index, MaxOutputIndex), "output label out of range");
            else if (type == UserLabel)
                check(inRange(index, KivoPanel::MaxUsers), "user label out of range");
        });
    }

    // New partitions get their signals watched as they appear.
    void watchPartitions()
    {
        for (int i = watchedPartitions; i < panel.m_partitions.size(); ++i) {
            Partition* partition = panel.m_partitions.at(i);
            QObject::connect(partition, &Partition::stateChanged, [](Partition::PartitionState state) {
                check(state >= 0 && state < Partition::StateCount, "stateChanged with a state out of range");
            });
            QObject::connect(partition, &Partition::partitionArmStateChangedToDisarmWithIndex, [this](int number) {
                check(inRange(number, panel.m_partitions.size()), "disarm signal with a partition out of range");
            });
        }
        watchedPartitions = panel.m_partitions.size();
    }

    void checkModel()
    {
        const auto& partitions = panel.m_partitions;
        const auto& zones = panel.m_zones;
        check(partitions.size() <= KivoPanel::MaxPartitions, "more partitions than the limit");
        check(zones.size() <= KivoPanel::MaxZones, "more zones than the limit");
        check(panel.m_users.size() <= KivoPanel::MaxUsers, "more users than the limit");
        for (int i = 0; i < partitions.size(); ++i) {
            const Partition* partition = partitions.at(i);
            check(partition->number() == i + 1, "a partition not numbered by its place");
            check(partition->outputs().size() <= KivoPanel::MaxOutputs, "more outputs than the limit");
            for (const secpanel::Zone* zone : partition->zones())
                check(zones.contains(const_cast<secpanel::Zone*>(zone)), "a partition's zone is not the panel's");
        }
        for (int i = 0; i < zones.size(); ++i)
            check(zones.at(i)->number == i + 1, "a zone not numbered by its place");
        const Partition* current = panel.currentPartition();
        check(current != nullptr, "no current partition");
        if (!partitions.isEmpty()) {
            check(panel.m_currentIndex >= 0 && panel.m_currentIndex < partitions.size(), "current index out of range");
            check(current == partitions.at(panel.m_currentIndex), "current partition is not the indexed one");
        }
    }

    // What a screen asks of the model; results are not looked at here.
    void screenRequest(quint8 selector, quint8 argument)
    {
        Partition* partition = argument % 10 < panel.m_partitions.size() ? panel.m_partitions.at(argument % 10)
                                                                        : panel.currentPartition();
        switch (selector % 11) {
        case 0: panel.enroll(nullptr, nullptr); break;
        case 1: panel.requestZoneStatus(nullptr, nullptr); break;
        case 2: panel.switchPartition(argument % 10, nullptr, nullptr, QStringLiteral("1234")); break;
        case 3: panel.getGbPartStatus(); break;
        case 4: panel.keyPress(argument); break;
        case 5: partition->requestZoneBypasses(nullptr, nullptr); break;
        case 6: partition->requestZoneAssignment(nullptr, nullptr); break;
        case 7: panel.requestUserLabel(argument, 1 + argument % 16); break;
        case 8: panel.virtualKeypadEnable(argument & 1, nullptr, nullptr); break;
        case 9: panel.keepAlive(); break;
        case 10: panel.idle(argument); break;
        }
    }

    // Every timer of the model that runs fires once, as if its time had come.
    void fireTimers()
    {
        const QList<QTimer*> timers = panel.findChildren<QTimer*>();
        for (QTimer* timer : timers) {
            if (!timer->isActive())
                continue;
            if (timer->isSingleShot())
                timer->stop();
            QMetaObject::invokeMethod(timer, "timeout");
        }
    }

    FakePacketDevice lower;
    Application app;
    secpanel::KivoPanel_kestrel panel;
    QTimer* replyTimer = nullptr;
    int watchedPartitions = 0;
};

enum Op : quint8 {
    GroupCommand,    // group selector, low byte, length byte, bytes
    AnswerLast,      // code
    ReplyLast,       // choice, length byte, bytes
    RefuseLast,      // code
    ReplyTimeout,
    TransportReset,  // local flag
    ScreenRequest,   // selector, argument
    FireTimers,
    RunEvents,
    OpCount
};

// The model keeps its label file below KEYPAD_ROOT.
void useRoot()
{
    static QTemporaryDir root;
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("KEYPAD_ROOT", QFile::encodeName(root.path()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useRoot();
    FuzzEnvironment::Input in(data, size);
    {
        Harness h;
        int ops = 0;
        while (!in.atEnd() && ops++ < 1024) {
            switch (in.byte() % OpCount) {
            case GroupCommand: {
                const quint8 group = kGroups[in.byte() % (sizeof kGroups)];
                const quint8 low = in.byte();
                h.lower.inject(word(static_cast<quint16>((group << 8) | low)) + in.bytes(in.byte()));
                break;
            }
            case AnswerLast:
                h.lower.inject(PanelMessage::commandResponse(h.lower.lastSequence(), in.byte()));
                break;
            case ReplyLast: {
                const quint8 choice = in.byte();
                const quint16 last = h.lower.written.isEmpty() ? 0 : PanelMessage::commandOf(h.lower.lastWritten());
                const quint16 reply = choice & 1 ? static_cast<quint16>(last | Application::ReplyBit)
                                                 : static_cast<quint16>((last & 0xBF00) | Application::ReplyBit | (choice >> 1));
                h.lower.inject(word(reply) + in.bytes(in.byte()));
                break;
            }
            case RefuseLast: {
                const quint16 last = h.lower.written.isEmpty() ? 0 : PanelMessage::commandOf(h.lower.lastWritten());
                h.lower.inject(PanelMessage::commandError(last, in.byte()));
                break;
            }
            case ReplyTimeout:
                if (h.replyTimer->isActive()) {
                    h.replyTimer->stop();
                    check(QMetaObject::invokeMethod(&h.app, "timeout"), "no timeout() slot");
                }
                break;
            case TransportReset:
                h.lower.emitProtocolReset(in.byte() & 1);
                break;
            case ScreenRequest: {
                const quint8 selector = in.byte();
                h.screenRequest(selector, in.byte());
                break;
            }
            case FireTimers:
                h.fireTimers();
                break;
            case RunEvents:
                FuzzEnvironment::processEvents();
                break;
            }
            h.watchPartitions();
            h.checkModel();
            // Keep only the last message: the answers aim at it.
            while (h.lower.written.size() > 1)
                h.lower.written.removeFirst();
        }
        h.lower.emitProtocolReset(true);
        FuzzEnvironment::processEvents();
        h.checkModel();
    }
    FuzzEnvironment::processEvents();
    return 0;
}
