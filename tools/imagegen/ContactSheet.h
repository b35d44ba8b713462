#pragma once

#include <QDir>
#include <QImage>

// One picture of every image in a folder, each at its own size with its
// name and size under it, on the keypad's dark surface; an animation shows
// all of its frames in a row.
class ContactSheet
{
public:
    static QImage render(const QDir& dir, int width = 1700);
};
