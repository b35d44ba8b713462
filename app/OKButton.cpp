#include "app/OKButton.h"

OKButton::OKButton(QWidget* parent)
    : QPushButton(parent)
{
}
