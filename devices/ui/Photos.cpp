/*
 * Keeps the photo library in step with the media. Each media directory is read by a PhotoScan
 * thread of its own: at start, when a card arrives, or when mains power returns. scanComplete
 * merges each finished scan's results into m_photos and emits listChanged. m_scans holds at most
 * one running scan per directory, and m_rescans queues a directory asked for while its scan was
 * ending.
 */
#include "devices/ui/Photos.h"

#include "app/framework/Settings.h"
#include "devices/DevicesLog.h"
#include "devices/PhotoScan.h"
#include "devices/SDMon.h"
#include "devices/ui/DefaultBackground.h"
#include "platform/LogExcerpt.h"
#include "platform/RootPath.h"

#include <QDir>

namespace {

// Without a settings object the keypad counts as on mains power, so scans still run.
bool onAC()
{
    const Settings* settings = Settings::instance();
    return !settings || settings->acPresent();
}

} // namespace

Photos::Photos(QObject* parent)
    : QObject(parent)
    , m_sdMon(new SDMon(this))
{
    connect(m_sdMon, &SDMon::dirAdded, this, &Photos::add);
    connect(m_sdMon, &SDMon::dirRemoved, this, &Photos::remove);
    if (Settings* settings = Settings::instance())
        connect(settings, &Settings::acChanged, this, &Photos::acChanged);
    scanMedia();
    m_defaultBackground = new DefaultBackground;
    m_defaultBackground->setParent(this);
}

Photos::~Photos()
{
    // Every scan is told to stop before any is waited for, so they wind down together rather than
    // one after another.
    for (PhotoScan* scan : qAsConst(m_scans))
        scan->stop();
    for (PhotoScan* scan : qAsConst(m_scans))
        scan->wait();
    // The photos are deleted here directly; the default background is a child of this object and
    // goes with it.
    qDeleteAll(m_photos);
}

QList<Photo*> Photos::backgroundChoices() const
{
    return QList<Photo*>{m_defaultBackground} + m_photos;
}

void Photos::scanMedia()
{
    const QDir media(RootPath::map(QLatin1String(MediaPath)));
    // No linked folders, as the SD-card monitor and the update finder: a
    // link would lead the scan out of the media.
    const QStringList names = media.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                              QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        add(QLatin1String(MediaPath) + QLatin1Char('/') + name);
}

void Photos::add(const QString& dir)
{
    if (!onAC()) {
        qCDebug(lcDevices, "Skipping dir %s because we are not on AC", LogExcerpt::of(dir).constData());
        return;
    }
    if (PhotoScan* running = m_scans.value(dir)) {
        qCDebug(lcDevices, "Scan already in progress for dir %s", LogExcerpt::of(dir).constData());
        // A stopped scan ends early and a discarded one (card removed)
        // drops what it found: either way the directory is read again.
        if (running->isStopped() || running->isDiscarded())
            m_rescans.insert(dir);
        return;
    }
    PhotoScan* scan = new PhotoScan(dir, this);
    connect(scan, &QThread::finished, this, &Photos::scanComplete);
    m_scans.insert(dir, scan);
    scan->start();
}

void Photos::remove(const QString&)
{
    qCDebug(lcDevices, "Removing all pictures");
    // The list is emptied before listChanged, so every listener reads an empty library.
    const QList<Photo*> dropped = m_photos;
    m_photos.clear();
    m_rescans.clear();
    for (PhotoScan* scan : qAsConst(m_scans))
        scan->discard();
    if (dropped.isEmpty())
        return;
    emit listChanged();
    for (Photo* photo : dropped)
        photo->deleteLater();
}

void Photos::scanComplete()
{
    PhotoScan* scan = qobject_cast<PhotoScan*>(sender());
    if (!scan) {
        qCCritical(lcDevices, "Invalid PhotoScan object in scanComplete");
        return;
    }
    if (!scan->isDiscarded()) {
        QSet<QString> known;
        for (const Photo* photo : qAsConst(m_photos))
            known.insert(photo->file().filePath());
        int dropped = 0;
        for (const ScannedPhoto& result : scan->results()) {
            if (known.contains(result.path))
                continue;
            // Past MaxPhotos the remaining new results are only counted, for the debug line below.
            if (m_photos.size() < MaxPhotos)
                m_photos.append(new Photo(result));
            else
                ++dropped;
        }
        if (dropped > 0)
            qCDebug(lcDevices, "Photo limit of %d reached: %d photos of %s are not taken", int(MaxPhotos), dropped,
                    LogExcerpt::of(scan->dir()).constData());
    }
    const QString dir = scan->dir();
    // The map is checked before removal, so a finished scan never removes a different scan
    // registered for the same directory.
    if (m_scans.value(dir) == scan)
        m_scans.remove(dir);
    scan->deleteLater();
    emit listChanged();
    // The rescan comes after the map entry is gone, so add starts a fresh scan instead of finding
    // this one still in progress; add still skips it if mains power is gone.
    if (m_rescans.remove(dir))
        add(dir);
}

void Photos::acChanged(bool ac)
{
    if (ac) {
        scanMedia();
        return;
    }
    // Scans are stopped, not discarded, so what they found before stopping is still taken by
    // scanComplete.
    for (PhotoScan* scan : qAsConst(m_scans))
        scan->stop();
}
