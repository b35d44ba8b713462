#include "kivo/Application.h"
#include "kivo/DataLink.h"
#include "kivo/FrameCodec.h"
#include "kivo/FrameDecoder.h"
#include "kivo/Message.h"
#include "kivo/Transport.h"
#include "tests/support/FakeByteDevice.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <malloc.h>
#include <random>

using kivo::Application;

// The real keypad stack (data link, transport, application layer) against a
// scripted panel that runs a transport of its own, over a line that drops,
// duplicates, corrupts and reorders whole frames. Time is virtual: the
// stack's timers are set far beyond the length of the run and fired by the
// test, in the order in which they would expire, whenever nothing else is
// left to do.
//
// The transport tells a restart only by sequence number 0, so a packet with
// that number which arrives after later packets of its sender cannot be told
// from a new restart; and a sender's packets from before a reset, arriving
// after those it sent since, cannot be told from new ones. A serial line
// never does either; this line may reorder and duplicate everything else.
namespace {

constexpr quint8 SoakGroup = 0x0F;
constexpr quint16 PlainRequest = 0x0F10;   // answered by a Command Response
constexpr quint16 ReplyRequest = 0x0F11;   // answered by its reply command
constexpr quint16 ReplyCommand = 0x4F11;
constexpr quint16 Push = 0x0F20;           // panel push without an answer
constexpr quint16 ConfirmedPush = 0x0F21;  // panel push that expects a Command Response

constexpr int ResendMs = 1000 * 1000;
constexpr int ReplyMs = 25 * ResendMs;

constexpr int FaultPercent = 2;   // chance of each fault, per frame

#if defined(__SANITIZE_ADDRESS__)
// Every allocation is checked and traced there, and LeakSanitizer watches
// the heap itself: a fifth of the requests is enough.
constexpr int Requests = 20000;
#else
constexpr int Requests = 100000;
#endif
constexpr int WarmUp = Requests / 10;
constexpr int QueueDepth = 3;   // requests the keypad keeps waiting at once

QByteArray word(quint16 value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

QByteArray serialBytes(quint32 serial)
{
    return word(quint16(serial >> 16)) + word(quint16(serial & 0xFFFF));
}

quint32 serialAt(const QByteArray& data, int offset)
{
    quint32 serial = 0;
    for (int i = offset; i < offset + 4 && i < data.size(); ++i)
        serial = (serial << 8) | static_cast<quint8>(data.at(i));
    return serial;
}

// Faults found while the stack runs, reported by the test at the end.
struct Faults
{
    int count = 0;
    QStringList first;   // the first few, to read

    void add(const QString& text)
    {
        if (++count <= 10)
            first.append(text);
    }
};

// Command set of the soak group on the keypad: checks every completion and
// every push the application layer hands it.
class SoakSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    SoakSet(Application* app, Faults* faults)
        : m_app(app)
        , m_faults(faults)
    {
    }

    void handleCommand(quint16 command, const QByteArray& data) override
    {
        const bool confirmed = command == ConfirmedPush;
        if (command != Push && !confirmed) {
            m_faults->add(QString("unexpected command %1").arg(command, 4, 16));
            return;
        }
        const quint32 serial = serialAt(data, confirmed ? 1 : 0);
        if (serial <= lastPush)
            m_faults->add(QString("push %1 delivered after push %2").arg(serial).arg(lastPush));
        lastPush = serial;
        ++pushes;
        if (confirmed && !data.isEmpty())
            m_app->sendCommandResponse(static_cast<quint8>(data.at(0)), 0);
    }

    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override
    {
        const quint32 serial = serialAt(message.data, 0);
        // The queue is first in, first out: completions come in request order.
        if (serial != nextCompletion)
            m_faults->add(QString("request %1 completed, expected %2").arg(serial).arg(nextCompletion));
        nextCompletion = serial + 1;
        if (result != 0 && result != -2 && result != -3)
            m_faults->add(QString("request %1 completed with %2").arg(serial).arg(result));
        if (result == 0 && command == ReplyCommand && serialAt(data, 0) != serial)
            m_faults->add(QString("request %1 completed by the reply to %2").arg(serial).arg(serialAt(data, 0)));
        ++results[result];
        pendingCallbacks.push_back(result);
        message.invokeCallback(result);
        return 0;
    }

    quint32 lastPush = 0;
    int pushes = 0;
    quint32 nextCompletion = 1;
    QHash<int, int> results;
    std::deque<int> pendingCallbacks;   // results whose callback is still to come

private:
    Application* m_app;
    Faults* m_faults;
};

class SoakApplication : public Application
{
public:
    SoakApplication(QIODevice* line, Faults* faults)
        : Application(line, nullptr)
        , set(this, faults)
    {
        setCommandSet(SoakGroup, &set);
    }
    SoakSet set;
};

// Queues requests, one callback each; keeps QueueDepth of them waiting.
class Requester : public QObject
{
    Q_OBJECT

public:
    Requester(SoakApplication* app, Faults* faults)
        : m_app(app)
        , m_faults(faults)
    {
    }

