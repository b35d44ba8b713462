#pragma once

#include "tools/panelsim/PanelModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace panelsim {

// The panel's data messages as bytes after the command word: what it sends
// for the keypad's Command Requests (the session's data and the module
// status group) and pushes unasked. Bit sets in these messages hold numbers
// from 1, byte 0 holding 1-8.
class StatusEncoder
{
public:
    // 0x0613: zones, users, partitions, fobs, prox, outputs.
    static QByteArray capabilities(const PanelModel& model);
    // 0x0614: status byte, product id.
    static QByteArray panelStatus();
    // 0x060D: version (4 bytes of digits), protocol version, product id, three bytes.
    static QByteArray softwareVersion();

    // 0x0811: zones first.. (count cut to the zones there are), one byte each.
    static QByteArray zoneStatus(const PanelModel& model, int first, int count);
    // The partition status block of the partitions given (at most 8).
    static QByteArray partitionBlock(const PanelModel& model, const QList<int>& partitions);
    // The block with bitmap 0, which stands for all eight partitions: a
    // record each, of zeros (no entry) for a partition the panel lacks. The
    // panel's pushes and answers to a global keypad take this form; any
    // other bitmap in a push ends the keypad's global mode.
    static QByteArray allPartitionsBlock(const PanelModel& model);
    // The block the panel pushes with every partition's status: the one
    // above for a global keypad while it works as one.
    static QByteArray pushedPartitionBlock(const PanelModel& model);
    // 0x0810: time, block of every partition (as pushed), zone alarm bits.
    static QByteArray globalStatus(const PanelModel& model, const QDateTime& time);
    // 0x0813: partition, bypass bits, and for a partition its zone mask.
    static QByteArray zoneBypassStatus(const PanelModel& model, int partition);
    // 0x0814: six bytes of trouble bits.
    static QByteArray systemTroubles(const PanelModel& model);
    // 0x0815: partition, fire/CO flags (bits 0 and 1), zone bits of alarm
    // memory; partition 0 for all of them.
    static QByteArray alarmMemory(const PanelModel& model, int partition);
    // 0x0816: bus type and state.
    static QByteArray busState();
    // 0x0817: device type, trouble number (low byte), bits of the devices
    // concerned.
    static QByteArray troubleDetail(const PanelModel& model, int deviceType, int number);
    // 0x0823: per trouble and device concerned (module 0 when there are
    // none) device type, number, module, status 1 (in trouble).
    static QByteArray troubleChanges(const PanelModel& model);
    // 0x0819: chime bits of the partitions.
    static QByteArray doorChime(const PanelModel& model);
    // 0x0820: zone, bypassed.
    static QByteArray singleZoneBypass(const PanelModel& model, int zone);
    // 0x0821: the groups asked for (0-6) and one byte of trouble bits each.
    static QByteArray groupedTroubles(const PanelModel& model, int groups);
    // 0x0822: records of device type, count, trouble numbers. number 32 asks
    // for the whole list (the groups with troubles), a group's number for
    // the troubles of that group (TroubleGroups).
    static QByteArray troubleList(const PanelModel& model, int number);
    // 0x0840: partition, second number, records of zone, alarm type, state.
    static QByteArray zoneAlarms(const PanelModel& model, int partition);
    // 0x0841: partition, no key-value pairs.
    static QByteArray miscAlarms(int partition);

    // Position of a trouble code in the trouble bit table: group * 8 + bit,
    // or -1 when the table has no bit for it.
    static int troubleBit(int code);
};

} // namespace panelsim
