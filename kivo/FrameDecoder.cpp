/*
 * Rebuilds packets from line bytes: push() copies runs of plain bytes straight into the buffer,
 * pushOne() handles flags, escapes and growth, and endFrame() checks the unescaped bytes between
 * the flags. Buffer and states persist between calls, and each good frame replaces m_packet, so
 * its packet must be taken before the next good frame arrives.
 */
#include "kivo/FrameDecoder.h"

#include "kivo/CountedWarning.h"
#include "kivo/FrameCodec.h"
#include "kivo/KivoLog.h"

#include <cstring>

namespace kivo {

bool FrameDecoder::pushOne(char byte)
{
    if (m_escapePending) {
        // The escaped byte is data even when it is a flag value.
        m_escapePending = false;
        // Only 7D 00, 7D 01 and 7D 02 are valid, giving 7D, 7E and 7F; any other byte after an
        // escape, a flag included, is dropped without starting or ending a frame.
        if (static_cast<quint8>(byte) > 0x02) {
            if (logInFull())
                qCWarning(lcKivo, "Kivo DataLink: invalid character following KIVO_NON_FRAME");
        } else if (m_inFrame) {
            append(static_cast<char>(byte + FrameCodec::Escape));
        }
        return false;
    }

    switch (byte) {
    case FrameCodec::StartFlag:
        if (m_inFrame && logInFull())
            qCWarning(lcKivo, "Kivo DataLink: previous message not complete when starting next message");
        // A start flag inside a frame discards the partial frame.
        m_inFrame = true;
        m_size = 0;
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

int FrameDecoder::push(const char* data, int size, bool& completed)
{
    completed = false;
    int i = 0;
    while (i < size) {
        if (m_inFrame && !m_escapePending) {
            // A run of plain data bytes goes into the buffer in one copy, as
            // far as there is room; growing and the size limit are left to
            // the single push of the next byte.
            const int n = qMin(FrameCodec::plainRun(data + i, size - i), m_capacity - m_size);
            // n is 0 when the buffer is full or the next byte needs pushOne(); e.g. with capacity
            // 256, size 250 and 20 plain bytes, 6 are copied and the seventh goes through
            // pushOne(), which grows the buffer.
            if (n > 0) {
                std::memcpy(m_data + m_size, data + i, static_cast<size_t>(n));
                m_size += n;
                i += n;
                if (i == size)
                    break;
            }
        }
        if (pushOne(data[i++])) {
            // Stopping right after a good frame lets the caller take its packet before later bytes
            // can complete another one.
            completed = true;
            break;
        }
    }
    return i;
}

bool FrameDecoder::logInFull()
{
    // Without a CountedWarning every bad-frame line is logged.
    return !m_warnings || m_warnings->logInFull();
}

void FrameDecoder::summarizeBadFrames(int count, int periodMs)
{
    qCWarning(lcKivo, "Kivo DataLink: %d more bad frames dropped in %d ms", count, periodMs);
}

QByteArray FrameDecoder::takePacket()
{
    QByteArray packet;
    // Swapping leaves m_packet empty, so a second call without a new frame returns an empty array.
    packet.swap(m_packet);
    return packet;
}

void FrameDecoder::append(char byte)
{
    // Reaching the cap also leaves the frame, so later data bytes are ignored until the next start
    // flag.
    if (m_size >= MaxBufferSize) {
        // No length field can describe this frame: drop it and wait for the
        // next start flag instead of growing without bound.
        if (logInFull())
            qCWarning(lcKivo, "Kivo DataLink: frame longer than %d bytes dropped", MaxBufferSize);
        m_inFrame = false;
        m_size = 0;
        return;
    }
    if (m_size == m_capacity) {
        // Capacity goes 0, 256, 512 and so on, stopping at MaxBufferSize; m_data is refreshed
        // because resize() may move the storage.
        m_capacity = qMin(MaxBufferSize, qMax(256, 2 * m_capacity));
        m_buffer.resize(m_capacity);
        m_data = m_buffer.data();
    }
    m_data[m_size++] = byte;
}

bool FrameDecoder::endFrame()
{
    const char* frame = m_data;
    const int e = m_size;
    // The size is reset before any check so the next frame starts empty whatever the outcome;
    // frame still points at the bytes.
    m_size = 0;
    const bool longField = e > 0 && (static_cast<quint8>(frame[0]) & 0x80);
    const int fieldSize = longField ? 2 : 1;
    if (lcKivo().isDebugEnabled()) {
        const QByteArray packet = e > fieldSize + 2 ? QByteArray(frame + fieldSize, e - fieldSize - 2) : QByteArray();
        qCDebug(lcKivo, " >> iMX [RX]: %s", FrameCodec::headerDump(packet).constData());
    }

    if (e <= 2) {
        if (logInFull())
            qCWarning(lcKivo, "Kivo DataLink: message size %d is too short", e);
        return false;
    }

    const quint8 b0 = static_cast<quint8>(frame[0]);
    const quint8 b1 = static_cast<quint8>(frame[1]);
    const unsigned field = longField ? (((b0 & 0x7Fu) << 8) | b1) : b0;
    // measured counts packet and CRC; e.g. a 5-byte packet has field 07 and e = 1 + 5 + 2 = 8, so
    // measured is 7 and matches.
    const unsigned measured = static_cast<unsigned>(e - fieldSize);
    const quint16 received = static_cast<quint16>((static_cast<quint8>(frame[e - 2]) << 8)
                                                  | static_cast<quint8>(frame[e - 1]));
    const quint16 computed = FrameCodec::crc16(frame, e - 2);

    if (computed != received) {
        if (logInFull())
            qCWarning(lcKivo, "Kivo DataLink: calculated CRC %04X does not match expected CRC %04X",
                      computed, received);
        return false;
    }
    // A two-byte field in a 3-byte frame gives measured 1, leaving no whole CRC after the field;
    // this test rejects it.
    if (field != measured || measured < 2) {
        if (logInFull())
            qCWarning(lcKivo, "Kivo DataLink: message length %u does not match expected length %u",
                      measured, field);
        return false;
    }
    m_packet = QByteArray(frame + fieldSize, static_cast<int>(measured) - 2);
    return true;
}

} // namespace kivo
