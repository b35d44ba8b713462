/*
 * A push button built under the given parent, adding nothing to QPushButton.
 */
#include "app/CancelButton.h"

CancelButton::CancelButton(QWidget* parent)
    : QPushButton(parent)
{
}
