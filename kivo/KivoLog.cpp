/*
 * Defines the logging category object that the stack's diagnostics use.
 */
#include "kivo/KivoLog.h"

Q_LOGGING_CATEGORY(lcKivo, "kivo")
