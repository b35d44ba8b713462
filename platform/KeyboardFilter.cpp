/*
 * Each filter removes itself from the window server when destroyed.
 */
#include "platform/KeyboardFilter.h"

#include "platform/WindowServer.h"

KeyboardFilter::~KeyboardFilter()
{
    WindowServer::removeKeyboardFilter(this);
}
