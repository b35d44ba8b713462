#pragma once

#include "app/commands/GeneralCmd.h"

// Makes partition 1 to 8 the keypad's current partition. Its success shows
// no message and leaves the status popup to the page that follows.
class PartitionSwitchCmd : public GeneralCmd
{
    Q_OBJECT

public:
    PartitionSwitchCmd(PageManager* manager, int partition, QObject* parent);

    void successFeedback() override;
    void onSuccess() override;

protected:
    bool fn(const QString& code) override;

private:
    const int m_partition;
};
