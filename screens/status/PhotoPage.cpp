/*
 * Runs a slideshow of the photo library as the main page's background. A single-shot timer calls
 * showNext, which sets the next enabled photo that loads as the background and starts the timer
 * again. The library's listChanged signal calls reset, which copies the new list and carries on
 * from the photo shown last. Hiding the page stops the timer and restores the default background.
 */
#include "screens/status/PhotoPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "devices/ui/Photo.h"
#include "devices/ui/Photos.h"
#include "platform/LogExcerpt.h"
#include "screens/status/PhotoScanAlert.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"

#include <QTimer>

PhotoPage::PhotoPage(PageManager* manager, Photos* photos, QWidget* parent)
    : ExtBlankPage(manager, parent)
    , m_photos(photos)
    , m_photoScan(new PhotoScanAlert(this))
    , m_slideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("PhotoPageClass"));
    resize(688, 480);
    m_photoScan->setObjectName(QStringLiteral("m_photoScan"));
    m_photoScan->setGeometry(200, 90, 289, 286);
    m_photoScan->hide();
    m_slideTimer->setObjectName(QStringLiteral("m_slideTimer"));
    // Single-shot, so the slideshow halts whenever showNext returns without restarting the timer,
    // as it does while a scan runs.
    m_slideTimer->setSingleShot(true);
    connect(m_slideTimer, &QTimer::timeout, this, &PhotoPage::showNext);
    connect(m_photos, &Photos::listChanged, this, &PhotoPage::reset);
    connectBeeps();
}

void PhotoPage::showEvent(QShowEvent* event)
{
    m_slideTimer->setInterval(Settings::instance()->photoTransition());
    // An active timer means the slideshow is already running; otherwise it restarts from the photo
    // shown last.
    if (!m_slideTimer->isActive())
        reset();
    ExtBlankPage::showEvent(event);
}

void PhotoPage::hideEvent(QHideEvent* event)
{
    m_slideTimer->stop();
    m_manager->setDefaultBackground();
    ExtBlankPage::hideEvent(event);
}

void PhotoPage::mouseReleaseEvent(QMouseEvent*)
{
    m_manager->pageClosed(this);
}

void PhotoPage::reset()
{
    // The copy follows the library even while the page is hidden: photos
    // that left it are deleted after this change, later in the event loop.
    m_list = m_photos->photoList();
    if (!isVisible())
        return;
    // The photo shown last, if still there, is shown again.
    m_pos = m_current ? qMax(0, m_list.indexOf(m_current)) : 0;
    showNext();
}

void PhotoPage::showNext()
{
    if (!Settings::instance()->acPresent()) {
        qCDebug(lcScreens, "No AC, cannot show photos");
        m_manager->pageClosed(this);
        m_manager->showAlert(tr("AC required to view photos"), 0, NoPhotosMessageMs, false);
        return;
    }
    if (m_photos->scansInProgress() > 0) {
        // The library's next change resets the slideshow.
        m_slideTimer->stop();
        m_photoScan->show();
        return;
    }
    m_photoScan->hide();

    QPixmap picture;
    int wraps = 0;
    // The scan starts at m_pos and may reach the end of the list twice, each time going back to 0;
    // on the third end it gives up. Starting mid-list, this still tries every photo at least once.
    // An empty list ends the loop at once.
    while (picture.isNull()) {
        if (m_pos >= m_list.size()) {
            if (wraps == 2 || m_list.isEmpty())
                break;
            ++wraps;
            m_pos = 0;
            continue;
        }
        // m_pos moves past every photo tried, so the next tick starts after the one shown.
        Photo* photo = m_list.at(m_pos++);
        if (!photo->isEnabled())
            continue;
        picture = photo->loadPixmap();
        if (picture.isNull())
            qCWarning(lcScreens, "Photo %s cannot be shown, going on with the next one",
                      LogExcerpt::of(photo->file().filePath()).constData());
        else
            m_current = photo;
    }

    if (picture.isNull()) {
        qCDebug(lcScreens, "No enabled photos");
        m_manager->setDefaultBackground();
        m_manager->pageClosed(this);
        m_manager->showAlert(tr("No photos found"), 0, NoPhotosMessageMs, false);
        return;
    }
    if (isVisible())
        m_manager->setBackground(picture, true, true);
    m_slideTimer->start();
}
