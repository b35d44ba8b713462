#include "kivo/FrameDecoder.h"

#include "kivo/FrameCodec.h"
#include "kivo/KivoLog.h"

namespace kivo {

bool FrameDecoder::push(char byte)
{
    if (m_escapePending) {
        // The escaped byte is data even when it is a flag value.
        m_escapePending = false;
        if (static_cast<quint8>(byte) > 0x02)
            qCWarning(lcKivo, "Kivo DataLink: invalid character following KIVO_NON_FRAME");
        else if (m_inFrame)
            append(static_cast<char>(byte + FrameCodec::Escape));
        return false;
    }

    switch (byte) {
    case FrameCodec::StartFlag:
        if (m_inFrame)
            qCWarning(lcKivo, "Kivo DataLink: previous message not complete when starting next message");
        m_inFrame = true;
        m_buffer.clear();
        return false;
    case FrameCodec::EndFlag:
        if (!m_inFrame)
            return false;
        m_inFrame = false;
        return endFrame();
    case FrameCodec::Escape:
        m_escapePending = true;
        return false;
    default:
        if (m_inFrame)
            append(byte);
        return false;
    }
}

QByteArray FrameDecoder::takePacket()
{
    QByteArray packet;
    packet.swap(m_packet);
    return packet;
}

void FrameDecoder::append(char byte)
{
    if (m_buffer.size() >= MaxBufferSize) {
        // No length field can describe this frame: drop it and wait for the
        // next start flag instead of growing without bound.
        qCWarning(lcKivo, "Kivo DataLink: frame longer than %d bytes dropped", MaxBufferSize);
        m_inFrame = false;
        m_buffer.clear();
        return;
    }
    m_buffer.append(byte);
}

bool FrameDecoder::endFrame()
{
    const QByteArray frame = m_buffer;
    m_buffer.clear();
    const int e = frame.size();
    const bool longField = e > 0 && (static_cast<quint8>(frame.at(0)) & 0x80);
    const int fieldSize = longField ? 2 : 1;
    qCDebug(lcKivo, " >> iMX [RX]: %s",
            FrameCodec::headerDump(frame.mid(fieldSize, qMax(0, e - fieldSize - 2))).constData());

    if (e <= 2) {
        qCWarning(lcKivo, "Kivo DataLink: message size %d is too short", e);
        return false;
    }

    const quint8 b0 = static_cast<quint8>(frame.at(0));
    const quint8 b1 = static_cast<quint8>(frame.at(1));
    const unsigned field = longField ? (((b0 & 0x7Fu) << 8) | b1) : b0;
    const unsigned measured = static_cast<unsigned>(e - fieldSize);
    const quint16 received = static_cast<quint16>((static_cast<quint8>(frame.at(e - 2)) << 8)
                                                  | static_cast<quint8>(frame.at(e - 1)));
    const quint16 computed = FrameCodec::crc16(frame.constData(), e - 2);

    if (computed != received) {
        qCWarning(lcKivo, "Kivo DataLink: calculated CRC %04X does not match expected CRC %04X",
                  computed, received);
        return false;
    }
    if (field != measured || measured < 2) {
        qCWarning(lcKivo, "Kivo DataLink: message length %u does not match expected length %u",
                  measured, field);
        return false;
    }
    m_packet = frame.mid(fieldSize, static_cast<int>(measured) - 2);
    return true;
}

} // namespace kivo
