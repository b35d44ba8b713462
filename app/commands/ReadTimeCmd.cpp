#include "app/commands/ReadTimeCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/KeypadClock.h"
#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

ReadTimeCmd::ReadTimeCmd(PageManager* manager, QObject* parent)
    : ReadTimeCmd(manager, false, "ReadTimeCmd", parent)
{
}

ReadTimeCmd::ReadTimeCmd(PageManager* manager, bool needCode, const char* name, QObject* parent)
    : GeneralCmd(manager, needCode, name, parent)
{
}

bool ReadTimeCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    return functions && requestTime([&](QObject* receiver, const char* slot) {
               return functions->getDateTime(receiver, slot);
           });
}

void ReadTimeCmd::onTime(int rsp, const QDateTime& time)
{
    // Only a time the panel answered with success sets the clock, and only
    // a valid one: the seconds of an invalid time would set it to 2106.
    // The result goes on to the framework whatever came of the clock.
    if (rsp == kivo::Application::ResultOk && !KeypadClock::setSystemTime(time))
        qCWarning(lcApp, "%s: the keypad clock was not set", m_name);
    genericResult(rsp);
}
