/*
 * Builds a request command that writes a date and time through a loss-of-time trouble, with the
 * entered code.
 */
#include "app/commands/TimeWriteTrbCmd.h"

#include "secpanel/LossOfTimeTrouble.h"

TimeWriteTrbCmd::TimeWriteTrbCmd(PageManager* manager, secpanel::LossOfTimeTrouble* trouble, const QDateTime& time,
                                 QObject* parent)
    : RequestCmd(manager, false, "TimeWriteTrbCmd",
                 [trouble, time](const QString& code, QObject* receiver, const char* slot) {
                     // The time is captured at creation, so the value written is the one given
                     // then, not the time at sending.
                     return trouble && trouble->setTime(time, code, receiver, slot);
                 },
                 parent)
{
}
