#pragma once

#include "devices/Photo.h"

// The built-in background, offered first among the background choices.
class DefaultBackground : public Photo
{
    Q_OBJECT

public:
    static constexpr const char* Path = ":/images/background.png";

    DefaultBackground();
};
