/*
 * A photo offered as a background. It keeps its file and a thumbnail, taken from a scan result or
 * read from the file when constructed. readImage checks the picture's size before decoding it.
 * loadPixmap rereads the file each time and disables the photo once a read fails. setBackground
 * shows a message first, then loads the picture and gives it to the page manager.
 */
#include "devices/Photo.h"

#include "app/PageManager.h"
#include "devices/DevicesTiming.h"
#include "devices/ScannedPhoto.h"

#include <QCoreApplication>
#include <QImageReader>

QImage Photo::readImage(const QString& path, Check* check)
{
    Check result = Check::Ok;
    QImage image;
    QImageReader reader(path);
    const QSize size = reader.size();
    // An unknown size reads as negative and is refused without decoding.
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

QImage Photo::thumbnailOf(const QImage& image)
{
    return image.scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::FastTransformation);
}

Photo::Photo(const ScannedPhoto& scanned)
    : m_file(scanned.path)
    , m_thumbnail(QPixmap::fromImage(scanned.thumbnail))
{
}

Photo::Photo(const QString& path)
    : m_file(path)
{
    const QPixmap picture = loadPixmap();
    // An unreadable file leaves the thumbnail null.
    if (!picture.isNull())
        m_thumbnail = QPixmap::fromImage(thumbnailOf(picture.toImage()));
}

QPixmap Photo::loadPixmap()
{
    // The card may hold another file by now: it is measured again.
    const QPixmap picture = QPixmap::fromImage(readImage(m_file.filePath()));
    m_valid = !picture.isNull();
    // A failed read turns the photo off, but a later success does not turn it back on.
    if (!m_valid)
        m_enabled = false;
    return picture;
}

void Photo::setBackground()
{
    PageManager* manager = PageManager::instance;
    if (!manager)
        return;
    manager->showAlert(tr("Loading background"), 0, devices::timing::BackgroundMessageMs, false);
    // Lets the message be drawn before the possibly slow decode blocks the event loop.
    QCoreApplication::processEvents();
    const QPixmap picture = loadPixmap();
    if (!picture.isNull())
        manager->setBackground(picture, true, false);
}

void Photo::setEnabled(bool enabled)
{
    m_enabled = enabled;
}
