#pragma once

#include <QPushButton>

// Square home-page button; the style sheet selects it by class name.
class NavButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};
