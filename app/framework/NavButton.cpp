/*
 * Gives every home-page button one shared face; with no disabled picture set, a disabled button
 * shows its released or pressed picture.
 */
#include "app/framework/NavButton.h"

namespace {

const FaceButton::Face kNavButtonFace{
    ":/images/MainPage-NavBtn.png", ":/images/MainPage-NavBtn-down.png", nullptr,
    QMargins(16, 10, 16, 21), false};

} // namespace

NavButton::NavButton(QWidget* parent)
    : FaceButton(kNavButtonFace, QString(), parent)
{
}

NavButton::NavButton(const QString& text, QWidget* parent)
    : FaceButton(kNavButtonFace, text, parent)
{
}
