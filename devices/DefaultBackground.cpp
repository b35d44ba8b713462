#include "devices/DefaultBackground.h"

DefaultBackground::DefaultBackground()
    : Photo(QLatin1String(Path))
{
}
