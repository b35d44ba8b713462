#pragma once

#include "app/framework/Page.h"

#include <memory>

namespace Ui {
class DateTimePageClass;
}

namespace secpanel {
class LossOfTimeTrouble;
}

// The date and time editors of the user functions and of the panel's
// loss-of-time trouble. The page shows the keypad's clock (which the read
// command before it has set from the panel) and writes the edited date and
// time to the panel when it is left: through the user functions after BACK
// or SAVE, through the trouble on any exit once a trouble is set.
//
// Whoever builds the page connects the main page's user-functions key to
// setFunctionsCaller(), so that a page opened by a function key leaves the
// code page behind it too.
class DateTimePage : public Page
{
    Q_OBJECT

public:
    static constexpr int PageTimeoutMs = 120000;

    DateTimePage(PageManager* manager, QWidget* parent);
    ~DateTimePage() override;

    // The trouble through which the time is written; null writes through
    // the user functions.
    void setTrouble(secpanel::LossOfTimeTrouble* trouble);

    void retranslate() override;
    void onEnter() override;
    void onExit() override;

signals:
    // Done: the write was started, or there was nothing to write.
    void complete();

public slots:
    // BACK and SAVE.
    void onSave();
    void setFunctionsCaller();
    void timeSetResult(int rsp);

private:
    std::unique_ptr<Ui::DateTimePageClass> m_ui;
    secpanel::LossOfTimeTrouble* m_trouble = nullptr;
    bool m_save = false;
    bool m_byFunctionKey = false;
};
