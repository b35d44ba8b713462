#pragma once

// The factory tool's intervals, in milliseconds. Each object that uses one
// takes it from here and offers a setter so tests can shorten it.
namespace anviltiming {

constexpr int FirstIdleExitMs = 15000;   // no frame at all since start
constexpr int IdleExitMs = 600000;       // after the last well-shaped frame
constexpr int FrameQuietMs = 50;        // a partial frame is handed on after this long without a read
constexpr int LineCheckMs = 1000;        // the station's line, once hung up, is looked for again this often
constexpr int MountDelayMs = 2000;       // between attaching the UBI device and mounting it
constexpr int CalibrationHoldMs = 500;   // calibration: a touch held this long takes the point
constexpr int CalibrationBeepMs = 50;    // calibration: the beep of a target taken

} // namespace anviltiming
