#pragma once

#include <QPushButton>

// The list pages' push button: every line of its text that is wider than the
// button less 30 pixels is shortened with an ellipsis at the right, so a long
// label never overflows the button's frame.
class LargeButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
