#pragma once

#include "app/commands/GeneralCmd.h"

#include <QSet>
#include <QVector>

// Reads the partitions of one user and hands the set on through userParts().
class UserPartsGetCmd : public GeneralCmd
{
    Q_OBJECT

public:
    UserPartsGetCmd(PageManager* manager, int user, QObject* parent);

signals:
    void userParts(const QSet<int>& set);

protected:
    bool fn(const QString& code) override;

private:
    void userPartsResult(int result, const QVector<QSet<int> >& sets);

    const int m_user;
};
