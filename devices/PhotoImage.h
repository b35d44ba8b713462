#pragma once

#include <QImage>
#include <QString>

// Reading a photo from media and its thumbnail, shared by the scanning
// threads and the photo library.
class PhotoImage
{
public:
    // Pictures of more pixels are refused before they are decoded.
    static constexpr qint64 MaxPixels = 1024 * 1024;
    static constexpr int ThumbnailSize = 64;

    enum class Check { Ok, Invalid, TooLarge, NoGood };

    // Decodes the picture at path unless it is no regular file or its size
    // is unknown (Invalid), or it is too large (TooLarge); a picture that
    // does not decode is NoGood. Never waits on a FIFO.
    static QImage read(const QString& path, Check* check = nullptr);
    // The picture scaled to fit ThumbnailSize square, aspect ratio kept.
    static QImage thumbnailOf(const QImage& image);
};
