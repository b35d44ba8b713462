#pragma once

#include "app/commands/RequestCmd.h"

// Deletes a user: writes a code of the panel's code length made of 'a',
// which the panel takes as no code (the user's tag goes with it).
class DeleteUserCmd : public RequestCmd
{
    Q_OBJECT

public:
    DeleteUserCmd(PageManager* manager, int user, QObject* parent);
};
