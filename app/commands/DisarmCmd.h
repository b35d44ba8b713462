#pragma once

#include "app/commands/GeneralCmd.h"

// Disarms the current partition; on a normal keypad it goes home when it
// ends, whatever the outcome.
class DisarmCmd : public GeneralCmd
{
    Q_OBJECT

public:
    DisarmCmd(PageManager* manager, QObject* parent);

protected:
    bool fn(const QString& code) override;
    void onComplete(bool success) override;
    virtual bool disarm(const QString& code);
    bool sendDisarm(const QString& code, bool global);
};
