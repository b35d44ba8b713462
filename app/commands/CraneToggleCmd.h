#pragma once

#include "app/commands/GeneralCmd.h"

// Toggles the crane function. The panel answers 2 (now on) or 3 (now off),
// both a success; every other answer, 0 included, is a failure. No tone.
class CraneToggleCmd : public GeneralCmd
{
    Q_OBJECT

public:
    CraneToggleCmd(PageManager* manager, QObject* parent);

public slots:
    void genericResult(int code) override;

protected:
    bool fn(const QString& code) override;
};
