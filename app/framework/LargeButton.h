#pragma once

#include "app/framework/FaceButton.h"

// The list pages' push button: a text with a line wider than the button
// less 30 pixels is drawn smaller, down to MinCaptionPx, and a line still too
// wide is shortened with an ellipsis at the right, so a long label never
// overflows the button's frame. It draws its own key face.
class LargeButton : public FaceButton
{
    Q_OBJECT

public:
    explicit LargeButton(QWidget* parent = nullptr);
    explicit LargeButton(const QString& text, QWidget* parent = nullptr);

    // The least size a caption shrinks to, in pixels.
    static constexpr int MinCaptionPx = 18;

protected:
    void paintEvent(QPaintEvent* event) override;
};
