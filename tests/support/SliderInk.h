#pragma once

// Where a switch row draws over its picture, against the picture's face.
// Header-only; link app and resources.

#include "app/framework/SliderButton.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cstring>

struct SliderInk
{
    // The first and last rows where the texts or the icon were drawn (their
    // ink and its shadow); -1 where nothing was.
    int first = -1;
    int last = -1;
    // The rows of the picture's face at the middle of the row: within its
    // outlines, each a pen of 2 px and its 1 px rim.
    int faceTop = 0;
    int faceBottom = 0;
    // The room left between the drawing and each outline.
    int clearAbove() const { return first - faceTop; }
    int clearBelow() const { return faceBottom - last; }
};

inline SliderInk sliderInk(SliderButton& button)
{
    const QImage drawn = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture alone, as the button lays it over its background.
    const QPixmap picture(button.isChecked() ? QStringLiteral(":/images/Slider-Button-On.png")
                                             : QStringLiteral(":/images/Slider-Button-Off.png"));
    QImage bare(drawn.size(), QImage::Format_RGB32);
    bare.fill(button.palette().color(QPalette::Window));
    QPainter painter(&bare);
    painter.drawPixmap(0, 0, picture);
    painter.end();

    SliderInk ink;
    for (int y = 0; y < drawn.height(); ++y) {
        if (std::memcmp(drawn.constScanLine(y), bare.constScanLine(y), size_t(drawn.width()) * sizeof(QRgb)) != 0) {
            ink.last = y;
            if (ink.first < 0)
                ink.first = y;
        }
    }
    const QImage alpha = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const int x = alpha.width() / 2;
    int top = 0;
    while (qAlpha(alpha.pixel(x, top)) < 128)
        ++top;
    int bottom = alpha.height() - 1;
    while (qAlpha(alpha.pixel(x, bottom)) < 128)
        --bottom;
    constexpr int Outline = 3;
    ink.faceTop = top + Outline;
    ink.faceBottom = bottom - Outline;
    return ink;
}
