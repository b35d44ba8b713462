/*
 * Declares the command that reads the late-to-open times: its reply slot emits them and succeeds,
 * and other results fall to genericResult.
 */
#pragma once

#include "app/commands/GeneralCmd.h"

#include <QTime>
#include <QVector>

// Reads the late-to-open times.
class LateToOpenTimeGetCmd : public GeneralCmd
{
    Q_OBJECT

public:
    LateToOpenTimeGetCmd(PageManager* manager, QObject* parent);

signals:
    void lateToOpenTimes(QVector<QTime> times);

public slots:
    void lateToOpenResult(int result, const QVector<QTime>& times);

protected:
    bool fn(const QString& code) override;
};
