/*
 * A label built under the given parent, adding nothing to QLabel.
 */
#include "app/FloatLabel.h"

FloatLabel::FloatLabel(QWidget* parent)
    : QLabel(parent)
{
}
