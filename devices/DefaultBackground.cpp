/*
 * The built-in background: setting it reads the resource picture directly and gives it to the page
 * manager, with no loading message.
 */
#include "devices/DefaultBackground.h"

#include "app/PageManager.h"

DefaultBackground::DefaultBackground()
    : Photo(QLatin1String(Path))
{
}

void DefaultBackground::setBackground()
{
    const QPixmap picture{QString::fromLatin1(Path)};
    if (!picture.isNull() && PageManager::instance)
        PageManager::instance->setBackground(picture, false, true);
}
