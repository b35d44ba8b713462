/*
 * Back key with a fixed face of up and down pictures and margins, and an empty caption.
 */
#include "app/framework/BackButton.h"

namespace {

const FaceButton::Face kBackButtonFace{
    ":/images/BackBtn-bypassed.png", ":/images/BackBtn-bypassed-down.png", nullptr,
    QMargins(15, 9, 15, 19), false};

} // namespace

BackButton::BackButton(QWidget* parent)
    : FaceButton(kBackButtonFace, QString(), parent)
{
}
