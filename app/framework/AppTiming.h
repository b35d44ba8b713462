#pragma once

// The application core's intervals, in milliseconds. Objects that use one
// take it from here and let a test set its own.

// Return-home timer before the first page sets its own time-out.
constexpr int HomeTimeoutMs = 60000;

// Longest wait for a panel command a page runs in a local event loop (leaving
// or cancelling an activity). The command framework ends every command after
// its own 60 s time-out; this guard only matters when a command never
// completes, and then releases the page and the command queue.
constexpr int CommandWaitGuardMs = 90000;

// Tick of the status popup's seconds countdown.
constexpr int StatusTickMs = 1000;

// Alert popup's close time-out until its owner sets one.
constexpr int AlertTimeoutMs = 1000;

// Main page: the clock's refresh, the language page's close delay, the arm
// button's debounce, the settle time after a partition switch, the side
// menu indicator's rotation and the code page's inactivity time-out.
constexpr int ClockTickMs = 10000;
constexpr int LanguagePageDelayMs = 1000;
constexpr int ArmDelayMs = 300;
constexpr int CurPartChangedMs = 1500;
constexpr int IndicatorToggleMs = 1000;
constexpr int CodePageTimeoutMs = 30000;

// Main page: the popup texts of the home page's commands are drawn ahead
// this long after the panel reports ready, once its session has streamed in.
constexpr int TextsAheadDelayMs = 2000;

// A panel command that has not completed by then fails.
constexpr int CommandTimeoutMs = 60000;

// A command ended by an accepted proximity tag waits this long before it
// reports success, where its creator asked for the delay.
constexpr int ProxDelayMs = 1500;

// Result and failure popups of the panel commands close themselves after
// this.
constexpr int CommandPopupMs = 2000;

// Main page: the return-home time-out once a panel activity or a keypad-bus
// fault ends, and the lockout status page's countdown (longer than any
// lockout lasts).
constexpr int IdleHomeTimeoutMs = 30000;
constexpr int LockoutStatusMs = 1800000000;
