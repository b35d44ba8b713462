#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class PageManager;

namespace Ui {
class ZoneStatusClass;
}

namespace secpanel {
class Activity;
class Zone;
} // namespace secpanel

// One row of the zone page: a zone's label, an icon for alarm, open or
// closed, and its BYPASS or UNBYPASS button. The row shows what the zone
// reports and changes only on the zone's own signals; a press sends a
// ToggleZoneBypassCmd. The button stack is visible only while the bypass
// mode it follows is entered.
class ZoneStatus : public QWidget
{
    Q_OBJECT

public:
    explicit ZoneStatus(QWidget* parent = nullptr);
    ~ZoneStatus() override;

    secpanel::Zone* zone() const;
    void setZone(secpanel::Zone* zone);
    void setPageManager(PageManager* manager) { m_manager = manager; }
    // Follows bypass's entered() and exited() with the button stack, instead
    // of the mode followed so far.
    void connectBypassActivity(secpanel::Activity* bypass);
    // Shows or hides the BYPASS/UNBYPASS buttons.
    void setBypassVisible(bool visible);
    // The form texts again after a language change; the name reads "Zone"
    // until the next setZone().
    void retranslate();

public slots:
    void setIcon();
    void setBypassed(bool bypassed);
    void bypass();
    void unbypass();
    void setBypass(bool bypass);
    void toggleBypass();

private:
    // The name within its label, beside the bypass key: in two lines or
    // smaller where it is too long for one.
    void showName(const QString& name);

    Ui::ZoneStatusClass* const m_ui;
    QPointer<secpanel::Zone> m_zone;
    PageManager* m_manager = nullptr;
    QList<QMetaObject::Connection> m_zoneConnections;
    QList<QMetaObject::Connection> m_bypassConnections;
};
