#pragma once

#include <QLoggingCategory>

// Diagnostics of the factory tool ("anvil"). The tool installs no message
// handler: everything goes to standard error for the test station's log.
Q_DECLARE_LOGGING_CATEGORY(lcAnvil)
