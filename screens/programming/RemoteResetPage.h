#pragma once

#include "app/framework/Page.h"

class PageTitle;

// Remote reset: shows the panel's reset code and collects as many digits
// as it has.
class RemoteResetPage : public Page
{
    Q_OBJECT

public:
    RemoteResetPage(PageManager* manager, QWidget* parent);

    void retranslate() override;

    void setResetCode(const QString& code);
    QString resetCode() const { return m_resetCode; }
    // Digits to collect: the reset code's length.
    int digitCount() const { return m_resetCode.size(); }

signals:
    void codeDigitComplete(QString& code);

private:
    PageTitle* m_title;
    QString m_resetCode;
};
