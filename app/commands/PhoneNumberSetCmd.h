#pragma once

#include "app/commands/RequestCmd.h"

// Writes phone number number (1-based) as the digits given, nothing added.
class PhoneNumberSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    PhoneNumberSetCmd(PageManager* manager, int number, const QString& digits, QObject* parent);
};
