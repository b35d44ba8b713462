#include "tools/panelsim/DataRequests.h"

#include "kivo/KivoDataStream.h"
#include "tools/panelsim/ModeRequests.h"
#include "tools/panelsim/NoticeEncoder.h"
#include "tools/panelsim/StatusEncoder.h"
#include "tools/panelsim/WireFormat.h"

#include <QDateTime>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

constexpr quint16 ReplyBit = 0x4000;

// Views that show what the user may see take the access code after the
// parameters: a code that is given must be valid for the partition (0: any);
// without one the view opens only on a panel whose views need no code
// (viewCode), or inside a view already opened with one. A view opened with a
// code stays open until the keypad cancels. Refuses the request and returns
// false otherwise.
bool codeAccepted(PanelProtocol* protocol, PanelModel& model, const PanelProtocol::Incoming& message, Stream& in,
                  int partition, bool opensView = true)
{
    const QByteArray code = WireFormat::readRest(in);
    if (code.isEmpty() && (!opensView || !model.viewCode || model.viewOpen))
        return true;
    const PanelModel::Verdict verdict = model.checkCode(partition, code);
    if (verdict.result == PanelModel::Ok) {
        model.viewOpen = true;
        return true;
    }
    protocol->respond(message.seq, static_cast<quint8>(verdict.result));
    return false;
}

} // namespace

void DataRequests::commandRequest(PanelProtocol* protocol, PanelModel& model, const Incoming& message)
{
    Stream in(message.data);
    quint16 requested = 0;
    in >> requested;
    if (!WireFormat::readOk(in)) {
        protocol->refuse(message.command, 1);
        return;
    }
    QByteArray reply;
    switch (requested) {
    case 0x0613:
        reply = StatusEncoder::capabilities(model);
        break;
    case 0x0614:
        reply = StatusEncoder::panelStatus();
        break;
    case 0x060D:
        reply = StatusEncoder::softwareVersion();
        break;
    case 0x0236:
        reply = NoticeEncoder::byteValue(model.codeLength);
        break;
    case 0x0810:
        reply = StatusEncoder::globalStatus(model, model.now());
        break;
    case 0x0811: {
        const int first = in.readVarNumber();
        const int count = in.readVarNumber();
        if (!WireFormat::readOk(in) || first < 1 || first > model.zones.size() || count < 1) {
            protocol->refuse(message.command, 1);
            return;
        }
        reply = StatusEncoder::zoneStatus(model, first, count);
        break;
    }
    case 0x0812: {
        const QList<int> partitions = WireFormat::readRequestBitSet(in);
        // A keypad takes whichever 0x0812 comes while its request waits as
        // the answer, so a push that crosses the request leaves this answer
        // to be read as a push; one that names partitions would end a
        // global keypad's global mode. To a global keypad the answer, like
        // every push, names none and holds them all.
        if (model.keypadGlobalNow()) {
            reply = StatusEncoder::allPartitionsBlock(model);
            break;
        }
        // The partitions asked for, and no other, or as the panel file says,
        // every partition the panel has.
        reply = StatusEncoder::partitionBlock(model, model.answerEveryPartition ? model.partitionNumbers() : partitions);
        break;
    }
    case 0x0813:
    case 0x0815:
    case 0x0840:
    case 0x0841: {
        const int partition = in.readVarNumber();
        if (partition != 0 && !model.partition(partition)) {
            protocol->respond(message.seq, PanelModel::InvalidPartition);
            return;
        }
        if (requested == 0x0815 && WireFormat::readOk(in) && !codeAccepted(protocol, model, message, in, partition))
            return;
        if (requested == 0x0813)
            reply = StatusEncoder::zoneBypassStatus(model, partition);
        else if (requested == 0x0815)
            reply = StatusEncoder::alarmMemory(model, partition);
        else if (requested == 0x0840)
            reply = StatusEncoder::zoneAlarms(model, partition);
        else
            reply = StatusEncoder::miscAlarms(partition);
        break;
    }
    case 0x0814:
        if (!codeAccepted(protocol, model, message, in, 0))
            return;
        reply = StatusEncoder::systemTroubles(model);
        break;
    case 0x0816:
        reply = StatusEncoder::busState();
        break;
    case 0x0817: {
        quint8 type = 0;
        quint8 number = 0;
        in >> type >> number;
        reply = StatusEncoder::troubleDetail(model, type, number);
        break;
    }
    case 0x0819:
        reply = StatusEncoder::doorChime(model);
        break;
    case 0x0820:
        reply = StatusEncoder::singleZoneBypass(model, in.readVarNumber());
        break;
    case 0x0821:
        reply = StatusEncoder::groupedTroubles(model, in.readVarNumber());
        break;
    case 0x0822: {
        in.readVarNumber();
        quint8 one = 0;
        in >> one;
        const int number = in.readVarNumber();
        constexpr int WholeList = 32;
        if (WireFormat::readOk(in) && !codeAccepted(protocol, model, message, in, 0, number == WholeList))
            return;
        reply = StatusEncoder::troubleList(model, number);
        break;
    }
    case 0x0770: {
        const int partition = in.readVarNumber();
        // Cut short, it is refused below like every other request.
        if (WireFormat::readOk(in) && !model.partition(partition)) {
            protocol->respond(message.seq, PanelModel::InvalidPartition);
            return;
        }
        reply = NoticeEncoder::zoneAssignment(model, partition);
        break;
    }
    case 0x0771: {
        const int section = in.readVarNumber();
        const int first = in.readVarNumber();
        reply = NoticeEncoder::configBroadcast(model, section, first, in.readVarNumber());
        break;
    }
    default:
        protocol->respond(message.seq, PanelModel::NotAvailable);
        return;
    }
    if (!WireFormat::readOk(in)) {
        protocol->refuse(message.command, 1);
        return;
    }
    // The answer is the requested command itself, without the reply bit.
    protocol->send(requested, reply);
}

bool DataRequests::configurationRead(PanelProtocol* protocol, const PanelModel& model, const Incoming& message)
{
    Stream in(message.data);
    const quint16 reply = message.command | ReplyBit;
    switch (message.command) {
    case 0x0732:
        protocol->send(reply, ModeRequests::lateToOpenBitmap(model));
        return true;
    case 0x0735:
        protocol->send(reply, StatusEncoder::zoneBypassStatus(model, in.readVarNumber()));
        return true;
    case 0x0738: {
        const int first = in.readVarNumber();
        const int count = in.readVarNumber();
        if (!WireFormat::readOk(in) || first < 1) {
            protocol->refuse(message.command, 1);
            return true;
        }
        protocol->send(reply, NoticeEncoder::userPartitions(model, first, count));
        return true;
    }
    default:
        return false;
    }
}

} // namespace panelsim
