#pragma once

#include <QLoggingCategory>

// Diagnostics of the panel simulator ("panelsim"). Its readable traffic
// lines are not diagnostics: they go to the traffic signal and stdout.
Q_DECLARE_LOGGING_CATEGORY(lcPanelsim)
