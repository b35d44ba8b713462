/*
 * Defines the "anvil" logging category that AnvilLog.h declares for the tool's diagnostics.
 */
#include "anvil/AnvilLog.h"

Q_LOGGING_CATEGORY(lcAnvil, "anvil")
