/*
 * Sends the enrol request to the panel and routes the reply through enrollResult, which signals an
 * enrolment under way before handing the code to genericResult.
 */
#include "app/commands/EnrollCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/Panel.h"

EnrollCmd::EnrollCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "EnrollCmd", parent)
{
}

bool EnrollCmd::fn(const QString&)
{
    return requestReply([this](int result) { enrollResult(result); },
                        [this](QObject* receiver, const char* slot) {
                            return m_pageManager->panel()->enroll(receiver, slot);
                        });
}

void EnrollCmd::enrollResult(int result)
{
    if (result == ResultUnderWay)
        emit inProgress();
    genericResult(result);
}

void EnrollCmd::resultFeedback(int code)
{
    // Under way gets the success tone only; other codes keep the base feedback.
    if (code == ResultUnderWay)
        successFeedback();
    else
        GeneralCmd::resultFeedback(code);
}
