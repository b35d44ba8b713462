/*
 * Holds the saver's one out-of-line member, whose destruction passes it to
 * WindowServer::removeScreenSaver.
 */
#include "platform/ScreenSaverBase.h"

#include "platform/WindowServer.h"

ScreenSaverBase::~ScreenSaverBase()
{
    WindowServer::removeScreenSaver(this);
}
