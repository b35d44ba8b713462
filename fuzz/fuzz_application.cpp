// The application layer with every registered command set, fed arbitrary
// panel messages: answers to outstanding requests and pushes alike. The
// input first queues a few requests, one per command group chosen, then is
// a list of operations (panel messages, answers aimed at the head, time-outs,
// transport resets and give-ups, refused writes, more requests). At the end
// a transport reset flushes the queue, and every request must have been
// called back exactly once.

#include "fuzz/FuzzEnvironment.h"
#include "kivo/Application.h"
#include "kivo/Message.h"
#include "kivo/PacketQueueDevice.h"

#include <QList>
#include <QTimer>

#include <cstring>
#include <memory>
#include <vector>

using FuzzEnvironment::check;
using kivo::Application;

namespace {

// The transport below the application layer: a refused write resets it, and
// the reset flushes the application queue, as the real transport does.
class LowerDevice : public kivo::PacketQueueDevice
{
    Q_OBJECT

public:
    void inject(const QByteArray& packet)
    {
        m_received.append(packet);
        emit readyRead();
    }
    void emitProtocolReset(bool local) { emit protocolReset(local); }

    qint64 writePacket(const char*, qint64 size) override
    {
        if (refuseWrites) {
            emit protocolReset(true);
            return -1;
        }
        return size;
    }
    void resetLink() override { emit protocolReset(true); }

    bool refuseWrites = false;

signals:
    void protocolReset(bool local);

private:
};

// The requester of one request; counts its callbacks.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void onResult(int) { ++calls; }
};

const quint8 kGroups[] = {0x01, 0x02, 0x03, 0x04, 0x06, 0x07, 0x08, 0x09, 0x0F};
// Groups with requests that await an answer (the firmware-update set sends
// none, and its response handler calls nobody back).
// The event buffer's paged read (logging group).
constexpr quint16 kPagedRead = 0x0101;

const quint8 kRequestGroups[] = {0x01, 0x02, 0x04, 0x06, 0x07, 0x08, 0x09, 0x0F};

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
    std::unique_ptr<Receiver> receiver;
};

class Harness
{
public:
    Harness()
        : app(&lower, nullptr)
    {
        app.setReplyTimeout(1 << 30);   // only the harness fires it
        for (QTimer* timer : app.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (timer->interval() == (1 << 30))
                replyTimer = timer;
        }
        check(replyTimer, "no reply timer");
    }

    // A request of the group the first byte names, as a set's request
    // function builds it: command of that group, a callback, and the awaited
    // reply command (none, the reply of its own command, or any of the group).
    void queueRequest(FuzzEnvironment::Input& in)
    {
        const quint8 group = pick(kRequestGroups, in.byte());
        const quint16 command = static_cast<quint16>((group << 8) | in.byte());
        const quint8 replyChoice = in.byte();
        quint16 replyCommand = 0;
        if (replyChoice % 3 == 1)
            replyCommand = command | Application::ReplyBit;
        else if (replyChoice % 3 == 2)
            replyCommand = static_cast<quint16>((group << 8) | Application::ReplyBit | (replyChoice >> 2));

        Request request{command, replyCommand, nextSeq++, std::make_unique<Receiver>()};
        Application::Message message(command, true, replyCommand);
        message.setCallback(request.receiver.get(), SLOT(onResult(int)));
        requests.push_back(std::move(request));
        app.queueMessage(message);
    }

    // The request of ours at the head of the queue, as far as can be told.
    const Request* head() const
    {
        const int waiting = app.queueSize();
        if (waiting == 0 || waiting > static_cast<int>(requests.size()))
            return nullptr;
        return &requests[requests.size() - static_cast<size_t>(waiting)];
    }

    void inject(const QByteArray& message) { lower.inject(message); }

    LowerDevice lower;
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
    OpCount
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnvironment::init();
    return 0;
}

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
                h.inject(word(Application::CommandResponseCommand) + char(seq) + char(in.byte()));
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
                h.inject(word(Application::CommandError) + word(head ? head->command : 0) + char(in.byte()));
                break;
            }
            case ReplyTimeout:
                if (h.replyTimer->isActive()) {
                    h.replyTimer->stop();
                    QMetaObject::invokeMethod(&h.app, "timeout");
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
            }
        }

        // A transport reset fails everything still waiting.
        h.lower.refuseWrites = false;
        h.lower.emitProtocolReset(true);
        FuzzEnvironment::processEvents();

        // A paged event-buffer read reports once per page; every other
        // request exactly once.
        int answered = 0;
        for (const Request& request : h.requests) {
            const bool paged = request.command == kPagedRead;
            check(paged || request.receiver->calls <= 1, "a request was called back twice");
            if (request.receiver->calls > 0)
                ++answered;
        }
        const int failed = FuzzEnvironment::failedCallbacks() - failedBefore;
        check(answered + failed >= static_cast<int>(h.requests.size()), "a request was never called back");
    }
    FuzzEnvironment::processEvents();
    return 0;
}

#include "fuzz_application.moc"
