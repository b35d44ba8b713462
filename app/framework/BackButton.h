#pragma once

#include "app/framework/FaceButton.h"

// The title bar's back key. It draws its own key face; the style sheet gives
// its borders and caption.
class BackButton : public FaceButton
{
    Q_OBJECT

public:
    explicit BackButton(QWidget* parent = nullptr);
};
