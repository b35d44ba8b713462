/*
 * Cancel key with a fixed face of up, down and disabled pictures and margins. The second
 * constructor adds a caption.
 */
#include "app/framework/CancelButton.h"

namespace {

const FaceButton::Face kCancelButtonFace{
    ":/images/CancelBtn.png", ":/images/CancelBtn-down.png", ":/images/CancelBtn-disabled.png",
    QMargins(16, 10, 16, 21), false};

} // namespace

CancelButton::CancelButton(QWidget* parent)
    : FaceButton(kCancelButtonFace, QString(), parent)
{
}

CancelButton::CancelButton(const QString& text, QWidget* parent)
    : FaceButton(kCancelButtonFace, text, parent)
{
}
