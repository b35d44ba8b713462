#include "screens/status/BannerPhotoPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/PanelLanguage.h"
#include "app/framework/Settings.h"
#include "devices/ui/Photo.h"
#include "devices/ui/Photos.h"
#include "platform/LogExcerpt.h"
#include "platform/SystemClock.h"
#include "screens/status/BannerPage.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "screens/status/TemperatureLabels.h"
#include "ui_BannerPhotoPage.h"

#include <QDateTime>
#include <QEvent>
#include <QTimer>

BannerPhotoPage::BannerPhotoPage(PageManager* manager, Photos* photos, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::BannerPhotoPageClass)
    , m_manager(manager)
    , m_photos(photos)
    , m_clockTimer(new QTimer(this))
    , m_photoTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    // The photo's and the panel's texts are shown as they are.
    for (QLabel* label : findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    m_temperatures = std::make_unique<TemperatureLabels>(m_ui->m_lblIndoor, m_ui->m_lblTempIndoor,
                                                         m_ui->m_lblOutdoor, m_ui->m_lblTempOutdoor);
    m_temperatures->setLocal(false);

    m_clockTimer->setObjectName(QStringLiteral("m_clockTimer"));
    m_clockTimer->setInterval(IdleClockMs);
    connect(m_clockTimer, &QTimer::timeout, this, &BannerPhotoPage::updateTime);
    m_photoTimer->setObjectName(QStringLiteral("m_photoTimer"));
    m_photoTimer->setSingleShot(true);
    connect(m_photoTimer, &QTimer::timeout, this, &BannerPhotoPage::showNextPhoto);
    connect(m_photos, &Photos::listChanged, this, &BannerPhotoPage::resetPhoto);
    if (Settings* settings = Settings::instance())
        connect(settings, &Settings::acChanged, this, &BannerPhotoPage::resetPhoto);
}

BannerPhotoPage::~BannerPhotoPage() = default;

BannerPhotoPage::ClockText BannerPhotoPage::clockText(const QDateTime& now, bool twentyFourHour, int languageId)
{
    // The time reads as on the banner idle screen; the date follows the panel's language.
    const BannerPage::ClockText clock = BannerPage::clockText(now.time(), twentyFourHour);
    const QString format = PanelLanguage::code(languageId) == QLatin1String("pl") ? QStringLiteral("dd/MM/yyyy")
                                                                                 : QStringLiteral("yyyy/MM/dd");
    return {clock.time, clock.amPm, now.date().toString(format)};
}

void BannerPhotoPage::displayTemperature(const QString& temperature, bool isOutdoor)
{
    m_temperatures->display(temperature, isOutdoor);
}

void BannerPhotoPage::displayLocalTempCtrl(bool enable)
{
    m_temperatures->setLocal(enable);
}

void BannerPhotoPage::displayInOutdoorTempCtrl(int value)
{
    m_temperatures->setMode(value);
}

void BannerPhotoPage::updateLangId(int id)
{
    // An unknown id gives the date format of every language but Polish.
    if (!PanelLanguage::isValid(id))
        qCWarning(lcScreens, "BannerPhotoPage: unknown language id %d, default date format", id);
    m_langId = id;
    if (isVisible())
        updateTime();
}

void BannerPhotoPage::showEvent(QShowEvent* event)
{
    m_clockTimer->start();
    m_photoTimer->setInterval(Settings::instance()->photoTransition());
    QDialog::showEvent(event);
    resetPhoto();
    updateTime();
}

void BannerPhotoPage::hideEvent(QHideEvent* event)
{
    m_clockTimer->stop();
    m_photoTimer->stop();
    QDialog::hideEvent(event);
}

void BannerPhotoPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Design texts again; the photo is gone until the next one shows.
        m_ui->retranslateUi(this);
        return;
    }
    QDialog::changeEvent(event);
}

void BannerPhotoPage::updateTime()
{
    const Settings* settings = Settings::instance();
    const ClockText text = clockText(SystemClock::now(), settings && settings->is24HourClock(), m_langId);
    m_ui->m_lblTime->setText(text.time);
    m_ui->m_lblAMPM->setText(text.amPm);
    m_ui->m_lblDate->setText(text.date);
}

void BannerPhotoPage::setBackground(const QPixmap& bg, bool stretch)
{
    if (bg.isNull()) {
        m_ui->m_lblBkgPhoto->clear();
        return;
    }
    m_ui->m_lblBkgPhoto->setPixmap(bg.scaled(m_ui->m_lblBkgPhoto->size(),
                                             stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                             Qt::FastTransformation));
}

QPixmap BannerPhotoPage::configuredBackground()
{
    return Photo::storedBackground(Settings::instance()->bgImagePath());
}

void BannerPhotoPage::resetPhoto()
{
    // The copy follows the library even while the page is hidden: photos
    // that left it are deleted after this change, later in the event loop.
    m_photoList = m_photos->photoList();
    if (!isVisible())
        return;
    // From the photo shown last, if still there; else from the first. With
    // none shown yet the search starts at the end and wraps to the first.
    m_photoPos = m_photoList.size();
    if (m_currentPhoto)
        m_photoPos = qMax(0, m_photoList.indexOf(m_currentPhoto));
    showNextPhoto();
}

void BannerPhotoPage::showNextPhoto()
{
    if (!Settings::instance()->acPresent()) {
        m_photoTimer->stop();
        m_manager->showAlert(tr("AC required to view photos"), 0, NoPhotosMessageMs, false);
        setBackground(configuredBackground(), true);
        return;
    }

    QPixmap picture;
    int wraps = 0;
    while (picture.isNull()) {
        if (m_photoPos >= m_photoList.size()) {
            if (wraps == 2 || m_photoList.isEmpty())
                break;
            ++wraps;
            m_photoPos = 0;
            continue;
        }
        Photo* photo = m_photoList.at(m_photoPos++);
        if (!photo->isEnabled())
            continue;
        picture = photo->loadPixmap();
        m_currentPhoto = photo;
        if (picture.isNull())
            qCWarning(lcScreens, "Photo %s cannot be shown, going on with the next one",
                      LogExcerpt::of(photo->file().filePath()).constData());
    }

    if (picture.isNull()) {
        qCDebug(lcScreens, "No enabled photos");
        // A reload may come while a photo's timer runs: the slideshow stops
        // until the next reload.
        m_photoTimer->stop();
        setBackground(configuredBackground(), true);
        return;
    }
    if (!isVisible())
        return;
    setBackground(picture, true);
    m_photoTimer->start();
}
