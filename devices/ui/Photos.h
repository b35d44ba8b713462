#pragma once

#include "devices/PhotoScan.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class DefaultBackground;
class Photo;
class SDMon;

// The photo library: the pictures found on the media mounted below "/media",
// for the slideshow pages and the background choice. Each media directory
// is scanned in a thread of its own, on mains power only; a removed card
// empties the library. GUI thread.
//
// Photos that leave the library are deleted only after listChanged() has
// been emitted, and later in the event loop, so a page that held one has
// let go of it. A directory scanned again (AC lost and back) adds only the
// pictures that are not in the library yet.
class Photos : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* MediaPath = "/media";
    // The library holds at most what one scan may find, however many cards
    // and folders are mounted: each photo costs its thumbnail's memory.
    static constexpr int MaxPhotos = PhotoScan::MaxPhotos + 1;

    // Follows the SD-card monitor and the settings' AC state, and scans the
    // media mounted now.
    explicit Photos(QObject* parent = nullptr);
    // Stops the running scans and waits for them.
    ~Photos() override;

    const QList<Photo*>& photoList() const { return m_photos; }
    // The built-in background first, then every photo.
    QList<Photo*> backgroundChoices() const;
    int scansInProgress() const { return m_scans.size(); }
    SDMon* sdMon() const { return m_sdMon; }
    // Scans every directory below "/media".
    void scanMedia();

signals:
    void listChanged();

private slots:
    void add(const QString& dir);
    void remove(const QString& dir);
    void scanComplete();
    void acChanged(bool ac);

private:
    SDMon* m_sdMon;
    QList<Photo*> m_photos;
    QMap<QString, PhotoScan*> m_scans;
    // Directories asked for while their scan was stopping or discarded:
    // scanned again when it ends.
    QSet<QString> m_rescans;
    DefaultBackground* m_defaultBackground;
};
