/*
 * Constructs the photo library under its Qt parent; its list starts empty.
 */
#include "devices/Photos.h"

Photos::Photos(QObject* parent)
    : QObject(parent)
{
}
