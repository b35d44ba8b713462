#pragma once

// Measures of a window as the person sees it, from its picture's pixels:
// relative luminance and contrast ratio as WCAG 2 defines them, the
// dominant colour of an area, and the contrast of every text a window
// shows against what lies behind it.
// Header-only; link Qt5::Widgets.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPainter>
#include <QPair>
#include <QPixmap>
#include <QPointF>
#include <QScreen>
#include <QRegion>
#include <QTextEdit>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace screenlook {

// What text must reach against its background.
constexpr double MinTextContrast = 4.5;
// A surface at or below this luminance counts as dark: white text on it
// reaches 7:1.
constexpr double MaxDarkLuminance = 0.1;

inline double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(QRgb colour)
{
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The most frequent colour of the pixels of area that are neither in
// masked nor within 24 of avoid (a text's own colour), colours counted in
// buckets of 16 levels a channel (gradients spread over neighbouring
// values); the mean colour of that bucket. Without avoid, no pixel is left
// out for its colour.
inline QRgb dominantColour(const QImage& picture, const QRect& area, const QRegion& masked = {},
                           const QRgb* avoid = nullptr)
{
    struct Bucket
    {
        qint64 r = 0, g = 0, b = 0, n = 0;
    };
    QHash<int, Bucket> buckets;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!masked.isEmpty() && masked.contains(QPoint(x, y)))
                continue;
            const QRgb p = picture.pixel(x, y);
            if (avoid && distance(p, *avoid) <= 24)
                continue;
            Bucket& bucket = buckets[(qRed(p) >> 4) << 8 | (qGreen(p) >> 4) << 4 | (qBlue(p) >> 4)];
            bucket.r += qRed(p);
            bucket.g += qGreen(p);
            bucket.b += qBlue(p);
            ++bucket.n;
        }
    }
    Bucket best;
    for (const Bucket& bucket : qAsConst(buckets)) {
        if (bucket.n > best.n)
            best = bucket;
    }
    if (best.n == 0)
        return qRgb(0, 0, 0);
    return qRgb(int(best.r / best.n), int(best.g / best.n), int(best.b / best.n));
}

// The first and the last column of image's middle row that its drawing
// covers (alpha above half); -1, -1 for an empty row. Where a picture's
// drawn edges lie, for a picture placed whole or as a border image whose side
// slices hold its edges.
inline QPair<int, int> drawnColumns(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int y = argb.height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < argb.width(); ++x) {
        if (qAlpha(argb.pixel(x, y)) > 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// The screen as the person sees it: base (the main window) with every other
// visible window drawn over it where it stands.
inline QImage screenPicture(QWidget* base)
{
    QPixmap picture = base->grab();
    QPainter painter(&picture);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != base && window->isVisible())
            painter.drawPixmap(window->geometry().topLeft() - base->geometry().topLeft(), window->grab());
    }
    painter.end();
    return picture.toImage().convertToFormat(QImage::Format_RGB32);
}

// The screen as the platform composes its windows, once every window has
// drawn what it has pending. On the vnc platform (QT_QPA_PLATFORM=vnc)
// that is the board's composition: linuxfb's, which copies each window's
// pixels over those beneath, a translucent one's too.
inline QImage composedScreen()
{
    // Drawing, flushing and composing are posted events, each posting the
    // next: the screen is taken once two rounds of them leave it alike (an
    // animation never does; it is taken after a bounded number of rounds).
    QImage last;
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (now == last)
            break;
        last = now;
    }
    return last;
}

// Where widget lies in the picture of base's screen.
inline QRect placeIn(const QWidget* widget, const QWidget* base)
{
    const QWidget* window = widget->window();
    const QPoint origin = window == base ? widget->mapTo(base, QPoint(0, 0))
                                         : window->geometry().topLeft() - base->geometry().topLeft()
                                               + (widget == window ? QPoint(0, 0) : widget->mapTo(window, QPoint(0, 0)));
    return QRect(origin, widget->size());
}

// The text documents of window (a QTextEdit shows a document on its own
// paper, in the colours its form gives it): left out of the window's
// background.
inline QRegion documents(QWidget* window, const QWidget* base)
{
    QRegion region;
    for (QTextEdit* edit : window->findChildren<QTextEdit*>()) {
        if (edit->isVisible())
            region += placeIn(edit, base);
    }
    return region;
}

