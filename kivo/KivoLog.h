#pragma once

#include <QLoggingCategory>

// All protocol-stack diagnostics go to this category ("kivo"). Byte dumps use
// qCDebug; the keypad program discards everything through its message handler.
Q_DECLARE_LOGGING_CATEGORY(lcKivo)
