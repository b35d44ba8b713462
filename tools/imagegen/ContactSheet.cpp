/*
 * Builds one overview image of a folder: each PNG or GIF, in name order, becomes a strip of all
 * its frames with a caption giving its name, size and frame count. The strips are sorted tallest
 * first and laid out in rows that wrap at the given width. Only after that is the sheet sized and
 * painted, so the layout loop and the paint loop must visit the cells in the same order.
 */
#include "tools/imagegen/ContactSheet.h"

#include "tools/imagegen/Palette.h"

#include <QFont>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

// Narrow images still reserve this much width, so their caption has room.
const int kMinWidth = 150;

struct Cell {
    QString caption;
    QImage image;
};

} // namespace

QImage ContactSheet::render(const QDir& dir, int width)
{
    QVector<Cell> cells;
    const QStringList names = dir.entryList({"*.png", "*.gif"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QImageReader reader(dir.filePath(name));
        QVector<QImage> frames;
        // Reads until a null frame; a file that cannot be read yields no frames and is skipped.
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
            frames.append(frame);
        if (frames.isEmpty())
            continue;
        const QSize size = frames.first().size();
        // Frames sit 4 pixels apart: three 40-pixel frames make a 128-pixel strip.
        QImage strip(size.width() * frames.size() + 4 * (frames.size() - 1), size.height(),
                     QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        for (int i = 0; i < frames.size(); ++i)
            p.drawImage(i * (size.width() + 4), 0, frames.at(i));
        p.end();
        const QString caption = frames.size() > 1
                                    ? QStringLiteral("%1 %2x%3, %4 frames").arg(name).arg(size.width()).arg(size.height()).arg(frames.size())
                                    : QStringLiteral("%1 %2x%3").arg(name).arg(size.width()).arg(size.height());
        cells.append({caption, strip});
    }
    // Tallest first packs the rows tightly.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.image.height() > b.image.height();
    });

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const int gap = 14;
    const int captionHeight = 30;
    QVector<QPoint> places;
    int x = gap;
    int y = gap;
    int rowHeight = 0;
    for (const Cell& cell : cells) {
        const int w = std::max(cell.image.width(), kMinWidth);
        // Wraps when the cell would cross the right margin, but never for the first cell of a row,
        // so a cell wider than the sheet gets a row of its own.
        if (x + w + gap > width && x > gap) {
            x = gap;
            y += rowHeight + captionHeight + gap;
            rowHeight = 0;
        }
        places.append(QPoint(x, y));
        x += w + gap;
        rowHeight = std::max(rowHeight, cell.image.height());
    }
    // The last row's height is added here, since the loop only adds a row's height when it starts
    // the next one.
    const int height = y + rowHeight + captionHeight + gap;

    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(palette::rgb(22, 30, 42));
    QPainter p(&sheet);
    p.setFont(font);
    for (int i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells.at(i);
        const QRect frame(places.at(i), cell.image.size());
        p.setPen(QColor(255, 255, 255, 28));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame.adjusted(-1, -1, 0, 0));
        p.drawImage(frame.topLeft(), cell.image);
        p.setPen(QColor(200, 210, 222));
        // Captions start just under the image, 30 pixels tall and at least kMinWidth wide,
        // wrapping anywhere.
        p.drawText(QRect(frame.left(), frame.bottom() + 2, std::max(frame.width(), kMinWidth),
                         captionHeight),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, cell.caption);
    }
    return sheet;
}
