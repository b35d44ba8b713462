#pragma once

#include "app/commands/GeneralCmd.h"

#include <QSet>
#include <QVector>

// Reads the attributes of one user and hands the set on through attributes().
class UserAttributesGetCmd : public GeneralCmd
{
    Q_OBJECT

public:
    UserAttributesGetCmd(PageManager* manager, int user, QObject* parent);

signals:
    void attributes(const QSet<int>& set);

protected:
    bool fn(const QString& code) override;

private:
    void attributesResult(int result, const QVector<QSet<int> >& sets);

    const int m_user;
};
