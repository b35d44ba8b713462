/*
 * Starts the user walk test by setting the current partition's mode through a RequestCmd, passing
 * the entered code; the success tone is left out.
 */
#include "app/commands/PartModeUserWalkTestSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"

namespace {

// The mode value passed to setPartitionMode for the user walk test.
constexpr quint8 UserWalkTestMode = 3;

} // namespace

PartModeUserWalkTestSetCmd::PartModeUserWalkTestSetCmd(PageManager* manager, QObject* parent)
    : RequestCmd(manager, false, "PartModeUserWalkTestSetCmd",
                 [manager](const QString& code, QObject* receiver, const char* slot) {
                     return manager->curPartition()->setPartitionMode(receiver, slot, code, UserWalkTestMode,
                                                                      false);
                 },
                 parent)
{
}

void PartModeUserWalkTestSetCmd::successFeedback()
{
}
