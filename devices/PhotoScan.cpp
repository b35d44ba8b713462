/*
 * Walks a directory tree in its own thread, below the root-mapped path. Each readable JPEG or TIFF
 * that PhotoImage accepts goes into m_results with its thumbnail. A directory's files are read in
 * case-insensitive name order before its subdirectories. The walk stops past MaxDepth, and ends
 * early once m_running is false or isFull is true.
 */
#include "devices/PhotoScan.h"

#include "devices/DevicesLog.h"
#include "devices/PhotoImage.h"
#include "platform/LogExcerpt.h"
#include "platform/RootPath.h"

#include <QDir>

PhotoScan::PhotoScan(const QString& dir, QObject* parent)
    : QThread(parent)
    , m_dir(dir)
{
}

void PhotoScan::run()
{
    qCDebug(lcDevices, "Scaning %s for photos", LogExcerpt::of(m_dir).constData());
    const QString path = RootPath::map(m_dir);
    // A missing path or one that is no directory scans nothing, and the scan still logs
    // completion.
    if (QFileInfo(path).isDir())
        scanDir(path, 0);
    qCDebug(lcDevices, "Scan complete");
}

void PhotoScan::scanDir(const QString& path, int depth)
{
    if (depth > MaxDepth) {
        qCDebug(lcDevices, "%s", m_running ? "Recursion count exceeded" : "Scan was cancelled");
        return;
    }
    if (!m_running) {
        qCDebug(lcDevices, "Scan was cancelled");
        return;
    }
    const QDir dir(path);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    // Name filters ignore case; a FIFO or device is no file here.
    const QFileInfoList files = dir.entryInfoList({"*.jpg", "*.jpeg", "*.tif", "*.tiff"},
                                                  QDir::Files | QDir::Readable | QDir::NoSymLinks, order);
    for (const QFileInfo& file : files) {
        qCDebug(lcDevices, "checking photo %s", LogExcerpt::of(file.filePath()).constData());
        PhotoImage::Check check;
        const QImage image = PhotoImage::read(file.filePath(), &check);
        switch (check) {
        case PhotoImage::Check::Invalid:
            qCDebug(lcDevices, "  Invalid File");
            break;
        case PhotoImage::Check::TooLarge:
            qCDebug(lcDevices, "  Too Large");
            break;
        case PhotoImage::Check::NoGood:
            qCDebug(lcDevices, "  No Good");
            break;
        case PhotoImage::Check::Ok:
            qCDebug(lcDevices, "  OK");
            m_results.append({file.filePath(), PhotoImage::thumbnailOf(image)});
            // Returning also skips this directory's subdirectories. The callers' loops see isFull
            // and stop as well.
            if (isFull()) {
                qCDebug(lcDevices, "Photo limit of %d reached: the rest of %s is not scanned", int(m_results.size()),
                        LogExcerpt::of(m_dir).constData());
                return;
            }
            break;
        }
        // Cancellation is checked after every file, so at most one more picture is decoded after
        // it.
        if (!m_running)
            break;
    }
    const QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, order);
    for (const QFileInfo& sub : dirs) {
        // Checked before each subdirectory, so a limit reached deeper down ends the remaining
        // siblings too.
        if (!m_running || isFull())
            break;
        scanDir(sub.filePath(), depth + 1);
    }
}
