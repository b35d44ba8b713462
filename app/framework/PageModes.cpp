/*
 * Writes a page-mode flag, emitting changed() only when its value differs.
 */
#include "app/framework/PageModes.h"

PageModes::PageModes(QObject* parent)
    : QObject(parent)
{
}

void PageModes::setMode(bool& flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    emit changed();
}
