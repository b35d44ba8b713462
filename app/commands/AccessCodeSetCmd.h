#pragma once

#include "app/commands/RequestCmd.h"

// Writes a user's new access code (in access-code programming, on the
// current partition). The code is kept only by this command, which goes
// once it has completed.
class AccessCodeSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    AccessCodeSetCmd(PageManager* manager, int user, const QString& code, QObject* parent);

    // Neither a success nor a failure tone.
    void successFeedback() override;
    void failureFeedback(int code) override;
};
