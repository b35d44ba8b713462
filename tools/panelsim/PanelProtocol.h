#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

namespace kivo {
class PacketDevice;
class SilenceTimer;
}

namespace panelsim {

// The panel's application layer. A message is [command word][sequence byte
// when the sender awaits an answer][fields]; a keypad request may carry an
// access-code record in front (the word 0x0703, a byte count, the packed
// code). The panel answers the keypad's requests with Command Responses,
// Command Errors or reply messages, pushes its own commands, and sends a few
// requests of its own (Open Session, Request Access) that await the keypad's
// Command Response or Command Error, one at a time.
class PanelProtocol : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 CommandError = 0x0501;
    static constexpr quint16 CommandResponse = 0x0502;
    static constexpr quint16 CodeRecord = 0x0703;
    static constexpr quint16 CommandRequest = 0x0800;

    // One message from the keypad.
    struct Incoming
    {
        quint16 command = 0;
        bool hasSeq = false;
        quint8 seq = 0;
        QByteArray data;            // fields after the command word and the sequence byte
        bool hasCodeRecord = false;
        QByteArray codeRecord;      // the packed code of an access-code record in front
    };

    // Result of our own request: 0 or the Command Response code, 256 + the
    // Command Error code, -2 without an answer in time, -3 after a reset.
    using Completion = std::function<void(int result)>;

    explicit PanelProtocol(kivo::PacketDevice* lower, QObject* parent = nullptr);
    ~PanelProtocol() override;

    // Whether the keypad's message with this command carries a sequence byte
    // (everything except its Poll, buffer sizes, key press, update
    // authorisation and its own Command Response and Command Error).
    static bool carriesSequence(quint16 command);
    // Splits a keypad message; false when it is too short for its parts.
    static bool parse(const QByteArray& message, Incoming* incoming);

    // A message without a sequence byte (a push or a reply).
    void send(quint16 command, const QByteArray& data = QByteArray());
    // A request of ours; done is called once with its result.
    void request(quint16 command, const QByteArray& data, const Completion& done);
    void respond(quint8 seq, quint8 code);
    // The code of the last Command Response sent since clearLastResponse();
    // -1 for none.
    int lastResponse() const { return m_lastResponse; }
    void clearLastResponse() { m_lastResponse = -1; }
    void refuse(quint16 command, quint8 code);

    void setReplyTimeout(int ms);
    int replyTimeout() const;
    int pendingRequests() const { return m_pending.size(); }

signals:
    void received(const panelsim::PanelProtocol::Incoming& message);
    // One readable line per message in either direction; never an access code.
    void traffic(const QString& line);

private slots:
    void readPackets();
    void timeout();
    void flush();

private:
    struct Pending
    {
        quint16 command;
        quint8 seq;
        QByteArray data;
        Completion done;
    };

    void transmit(const Pending& request);
    void write(const QByteArray& message);
    void complete(int result);
    void handleProtocolResponse(const Incoming& message);

    kivo::PacketDevice* m_lower;
    QList<Pending> m_pending;
    quint8 m_nextSeq = 0;
    // Counts only while the simulator listens: a stall of its own (in a test,
    // the keypad's pages sharing its event loop) is not the keypad's silence.
    kivo::SilenceTimer* m_replyTimer;
    int m_lastResponse = -1;
};

} // namespace panelsim

Q_DECLARE_METATYPE(panelsim::PanelProtocol::Incoming)