    void topUp()
    {
        while (issued < Requests && issued - called < QueueDepth) {
            const quint32 serial = static_cast<quint32>(++issued);
            const bool withReply = serial % 3 == 0;
            Application::Message message(withReply ? ReplyRequest : PlainRequest, true,
                                         withReply ? ReplyCommand : 0);
            message.setCallback(this, SLOT(onResult(int)));
            message.data = serialBytes(serial);
            m_app->queueMessage(message);
        }
    }

    int issued = 0;
    int called = 0;

public slots:
    void onResult(int result)
    {
        ++called;
        std::deque<int>& pending = m_app->set.pendingCallbacks;
        if (pending.empty())
            m_faults->add(QString("callback %1 without a completion").arg(called));
        else if (pending.front() != result)
            m_faults->add(QString("callback %1 carries %2, completed with %3").arg(called).arg(result).arg(pending.front()));
        if (!pending.empty())
            pending.pop_front();
        topUp();
    }

private:
    SoakApplication* m_app;
    Faults* m_faults;
};

// The panel: a transport of its own and a script that answers requests
// (now and then not at all) and sends pushes of both kinds.
class ScriptedPanel : public QObject
{
    Q_OBJECT

public:
    ScriptedPanel(quint32 seed, Faults* faults)
        : link(&line, this)
        , transport(&link, this)
        , m_random(seed)
        , m_faults(faults)
    {
        transport.setResendInterval(ResendMs);
        connect(&transport, &kivo::PacketDevice::readyRead, this, &ScriptedPanel::read);
    }

    FakeByteDevice line;
    kivo::DataLink link;
    kivo::Transport transport;
    quint32 lastRequest = 0;
    int ignored = 0;

private:
    bool chance(int percent) { return int(m_random() % 100) < percent; }

    void push()
    {
        const bool confirmed = chance(50);
        QByteArray message = word(confirmed ? ConfirmedPush : Push);
        if (confirmed)
            message.append(char(m_pushSeq++));
        message.append(serialBytes(++m_pushSerial));
        transport.writePacket(message.constData(), message.size());
    }

    void answer(quint16 command, quint8 seq, quint32 serial)
    {
        QByteArray reply;
        if (command == PlainRequest) {
            reply = PanelMessage::commandResponse(seq, 0);
        } else {
            if (chance(50)) {   // an accepted request that then gets its reply
                const QByteArray accept = PanelMessage::commandResponse(seq, 0);
                transport.writePacket(accept.constData(), accept.size());
            }
            reply = word(ReplyCommand) + serialBytes(serial);
        }
        transport.writePacket(reply.constData(), reply.size());
    }

