#pragma once

#include "app/framework/Page.h"

#include <QPair>
#include <QVector>

#include <memory>

class ArmButton;
class QButtonGroup;
class TemperatureLabels;
class QLabel;
class QPushButton;

namespace Ui {
class HomePageAClass;
}

// The classic home page: the arm button of the current partition, six
// function buttons from the home navigation items, the temperatures and the
// fire-bell, CO-bell and engineer-reset notices. It sends no panel request:
// its taps leave as nav(int) and arm(), which the main page turns into
// navigation actions and arm or disarm commands.
class HomePageA : public Page
{
    Q_OBJECT

public:
    // Status texts by partition state; the last entry is the engineer reset.
    static constexpr int StateTextCount = 13;
    static const char* const s_stateText[StateTextCount];
    // Entry index of the table translated in context (each page that shows
    // the texts has its own); empty for entry 0 and outside the table.
    static QString stateText(int index, const char* context);

    HomePageA(PageManager* manager, QWidget* parent);
    ~HomePageA() override;

    void retranslate() override;
    void setup() override;
    void setNavButtons(const QVector<NavItem>& items) override;

    ArmButton* armButton() const;

signals:
    void nav(int index);
    void arm();

public slots:
    void setArmed();
    // The main page's temperature reports and the panel's display options.
    void displayTemperature(const QString& text, bool isOutdoor);
    void displayLocalTempCtrl(bool show);
    void displayInOutdoorTempCtrl(int mode);

private slots:
    void engineersResetSetState(bool set);
    void processFireAlarmDataNotification(int active);
    void processCoAlarmDataNotification(int active);

private:
    QString bellText() const;
    void refresh();

    std::unique_ptr<Ui::HomePageAClass> m_ui;
    QVector<QPair<QPushButton*, QLabel*>> m_navButtons;
    std::unique_ptr<TemperatureLabels> m_temperatures;
    bool m_engineerReset = false;
    bool m_fireBellSilenced = false;
    bool m_coBellSilenced = false;
    QButtonGroup* m_navGroup;
};
