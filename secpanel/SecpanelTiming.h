#pragma once

// The panel model's intervals, in milliseconds. Each object that uses one
// takes it from here and offers a setter so tests can shorten it.
namespace secpanel {
namespace timing {

constexpr int LabelSaveDelayMs = 5000;          // label store: save after the last change
constexpr int ConnectRetryMs = 1000;            // panel object: next connection attempt
constexpr int ConnectGuardMs = 60000;           // panel object: attempt without an outcome
constexpr int PartitionSwitchGuardMs = 125000;  // panel object: partition switch not confirmed
constexpr int StatusRetryMs = 1000;             // partition: status request after an unmapped arming notice

} // namespace timing
} // namespace secpanel
