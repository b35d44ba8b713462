#pragma once

#include <QPushButton>

// Confirming push button (OK, Yes, Save); the style sheet selects it by
// class name.
class OKButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};
