#include "app/commands/ReadTroublesCmd.h"

#include "secpanel/Troubles.h"

ReadTroublesCmd::ReadTroublesCmd(PageManager* manager, secpanel::Troubles* troubles, QObject* parent)
    : RequestCmd(manager, false, "ReadTroublesCmd",
                 [this](const QString& code, QObject* receiver, const char* slot) {
                     return m_troubles && m_troubles->enter(code, receiver, slot);
                 },
                 parent)
    , m_troubles(troubles)
{
}

void ReadTroublesCmd::successFeedback()
{
}

void ReadTroublesCmd::onComplete(bool success)
{
    // A command that never ran asked for nothing; ending the activity then
    // could end another one the panel runs.
    if (!success && started() && m_troubles)
        m_troubles->exit(nullptr, nullptr);
    RequestCmd::onComplete(success);
}
