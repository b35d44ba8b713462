#pragma once

#include "app/commands/RequestCmd.h"

// Enrols a proximity tag for a user; the panel then waits for a tag. User
// -1 is the follow-up write that assigns the tag presented.
class ProxTagWriteCmd : public RequestCmd
{
    Q_OBJECT

public:
    ProxTagWriteCmd(PageManager* manager, int user, QObject* parent);
};
