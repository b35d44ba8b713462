/*
 * Builds a request command that puts the current partition into mode 1 through setPartitionMode,
 * passing the entered code. It has no success tone and asks for code type 1.
 */
#include "app/commands/SystemTestStartCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"

namespace {

// Passed as the mode argument of setPartitionMode.
constexpr quint8 SystemTestMode = 1;

} // namespace

SystemTestStartCmd::SystemTestStartCmd(PageManager* manager, QObject* parent)
    : RequestCmd(manager, false, "SystemTestStartCmd",
                 [manager](const QString& code, QObject* receiver, const char* slot) {
                     // The entered code goes with the request, so a code prompted for beforehand
                     // reaches the panel.
                     return manager->curPartition()->setPartitionMode(receiver, slot, code, SystemTestMode,
                                                                      false);
                 },
                 parent)
{
}

void SystemTestStartCmd::successFeedback()
{
}

int SystemTestStartCmd::codeType() const
{
    return 1;
}
