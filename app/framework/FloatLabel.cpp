/*
 * Constructs the caption label; it adds nothing to QLabel's behaviour.
 */
#include "app/framework/FloatLabel.h"

FloatLabel::FloatLabel(QWidget* parent)
    : QLabel(parent)
{
}
