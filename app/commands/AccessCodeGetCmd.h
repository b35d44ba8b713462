#pragma once

#include "app/commands/GeneralCmd.h"

#include <QStringList>

// Reads a user's current access code and hands it on through accessCode().
// The code is a secret: it is never logged, and the receiver keeps it no
// longer than it needs it.
class AccessCodeGetCmd : public GeneralCmd
{
    Q_OBJECT

public:
    AccessCodeGetCmd(PageManager* manager, int user, QObject* parent);

signals:
    void accessCode(const QString& code);

protected:
    bool fn(const QString& code) override;

private:
    void accessCodesResult(int result, const QStringList& codes);

    const int m_user;
};
