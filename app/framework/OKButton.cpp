/*
 * Gives every confirming button one shared face with released, pressed and disabled pictures; a
 * checked state does not pick the pressed picture.
 */
#include "app/framework/OKButton.h"

namespace {

const FaceButton::Face kOKButtonFace{
    ":/images/SaveBtn.png", ":/images/SaveBtn-down.png", ":/images/SaveBtn-disabled.png",
    QMargins(10, 10, 16, 18), false};

} // namespace

OKButton::OKButton(QWidget* parent)
    : FaceButton(kOKButtonFace, QString(), parent)
{
}

OKButton::OKButton(const QString& text, QWidget* parent)
    : FaceButton(kOKButtonFace, text, parent)
{
}
