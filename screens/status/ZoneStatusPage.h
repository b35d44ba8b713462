#pragma once

#include "app/framework/Page.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QVector>

class ZoneStatus;

namespace Ui {
class ZoneStatusPageClass;
}

namespace secpanel {
class Activity;
class Zone;
} // namespace secpanel

// Zone status and bypass of the current partition, four zones to a screen,
// zones in alarm and open zones first. The page of the panel's user bypass
// mode: the main page enters the mode before it shows the page, the
// BYPASS/UNBYPASS buttons show while the mode is entered, and leaving the
// page leaves the mode. It also keeps the overall zone state (2 a zone in
// alarm, 1 a zone open, 0 none) that the main page shows on its
// zone-status button.
class ZoneStatusPage : public Page
{
    Q_OBJECT

public:
    // Rows on one screen.
    static constexpr int Step = 4;
    static constexpr int PageTimeoutMs = 30000;
    // Bits of the order: open zones first, zones in alarm first.
    static constexpr int OpenFirst = 0x1;
    static constexpr int AlarmFirst = 0x2;

    ZoneStatusPage(PageManager* manager, QWidget* parent);
    ~ZoneStatusPage() override;

    void retranslate() override;
    void setup() override;
    void onEnter() override;
    void onExit() override;
    bool onBack(bool) override;

    // Shows the zone list from the first row index on, in the order.
    void refresh();

    // The overall zone state of the last checkZones().
    int m_lastState = 0;

    QVector<ZoneStatus*> rows() const { return m_rows; }
    int firstRow() const { return m_first; }

public slots:
    void checkZones();
    void updateZones();
    void up();
    void down();
    void enteredBypass();
    void exitedBypass();
    void handleLeadOut(int mode);

signals:
    void zonesStatusChanged(int state);
    void partUpdateZoneDone();

private:
    // Follows the bypass mode of the partition that is current now.
    void followBypass();
    // The panel ended the bypass mode (lead-out, busy flag, time-out): the
    // page closes wherever it stands in the history.
    void closeAfterPanelEnd();

    Ui::ZoneStatusPageClass* const m_ui;
    QVector<ZoneStatus*> m_rows;
    QVector<secpanel::Zone*> m_zones;
    QList<QMetaObject::Connection> m_zoneConnections;
    QPointer<secpanel::Activity> m_bypass;
    QMetaObject::Connection m_bypassExited;
    QMetaObject::Connection m_bypassEntered;
    // The followed bypass mode reached Entered and has not ended since.
    bool m_bypassOpen = false;
    int m_first = 0;
    // The panel ended the bypass mode while the page stood.
    bool m_leadOut = false;
    int m_order = OpenFirst | AlarmFirst;
};
