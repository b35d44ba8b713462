#pragma once

// The simulator's intervals, in milliseconds. Every object that uses one has
// a setter, so tests run them in milliseconds.
namespace panelsim {
namespace timing {

constexpr int PollMs = 15000;            // Poll while a session stands (the keypad resets after 60 s)
constexpr int AnnounceMs = 5000;         // a new Open Session of our own while no session stands
constexpr int ReplyTimeoutMs = 5000;     // our Open Session and Request Access await a Command Response
constexpr int HandshakeGuardMs = 20000;  // a handshake that has not finished by then is dropped
constexpr int ResendMs = 1000;           // transport retransmission
constexpr int ExitDelayMs = 10000;       // exit delay of an arming
constexpr int EnrolDelayMs = 1000;       // an enrolment request until its outcome
constexpr int SystemTestMs = 10000;      // a system test started from the keypad runs this long
constexpr int LostAfterGiveUps = 2;      // transport give-ups in a row that end the session

} // namespace timing
} // namespace panelsim
