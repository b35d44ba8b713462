#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// The busy indicator: a comet running round a faint track, as an indexed
// GIF animation. Edge pixels are blended onto the popup colour, since GIF
// transparency has no partial alpha.
class BusyAnimation
{
public:
    // Index 0 is transparent; the rest run from the popup colour to the
    // accent and on to white.
    static QVector<QRgb> colours();
    // One full turn in `count` frames, each a Format_Indexed8 image on
    // colours().
    static QVector<QImage> frames(QSize size, int count);
    static QByteArray gif(QSize size, int count, int delayCentiseconds);
};
