#pragma once

#include "app/framework/FaceButton.h"

// Confirming push button (OK, Yes, Save). It draws its own key face; the style
// sheet selects it by class name for its borders and caption.
class OKButton : public FaceButton
{
    Q_OBJECT

public:
    explicit OKButton(QWidget* parent = nullptr);
    explicit OKButton(const QString& text, QWidget* parent = nullptr);
};
