#pragma once

// Intervals of the programming and configuration screens, in milliseconds.
// Objects that use one take it from here and let a test set its own.

// Clean mode locks the touchscreen this long.
constexpr int CleanModeMs = 30000;

// The full-screen clock redraws its time this often.
constexpr int ClockPageTickMs = 10000;

// The return-home time-out once the enrolment page is left.
constexpr int EnrollExitHomeTimeoutMs = 30000;

// The enrolment's outcome popups close themselves after this.
constexpr int EnrollPopupMs = 2000;

// The user selection page follows the panel's lead-in of access-code
// programming after this, so the code page's last key is done first.
constexpr int SelectUserPageDelayMs = 800;
