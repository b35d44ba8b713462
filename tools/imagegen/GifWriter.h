#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// Writes an animated GIF89a: Qt reads GIF but has no writer for it. Every
// frame is a full-size Format_Indexed8 image indexing one shared colour
// table of at most 256 entries; the animation loops for ever.
class GifWriter
{
public:
    // transparentIndex -1: no transparent colour. delay in hundredths of a
    // second. Returns an empty array when the frames do not fit the rules
    // above.
    static QByteArray encode(const QVector<QImage>& frames, const QVector<QRgb>& colours,
                             int delayCentiseconds, int transparentIndex = -1);

    // The LZW-coded raster of one frame (8-bit code size), without the
    // sub-block framing.
    static QByteArray compress(const QImage& frame);
};
