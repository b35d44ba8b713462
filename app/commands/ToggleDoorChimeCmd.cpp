#include "app/commands/ToggleDoorChimeCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"

namespace {

const ResultMessage kToggleDoorChimeCmdResults[] = {
    {3, QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Door Chime Enabled")},
    {4, QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Door Chime Disabled")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor ToggleDoorChimeCmd::descriptor = {
    QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Changing Door Chime"),
    QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Failed to Change Door Chime"),
    kToggleDoorChimeCmdResults,
};

ToggleDoorChimeCmd::ToggleDoorChimeCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "ToggleDoorChimeCmd", &descriptor, parent)
{
}

bool ToggleDoorChimeCmd::fn(const QString& code)
{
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
