/*
 * Paints a comet circling a faint ring into palette images and encodes them as a looping GIF.
 * colours() builds the single 256-entry table: entry 0 is the popup colour at zero alpha, then a
 * ramp to the accent and on to white. frames() draws each frame in ARGB32 and maps it onto that
 * table. gif() passes the frames and the table to GifWriter with index 0 as the transparent
 * colour.
 */
#include "tools/imagegen/BusyAnimation.h"

#include "tools/imagegen/GifWriter.h"
#include "tools/imagegen/Palette.h"
#include "tools/imagegen/Scenes.h"

#include <QConicalGradient>
#include <QHash>
#include <QPainter>
#include <QtMath>

using namespace palette;

namespace {

// Entries from the popup colour to the accent; the 95 after them, past entry 0, run on to white.
const int kRamp = 160;

// Nearest entry by squared RGB distance, searched from index 1 so the transparent entry 0 is never
// picked; a tie keeps the lower index.
int nearest(const QVector<QRgb>& colours, QRgb c)
{
    int best = 1;
    int bestDistance = INT_MAX;
    for (int i = 1; i < colours.size(); ++i) {
        const int dr = qRed(colours[i]) - qRed(c);
        const int dg = qGreen(colours[i]) - qGreen(c);
        const int db = qBlue(colours[i]) - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

QVector<QRgb> BusyAnimation::colours()
{
    const QColor matte = Scenes::popupFill();
    QVector<QRgb> table;
    table.append(qRgba(matte.red(), matte.green(), matte.blue(), 0));
    for (int i = 0; i < kRamp; ++i)
        table.append(mix(matte, accent(), qreal(i) / (kRamp - 1)).rgb());
    // The fraction is i / 95 for i = 1 to 95, so the accent already in the table is skipped and
    // the last entry is white.
    for (int i = 1; table.size() < 256; ++i)
        table.append(mix(accent(), Qt::white, qreal(i) / (256 - kRamp - 1)).rgb());
    return table;
}

QVector<QImage> BusyAnimation::frames(QSize size, int count)
{
    const QVector<QRgb> table = colours();
    const QColor matte = Scenes::popupFill();
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    // Keeps the ring and its 9-pixel stroke clear of the edges: a 96 x 96 frame gives a centre of
    // (48, 48) and a radius of 38.
    const qreal r = std::min(size.width(), size.height()) / 2.0 - 10;
    const qreal width = 9;
    QHash<QRgb, int> cache;

    QVector<QImage> out;
    for (int f = 0; f < count; ++f) {
        QImage argb(size, QImage::Format_ARGB32);
        argb.fill(Qt::transparent);
        QPainter p(&argb);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(mix(matte, Qt::white, 0.12), width, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(c, r, r);

        // The head runs clockwise; its tail fades over 270 degrees behind it.
        // Angles are Qt's: degrees counter-clockwise from three o'clock.
        const qreal head = 90.0 - f * 360.0 / count;
        QConicalGradient tail(c, head);
        tail.setColorAt(0.0, accent());
        tail.setColorAt(0.75, mix(matte, accent(), 0.1));
        tail.setColorAt(1.0, mix(matte, accent(), 0.1));
        p.setPen(QPen(QBrush(tail), width, Qt::SolidLine, Qt::FlatCap));
        // drawArc counts in sixteenths of a degree, and a positive span runs counter-clockwise
        // from the head, so the arc trails it and the gradient's bright end sits at the head.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(head * 16), 270 * 16);
        // The y term is negated because image y grows downward while Qt angles turn
        // counter-clockwise.
        const QPointF tip = c + QPointF(qCos(qDegreesToRadians(head)) * r,
                                        -qSin(qDegreesToRadians(head)) * r);
        p.setPen(Qt::NoPen);
        p.setBrush(lighter(accent(), 0.35));
        p.drawEllipse(tip, width * 0.62, width * 0.62);
        p.end();

        QImage indexed(size, QImage::Format_Indexed8);
        indexed.setColorTable(table);
        for (int y = 0; y < size.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* dst = indexed.scanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                const QRgb px = src[x];
                // GIF has no partial alpha, so faint pixels become the transparent entry 0.
                if (qAlpha(px) < 100) {
                    dst[x] = 0;
                    continue;
                }
                // Flattens the unpremultiplied pixel onto the popup colour by its alpha; alpha 204
                // weighs the pixel 0.8 against the matte.
                const QRgb flat = mix(matte, QColor::fromRgb(qRed(px), qGreen(px), qBlue(px)),
                                      qAlpha(px) / 255.0)
                                      .rgb();
                // The cache spans all frames, so each distinct flattened colour is searched only
                // once.
                auto hit = cache.constFind(flat);
                if (hit == cache.constEnd())
                    hit = cache.insert(flat, nearest(table, flat));
                dst[x] = uchar(hit.value());
            }
        }
        out.append(indexed);
    }
    return out;
}

QByteArray BusyAnimation::gif(QSize size, int count, int delayCentiseconds)
{
    return GifWriter::encode(frames(size, count), colours(), delayCentiseconds, 0);
}