    void read()
    {
        while (transport.packetAvailable()) {
            QByteArray message(int(transport.nextPacketSize()), Qt::Uninitialized);
            transport.readPacket(message.data(), message.size());
            if (message.size() < 2)
                continue;   // a packet the transport gave up
            const quint16 command = static_cast<quint16>((quint8(message.at(0)) << 8) | quint8(message.at(1)));
            if (command != PlainRequest && command != ReplyRequest)
                continue;   // Command Responses to pushes, anything else
            const quint8 seq = static_cast<quint8>(message.at(2));
            const quint32 serial = serialAt(message, 3);
            if (serial <= lastRequest)
                m_faults->add(QString("panel got request %1 after %2").arg(serial).arg(lastRequest));
            lastRequest = serial;

            if (chance(20))
                push();
            if (chance(1)) {
                ++ignored;   // the keypad times out
                continue;
            }
            answer(command, seq, serial);
        }
    }

    std::mt19937 m_random;
    Faults* m_faults;
    quint8 m_pushSeq = 0;
    quint32 m_pushSerial = 0;
};

// The line between the two: whole frames, each of which may be dropped,
// duplicated (the copy arrives later), corrupted or overtaken.
class LossyLine
{
public:
    LossyLine(FakeByteDevice* keypad, FakeByteDevice* panel, quint32 seed)
        : m_directions{{keypad, panel, {}, {}, 0}, {panel, keypad, {}, {}, 0}}
        , m_random(seed)
    {
    }

    // Moves the frames written since the last call onto the line.
    void collect()
    {
        for (Direction& d : m_directions) {
            d.partial.append(d.from->takeWritten());
            int end;
            while ((end = d.partial.indexOf(kivo::FrameCodec::EndFlag)) >= 0) {
                d.frames.push_back({d.partial.left(end + 1), d.epoch});
                d.partial.remove(0, end + 1);
            }
        }
    }

    // The sending side of direction (0 keypad, 1 panel) reset: frames it sent
    // before stay before those it sends from now on.
    void senderReset(int direction)
    {
        collect();
        ++m_directions[direction].epoch;
    }

    bool idle() const { return m_directions[0].frames.empty() && m_directions[1].frames.empty(); }

    // Delivers or loses one frame; false when none is on the line.
    bool step()
    {
        if (idle())
            return false;
        Direction& d = m_directions[m_directions[0].frames.empty() ? 1
                                    : m_directions[1].frames.empty() ? 0
                                    : int(m_random() % 2)];
        // Frames of one sender epoch may overtake one another, but none
        // overtakes a packet that announces a restart.
        const size_t mayMove = movablePrefix(d);
        size_t index = 0;
        if (mayMove > 1 && chance(FaultPercent)) {
            index = 1 + m_random() % (mayMove - 1);
            ++reordered;
        }
        QByteArray frame = d.frames[index].bytes;
        const int epoch = d.frames[index].epoch;
        d.frames.erase(d.frames.begin() + long(index));

        if (chance(FaultPercent)) {
            ++dropped;
            return true;
        }
        if (chance(FaultPercent)) {
            // The copy of a restart packet follows it at once.
            const size_t within = announcesRestart(frame) ? 0 : movablePrefix(d, epoch);
            d.frames.insert(d.frames.begin() + long(m_random() % (within + 1)), {frame, epoch});
            ++duplicated;
        }
        if (chance(FaultPercent)) {
            corrupt(frame);
            ++corrupted;
        }
        ++delivered;
        d.to->feed(frame);
        return true;
    }

    int delivered = 0;
    int dropped = 0;
    int duplicated = 0;
    int corrupted = 0;
    int reordered = 0;

private:
    struct Frame
    {
        QByteArray bytes;
        int epoch;
    };
    struct Direction
    {
        FakeByteDevice* from;
        FakeByteDevice* to;
        QByteArray partial;
        std::deque<Frame> frames;
        int epoch = 0;
    };

    // A data packet with sequence number 0.
    static bool announcesRestart(const QByteArray& frame)
    {
        kivo::FrameDecoder decoder;
        for (const char byte : frame) {
            if (decoder.push(byte)) {
                const QByteArray packet = decoder.takePacket();
                return packet.size() > 2 && packet.at(0) == 0;
            }
        }
        return false;
    }

