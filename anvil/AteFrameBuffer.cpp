#include "anvil/AteFrameBuffer.h"

#include "anvil/AteFrame.h"

#include <cctype>

namespace {

// A start marker, or the beginning of one.
bool beginsLikeFrame(const QByteArray& text)
{
    if (text.at(0) != '7')
        return false;
    return text.size() == 1 || text.at(1) == 'E' || text.at(1) == 'e';
}

// The end marker, where it can be one: "7F" is also a hexadecimal byte of a
// header sum, data or checksum, so a text shorter than its length field
// says has not reached its end yet.
bool endsWithEndMarker(const QByteArray& text)
{
    if (!text.endsWith("7F") && !text.endsWith("7f"))
        return false;
    const int lengthEnd = 6;
    return text.size() < lengthEnd || text.size() >= int(AteFrame::hexValue(text.mid(2, 4))) + 8;
}

} // namespace

QByteArray AteFrameBuffer::add(const QByteArray& bytes)
{
    m_pending += bytes;
    // White space before a frame never belongs to it; white space after the
    // last byte read may be data of a frame that goes on in the next read.
    int start = 0;
    while (start < m_pending.size() && std::isspace(static_cast<unsigned char>(m_pending.at(start))))
        ++start;
    m_pending.remove(0, start);
    if (m_pending.isEmpty())
        return QByteArray();

    const QByteArray text = m_pending.trimmed();
    const bool lineEnded = m_pending.contains('\n') || m_pending.contains('\r');
    if (beginsLikeFrame(text) && !endsWithEndMarker(text) && !lineEnded
        && m_pending.size() <= MaxPending)
        return QByteArray();
    return take();
}

QByteArray AteFrameBuffer::take()
{
    const QByteArray text = m_pending.trimmed();
    m_pending.clear();
    const int nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}
