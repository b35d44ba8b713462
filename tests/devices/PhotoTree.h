#pragma once

#include "tests/support/FileBytes.h"

#include <QBuffer>
#include <QImage>

// Builds picture files for the photo tests. Pictures of one size and
// format are encoded once, so large trees are quick to write.
class PhotoTree
{
public:
    // An encoded picture of that size ("JPG" or "TIFF").
    static QByteArray picture(int width, int height, const char* format = "JPG")
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // A small JPEG whose header declares width x height: a decoder would
    // make room for all of it before finding the data missing.
    static QByteArray declaring(int width, int height)
    {
        QByteArray bytes = picture(16, 16);
        const int frame = bytes.indexOf("\xFF\xC0");
        if (frame < 0)
            return QByteArray();
        bytes[frame + 5] = char(height >> 8);
        bytes[frame + 6] = char(height);
        bytes[frame + 7] = char(width >> 8);
        bytes[frame + 8] = char(width);
        return bytes;
    }

    // count pictures "<prefix>NNN.jpg" in dir.
    static bool fill(const QString& dir, int count, const QString& prefix = QStringLiteral("img"))
    {
        const QByteArray bytes = picture(16, 16);
        for (int i = 0; i < count; ++i) {
            if (!FileBytes::write(QStringLiteral("%1/%2%3.jpg").arg(dir, prefix).arg(i, 3, 10, QLatin1Char('0')), bytes))
                return false;
        }
        return true;
    }
};
