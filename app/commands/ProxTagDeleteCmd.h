#pragma once

#include "app/commands/RequestCmd.h"

// Deletes a user's proximity tag.
class ProxTagDeleteCmd : public RequestCmd
{
    Q_OBJECT

public:
    ProxTagDeleteCmd(PageManager* manager, int user, QObject* parent);
};
