#pragma once

#include "app/commands/GeneralCmd.h"

// Tells the panel that the user authorises its pending firmware update. The
// panel sends no answer: the command succeeds once the authorisation is
// queued (later, from the event loop) and fails when it could not be.
// No success tone.
class AuthorizeUpdateCmd : public GeneralCmd
{
    Q_OBJECT

public:
    AuthorizeUpdateCmd(PageManager* manager, QObject* parent);

    void successFeedback() override;

protected:
    bool fn(const QString& code) override;
};