// What an interactive shape must reach against what is around it.
constexpr double MinShapeContrast = 3.0;

struct Edge
{
    double contrast = 0;
    QString side;   // "left", "top", "right" or "bottom": the weakest
    QRgb page = 0;  // the page just outside it
    QRgb edge = 0;  // the key's pixel there that stands out most
};

// How a shape stands out from the page at outside, going from there in
// steps of step (a vector of length 1 or more): the first pixels that are
// lighter than the page and differ from it (a shadow darker than the page
// is passed over), the most contrasting of eight (a key's lip below its
// face is narrower), within 30 steps.
inline Edge edgeAlong(const QImage& picture, const QPointF& outside, const QPointF& step)
{
    Edge found;
    const QPoint out = outside.toPoint();
    if (!picture.rect().contains(out))
        return found;
    found.page = picture.pixel(out);
    QPointF at = outside + step;
    for (int depth = 0; depth < 30 && picture.rect().contains(at.toPoint()); ++depth, at += step) {
        const QRgb pixel = picture.pixel(at.toPoint());
        if (distance(pixel, found.page) <= 30 || luminance(pixel) <= luminance(found.page))
            continue;
        for (int n = 0; n < 8 && picture.rect().contains(at.toPoint()); ++n, at += step) {
            const double c = contrast(picture.pixel(at.toPoint()), found.page);
            if (c > found.contrast) {
                found.contrast = c;
                found.edge = picture.pixel(at.toPoint());
            }
        }
        break;
    }
    return found;
}

// How a key's shape stands out from the page around it, from picture: on
// each side of key (its rectangle in the picture), along the line through
// its middle, the page just outside against the key's edge (edgeAlong).
// The weakest side's figures.
inline Edge edgeContrast(const QImage& picture, const QRect& key)
{
    struct Side
    {
        const char* name;
        QPoint outside;
        QPoint step;
    };
    const QPoint middle = key.center();
    const Side sides[] = {{"left", QPoint(key.left() - 1, middle.y()), QPoint(1, 0)},
                          {"top", QPoint(middle.x(), key.top() - 1), QPoint(0, 1)},
                          {"right", QPoint(key.right() + 1, middle.y()), QPoint(-1, 0)},
                          {"bottom", QPoint(middle.x(), key.bottom() + 1), QPoint(0, -1)}};
    Edge weakest;
    weakest.contrast = 1e9;
    for (const Side& side : sides) {
        if (!picture.rect().contains(side.outside))
            continue;
        Edge found = edgeAlong(picture, side.outside, side.step);
        found.side = QLatin1String(side.name);
        if (found.contrast < weakest.contrast)
            weakest = found;
    }
    return weakest;
}

struct Text
{
    QString widget;       // object name, or class name without one
    QString text;
    QRgb ink = 0;         // the colour the text is drawn in
    QRgb background = 0;  // what lies behind it
    double contrast = 0;
    bool drawn = false;   // the ink colour shows in the text's area
};

// Every text that window shows (labels without a picture, buttons with a
// caption, entry fields, visible and not empty), measured in picture: the text's own
// colour against the dominant colour of its widget's area.
inline QVector<Text> texts(QWidget* window, const QWidget* base, const QImage& picture)
{
    QVector<Text> out;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : qAsConst(widgets)) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
                continue;
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            text = edit->text();
        }
        if (text.trimmed().isEmpty() || !widget->isVisible())
            continue;
        const QRect area = placeIn(widget, base) & picture.rect();
        if (area.isEmpty())
            continue;
        Text t;
        t.widget = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
        t.text = text;
        t.ink = widget->palette().color(widget->foregroundRole()).rgb();
        t.background = dominantColour(picture, area, QRegion(), &t.ink);
        t.contrast = contrast(t.ink, t.background);
        // Drawn in its colour: some pixel comes close to the ink, nearer to
        // it than to the background (a thin glyph such as "`" is all
        // smoothed edge and may never reach the ink itself).
        int nearest = 3 * 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                nearest = std::min(nearest, distance(picture.pixel(x, y), t.ink));
        }
        t.drawn = nearest <= std::max(24, distance(t.ink, t.background) / 3);
        out.append(t);
    }
    return out;
}

} // namespace screenlook
