#pragma once

#include <QByteArray>
#include <QImage>

// Writes a picture as an 8-bit PNG, RGB when every pixel is opaque (it is
// read back without an alpha channel and painted as a copy, not a blend),
// else RGBA, whose rows all use filter type 0
// (none). libpng's writer, and so QImage::save, picks adaptive filters
// (mostly Paeth) that save little on these drawings but cost the keypad's
// reader most of its decoding time; unfiltered rows are read with a copy.
class PngWriter
{
public:
    // The PNG file of image.
    static QByteArray encode(const QImage& image);
};
