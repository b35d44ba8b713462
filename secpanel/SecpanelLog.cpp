/*
 * Defines the "secpanel" logging category, lcSecpanel, that the header declares.
 */
#include "secpanel/SecpanelLog.h"

Q_LOGGING_CATEGORY(lcSecpanel, "secpanel")
