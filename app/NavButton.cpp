/*
 * A QPushButton subclass whose constructor only passes on the parent.
 */
#include "app/NavButton.h"

NavButton::NavButton(QWidget* parent)
    : QPushButton(parent)
{
}
