#pragma once

// Intervals of the home, arming and status screens, in milliseconds. Objects
// that use one take it from here and let a test set its own.

// The code pad's back key rests this long after a code was completed.
constexpr int BackKeyHoldMs = 1000;

// The code page gives up waiting for digits after this long, until the main
// page or the panel sets another time.
constexpr int CodeInactivityMs = 20000;

// The alarm list on the code and delay pages steps once per tick.
constexpr int AlarmStepMs = 1000;

// While the panel waits for a code, the requester is kept alive this often.
constexpr int CodeKeepAliveMs = 10000;

// The bypass warning hides itself this long after the code page is shown.
constexpr int BypassWarningMs = 2500;

// Longest code wait the panel can announce that the code page takes, in
// seconds; a larger value is clamped before it becomes milliseconds.
constexpr int MaxPanelWaitSeconds = 24 * 3600;

// An emergency key raises its alarm once it has been held this long.
constexpr int EmergencyHoldMs = 2000;

// The emergency page leaves after this long without a key press.
constexpr int EmergencyPageMs = 30000;

// The notice of an emergency alarm that did not go out shows this long.
constexpr int AlarmNotSentMs = 2000;

// A partition in alarm on the global home page blinks at this step.
constexpr int GlobalAlarmBlinkMs = 500;

// The photo pages' notices ("No photos found", "AC required to view
// photos") show this long.
constexpr int NoPhotosMessageMs = 2000;

// The photo idle screen's clock is read again at this step.
constexpr int IdleClockMs = 10000;

// The trouble page waits this long before it lists a zone trouble's zones,
// so the panel's zone trouble detail report can arrive first.
constexpr int ZoneDetailWaitMs = 1000;

// After a global disarm the troubles menu waits this long before it checks
// the alarm memory.
constexpr int GlobalDisarmWaitMs = 500;

// The troubles menu, and the trouble pages it opens, return home after this
// long without a touch.
constexpr int TroublesPageMs = 30000;

// Notices of the troubles menu ("No Troubles", "No Alarm Memory").
constexpr int TroubleNoticeMs = 2000;

// The banner clock page's clock refresh, and how long the banner list's
// clear button must be held.
constexpr int BannerClockMs = 10000;
constexpr int BannerClearHoldMs = 2000;
