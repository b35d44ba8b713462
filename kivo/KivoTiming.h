#pragma once

// The protocol stack's intervals, in milliseconds. Each object that uses one
// takes it from here and offers a setter so tests can shorten it.
namespace kivo {
namespace timing {

constexpr int ResendMs = 1000;          // transport retransmission
constexpr int ReplyTimeoutMs = 25000;   // application reply time-out
constexpr int ProtocolResetMs = 60000;  // application reset timer (lumen poll)
constexpr int PollMs = 30000;           // connection set poll while connected
constexpr int SessionResetMs = 60000;   // no poll from the panel: restart session
constexpr int LumenPollMs = 1000;       // lumen poll timer (never started)
constexpr int DroppedDatagramLogMs = 10000;   // at most one line a period on datagrams of other senders
constexpr int BadFrameLogMs = 10000;          // at most one line a period on bad frames

} // namespace timing
} // namespace kivo