    // How many frames at the front may change places: those of the epoch
    // (by default the front frame's), up to and including the first restart
    // packet among them.
    static size_t movablePrefix(const Direction& d, int epoch = -1)
    {
        if (epoch < 0 && !d.frames.empty())
            epoch = d.frames.front().epoch;
        size_t n = 0;
        while (n < d.frames.size() && d.frames[n].epoch == epoch) {
            if (announcesRestart(d.frames[n++].bytes))
                break;
        }
        return n;
    }

    bool chance(int percent) { return int(m_random() % 100) < percent; }

    void corrupt(QByteArray& frame)
    {
        const int at = int(m_random() % quint32(frame.size()));
        switch (m_random() % 4) {
        case 0:
        case 1:
            frame[at] = char(frame.at(at) ^ (1 << (m_random() % 8)));
            break;
        case 2:
            frame.truncate(at);
            break;
        default:
            frame.insert(at, char(m_random()));
            break;
        }
    }

    Direction m_directions[2];
    std::mt19937 m_random;
};

struct Footprint
{
    size_t heapBytes = 0;
    long rssPages = 0;
    int appChildren = 0;
    int transportChildren = 0;
    int linkChildren = 0;
    int panelChildren = 0;

    static long residentPages()
    {
        QFile statm("/proc/self/statm");
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields.at(1).toLong() : 0;
    }
};

// Warnings of the stack are counted by their text (digits left out) and
// dropped, so the run neither floods the log nor slows down.
QHash<QString, int>* g_warnings = nullptr;

void countMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || !g_warnings)
        return;
    QString key = message;
    key.remove(QRegularExpression("\\b[0-9A-F]{4}\\b|[0-9]+"));
    ++(*g_warnings)[key];
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void everyRequestCompletesOnceOverFaultyLine();
};

