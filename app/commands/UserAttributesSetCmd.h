#pragma once

#include "app/commands/RequestCmd.h"

// Writes a user's attribute set (numbers 1-8).
class UserAttributesSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    UserAttributesSetCmd(PageManager* manager, int user, const QSet<int>& attributes, QObject* parent);
};
