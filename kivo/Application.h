#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>

class QIODevice;
class QTimer;

namespace kivo {

class PacketDevice;
class SilenceTimer;
class UDPSocket;
class ConnectionSet;
class LoggingSet;
class NotificationSet;
class ModuleStatusSet;
class ModuleControlSet;
class ConfigurationSet;
class VirtualKeypadSet;
class AccessLevelSet;
class FirmwareUpdate;

// Application layer of the panel protocol and root of the protocol stack.
//
// A message is [prefix][command word][sequence byte if a reply is awaited]
// [fields]. Requests that await a reply wait in a queue of which only the
// head is on the wire; the head completes with a Command Response (its code),
// a Command Error naming its command (256 + code), its awaited reply command
// (0), the reply time-out (-2) or a transport reset (-3). The result reaches
// the requester as a queued call of the slot it named. Commands that the
// panel starts go to the command set of their group (high byte without the
// reply bit 0x4000).
//
// One result rule holds for every request of the command sets and of the
// panel model built on them (every operation that takes a receiver and a
// slot, or answers through a one-shot signal):
// - it returns false and never calls back: refused for its arguments, or its
//   message could not be written (a write the transport refuses resets it,
//   and the request is withdrawn, not completed); or
// - it returns true and calls back exactly once, always later from the event
//   loop: the panel's result, -2 (no reply in time) or -3 (protocol reset).
// The one exception is the event buffer's paged read, which calls back once
// per page; its last page or a failure ends it.
class Application : public QObject
{
    Q_OBJECT

public:
    class Message;          // kivo/Message.h
    class KivoDataStream;   // kivo/KivoDataStream.h
    class ICommandSet;

    // Result of a request: 0, 1-255 (Command Response code), 256 + n
    // (Command Error n), -2 (no reply in time), -3 (protocol reset).
    using CommandResponse = int;
    // The results the keypad acts on by name; 1-16 mean what each command
    // says.
    enum Result : CommandResponse {
        ResultOk = 0,
        ResultInvalidCode = 17,
        ResultCodeRequired = 18,
        ResultBusy = 19,
        ResultInvalidPartition = 20,
        ResultInvalidMode = 21,
        ResultNotAvailable = 23,
        ResultInternalError = 24,
        ResultPanelTimeout = 25,
        ResultTagOrCodeRequired = 30,
        ResultTagRequired = 31,
        ResultPanelNotResponsive = 256 + 4,
        ResultLockedOut = 256 + 9,
        ResultFailed = -1,       // a reply that could not be read
        ResultTimedOut = -2,     // no reply in time
        ResultReset = -3,        // the protocol was reset
    };

    // Error codes of the Command Errors the keypad sends: a panel message
    // whose layout does not add up, a command no set knows.
    static constexpr quint8 ErrorMalformed = 1;
    static constexpr quint8 ErrorUnknownCommand = 2;

    static constexpr quint16 CommandError = 0x0501;
    static constexpr quint16 CommandResponseCommand = 0x0502;
    static constexpr quint16 ReplyBit = 0x4000;

    // Build a data link of the matching kind on the device and a transport
    // on it; the device is not owned.
    Application(UDPSocket* device, QObject* parent);
    Application(QIODevice* device, QObject* parent);
    // Uses lower as the packet service (normally a transport). A lower device
    // with a protocolReset(bool) signal has it connected to the flush.
    Application(PacketDevice* lower, QObject* parent);
    ~Application() override;

    // Whether a result came from the panel: not a request that timed out,
    // was reset with the protocol or never went for want of a session.
    static bool answered(CommandResponse result)
    {
        return result != ResultTimedOut && result != ResultReset && result != ResultPanelNotResponsive;
    }
    // Whether the panel answered with a Command Response refusing the
    // request (1-255); from 256 on a Command Error says it could not take
    // the message at all.
    static bool refused(CommandResponse result) { return result > 0 && result < 256; }

    static quint8 groupOf(quint16 command) { return static_cast<quint8>((command >> 8) & 0xBF); }

    // Sends a message that awaits no reply at once; queues one that does
    // (giving it the next sequence byte) and sends it when it is the head.
    // False when the message could not be written: a queued one is then
    // withdrawn and never completes (the result rule above).
    bool queueMessage(Message& message);
    bool sendCommandError(quint16 command, quint8 code);
    bool sendCommandResponse(quint8 sequence, quint8 code);
    // Hands a reply to the set of the group of command; true when the set
    // returned non-zero.
    bool dispatchResponse(const Message& message, CommandResponse result, quint16 command,
                          const QByteArray& data);
    // (Re)creates the nine command sets, in the registration order.
    void registerCommandSets();
    // The set registered under group, or null.
    ICommandSet* commandSet(quint8 group) const { return m_sets.value(group); }

