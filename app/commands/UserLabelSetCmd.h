#pragma once

#include "app/commands/RequestCmd.h"

// Writes a user's label to the panel.
class UserLabelSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    UserLabelSetCmd(PageManager* manager, int user, const QString& label, QObject* parent);

    // Neither a success nor a failure tone.
    void successFeedback() override;
    void failureFeedback(int code) override;
};
