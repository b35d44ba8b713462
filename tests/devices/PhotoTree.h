#pragma once

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // count pictures "<prefix>NNN.jpg" in dir.
    static bool fill(const QString& dir, int count, const QString& prefix = QStringLiteral("img"))
    {
        const QByteArray bytes = picture(16, 16);
        for (int i = 0; i < count; ++i) {
            if (!write(QStringLiteral("%1/%2%3.jpg").arg(dir, prefix).arg(i, 3, 10, QLatin1Char('0')), bytes))
                return false;
        }
        return true;
    }
};
