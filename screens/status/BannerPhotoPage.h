#pragma once

#include "devices/ui/Photo.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>

#include <memory>

class PageManager;
class Photos;
class QDateTime;
class QTimer;
class TemperatureLabels;

namespace Ui {
class BannerPhotoPageClass;
}

// Idle screen 2: a slideshow of the photos the user enabled, with a strip
// along the bottom showing the indoor and outdoor temperatures, the time and
// the date. The slideshow goes on from the photo shown last each time the
// screen comes back, and keeps its place across library changes. Without
// mains power, or with no photo to show, it shows the configured
// background. Whoever builds the page connects the temperature and language
// reports to its slots.
class BannerPhotoPage : public QDialog
{
    Q_OBJECT

public:
    // The strip's clock texts.
    struct ClockText
    {
        QString time;   // "hh:mm"
        QString amPm;   // "AM", "PM", or empty in 24-hour mode
        QString date;   // "dd/MM/yyyy" in Polish, "yyyy/MM/dd" otherwise
    };

    BannerPhotoPage(PageManager* manager, Photos* photos, QWidget* parent);
    ~BannerPhotoPage() override;

    // The strip's texts for now, in 24-hour or 12-hour mode, with the date
    // in the format of the panel language languageId.
    static ClockText clockText(const QDateTime& now, bool twentyFourHour, int languageId);

    QTimer* clockTimer() const { return m_clockTimer; }
    QTimer* photoTimer() const { return m_photoTimer; }
    Photo* currentPhoto() const { return m_currentPhoto; }
    int languageId() const { return m_langId; }

public slots:
    void displayTemperature(const QString& temperature, bool isOutdoor);
    void displayLocalTempCtrl(bool enable);
    void displayInOutdoorTempCtrl(int value);
    // The panel language id, for the date format.
    void updateLangId(int id);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void updateTime();
    void setBackground(const QPixmap& bg, bool stretch);
    void showNextPhoto();
    void resetPhoto();

private:
    // The configured background picture.
    static QPixmap configuredBackground();

    std::unique_ptr<Ui::BannerPhotoPageClass> m_ui;
    std::unique_ptr<TemperatureLabels> m_temperatures;
    PageManager* const m_manager;
    Photos* const m_photos;
    QTimer* const m_clockTimer;
    QTimer* const m_photoTimer;
    // The page's copy of the library's list, taken again on every change of
    // the library, so it never holds a photo the library has let go of.
    QList<Photo*> m_photoList;
    int m_photoPos = 0;
    // The photo shown last. A guarded pointer: the photo may leave the
    // library and be deleted while the page is hidden, and a freed address
    // must never be compared with the photos of a new list.
    QPointer<Photo> m_currentPhoto;
    int m_langId = 1;
};
