#pragma once

#include "app/framework/Page.h"

class PageTitle;

// Zone status and bypass of the current partition. It keeps the overall
// zone state (2 a zone in alarm, 1 a zone open, 0 none) that the main page
// shows on its zone-status button.
class ZoneStatusPage : public Page
{
    Q_OBJECT

public:
    ZoneStatusPage(PageManager* manager, QWidget* parent);

    void retranslate() override;
    void setup() override;

    // The overall zone state of the last checkZones().
    int m_lastState = 0;

public slots:
    void checkZones();

signals:
    void zonesStatusChanged(int state);
    void partUpdateZoneDone();

private:
    PageTitle* m_title;
};
