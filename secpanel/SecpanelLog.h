#pragma once

#include <QLoggingCategory>

// All panel-model diagnostics go to this category ("secpanel"); the keypad
// program discards everything through its message handler.
Q_DECLARE_LOGGING_CATEGORY(lcSecpanel)
