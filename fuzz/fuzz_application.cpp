// The application layer with every registered command set, fed arbitrary
// panel messages: answers to outstanding requests and pushes alike. The
// input first queues a few requests, then is a list of operations (panel
// messages, answers aimed at the head, time-outs, transport resets and
// give-ups, refused writes, more requests, key presses). A request is either
// a plain one of a command group, as a set's request function builds it, or
// one of the sets' own request functions with arguments from the input. At
// the end a transport reset flushes the queue, and every request that
// returned true must have been called back exactly once (the event buffer's
// paged read once per page), every one that returned false never, and no
// callback may fail.

#include "fuzz/FuzzEnvironment.h"
#include "fuzz/RequestArgs.h"
#include "fuzz/SetRequest.h"
#include "kivo/Application.h"
#include "kivo/LoggingSet.h"
#include "kivo/Message.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/PanelMessage.h"

#include <QTimer>

#include <memory>
#include <vector>

using FuzzEnvironment::check;
using kivo::Application;

namespace {

// The requester of one request; counts its callbacks. Requests whose reply
// carries data call it with the values after the result, which the call
// leaves out.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void onResult(int) { ++calls; }
};

const quint8 kGroups[] = {0x01, 0x02, 0x03, 0x04, 0x06, 0x07, 0x08, 0x09, 0x0F};
// Groups of the plain requests: every group whose set answers a completion
// (the firmware-update set's own request awaits no reply).
const quint8 kRequestGroups[] = {0x01, 0x02, 0x04, 0x06, 0x07, 0x08, 0x09, 0x0F};

// The event buffer's paged read (logging group), called back once per page.
constexpr quint16 kPagedRead = kivo::LoggingSet::ReadEventsCommand;
constexpr quint16 kCommandRequest = kivo::ModuleStatusSet::CommandRequest;

template <size_t N>
quint8 pick(const quint8 (&groups)[N], quint8 byte)
{
    return groups[byte % N];
}

struct Request
{
    quint16 command;
    quint16 replyCommand;
    quint8 appSeq;
    bool mustCallBack;   // it returned true; one that returned false must not call back
    std::unique_ptr<Receiver> receiver;
};

class Harness
{
public:
    Harness()
        : app(&lower, nullptr)
    {
        // A refused write resets the transport, and the reset flushes the
        // application queue, as the real transport does.
        lower.resetOnRefusal = true;
        app.setReplyTimeout(1 << 30);   // only the harness fires it
        for (QTimer* timer : app.findChildren<QTimer*>()) {
            if (timer->interval() == (1 << 30))
                replyTimer = timer;
        }
        check(replyTimer, "no reply timer");
    }

    // One request: a selector byte with the top bit clear asks for a plain
    // one of the group it names, with the top bit set for a request
    // function of a set.
    void queueRequest(FuzzEnvironment::Input& in)
    {
        const quint8 selector = in.byte();
        if (selector & 0x80)
            queueSetRequest(selector & 0x7F, in);
        else
            queuePlainRequest(selector, in);
    }

    // A request of the group the selector names, as a set's request function
    // builds it: command of that group, a callback, and the awaited reply
    // command (none, the reply of its own command, or any of the group).
    void queuePlainRequest(quint8 selector, FuzzEnvironment::Input& in)
    {
        const quint8 group = pick(kRequestGroups, selector);
        const quint16 command = static_cast<quint16>((group << 8) | in.byte());
        const quint8 replyChoice = in.byte();
        quint16 replyCommand = 0;
        if (replyChoice % 3 == 1)
            replyCommand = command | Application::ReplyBit;
        else if (replyChoice % 3 == 2)
            replyCommand = static_cast<quint16>((group << 8) | Application::ReplyBit | (replyChoice >> 2));

        Request request{command, replyCommand, nextSeq++, false, std::make_unique<Receiver>()};
        Application::Message message(command, true, replyCommand);
        message.setCallback(request.receiver.get(), SetRequest::resultSlot);
        request.mustCallBack = app.queueMessage(message);
        requests.push_back(std::move(request));
    }

