#pragma once

#include <QPushButton>

// The list pages' push button: a text with a line wider than the button
// less 30 pixels is drawn smaller, down to MinCaptionPx, and a line still too
// wide is shortened with an ellipsis at the right, so a long label never
// overflows the button's frame.
class LargeButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

    // The least size a caption shrinks to, in pixels.
    static constexpr int MinCaptionPx = 18;

protected:
    void paintEvent(QPaintEvent* event) override;
};