void TestSoak::everyRequestCompletesOnceOverFaultyLine()
{
    Faults faults;
    FakeByteDevice keypadLine;
    SoakApplication app(&keypadLine, &faults);
    auto* transport = qobject_cast<kivo::Transport*>(app.lowerDevice());
    QVERIFY(transport);
    auto* link = app.findChild<kivo::DataLink*>();
    QVERIFY(link);
    transport->setResendInterval(ResendMs);
    app.setReplyTimeout(ReplyMs);
    ScriptedPanel panel(20240315, &faults);
    LossyLine line(&keypadLine, &panel.line, 1337);
    Requester requester(&app, &faults);
    QObject::connect(transport, &kivo::Transport::protocolReset, [&] { line.senderReset(0); });
    QObject::connect(&panel.transport, &kivo::Transport::protocolReset, [&] { line.senderReset(1); });

    QTimer* keypadResend = transport->findChild<QTimer*>();
    QTimer* panelResend = panel.transport.findChild<QTimer*>();
    QTimer* replyTimer = app.findChild<QTimer*>(QStringLiteral("replyTimer"));
    QVERIFY(keypadResend && panelResend && replyTimer);
    const QList<QPair<QTimer*, QPair<QObject*, const char*>>> timers{
        {keypadResend, {transport, "sendMessage"}},
        {panelResend, {&panel.transport, "sendMessage"}},
        {replyTimer, {&app, "timeout"}},
    };

    Footprint warm;
    auto footprint = [&] {
        Footprint f;
        f.heapBytes = mallinfo2().uordblks;
        f.rssPages = Footprint::residentPages();
        f.appChildren = app.children().size();
        f.transportChildren = transport->children().size();
        f.linkChildren = link->children().size();
        f.panelChildren = panel.children().size();
        return f;
    };

    QLoggingCategory::setFilterRules("kivo.debug=false");
    QHash<QString, int> warnings;
    g_warnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(countMessage);

    int timerExpiries = 0;
    bool stuck = false;
    requester.topUp();
    while (requester.called < Requests) {
        if (requester.called >= WarmUp && warm.heapBytes == 0)
            warm = footprint();
        line.collect();
        if (line.step()) {
            QCoreApplication::sendPostedEvents();   // queued callbacks
            continue;
        }
        QCoreApplication::sendPostedEvents();
        line.collect();
        if (!line.idle())
            continue;
        if (requester.called >= Requests)
            break;

        // Nothing on the line: the next timer to expire fires.
        QTimer* next = nullptr;
        QPair<QObject*, const char*> slot;
        for (const auto& entry : timers) {
            if (entry.first->isActive() && (!next || entry.first->remainingTime() < next->remainingTime())) {
                next = entry.first;
                slot = entry.second;
            }
        }
        if (!next) {
            stuck = true;   // requests wait, but nothing will ever happen
            break;
        }
        next->stop();
        QMetaObject::invokeMethod(slot.first, slot.second);
        ++timerExpiries;
    }
    const Footprint end = footprint();

    qInstallMessageHandler(previous);
    g_warnings = nullptr;
    QLoggingCategory::setFilterRules(QString());

    qInfo("%d requests: %d ok, %d timed out, %d reset; %d left unanswered by the panel; "
          "%d pushes delivered; %d timer expiries",
          requester.called, app.set.results.value(0), app.set.results.value(-2),
          app.set.results.value(-3), panel.ignored, app.set.pushes, timerExpiries);
    qInfo("line: %d frames delivered, %d dropped, %d duplicated, %d corrupted, %d reordered",
          line.delivered, line.dropped, line.duplicated, line.corrupted, line.reordered);
    for (auto it = warnings.cbegin(); it != warnings.cend(); ++it)
        qInfo("%6d x %s", it.value(), qPrintable(it.key()));
    qInfo("heap after warm-up %zu, at the end %zu; resident pages %ld, %ld",
          warm.heapBytes, end.heapBytes, warm.rssPages, end.rssPages);

    QVERIFY2(!stuck, "requests were left waiting with no timer running");
    QVERIFY2(faults.count == 0, qPrintable(QString::number(faults.count) + " faults, first: "
                                           + faults.first.join("; ")));
    QCOMPARE(requester.issued, Requests);
    QCOMPARE(int(app.set.nextCompletion), Requests + 1);
    QVERIFY(app.set.pendingCallbacks.empty());
    QVERIFY(!transport->packetAvailable() && !link->packetAvailable());
    QVERIFY(!panel.transport.packetAvailable() && !panel.link.packetAvailable());
    QVERIFY(app.set.results.value(0) > Requests / 2);   // the line works most of the time
    QVERIFY(app.set.pushes > 0);
    for (auto it = warnings.cbegin(); it != warnings.cend(); ++it)
        QVERIFY2(!it.key().startsWith("Kivo Application: could not call back"), qPrintable(it.key()));

    // Nothing grows once the stack is warm.
    QCOMPARE(end.appChildren, warm.appChildren);
    QCOMPARE(end.transportChildren, warm.transportChildren);
    QCOMPARE(end.linkChildren, warm.linkChildren);
    QCOMPARE(end.panelChildren, warm.panelChildren);
    QVERIFY2(end.heapBytes < warm.heapBytes + 64 * 1024,
             qPrintable(QString("heap grew by %1 bytes").arg(qint64(end.heapBytes) - qint64(warm.heapBytes))));
    // Under user-mode emulation the resident set is the emulator's, whose
    // cache of translated code keeps growing: only the heap tells there.
    if (qEnvironmentVariableIsSet("KESTREL_UNDER_EMULATION"))
        return;
    QVERIFY2(end.rssPages < warm.rssPages + 256,
             qPrintable(QString("resident set grew by %1 pages").arg(end.rssPages - warm.rssPages)));
}

KEYPAD_TEST_GUILESS_MAIN(TestSoak)
#include "tst_Soak.moc"
