#pragma once

#include "devices/ui/Photo.h"
#include "screens/status/ExtBlankPage.h"

#include <QList>
#include <QPointer>

class Photos;
class PhotoScanAlert;
class QTimer;

// The photo frame: each enabled picture of the photo library in turn as the
// main page's background, at the transition interval of the settings. A
// touch ends it; the configured background comes back when it is left.
// While the library scans, a scanning notice shows and the slideshow waits
// for the library's next change.
class PhotoPage : public ExtBlankPage
{
    Q_OBJECT

public:
    PhotoPage(PageManager* manager, Photos* photos, QWidget* parent);

    QTimer* slideTimer() const { return m_slideTimer; }
    PhotoScanAlert* scanAlert() const { return m_photoScan; }
    Photo* currentPhoto() const { return m_current; }

private slots:
    void showNext();
    void reset();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Photos* const m_photos;
    PhotoScanAlert* const m_photoScan;
    QTimer* const m_slideTimer;
    // The page's copy of the library's list, taken again on every change of
    // the library, so it never holds a photo the library has let go of.
    QList<Photo*> m_list;
    int m_pos = 0;
    // The photo shown last. A guarded pointer: the photo may leave the
    // library and be deleted while the page is hidden, and a freed address
    // must never be compared with the photos of a new list.
    QPointer<Photo> m_current;
};
