#include "devices/ui/DefaultBackground.h"

#include "app/framework/PageManager.h"

// Loaded through QPixmap's cache: the main page shows the same picture as
// its background right after, and decoding it twice was a fifth of the
// start-up's work.
DefaultBackground::DefaultBackground()
    : Photo(QLatin1String(Path), QPixmap(QLatin1String(Path)))
{
}

void DefaultBackground::setBackground()
{
    const QPixmap picture{QString::fromLatin1(Path)};
    if (!picture.isNull() && PageManager::instance)
        PageManager::instance->setBackground(picture, false, true);
}
