#pragma once

#include <QByteArray>
#include <QImage>

// Writes a picture as an 8-bit RGBA PNG whose rows all use filter type 0
// (none). libpng's writer, and so QImage::save, picks adaptive filters
// (mostly Paeth) that save little on these drawings but cost the keypad's
// reader most of its decoding time; unfiltered rows are read with a copy.
class PngWriter
{
public:
    // The PNG file of image (converted to non-premultiplied ARGB32 first).
    static QByteArray encode(const QImage& image);
};
