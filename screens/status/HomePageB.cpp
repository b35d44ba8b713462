#include "screens/status/HomePageB.h"

#include "app/PageManager.h"
#include "app/PageTitle.h"
#include "secpanel/CurPartition.h"

HomePageB::HomePageB(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(QString(), this))
    , m_state(new QLabel(this))
{
    setObjectName(QStringLiteral("HomePageBClass"));
    m_state->setObjectName(QStringLiteral("m_lblState"));
    m_state->setGeometry(0, 70, 688, 40);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setTextFormat(Qt::PlainText);
    secpanel::CurPartition* partition = manager->curPartition();
    connect(partition, &secpanel::Partition::labelChanged, this, &HomePageB::setArmed);
    connect(partition, &secpanel::Partition::stateChanged, this, &HomePageB::setArmed);
    connect(partition, &secpanel::CurPartition::partitionChanged, this, &HomePageB::setArmed);
    setArmed();
}

void HomePageB::retranslate()
{
    setArmed();
}

void HomePageB::setNavButtons(const QVector<NavItem>& items)
{
    m_navItems = items;
}

void HomePageB::setArmed()
{
    secpanel::CurPartition* partition = m_manager->curPartition();
    const QString name = partition->label();
    m_title->setText(name.isEmpty() ? tr("Home") : name);
    m_state->setText(partition->isValid()
                         ? secpanel::Partition::stateName(
                               secpanel::Partition::PartitionState(partition->status().armState))
                         : QString());
}
