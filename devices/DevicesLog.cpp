/*
 * Defines the lcDevices logging category, named "devices".
 */
#include "devices/DevicesLog.h"

Q_LOGGING_CATEGORY(lcDevices, "devices")
