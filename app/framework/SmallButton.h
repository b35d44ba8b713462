#pragma once

#include <QPushButton>

// Square push button of the page arrows and small actions; the style sheet
// selects it by class name.
class SmallButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};
