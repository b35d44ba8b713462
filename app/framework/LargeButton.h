#pragma once

#include "app/framework/FaceButton.h"

#include <QFont>

// The list pages' push button: a caption too large for the key's face is
// drawn smaller, down to the key's least caption size (MinCaptionPx unless
// set), taking a second line where the face has room for one, and a line
// still too wide is shortened with an ellipsis at the right, so a long label
// never overflows the button's frame. It draws its own key face.
class LargeButton : public FaceButton
{
    Q_OBJECT

public:
    explicit LargeButton(QWidget* parent = nullptr);
    explicit LargeButton(const QString& text, QWidget* parent = nullptr);

    // The least size a caption shrinks to, in pixels, unless set.
    static constexpr int MinCaptionPx = 18;

    // A key whose caption must show whole (a number) may shrink further.
    void setMinCaptionPx(int px) { m_minCaptionPx = px; }
    int minCaptionPx() const { return m_minCaptionPx; }

    // The caption as the key draws it: the font it fits in and its lines,
    // each still too wide at the least size shortened.
    struct Caption
    {
        QFont font;
        QString text;
    };
    Caption caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minCaptionPx = MinCaptionPx;
    // The caption last fitted and what it was fitted for.
    struct Fitted
    {
        QString text;
        QFont font;
        QSize size;
        int leastPx = 0;
        Caption caption;
    };
    mutable Fitted m_fitted;
};
