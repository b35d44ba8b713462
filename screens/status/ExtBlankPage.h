#pragma once

#include "app/framework/Page.h"

class QTimer;

// A page that keeps the screen saver off while it is shown and goes home by
// itself after the photo frame time-out (0: never).
class ExtBlankPage : public Page
{
    Q_OBJECT

public:
    ExtBlankPage(PageManager* manager, QWidget* parent);

    QTimer* blankTimer() const { return m_blankTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* const m_blankTimer;
};
