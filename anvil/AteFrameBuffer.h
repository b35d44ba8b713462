#pragma once

#include <QByteArray>

// Joins the reads of the test-station line into frame texts. A text that
// begins like a frame but has reached neither its end marker nor a line end
// is kept, and the next read is appended, so a frame split across reads is
// handled once, whole. Once the line has been quiet for a moment its owner
// takes the kept text, so a frame with a damaged end marker is answered and
// not joined to the next one. Anything else is handed on at once, for the
// frame check to answer. One read never yields two frames: the station
// waits for each reply.
class AteFrameBuffer
{
public:
    // Longest text kept waiting for its end marker.
    static constexpr int MaxPending = 1024;

    // Adds one read. Returns the frame text now complete (white space
    // trimmed, cut at its first NUL byte) or an empty text while none is.
    QByteArray add(const QByteArray& bytes);

    bool hasPending() const { return !m_pending.isEmpty(); }
    // The kept text (trimmed, cut at its first NUL byte), now handed on
    // whole; empty when none is kept.
    QByteArray take();

private:
    QByteArray m_pending;
};
