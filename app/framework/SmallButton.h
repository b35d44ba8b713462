#pragma once

#include "app/framework/FaceButton.h"

// Square push button of the page arrows and small actions. It draws its own key face; the style
// sheet selects it by class name for its borders and caption.
class SmallButton : public FaceButton
{
    Q_OBJECT

public:
    explicit SmallButton(QWidget* parent = nullptr);
    explicit SmallButton(const QString& text, QWidget* parent = nullptr);
};
