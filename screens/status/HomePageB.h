#pragma once

#include "app/framework/Page.h"

#include <memory>

class ButtonWheel;
class TemperatureLabels;

namespace Ui {
class HomePageBClass;
}

// The contemporary home page: the button wheel, whose centre arms or
// disarms the current partition and whose six sectors are the home
// navigation items, beside the partition's armed or disarmed picture, its
// state text and name, and the temperatures. It sends no panel request:
// its taps leave as arm() and nav(int), which the main page turns into arm
// or disarm commands and navigation actions.
class HomePageB : public Page
{
    Q_OBJECT

public:
    HomePageB(PageManager* manager, QWidget* parent);
    ~HomePageB() override;

    void retranslate() override;
    void setup() override;
    void setNavButtons(const QVector<NavItem>& items) override;

    ButtonWheel* wheel() const;

signals:
    // Function index 0..5, the navigation item of sector index + 1.
    void nav(int index);
    void arm();

public slots:
    // Zone 0 (the centre) arms, zones 1 to 6 navigate.
    void onBtn(int zone);
    void setArmed();
    // The main page's temperature reports and the panel's display options.
    void displayTemperature(const QString& text, bool isOutdoor);
    void displayLocalTempCtrl(bool show);
    void displayInOutdoorTempCtrl(int mode);
    void engineersResetSetState(bool set);

private:
    std::unique_ptr<Ui::HomePageBClass> m_ui;
    std::unique_ptr<TemperatureLabels> m_temperatures;
    bool m_engineerReset = false;
};
