#pragma once

#include "app/framework/Page.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class RemoteResetPageClass;
}

// The entry of the reply to a remote reset: the panel's reset code is shown
// under the prompt, and once as many digits as it has are typed the page
// hands the reply over by itself (one '0' added to an odd count, as the
// panel takes whole bytes). It has no Save and no BACK.
class RemoteResetPage : public Page
{
    Q_OBJECT

public:
    RemoteResetPage(PageManager* manager, QWidget* parent);
    ~RemoteResetPage() override;

    void onEnter() override;
    void retranslate() override;

    void setResetCode(const QString& code);
    QString resetCode() const { return m_resetCode; }
    // Digits to collect: the reset code's length.
    int digitCount() const { return m_digitCount; }
    // The prompt above the reset code.
    QString promptPrefix() const { return m_prompt; }

signals:
    void codeDigitComplete(QString& code);

public slots:
    void digit(int d);
    void clear();

private:
    void buildPrompt();

    std::unique_ptr<Ui::RemoteResetPageClass> m_ui;
    QButtonGroup* m_digits;
    QString m_prompt;
    QString m_resetCode;
    int m_digitCount = 4;
};
