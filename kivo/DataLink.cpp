#include "kivo/DataLink.h"

#include "kivo/CountedWarning.h"
#include "kivo/FrameCodec.h"
#include "kivo/KivoLog.h"
#include "kivo/KivoTiming.h"
#include "kivo/UDPSocket.h"

namespace kivo {

DataLink::DataLink(UDPSocket* device, QObject* parent)
    : PacketQueueDevice(parent)
    , m_udpDevice(device)
{
    countBadFrames();
    connect(device, &QIODevice::readyRead, this, &DataLink::readUdpData);
}

DataLink::DataLink(QIODevice* device, QObject* parent)
    : PacketQueueDevice(parent)
    , m_serialDevice(device)
{
    countBadFrames();
    connect(device, &QIODevice::readyRead, this, &DataLink::doRead);
}

void DataLink::countBadFrames()
{
    // Junk on the line (or from the panel's own address, which no filter
    // keeps out) costs no formatting beyond one line a period.
    m_badFrames = new CountedWarning(&FrameDecoder::summarizeBadFrames, timing::BadFrameLogMs, this);
    m_decoder.setWarnings(m_badFrames);
}

void DataLink::setBadFrameLogInterval(int ms)
{
    m_badFrames->setInterval(ms);
}

void DataLink::initCrcTable()
{
    // Nothing to prepare: FrameCodec's tables are built at compile time.
}

quint16 DataLink::crc16(const QByteArray& data)
{
    return FrameCodec::crc16(data);
}

QByteArray DataLink::hexDump(const QByteArray& bytes)
{
    return FrameCodec::hexDump(bytes);
}

qint64 DataLink::writePacket(const char* data, qint64 size)
{
    if (size < 0 || size > FrameCodec::MaxPacketSize) {
        // The length field cannot describe it; the peer would drop the frame.
        qCWarning(lcKivo, "Kivo DataLink: packet of %lld bytes does not fit in a frame", size);
        return -1;
    }
    qCDebug(lcKivo, " << iMX [TX]: %s",
            FrameCodec::headerDump(QByteArray::fromRawData(data, static_cast<int>(size))).constData());

    if (m_udpDevice)
        return writeUdpData(FrameCodec::frameBody(QByteArray(data, static_cast<int>(size))), size);
    return writeSerial(FrameCodec::frame(data, static_cast<int>(size)), size);
}

qint64 DataLink::writeUdpData(QByteArray msg, qint64 ret)
{
    // One frame per datagram; what the socket makes of it is not looked at.
    m_udpDevice->sendDatagram(FrameCodec::escapeFrame(msg));
    return ret;
}

qint64 DataLink::writeSerial(const QByteArray& frame, qint64 size)
{
    bool refused = false;
    for (int i = 0; i < frame.size() - 1; ++i) {
        if (!m_serialDevice->putChar(frame.at(i))) {
            refused = true;
            break;
        }
    }
    // The end flag goes out even after a refusal so the peer drops the
    // partial frame instead of joining it to the next one.
    m_serialDevice->putChar(FrameCodec::EndFlag);
    if (refused) {
        qCWarning(lcKivo, "Kivo DataLink: Failed to write data to the stream: %s",
                  qPrintable(m_serialDevice->errorString()));
        return -1;
    }
    return size;
}

void DataLink::resetLink()
{
    m_decoder.clearBuffer();
}

void DataLink::parseFrames(QIODevice* source)
{
    while (source->bytesAvailable() > 0) {
        const QByteArray chunk = source->read(4096);
        if (chunk.isEmpty())
            return;
        decode(chunk);
    }
}

void DataLink::decode(const QByteArray& bytes)
{
    // Bytes wait in a member, not a local: a handler of a packet may wait in
    // a local event loop that reads the line on, and those later bytes must
    // be decoded after the ones that followed the packet here.
    m_undecoded.append(bytes);
    while (!m_undecoded.isEmpty()) {
        bool completed = false;
        const int used = m_decoder.push(m_undecoded.constData(), m_undecoded.size(), completed);
        m_undecoded.remove(0, used);
        if (completed) {
            m_received.append(m_decoder.takePacket());
            emit readyRead();
        }
    }
}

void DataLink::doRead()
{
    parseFrames(m_serialDevice);
}

void DataLink::readUdpData()
{
    QByteArray chunk;
    m_udpDevice->readChunk(chunk);
    decode(chunk);
}

} // namespace kivo
