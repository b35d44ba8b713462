/*
 * Keeps one zone row's name, state icon and bypass buttons in step with a secpanel::Zone.
 * setZone() drops the previous zone's connections, paints the row once from the zone's fields,
 * then follows its bypass, open, alarm and label signals. connectBypassActivity() likewise swaps
 * which activity shows and hides the button stack. A press goes through setBypass(), which sends a
 * ToggleZoneBypassCmd only when the state differs.
 */
#include "screens/status/ZoneStatus.h"

#include "app/commands/ToggleZoneBypassCmd.h"
#include "app/framework/TextFit.h"
#include "secpanel/Activity.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Zone.h"
#include "ui_ZoneStatus.h"

#include <limits>

namespace {

// Page indices of the icon and bypass stacks, passed to setCurrentIndex, so their order follows
// the form's stack pages.
enum IconPage { AlarmIcon = 0, OpenIcon = 1, ClosedIcon = 2 };
enum BypassPage { BypassButton = 0, UnbypassButton = 1 };
// A zone's name never shrinks below the form's size, so that the rows of a
// list read at one size: a name too long for its row wraps (a word longer
// than a line between two letters) or, past the row's lines, ends in an
// ellipsis. A name of the panel's longest length shows whole.
constexpr int LeastZoneNamePx = std::numeric_limits<int>::max();

} // namespace

ZoneStatus::ZoneStatus(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ZoneStatusClass)
{
    m_ui->setupUi(this);
    connect(m_ui->m_btnBypass, &QAbstractButton::clicked, this, &ZoneStatus::bypass);
    connect(m_ui->m_btnUnbypass, &QAbstractButton::clicked, this, &ZoneStatus::unbypass);
}

ZoneStatus::~ZoneStatus()
{
    delete m_ui;
}

secpanel::Zone* ZoneStatus::zone() const
{
    return m_zone;
}

void ZoneStatus::setZone(secpanel::Zone* zone)
{
    // Without this, signals of the previous zone would keep repainting the row after it shows
    // another zone.
    for (const QMetaObject::Connection& connection : qAsConst(m_zoneConnections))
        disconnect(connection);
    m_zoneConnections.clear();
    m_zone = zone;
    if (!zone)
        return;

    const QString label = secpanel::LabelLayout::oneLine(zone->label());
    // A zone with an empty label shows the translated prefix and its number instead, e.g. zone 7
    // ends in 7.
    showName(label.isEmpty() ? tr("  Zone       ") + QString::number(zone->number) : label);
    setIcon();
    setBypassed(zone->bypassed);
    m_zoneConnections = {
        connect(zone, &secpanel::Zone::bypassedChanged, this, &ZoneStatus::setBypassed),
        connect(zone, &secpanel::Zone::openChanged, this, &ZoneStatus::setIcon),
        connect(zone, &secpanel::Zone::alarmChanged, this, &ZoneStatus::setIcon),
        connect(zone, &secpanel::Zone::labelChanged, m_ui->m_lblName,
                [this](const QString& label) { showName(secpanel::LabelLayout::oneLine(label)); }),
    };
}

void ZoneStatus::showName(const QString& name)
{
    TextFit::show(m_ui->m_lblName, name, LeastZoneNamePx);
}

void ZoneStatus::connectBypassActivity(secpanel::Activity* bypass)
{
    for (const QMetaObject::Connection& connection : qAsConst(m_bypassConnections))
        disconnect(connection);
    m_bypassConnections.clear();
    if (!bypass)
        return;
    m_bypassConnections = {
        connect(bypass, &secpanel::Activity::entered, m_ui->m_stkBypass, &QWidget::show),
        connect(bypass, &secpanel::Activity::exited, m_ui->m_stkBypass, &QWidget::hide),
    };
}

void ZoneStatus::setBypassVisible(bool visible)
{
    m_ui->m_stkBypass->setVisible(visible);
}

void ZoneStatus::retranslate()
{
    m_ui->retranslateUi(this);
}

void ZoneStatus::setIcon()
{
    if (!m_zone)
        return;
    // Alarm wins over open: a zone both in alarm and open shows the alarm icon.
    m_ui->m_stkIconLayout->setCurrentIndex(m_zone->alarm ? AlarmIcon : m_zone->open ? OpenIcon : ClosedIcon);
}

void ZoneStatus::setBypassed(bool bypassed)
{
    m_ui->m_stkBypassLayout->setCurrentIndex(bypassed ? UnbypassButton : BypassButton);
}

void ZoneStatus::bypass()
{
    setBypass(true);
}

void ZoneStatus::unbypass()
{
    setBypass(false);
}

void ZoneStatus::setBypass(bool bypass)
{
    // Nothing is sent without a zone or page manager, or when the zone already is in the wanted
    // state.
    if (m_zone && bypass != m_zone->bypassed && m_manager)
        toggleBypass();
}

void ZoneStatus::toggleBypass()
{
    // The row's button flips only once the zone signals bypassedChanged; the command deletes
    // itself on complete.
    auto* command = new ToggleZoneBypassCmd(m_manager, m_zone, nullptr);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}
