#pragma once

#include <QLoggingCategory>

// All diagnostics of the keypad's devices go to this category ("devices");
// the keypad program discards everything through its message handler.
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
