#pragma once

#include "app/commands/GeneralCmd.h"

#include <QTime>
#include <QVector>

// Reads the auto-arm times (Sunday first; an invalid time is a day off).
class AutoArmTimeGetCmd : public GeneralCmd
{
    Q_OBJECT

public:
    AutoArmTimeGetCmd(PageManager* manager, QObject* parent);

signals:
    void autoArmTimes(QVector<QTime> times);

public slots:
    void autoArmResult(int result, const QVector<QTime>& times);

protected:
    bool fn(const QString& code) override;
};
