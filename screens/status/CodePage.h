#pragma once

#include "app/Page.h"

class PageTitle;
class QLabel;

// The one page on which every access code is typed. PageManager::getCode
// wires it to the requester for one request; the page hands the code on
// through codeEntered and forgets the requester when it is left. The code
// pad comes with the full page.
class CodePage : public Page
{
    Q_OBJECT

public:
    CodePage(PageManager* manager, QWidget* parent);

    void retranslate() override;
    void onEnter() override;
    void onExit() override;

    // Inactivity time-out; 0 or less: none.
    void setTimeout(int ms);
    int timeout() const { return m_timeout; }
    void showIcon(bool show);
    // padText shows in the pad's display until the first digit.
    void setTitle(const QString& title, const QString& padText);
    QString title() const;
    QString padText() const;
    void showBackButton(bool show);
    // The pad's mask character; a null character shows the digits.
    void passwordChar(QChar c);
    QChar passwordChar() const { return m_passwordChar; }

public slots:
    // Gives up a code being entered and closes the page.
    void forceExitCodepage();

signals:
    void codeEntered(const QString& code);
    void cancelled();
    void keepCmdAlive();
    void back();
    void codeDone();
    void closeDelayPage();

protected:
    PageTitle* m_title;
    QLabel* m_pad;

private:
    int m_timeout = 0;
    QChar m_passwordChar = QLatin1Char('*');
};
