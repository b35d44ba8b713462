#pragma once

#include "app/commands/GeneralCmd.h"

// Reads phone number m_number (1-based); the status popup shows the
// number. The creator sets the index to the 0-based entry.
class PhoneNumberGetCmd : public GeneralCmd
{
    Q_OBJECT

public:
    PhoneNumberGetCmd(PageManager* manager, int number, QObject* parent);

signals:
    void phoneNumber(QString number);

public slots:
    void phoneNumberResult(int result, const QString& phoneNum);

protected:
    bool fn(const QString& code) override;

private:
    const int m_number;
};
