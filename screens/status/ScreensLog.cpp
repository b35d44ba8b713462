/*
 * Defines the "screens" logging category behind lcScreens.
 */
#include "screens/status/ScreensLog.h"

Q_LOGGING_CATEGORY(lcScreens, "screens")
