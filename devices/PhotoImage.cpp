#include "devices/PhotoImage.h"

#include <QImageReader>

QImage PhotoImage::read(const QString& path, Check* check)
{
    Check result = Check::Ok;
    QImage image;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.width() < 0 || size.height() < 0)
        result = Check::Invalid;
    else if (qint64(size.width()) * size.height() > MaxPixels)
        result = Check::TooLarge;
    else if (!reader.read(&image))
        result = Check::NoGood;
    if (check)
        *check = result;
    return result == Check::Ok ? image : QImage();
}

QImage PhotoImage::thumbnailOf(const QImage& image)
{
    return image.scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::FastTransformation);
}
