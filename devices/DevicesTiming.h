#pragma once

// The keypad devices' intervals, in milliseconds. Each object that uses one
// takes it from here and offers a setter so tests can shorten it.
namespace devices {
namespace timing {

constexpr int CalibrationHoldMs = 500;     // calibration: a touch held this long takes the point
constexpr int CalibrationIdleMs = 10000;   // calibration: closes without a touch for this long
constexpr int HomeCalibrateMs = 5000;      // home key held longer: touchscreen calibration
constexpr int HomeExitMs = 10000;          // home key held this long: the program ends
constexpr int WatchdogKickMs = 10000;      // watchdog: a kick this often
constexpr int StandbyMs = 60000;           // screen saver on battery: asleep again this long after a wake-up
constexpr int UpdateVersionMs = 2000;      // update package: its version answer within this long
constexpr int UpdateMessageMs = 600000;    // update page: its messages stay up this long
constexpr int BackgroundMessageMs = 2000;  // "Loading background" stays up this long

} // namespace timing
} // namespace devices
