#include "platform/PixelSizes.h"

#include <QtGlobal>

void PixelSizes::beforeApplication()
{
    // Qt's own setting of the screens' logical resolution.
    qputenv("QT_FONT_DPI", "96");
}
