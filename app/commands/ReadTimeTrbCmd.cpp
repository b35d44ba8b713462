#include "app/commands/ReadTimeTrbCmd.h"

#include "secpanel/LossOfTimeTrouble.h"

ReadTimeTrbCmd::ReadTimeTrbCmd(PageManager* manager, secpanel::Trouble* trouble, QObject* parent)
    : ReadTimeCmd(manager, false, "ReadTimeCmd", parent)
    , m_trouble(trouble)
{
}

bool ReadTimeTrbCmd::fn(const QString& code)
{
    secpanel::LossOfTimeTrouble* clock = m_trouble ? m_trouble->lossOfTimeTrouble() : nullptr;
    return clock && requestTime([&](QObject* receiver, const char* slot) {
               return clock->readTime(code, receiver, slot);
           });
}

void ReadTimeTrbCmd::onComplete(bool success)
{
    // A read that never went out asked for nothing; ending the activity
    // then could end another one the panel runs.
    if (!success && started() && m_trouble) {
        if (secpanel::LossOfTimeTrouble* clock = m_trouble->lossOfTimeTrouble())
            clock->finish(nullptr, nullptr);
    }
    ReadTimeCmd::onComplete(success);
}
