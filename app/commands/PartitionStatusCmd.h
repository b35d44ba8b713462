#pragma once

#include "app/commands/GeneralCmd.h"

// Asks the panel for the status of every partition and succeeds at once,
// without a tone; its creators show the partition status page on succeeded().
class PartitionStatusCmd : public GeneralCmd
{
    Q_OBJECT

public:
    PartitionStatusCmd(PageManager* manager, QObject* parent);

    void successFeedback() override;

protected:
    bool fn(const QString& code) override;
};
