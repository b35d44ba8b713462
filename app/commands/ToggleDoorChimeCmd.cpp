/*
 * Sends a door chime toggle for the current partition with the entered code, with no success tone
 * and code type 1.
 */
#include "app/commands/ToggleDoorChimeCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"

ToggleDoorChimeCmd::ToggleDoorChimeCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "ToggleDoorChimeCmd", parent)
{
}

bool ToggleDoorChimeCmd::fn(const QString& code)
{
    // The code entered by the user is handed to toggleDoorChimeExtended with the request.
    return requestResult([&](QObject* receiver, const char* slot) {
        return m_pageManager->curPartition()->toggleDoorChimeExtended(receiver, slot, code);
    });
}

void ToggleDoorChimeCmd::successFeedback()
{
}

int ToggleDoorChimeCmd::codeType() const
{
    return 1;
}
