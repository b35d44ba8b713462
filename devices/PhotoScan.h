#pragma once

#include "devices/ScannedPhoto.h"

#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>

// Looks for pictures below one directory in a thread of its own: JPEG and
// TIFF files that decode and are not too large, each with its thumbnail.
// Its owner reads the results once the thread has finished.
class PhotoScan : public QThread
{
    Q_OBJECT

public:
    // Directories down to this depth below the starting one are read.
    static constexpr int MaxDepth = 9;
    // The scan ends once the results hold more than this many: each costs
    // its thumbnail's memory, however the card spreads its pictures over
    // folders.
    static constexpr int MaxPhotos = 256;

    // dir is a board path, mapped through RootPath when scanned.
    PhotoScan(const QString& dir, QObject* parent = nullptr);

    const QString& dir() const { return m_dir; }
    // Valid once the thread has finished.
    const QVector<ScannedPhoto>& results() const { return m_results; }

    // Makes the scan end at its next check, keeping what it found. A scan
    // stopped before its thread runs finds nothing.
    void stop() { m_running = false; }
    bool isStopped() const { return !m_running; }

    // The owner's mark that the results are to be dropped.
    bool isDiscarded() const { return m_discarded; }
    void discard() { m_discarded = true; }

protected:
    void run() override;

private:
    void scanDir(const QString& path, int depth);
    bool isFull() const { return m_results.size() > MaxPhotos; }

    bool m_discarded = false;
    const QString m_dir;
    QVector<ScannedPhoto> m_results;
    std::atomic<bool> m_running{true};
};
