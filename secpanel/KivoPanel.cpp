// Construction, capabilities, current partition and activity, and the panel
// operations that are one request each.

#include "secpanel/KivoPanel.h"

#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/FirmwareUpdate.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "secpanel/KivoActivity.h"
#include "secpanel/KivoInterface.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoZone.h"
#include "secpanel/MerlCodec.h"
#include "secpanel/SecpanelLog.h"
#include "secpanel/SecpanelTiming.h"

#include <QLocale>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace secpanel {

namespace {

// The user number every panel has, also when it reports fewer users.
constexpr int MasterUser = 40;
constexpr int EnrolmentType = 32;

// Language part of the default locale's name ("en" for en_GB).
QString defaultLanguage()
{
    const QStringList parts = QLocale().name().split(QLatin1Char('_'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

quint32 capped(quint32 value, int limit, const char* what)
{
    if (value <= quint32(limit))
        return value;
    qCWarning(lcSecpanel, "KivoPanel: the panel reports %u %s, the model takes %d", value, what, limit);
    return quint32(limit);
}

} // namespace

KivoPanel::KivoPanel(kivo::Application* app, QObject* parent)
    : Panel(parent)
    , m_app(app)
{
    // The partitions built here must not talk to the panel.
    m_linkUp = false;
    m_labels = new KivoLabels(this);
    m_systemPartition = new KivoPartition(0, 0, this);
    m_interface = new KivoInterface(this);
    m_codec = new MerlCodec(defaultLanguage());

    connectSets();

    m_switchPending = false;
    m_linkUp = true;
    m_firstSwitchReply = true;

    m_switchTimer = new QTimer(this);
    m_switchTimer->setSingleShot(true);
    m_switchTimer->setInterval(timing::PartitionSwitchGuardMs);
    connect(m_switchTimer, &QTimer::timeout, this, &KivoPanel::partitionSwitchTimeOut);

    setUpOptions();
}

KivoPanel::~KivoPanel()
{
    delete m_codec;
}

void KivoPanel::connectSets()
{
    connect(m_app->connectionSet, &kivo::ConnectionSet::caps, this, &KivoPanel::panelCaps);
    connect(m_app->notificationSet, &kivo::NotificationSet::bannerCome, this, &KivoPanel::processIncomingBanner);
    connect(m_app->configurationSet, &kivo::ConfigurationSet::configBroadcast, this, &KivoPanel::configBroadcast);

    connect(this, &Panel::currentPartitionChanged, this, &KivoPanel::updateInformation);
    connect(this, &Panel::currentPartitionChanged, this, &Panel::curPartChanged);
    connect(m_interface, &Interface::proxSwiped, this, &Panel::proxSwiped);
    connect(m_app->moduleStatusSet, &kivo::ModuleStatusSet::zoneAlarms, this, &Panel::zoneAlarms);
    connect(m_app->moduleStatusSet, &kivo::ModuleStatusSet::isGlobalKeypad, this, &KivoPanel::globalKeypad);
}

Zone* KivoPanel::createZone(int number)
{
    return new KivoZone(number, this);
}

Partition* KivoPanel::createPartition(int number, int outputs)
{
    return new KivoPartition(number, outputs, this);
}

void KivoPanel::panelCaps(quint32 zones, quint32 users, quint32 partitions, quint32 fobs, quint32 prox,
                          quint32 outputs)
{
    if (m_partitions.isEmpty()) {
        if (partitions == 0) {
            qCWarning(lcSecpanel, "KivoPanel: capabilities without partitions ignored");
            return;
        }
        zones = capped(zones, MaxZones, "zones");
        users = capped(users, MaxUsers, "users");
        partitions = capped(partitions, MaxPartitions, "partitions");
        outputs = capped(outputs, MaxOutputs, "outputs per partition");

        for (quint32 number = 1; number <= zones; ++number)
            m_zones.append(createZone(int(number)));

        m_users.clear();
        if (users <= 1) {
            m_users.append(MasterUser);
        } else {
            for (quint32 user = 1; user < users; ++user)
                m_users.append(int(user));
            m_users.append(std::max(int(users), MasterUser));
        }

        const bool requestStatus = isAvailable() ? m_enrolled : true;
        for (quint32 number = 1; number <= partitions; ++number) {
            m_partitions.append(createPartition(int(number), int(outputs)));
            if (requestStatus)
                m_app->moduleStatusSet->requestPartitionStatus({int(number)}, nullptr, nullptr);
        }

        m_fobCount = int(fobs);
        m_proxCount = int(prox);
        emit currentPartitionChanged(currentPartition());
        emit ready();
    }
    if (!m_partitions.isEmpty() && m_systemPartition) {
        delete m_systemPartition;
        m_systemPartition = nullptr;
    }
}

Partition* KivoPanel::currentPartition() const
{
    if (m_partitions.isEmpty())
        return m_systemPartition;
    // The index starts at 1 and can point past a panel with one partition
    // until a partition status moves it.
    if (m_currentIndex >= 0 && m_currentIndex < m_partitions.size())
        return m_partitions.at(m_currentIndex);
    return m_partitions.first();
}

void KivoPanel::updateInformation()
{
    currentPartition()->requestZoneAssignment(nullptr, nullptr);
    requestZoneStatus(nullptr, nullptr);
    m_app->moduleStatusSet->requestDoorChimeStatus(nullptr, nullptr);
}

void KivoPanel::setCurrentActivity(Activity* activity)
{
    m_currentActivity = activity;
    emit currentActivity(activity);
}

void KivoPanel::keepAlive()
{
    if (m_currentActivity) {
        m_currentActivity->keepAlive();
        return;
    }
    m_app->moduleControlSet->userActivity(currentPartition()->number(), KivoActivity::KeepAliveActivity, nullptr,
                                          nullptr, QString());
}

bool KivoPanel::isAvailable() const
{
    return true;
}

bool KivoPanel::enroll(QObject* receiver, const char* slot)
{
    return m_app->connectionSet->send0615(EnrolmentType, QByteArray(2, '\0'), receiver, slot);
}

bool KivoPanel::requestZoneStatus(QObject* receiver, const char* slot)
{
    if (m_zones.isEmpty())
        return true;
    return m_app->moduleStatusSet->requestZoneStatus(1, m_zones.size(), receiver, slot);
}

Interface* KivoPanel::interface() const
{
    return m_interface;
}

void KivoPanel::idle(int)
{
}

bool KivoPanel::broadcastLabels(const QString& code, QObject* receiver, const char* slot)
{
    return m_app->moduleControlSet->broadcastLabels(code, receiver, slot);
}

bool KivoPanel::send074F(QObject* receiver, const char* slot)
{
    return m_app->configurationSet->send074F(0x81, 0x03, receiver, slot);
}

void KivoPanel::setLanguage(const QString& language)
{
    m_codec->setLanguage(language);
}

MerlCodec* KivoPanel::codec() const
{
    return m_codec;
}

void KivoPanel::keyPress(int key)
{
    m_app->virtualKeypadSet->sendKeyPress(0, key);
}

bool KivoPanel::virtualKeypadEnable(bool on, QObject* receiver, const char* slot)
{
    return m_app->virtualKeypadSet->enableVK(0, 0, on, receiver, slot);
}

bool KivoPanel::authorizeUpdate()
{
    return m_app->firmwareUpdate->authorizeUpdate(0);
}

void KivoPanel::switchPartition(int partition, QObject* receiver, const char* slot, const QString& code)
{
    m_app->moduleControlSet->switchPartition(partition, code, receiver, slot);
}

void KivoPanel::getGbPartStatus()
{
    QSet<int> all;
    for (int number = 1; number <= m_partitions.size(); ++number)
        all.insert(number);
    m_app->moduleStatusSet->requestPartitionStatus(all, nullptr, nullptr);
    m_switchPending = true;
    m_firstSwitchReply = true;
    m_switchTimer->start();
}

void KivoPanel::partitionSwitchTimeOut()
{
    qCDebug(lcSecpanel, "Missed notification for partition switching!");
    m_switchPending = false;
}

void KivoPanel::setPartitionSwitchGuard(int ms)
{
    m_switchTimer->setInterval(ms);
}

int KivoPanel::partitionSwitchGuard() const
{
    return m_switchTimer->interval();
}

bool KivoPanel::isGlobalKeypad() const
{
    return m_globalKeypad;
}

void KivoPanel::globalKeypad(bool global)
{
    if (global == m_globalKeypad)
        return;
    m_globalKeypad = global;
    emit isGlobalKeypad(global);
}

Activity* KivoPanel::installerActivity() const
{
    // m_installerFunctions, an Activity, once its class is complete.
    return nullptr;
}

} // namespace secpanel

#include "moc_KivoPanel.cpp"
