#pragma once

#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QPixmap>

struct ScannedPhoto;

// A picture of the photo library. Only its thumbnail is kept; the full
// picture is decoded on demand by loadPixmap and not cached.
class Photo : public QObject
{
    Q_OBJECT

public:
    // Enabled and valid, with the scanned thumbnail.
    explicit Photo(const ScannedPhoto& scanned);
    // Loads the picture at once: a picture that does not load leaves an
    // empty thumbnail and the photo invalid and disabled.
    explicit Photo(const QString& path);

    const QFileInfo& file() const { return m_file; }
    bool isEnabled() const { return m_enabled; }
    bool isValid() const { return m_valid; }
    const QPixmap& thumbnail() const { return m_thumbnail; }

    // The full picture, read from the file each time. A null picture makes
    // the photo invalid and disabled.
    QPixmap loadPixmap();

    // The background picture the settings name: a built-in one as it is, a
    // file on the keypad only as a photo is read (never a FIFO or a device,
    // never one of more pixels than a photo). A file refused is named in one
    // line and gives a null picture.
    static QPixmap storedBackground(const QString& path);

protected:
    // With the picture already decoded by the caller: a null picture leaves
    // an empty thumbnail and the photo invalid and disabled.
    Photo(const QString& path, const QPixmap& picture);

public slots:
    // Shows the full picture, stretched, as the main page's background,
    // with a "Loading background" message while it loads.
    virtual void setBackground();
    void setEnabled(bool enabled);

private:
    void setThumbnailOf(const QPixmap& picture);

    QFileInfo m_file;
    bool m_enabled = true;
    bool m_valid = true;
    QPixmap m_thumbnail;
};
