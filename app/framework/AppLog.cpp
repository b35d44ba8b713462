/*
 * Defines the logging category lcApp, named "app", that the framework's warnings go through.
 */
#include "app/framework/AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "app")
