#pragma once

#include "app/framework/ButtonPage.h"

// The troubles, alarm memory and banner menu of the side menu's indicator.
class TrbAlrPage : public ButtonPage
{
    Q_OBJECT

public:
    TrbAlrPage(PageManager* manager, QWidget* parent);

    void setup() override;
    void openAlarmMemory(int unused);
    void openTroubles();

public slots:
    void retranslate() override;
    void updateTrbAlrPage();
    // Alarm memory check after partition index + 1 was disarmed.
    void checkAlarmMemWithIndex(int index);
    void globalDisarmInProgress(bool inProgress);
};
