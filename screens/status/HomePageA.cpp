#include "screens/status/HomePageA.h"

#include "app/PageManager.h"
#include "app/PageTitle.h"
#include "secpanel/CurPartition.h"

HomePageA::HomePageA(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(QString(), this))
    , m_state(new QLabel(this))
{
    setObjectName(QStringLiteral("HomePageAClass"));
    m_state->setObjectName(QStringLiteral("m_lblState"));
    m_state->setGeometry(0, 70, 688, 40);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setTextFormat(Qt::PlainText);
    secpanel::CurPartition* partition = manager->curPartition();
    connect(partition, &secpanel::Partition::labelChanged, this, &HomePageA::setArmed);
    connect(partition, &secpanel::Partition::stateChanged, this, &HomePageA::setArmed);
    connect(partition, &secpanel::CurPartition::partitionChanged, this, &HomePageA::setArmed);
    setArmed();
}

void HomePageA::retranslate()
{
    setArmed();
}

void HomePageA::setNavButtons(const QVector<NavItem>& items)
{
    m_navItems = items;
}

void HomePageA::setArmed()
{
    secpanel::CurPartition* partition = m_manager->curPartition();
    const QString name = partition->label();
    m_title->setText(name.isEmpty() ? tr("Home") : name);
    m_state->setText(partition->isValid()
                         ? secpanel::Partition::stateName(
                               secpanel::Partition::PartitionState(partition->status().armState))
                         : QString());
}
