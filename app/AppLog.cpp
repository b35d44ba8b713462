/*
 * Defines the lcApp logging category, named "app", used for application diagnostics.
 */
#include "app/AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "app")
