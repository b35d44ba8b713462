#pragma once

#include <QPushButton>

// Cancelling push button; the style sheet selects it by class name.
class CancelButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};