    // Messages waiting for a reply, the head first.
    int queueSize() const { return m_queue.size(); }
    // How many messages awaiting a reply were queued so far: a change says
    // a request went out since it was last read.
    quint64 requestsQueued() const { return m_requestsQueued; }

    // With a session required, a message that is not the session's own
    // (Open, Close and Poll, Request Access, the buffer sizes, Command
    // Responses and Errors) goes out only while the session stands: else one
    // that awaits a reply completes with ResultPanelNotResponsive without
    // reaching the link, and one that awaits none is refused (false). So
    // nothing asked while no session stands goes out in a later one. Off by
    // default (the command sets' own tests run without a session).
    void setSessionRequired(bool required) { m_sessionRequired = required; }
    bool sessionRequired() const { return m_sessionRequired; }

    void setReplyTimeout(int ms);
    int replyTimeout() const;
    void setResetTimeout(int ms);
    int resetTimeout() const;
    // The reset timer guards the lumen poll only.
    void startResetTimer();
    void stopResetTimer();
    // Whether the timers run: a request awaits its completion on the wire,
    // or the lumen poll is guarded.
    bool replyTimerActive() const;
    bool resetTimerActive() const;

    PacketDevice* lowerDevice() const { return m_lower; }

    // The command sets, read by the panel model.
    ConnectionSet* connectionSet = nullptr;
    LoggingSet* loggingSet = nullptr;
    NotificationSet* notificationSet = nullptr;
    ModuleStatusSet* moduleStatusSet = nullptr;
    ModuleControlSet* moduleControlSet = nullptr;
    ConfigurationSet* configurationSet = nullptr;
    VirtualKeypadSet* virtualKeypadSet = nullptr;
    AccessLevelSet* accessLevelSet = nullptr;
    FirmwareUpdate* firmwareUpdate = nullptr;

signals:
    void resp_error(int code);

protected:
    // Enters set under group in place of the registered one (the set
    // pointers above stay); for subclasses that replace a command set.
    void setCommandSet(quint8 group, ICommandSet* set) { m_sets.insert(group, set); }

public slots:
    // Resets the transport locally; its protocolReset flushes the queue.
    void resetProtocol();

private slots:
    void readMessage();
    void timeout();
    void protocolReset(bool local);

private:
    void setup(PacketDevice* lower);
    template <typename Set> void registerSet(Set*& pointer, quint8 group);
    bool transmit(const Message& message);
    // Takes a queued message out without completing it.
    void withdraw(Message* record);
    void handleMessage(const QByteArray& packet);
    void handleProtocolResponse(quint16 command, const QByteArray& data);
    // Takes the head off the queue.
    Message takeHead();
    void completeMessage(CommandResponse result, quint16 command, const QByteArray& data,
                         bool sendNext = true);
    bool carriesCode(quint16 command) const;
    // A message that must not go out now: a session is required, none
    // stands, and the message is not the session's own.
    bool heldBack(const Message& message) const;
    // Completes a request held back, without writing it.
    void failHeldBack(const Message& message);

    PacketDevice* m_lower = nullptr;
    QList<Message*> m_queue;
    QMap<quint8, ICommandSet*> m_sets;
    quint8 m_nextSeq = 0;
    quint64 m_requestsQueued = 0;
    bool m_completing = false;   // inside a set's handleResponse
    bool m_sessionRequired = false;
    Message* m_firstWrite = nullptr;   // a new head being written by queueMessage
    // Heard or not heard only while the program listens: a stall of the
    // program's own is not the panel's silence.
    SilenceTimer* m_replyTimer = nullptr;
    QTimer* m_resetTimer = nullptr;
};

// The interface every command set implements. A set derives publicly from
// QObject and, as a public virtual base, from this interface.
class Application::ICommandSet
{
public:
    virtual ~ICommandSet() = default;
    // A command the panel started; data is everything after the command word
    // (a command that expects a Command Response starts with its sequence).
    virtual void handleCommand(quint16 command, const QByteArray& data) = 0;
    // Completion of a queued message of the set's group. command is the
    // arriving reply command (data its bytes after the command word) or 0.
    // Returns 0 when done (after calling back), or a reply command to keep
    // the message waiting at the head for it. Must return 0 for -2 and -3.
    virtual quint16 handleResponse(const Message& message, CommandResponse result, quint16 command,
                                   const QByteArray& data) = 0;
    // Whether a received command carries an access code; traces then show
    // only its command word and size.
    virtual bool carriesCode(quint16 command) const
    {
        Q_UNUSED(command);
        return false;
    }
};

} // namespace kivo

Q_DECLARE_INTERFACE(kivo::Application::ICommandSet, "kivo.Application.ICommandSet")
