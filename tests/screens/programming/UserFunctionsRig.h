#pragma once

// A command page manager for the user-function pages: it also records the
// return-home time-outs the pages set and the code-page exits of a
// function key, and starts with the home page in the history.
// Header-only; link app and testsupport.

#include "app/commands/CancelActivityCmd.h"
#include "secpanel/CurPartition.h"
#include "tests/support/CommandPageManager.h"

class UserFunctionsManager : public CommandPageManager
{
public:
    UserFunctionsManager() { resize(688, 480); }

    QList<int> homeTimeouts;
    int funcKeyExits = 0;

    void setHomeTimeout(int ms) override
    {
        homeTimeouts << ms;
        CommandPageManager::setHomeTimeout(ms);
    }
    void funcKeyExitCodePage() override { ++funcKeyExits; }

    // The panel answers each cancel of the user activity (the framework's
    // exitPageActivity) with result.
    void answerCancels(int result = 0)
    {
        cancelActivityCmd = [this, result]() -> QObject* {
            auto* command = new CancelActivityCmd(this, curPartition()->cancelUserActivity(), this);
            QMetaObject::invokeMethod(
                this,
                [this, result] {
                    const int index = requests().ops().lastIndexOf(QStringLiteral("cancel.enter"));
                    if (index >= 0)
                        requests().answer(result, {}, index);
                },
                Qt::QueuedConnection);
            return command;
        };
    }
};
