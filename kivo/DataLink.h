#pragma once

#include "kivo/FrameDecoder.h"
#include "kivo/PacketQueueDevice.h"

#include <QByteArray>

class QIODevice;

namespace kivo {

class CountedWarning;
class UDPSocket;

// Lowest packet layer: one frame per packet on the serial line or the UDP
// device (one frame per datagram), and good packets from the incoming bytes.
// The frame format itself lives in FrameCodec and FrameDecoder.
class DataLink : public PacketQueueDevice
{
    Q_OBJECT

public:
    DataLink(UDPSocket* device, QObject* parent);
    DataLink(QIODevice* device, QObject* parent);

    qint64 writePacket(const char* data, qint64 size) override;
    // Clears the partial frame only.
    void resetLink() override;

    static void initCrcTable();
    static quint16 crc16(const QByteArray& data);
    static QByteArray hexDump(const QByteArray& bytes);

    // The period of the line that counts bad frames: the first of a period
    // is logged in full, the rest counted.
    void setBadFrameLogInterval(int ms);

    // Feeds every byte the source has to the frame decoder; emits readyRead()
    // for each good packet.
    void parseFrames(QIODevice* source);

private slots:
    void doRead();
    void readUdpData();
    qint64 writeUdpData(QByteArray msg, qint64 ret);

private:
    void countBadFrames();
    qint64 writeSerial(const QByteArray& frame, qint64 size);
    // Feeds bytes to the frame decoder; emits readyRead() for each good
    // packet.
    void decode(const QByteArray& bytes);

    // Set in UDP mode; the serial device otherwise.
    UDPSocket* m_udpDevice = nullptr;
    QIODevice* m_serialDevice = nullptr;
    FrameDecoder m_decoder;
    CountedWarning* m_badFrames = nullptr;
    // Read from the line, not yet through the decoder.
    QByteArray m_undecoded;
};

} // namespace kivo
