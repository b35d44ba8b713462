#pragma once

#include "app/framework/Page.h"

#include <memory>

namespace Ui {
class HomePageKeypadClass;
}

// The global keypad's lock page: one large button asking for a touch or a
// tag. Either sends the unlock request; the page shows "Please Wait" while
// it runs and the prompt again whatever the outcome. It never leaves by
// itself: the main page shows the global home page when the panel reports
// the keypad unlocked.
class HomePageKeypad : public Page
{
    Q_OBJECT

public:
    HomePageKeypad(PageManager* manager, QWidget* parent);
    ~HomePageKeypad() override;

    void retranslate() override;
    void setup() override;

public slots:
    // The button reads the title and then text.
    void setLabel(const QString& text);

private slots:
    void gkpdUnlock();
    void gkpdUnlockResult(bool success);
    // The panel's verdict on a presented tag.
    void proxSwiped(int status);

private:
    void buildTexts();

    std::unique_ptr<Ui::HomePageKeypadClass> m_ui;
    QString m_title;
    QString m_prompt;
    QString m_wait;
};
