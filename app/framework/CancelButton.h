#pragma once

#include "app/framework/FaceButton.h"

// Cancelling push button. It draws its own key face; the style
// sheet selects it by class name for its borders and caption.
class CancelButton : public FaceButton
{
    Q_OBJECT

public:
    explicit CancelButton(QWidget* parent = nullptr);
    explicit CancelButton(const QString& text, QWidget* parent = nullptr);
};
