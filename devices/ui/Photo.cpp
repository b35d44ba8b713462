/*
 * Pairs a file path with a thumbnail and two flags: valid records whether the last read decoded,
 * and a failed read also clears enabled. A constructor takes a thumbnail from a scan, reads the
 * file itself, or takes a picture already in memory. loadPixmap reads the file again each time the
 * full picture is wanted. storedBackground reads a saved background path and logs why it cannot be
 * shown.
 */
#include "devices/ui/Photo.h"

#include "app/framework/PageManager.h"
#include "devices/DevicesTiming.h"
#include "devices/PhotoImage.h"
#include "devices/DevicesLog.h"
#include "devices/ScannedPhoto.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"

#include <QCoreApplication>

Photo::Photo(const ScannedPhoto& scanned)
    : m_file(scanned.path)
    , m_thumbnail(QPixmap::fromImage(scanned.thumbnail))
{
}

Photo::Photo(const QString& path)
    : m_file(path)
{
    // Reading here sets m_valid, and clears m_enabled when the file does not decode.
    setThumbnailOf(loadPixmap());
}

Photo::Photo(const QString& path, const QPixmap& picture)
    : m_file(path)
    , m_enabled(!picture.isNull())
    , m_valid(!picture.isNull())
{
    setThumbnailOf(picture);
}

void Photo::setThumbnailOf(const QPixmap& picture)
{
    // A null picture leaves the current thumbnail unchanged.
    if (!picture.isNull())
        m_thumbnail = QPixmap::fromImage(PhotoImage::thumbnailOf(picture.toImage()));
}

QPixmap Photo::loadPixmap()
{
    // The card may hold another file by now: it is measured again.
    const QPixmap picture = QPixmap::fromImage(PhotoImage::read(m_file.filePath()));
    m_valid = !picture.isNull();
    if (!m_valid)
        m_enabled = false;
    return picture;
}

QPixmap Photo::storedBackground(const QString& path)
{
    // A path starting with ':' is a Qt resource, loaded without board-path mapping or the photo
    // size check.
    if (path.startsWith(QLatin1Char(':')))
        return QPixmap(path);
    const QString file = RootPath::map(path);
    PhotoImage::Check check;
    const QImage picture = PhotoImage::read(file, &check);
    if (check == PhotoImage::Check::Ok)
        return QPixmap::fromImage(picture);
    // "is missing" is kept only when no later test finds a reason, that is, when the file is
    // neither a non-regular file nor present.
    const char* why = "is missing";
    if (check == PhotoImage::Check::TooLarge)
        why = "has more pixels than a photo may";
    else if (check == PhotoImage::Check::NoGood)
        why = "does not decode";
    else if (RegularFile::isOther(file))
        why = "is not a regular file";
    else if (QFileInfo::exists(file))
        why = "is not a picture";
    qCWarning(lcDevices, "Background picture %s %s: not shown", qPrintable(file), why);
    return QPixmap();
}

void Photo::setBackground()
{
    PageManager* manager = PageManager::instance;
    if (!manager)
        return;
    manager->showAlert(tr("Loading background"), 0, devices::timing::BackgroundMessageMs, false);
    // Lets the alert be painted before the slow read.
    QCoreApplication::processEvents();
    const QPixmap picture = loadPixmap();
    if (!picture.isNull())
        manager->setBackground(picture, true, false);
}

void Photo::setEnabled(bool enabled)
{
    m_enabled = enabled;
}
