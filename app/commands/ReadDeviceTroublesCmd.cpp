/*
 * Builds a request command that asks the given trouble's device facet to read its devices. It has
 * no success tone.
 */
#include "app/commands/ReadDeviceTroublesCmd.h"

#include "secpanel/DeviceTrouble.h"
#include "secpanel/Trouble.h"

ReadDeviceTroublesCmd::ReadDeviceTroublesCmd(PageManager* manager, secpanel::Trouble* trouble, QObject* parent)
    : RequestCmd(manager, false, "ReadDeviceTroublesCmd",
                 [this](const QString&, QObject* receiver, const char* slot) {
                     // m_trouble is a QPointer, so a trouble deleted before the send makes the
                     // send fail instead of touching it. The lambda reads it only at send time,
                     // after the member is set.
                     secpanel::DeviceTrouble* devices = m_trouble ? m_trouble->deviceTrouble() : nullptr;
                     return devices && devices->readDevices(receiver, slot);
                 },
                 parent)
    , m_trouble(trouble)
{
}

void ReadDeviceTroublesCmd::successFeedback()
{
}
