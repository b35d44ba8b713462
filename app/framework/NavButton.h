#pragma once

#include "app/framework/FaceButton.h"

// Square home-page button. It draws its own key face; the style
// sheet selects it by class name for its borders and caption.
class NavButton : public FaceButton
{
    Q_OBJECT

public:
    explicit NavButton(QWidget* parent = nullptr);
    explicit NavButton(const QString& text, QWidget* parent = nullptr);
};