    // A request through a set's own request function. One that returns
    // false without having tried a write was refused for its arguments and
    // took no sequence byte; one whose write failed took one and was
    // withdrawn. Neither calls back.
    void queueSetRequest(quint8 index, FuzzEnvironment::Input& in)
    {
        const SetRequest& entry = SetRequest::at(index);
        RequestArgs args(in);
        auto receiver = std::make_unique<Receiver>();
        const int writesBefore = lower.writeAttempts;
        const bool accepted = entry.send(app, args, receiver.get());
        const bool tookSequence = accepted || lower.writeAttempts != writesBefore;
        quint16 replyCommand = entry.replyCommand;
        if (entry.command == kCommandRequest && replyCommand == 0)
            replyCommand = static_cast<quint16>(args.requested & ~Application::ReplyBit);
        requests.push_back(Request{entry.command, replyCommand, static_cast<quint8>(tookSequence ? nextSeq++ : 0),
                                   accepted, std::move(receiver)});
    }

    // The request of ours at the head of the queue, as far as can be told.
    const Request* head() const
    {
        const int waiting = app.queueSize();
        int queued = 0;
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->mustCallBack && ++queued == waiting)
                return &*it;
        }
        return nullptr;
    }

    void inject(const QByteArray& message) { lower.inject(message); }

    FakePacketDevice lower;
    Application app;
    QTimer* replyTimer = nullptr;
    std::vector<Request> requests;
    quint8 nextSeq = 0;
};

QByteArray word(quint16 value)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

enum Op : quint8 {
    RawMessage,      // length byte, bytes
    GroupCommand,    // group selector, low byte, length byte, bytes
    AnswerHead,      // seq offset, code: Command Response to the head
    ReplyHead,       // length byte, bytes: the head's awaited reply command
    RefuseHead,      // code: Command Error naming the head's command
    ReplyTimeout,
    TransportReset,  // local flag
    TransportGaveUp,
    QueueRequest,    // as at the start
    ToggleRefusal,
    ResetProtocol,
    RunCallbacks,
    KeyPress,        // keypad number, key: the virtual keypad's message without reply
    OpCount
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::Input in(data, size);
    const int failedBefore = FuzzEnvironment::failedCallbacks();
    {
        Harness h;
        const int initial = in.byte() % 8;
        for (int i = 0; i < initial; ++i)
            h.queueRequest(in);

        int ops = 0;
        while (!in.atEnd() && ops++ < 2048) {
            switch (in.byte() % OpCount) {
            case RawMessage:
                h.inject(in.bytes(in.byte()));
                break;
            case GroupCommand: {
                const quint8 group = pick(kGroups, in.byte());
                const quint8 low = in.byte();
                h.inject(word(static_cast<quint16>((group << 8) | low)) + in.bytes(in.byte()));
                break;
            }
            case AnswerHead: {
                const Request* head = h.head();
                const quint8 offset = in.byte();
                const quint8 seq = static_cast<quint8>((head ? head->appSeq : 0) + (offset % 4 ? 0 : offset));
                h.inject(PanelMessage::commandResponse(seq, in.byte()));
                break;
            }
            case ReplyHead: {
                const Request* head = h.head();
                const quint16 reply = head && head->replyCommand ? head->replyCommand
                                                                 : static_cast<quint16>(0x4000 | in.byte() << 8);
                h.inject(word(reply) + in.bytes(in.byte()));
                break;
            }
            case RefuseHead: {
                const Request* head = h.head();
                h.inject(PanelMessage::commandError(head ? head->command : 0, in.byte()));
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
            case TransportGaveUp:
                h.inject(QByteArray());
                break;
            case QueueRequest:
                h.queueRequest(in);
                break;
            case ToggleRefusal:
                h.lower.refuseWrites = !h.lower.refuseWrites;
                break;
            case ResetProtocol:
                h.app.resetProtocol();
                break;
            case RunCallbacks:
                FuzzEnvironment::processEvents();
                break;
            case KeyPress: {
                const int number = in.byte();
                h.app.virtualKeypadSet->sendKeyPress(number, in.byte());
                break;
            }
            }
            h.lower.written.clear();   // nothing looks at them
        }

        // A transport reset fails everything still waiting.
        h.lower.refuseWrites = false;
        h.lower.emitProtocolReset(true);
        FuzzEnvironment::processEvents();

        for (const Request& request : h.requests) {
            const int calls = request.receiver->calls;
            if (!request.mustCallBack) {
                check(calls == 0, "a request that returned false was called back");
                continue;
            }
            check(calls > 0, "a request was never called back");
            check(calls == 1 || request.command == kPagedRead, "a request was called back twice");
        }
        check(FuzzEnvironment::failedCallbacks() == failedBefore, "a callback could not be made");
    }
    FuzzEnvironment::processEvents();
    return 0;
}

#include "fuzz_application.moc"
