/*
 * Builds a request command that asks the given trouble's sub-trouble facet to read the troubles it
 * groups, with no success tone.
 */
#include "app/commands/ReadSubTroublesCmd.h"

#include "secpanel/SubTrouble.h"
#include "secpanel/Trouble.h"

ReadSubTroublesCmd::ReadSubTroublesCmd(PageManager* manager, secpanel::Trouble* trouble, QObject* parent)
    : RequestCmd(manager, false, "ReadSubTroublesCmd",
                 [this](const QString&, QObject* receiver, const char* slot) {
                     // A deleted trouble, or one without the facet, makes the send fail.
                     secpanel::SubTrouble* group = m_trouble ? m_trouble->subTrouble() : nullptr;
                     return group && group->readSubTroubles(receiver, slot);
                 },
                 parent)
    , m_trouble(trouble)
{
}

void ReadSubTroublesCmd::successFeedback()
{
}
