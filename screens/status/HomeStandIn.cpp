/*
 * Shows the current partition's name as the title and its state name beneath. setArmed() redraws
 * both whenever the label, the state or the current partition changes. Navigation items are only
 * stored.
 */
#include "screens/status/HomeStandIn.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"
#include "secpanel/CurPartition.h"

HomeStandIn::HomeStandIn(PageManager* manager, QWidget* parent, const QString& objectName)
    : Page(manager, parent, true)
    , m_title(new PageTitle(QString(), this))
    , m_state(new QLabel(this))
{
    setObjectName(objectName);
    m_state->setObjectName(QStringLiteral("m_lblState"));
    m_state->setGeometry(0, 70, 688, 40);
    m_state->setAlignment(Qt::AlignCenter);
    // Plain text, so a panel label is never read as markup.
    m_state->setTextFormat(Qt::PlainText);
    secpanel::CurPartition* partition = manager->curPartition();
    connect(partition, &secpanel::Partition::labelChanged, this, &HomeStandIn::setArmed);
    connect(partition, &secpanel::Partition::stateChanged, this, &HomeStandIn::setArmed);
    // The current partition may switch to another number: its name and state are read again.
    connect(partition, &secpanel::CurPartition::partitionChanged, this, &HomeStandIn::setArmed);
    setArmed();
}

void HomeStandIn::retranslate()
{
    setArmed();
}

void HomeStandIn::setNavButtons(const QVector<NavItem>& items)
{
    m_navItems = items;
}

void HomeStandIn::setArmed()
{
    secpanel::CurPartition* partition = m_manager->curPartition();
    const QString name = partition->label();
    // An empty label falls back to "Home".
    m_title->setText(name.isEmpty() ? tr("Home") : name);
    // No state text until the partition is valid.
    m_state->setText(partition->isValid()
                         ? secpanel::Partition::stateName(
                               secpanel::Partition::PartitionState(partition->status().armState))
                         : QString());
}
