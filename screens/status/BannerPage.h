#pragma once

#include "secpanel/Banner.h"

#include <QDialog>
#include <QList>
#include <QTime>

#include <memory>

class PageManager;
class QTimer;
class TemperatureLabels;

namespace Ui {
class BannerPageClass;
}

// Idle screen 0: a full-screen dialog with the banner line on top, a large
// clock and the indoor and outdoor temperatures. The banner's lines follow
// one another by their display times and wrap around; a line of time 0
// stays until the banner changes or the page is shown again. The clock runs
// only while the page is shown. Whoever builds the page connects the
// temperature reports to its slots.
class BannerPage : public QDialog
{
    Q_OBJECT

public:
    // The clock's two labels.
    struct ClockText
    {
        QString time;   // "hh:mm"
        QString amPm;   // "AM", "PM", or empty in 24-hour mode
    };

    BannerPage(PageManager* manager, QWidget* parent);
    ~BannerPage() override;

    // The clock's text for time, in 24-hour mode or 12-hour mode.
    static ClockText clockText(const QTime& time, bool twentyFourHour);

    const QList<secpanel::BannerLine>& lines() const { return m_lines; }
    int lineIndex() const { return m_lineIndex; }
    QTimer* lineTimer() const { return m_lineTimer; }
    QTimer* clockTimer() const { return m_clockTimer; }
    // The banner line shown.
    QString message() const;

public slots:
    void setBanner(const secpanel::Banner& banner);
    void clearBanner();
    void displayTemperature(const QString& temperature, bool isOutdoor);
    void displayLocalTempCtrl(bool enable);
    void displayInOutdoorTempCtrl(int value);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void updateTime();
    void updateBannerMessage();

private:
    // The line across the top in at most two lines of its full size, so
    // the clock below keeps its place.
    void showMessage(const QString& text);

    std::unique_ptr<Ui::BannerPageClass> m_ui;
    std::unique_ptr<TemperatureLabels> m_temperatures;
    QTimer* const m_clockTimer;
    QTimer* const m_lineTimer;
    int m_lineIndex = 0;
    // Two lines of the banner line's full size.
    int m_messageHeight = 0;
    QList<secpanel::BannerLine> m_lines;
    PageManager* const m_manager;
};
