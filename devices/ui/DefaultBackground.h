#pragma once

#include "devices/ui/Photo.h"

// The built-in background, offered first among the background choices.
class DefaultBackground : public Photo
{
    Q_OBJECT

public:
    static constexpr const char* Path = ":/images/background.png";

    DefaultBackground();

public slots:
    // The built-in picture, unstretched and marked as the default, without
    // a message.
    void setBackground() override;
};
