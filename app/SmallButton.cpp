/*
 * Gives SmallButton a constructor that only passes the parent to QPushButton.
 */
#include "app/SmallButton.h"

SmallButton::SmallButton(QWidget* parent)
    : QPushButton(parent)
{
}
