/*
 * Defines the simulator's diagnostics logging category, named "panelsim".
 */
#include "tools/panelsim/PanelsimLog.h"

Q_LOGGING_CATEGORY(lcPanelsim, "panelsim")
