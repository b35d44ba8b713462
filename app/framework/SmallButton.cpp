/*
 * Builds square buttons that share one face: the up, down and disabled images with their margins,
 * captioned or not.
 */
#include "app/framework/SmallButton.h"

namespace {

const FaceButton::Face kSmallButtonFace{
    ":/images/SquareBtn.png", ":/images/SquareBtn-down.png", ":/images/SquareBtn-disabled.png",
    QMargins(18, 12, 12, 19), false};

} // namespace

SmallButton::SmallButton(QWidget* parent)
    : FaceButton(kSmallButtonFace, QString(), parent)
{
}

SmallButton::SmallButton(const QString& text, QWidget* parent)
    : FaceButton(kSmallButtonFace, text, parent)
{
}
