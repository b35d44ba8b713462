#include "devices/PhotoImage.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QImageReader>

QImage PhotoImage::read(const QString& path, Check* check)
{
    Check result = Check::Ok;
    QImage image;
    // The reader gets the opened file, never the name: what was checked to
    // be a regular file is what is decoded.
    QFile file;
    if (!RegularFile::open(file, path)) {
        result = Check::Invalid;
    } else {
        QImageReader reader(&file);
        const QSize size = reader.size();
        if (size.width() < 0 || size.height() < 0)
            result = Check::Invalid;
        else if (qint64(size.width()) * size.height() > MaxPixels)
            result = Check::TooLarge;
        else if (!reader.read(&image))
            result = Check::NoGood;
    }
    if (check)
        *check = result;
    return result == Check::Ok ? image : QImage();
}

QImage PhotoImage::thumbnailOf(const QImage& image)
{
    return image.scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::FastTransformation);
}
