// Construction, capabilities, current partition and activity, and the panel
// operations that are one request each.

#include "secpanel/KivoPanel.h"

#include "kivo/Application.h"
#include "kivo/Callback.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/FirmwareUpdate.h"
#include "kivo/Message.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/KivoAccessCodes.h"
#include "secpanel/KivoActivity.h"
#include "secpanel/KivoInstallerFunctions.h"
#include "secpanel/KivoInterface.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoSysTest.h"
#include "secpanel/KivoUserFunctions.h"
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
    , m_connectRetryMs(timing::ConnectRetryMs)
    , m_connectGuardMs(timing::ConnectGuardMs)
{
    // What the keypad asks while no session stands fails then: it must not
    // reach the panel once one stands.
    m_app->setSessionRequired(true);
    // The partitions built here must not talk to the panel.
    m_linkUp = false;
    m_labels = new KivoLabels(this);
    m_systemPartition = new KivoPartition(0, 0, this);
    m_systemTest = new KivoSysTest(KivoSysTest::SystemTestType, this);
    m_walkTest = new KivoSysTest(KivoSysTest::WalkTestType, this);
    // Follows the busy flag of the current partition, the system partition,
    // until the first partition exists.
    m_installerFunctions = new KivoInstallerFunctions(this);
    m_interface = new KivoInterface(this);
    m_codec = new MerlCodec(defaultLanguage());

    connectEvents();

    m_linkUp = true;

    m_switchTimer = new QTimer(this);
    m_switchTimer->setSingleShot(true);
    m_switchTimer->setInterval(timing::PartitionSwitchGuardMs);
    connect(m_switchTimer, &QTimer::timeout, this, &KivoPanel::partitionSwitchTimeOut);

    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &KivoPanel::doConnect);
    startConnectTimer(false);

    setUpOptions();
}

KivoPanel::~KivoPanel()
{
    // The activities go with the QObject children: their destruction is no
    // change of the current activity to announce.
    disconnect(m_currentActivityGone);
    delete m_codec;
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
                readPartitionStatus(int(number));
        }

        m_fobCount = int(fobs);
        m_proxCount = int(prox);
        // Installer programming is the first partition's: its busy flag ends
        // it, whatever partition the keypad stands on.
        if (auto* installer = qobject_cast<KivoInstallerFunctions*>(m_installerFunctions))
            installer->followBusyOf(m_partitions.first());
        // The keypad starts on its own partition; the answers to the reads
        // above do not move it.
        m_standIndex = ownPartitionIndex();
        m_currentIndex = m_globalKeypad ? 0 : m_standIndex;
        emit currentPartitionChanged(currentPartition());
        emit ready();
    }
    if (!m_partitions.isEmpty() && m_systemPartition)
        retireSystemPartition();
}

void KivoPanel::retireSystemPartition()
{
    // An activity of the system partition may be under way (arming from home
    // before the capabilities): it stops being the current activity now, and
    // the partition goes later from the event loop, so a caller still inside
    // one of its activities returns to a live object.
    for (QObject* owner = m_currentActivity; owner; owner = owner->parent()) {
        if (owner == m_systemPartition) {
            setCurrentActivity(nullptr);
            break;
        }
    }
    KivoPartition* system = m_systemPartition;
    m_systemPartition = nullptr;
    m_retiredPartition = system;
    // A request of the partition still open gets its answer later: the
    // partition waits for it, so the caller hears its result.
    const auto recheck = Qt::QueuedConnection;
    connect(system, &KivoPartition::bypassResult, this, &KivoPanel::dropRetiredPartition, recheck);
    for (Activity* activity : system->findChildren<Activity*>()) {
        connect(activity, &Activity::enterResult, this, &KivoPanel::dropRetiredPartition, recheck);
        connect(activity, &Activity::exitResult, this, &KivoPanel::dropRetiredPartition, recheck);
        if (auto* functions = qobject_cast<KivoUserFunctions*>(activity))
            connect(functions, &KivoUserFunctions::lateToOpenEnabled, this, &KivoPanel::dropRetiredPartition,
                    recheck);
    }
    dropRetiredPartition();
}

void KivoPanel::dropRetiredPartition()
{
    if (!m_retiredPartition || m_retiredPartition->awaitsResult())
        return;
    m_retiredPartition->deleteLater();
    m_retiredPartition = nullptr;
}

Partition* KivoPanel::currentPartition() const
{
    if (m_partitions.isEmpty())
        return m_systemPartition;
    // The capabilities bring the index into the list; should it be written
    // out of range later (it is public), the first partition stands in.
    if (m_currentIndex >= 0 && m_currentIndex < m_partitions.size())
        return m_partitions.at(m_currentIndex);
    return m_partitions.first();
}

int KivoPanel::ownPartitionIndex() const
{
    const int own = getOption(KeypadPartitionOption).toInt();
    if (m_keypadPartitionTold && own >= 1 && own <= m_partitions.size())
        return own - 1;
    return 0;
}

void KivoPanel::standOn(int index)
{
    m_standIndex = index;
    moveToStand();
}

void KivoPanel::moveToStand()
{
    if (m_partitions.isEmpty())
        return;
    const int index = m_globalKeypad ? 0 : m_standIndex;
    if (index >= 0 && index < m_partitions.size() && index != destinedIndex())
        moveCurrentPartition(index);
}

void KivoPanel::updateInformation()
{
    // Until the panel tells the keypad its partition, the keypad may stand
    // on another: the reads wait until it is told (optionBroadcast), or until
    // the panel reports a status without having told it (partitionStatus).
    m_informationHeld = true;
    if (m_keypadPartitionTold)
        readHeldInformation();
}

void KivoPanel::readHeldInformation()
{
    if (!m_informationHeld)
        return;
    m_informationHeld = false;
    currentPartition()->requestZoneAssignment(nullptr, nullptr);
    requestZoneStatus(nullptr, nullptr);
    m_app->moduleStatusSet->requestDoorChimeStatus(nullptr, nullptr);
}

void KivoPanel::setCurrentActivity(Activity* activity)
{
    disconnect(m_currentActivityGone);
    m_currentActivity = activity;
    // The pointer owns nothing: should the activity go while it is current,
    // the screens hear that there is none.
    if (activity)
        m_currentActivityGone = connect(activity, &QObject::destroyed, this, &KivoPanel::currentActivityDestroyed);
    emit currentActivity(activity);
}

void KivoPanel::activityStateChanged(Activity* activity)
{
    m_busyActivities.removeAll(nullptr);
    m_busyActivities.removeAll(activity);
    m_waitingRequests.removeAll(activity);
    if (activity->state != Activity::Idle) {
        m_busyActivities.append(activity);
        m_endedAt.remove(activity->partitionNumber());
    }
    makeDeferredMove();
}

void KivoPanel::requestOnItsWay(Activity* activity, bool onItsWay)
{
    m_requestsOnTheirWay.removeAll(nullptr);
    const bool was = m_requestsOnTheirWay.removeAll(activity) > 0;
    if (onItsWay)
        m_requestsOnTheirWay.append(activity);
    else if (was)
        makeDeferredMove();
}

QList<QPointer<Activity>> KivoPanel::openEntries() const
{
    QList<QPointer<Activity>> open = m_busyActivities;
    for (const QPointer<Activity>& request : m_waitingRequests) {
        if (request && !open.contains(request))
            open.append(request);
    }
    if (m_currentActivity && !open.contains(m_currentActivity))
        open.append(m_currentActivity);
    return open;
}

KivoAccessCodes* KivoPanel::accessCodesOf(int number) const
{
    KivoPartition* partition = number >= 1 && number <= m_partitions.size() ? partitionAt(number - 1) : nullptr;
    return partition ? qobject_cast<KivoAccessCodes*>(partition->accessCodes()) : nullptr;
}

QList<QPointer<Activity>> KivoPanel::endedByCancel(int number, const QList<int>* stepsOpen) const
{
    QList<QPointer<Activity>> ended;
    for (const QPointer<Activity>& activity : openEntries()) {
        if (!activity || activity->state == Activity::Idle || (number != 0 && activity->partitionNumber() != number))
            continue;
        // Access-code programming stays while the cancel ended a user's step.
        const int own = activity->partitionNumber();
        if (activity->state == Activity::Entered && activity == static_cast<Activity*>(accessCodesOf(own))
            && (!stepsOpen || stepsOpen->contains(own)))
            continue;
        ended.append(activity);
    }
    return ended;
}

void KivoPanel::endTakenCancel(int number, const QList<int>* stepsOpen)
{
    for (const QPointer<Activity>& activity : endedByCancel(number, stepsOpen)) {
        if (activity && activity->state != Activity::Idle)
            activity->setState(Activity::Idle);
    }
}

QList<int> KivoPanel::takeSteps(int number)
{
    QList<int> taken;
    for (int p = 1; p <= m_partitions.size(); ++p) {
        KivoAccessCodes* codes = accessCodesOf(p);
        if ((number == 0 || number == p) && codes && codes->stepOpen()) {
            codes->setStepOpen(false);
            taken.append(p);
        }
    }
    return taken;
}

void KivoPanel::giveBackSteps(const QList<int>& partitions)
{
    for (int p : partitions) {
        if (KivoAccessCodes* codes = accessCodesOf(p))
            codes->setStepOpen(true);
    }
}

void KivoPanel::oweEnd(Activity* activity)
{
    if (activity && !m_owedEnds.contains(activity))
        m_owedEnds.append(activity);
}

bool KivoPanel::sendEnd(Activity* activity, int number, bool exitMode, QObject* receiver, const char* slot)
{
    // An end of the partition on its way that ends all this one would: a
    // cancel rides on one that ends all a cancel would; a mode's exit rides
    // on a cancel, which ends the mode with it (in access-code programming
    // only a cancel that went with no user's step open).
    const auto coveredBy = [&](const EndOnItsWay& end) {
        if (end.partition != number)
            return false;
        return exitMode ? !end.exitMode && !end.stepsOpen.contains(number) : endsAllOf(end, number);
    };
    for (EndOnItsWay& end : m_endsOnTheirWay) {
        if (!coveredBy(end))
            continue;
        qCDebug(lcSecpanel, "KivoPanel: an end of partition %d is on its way: this %s is not sent", number,
                exitMode ? "exit" : "cancel");
        if (receiver && slot)
            end.callers.append({receiver, QByteArray(slot)});
        return true;
    }
    const quint64 id = ++m_lastEndId;
    EndOnItsWay end;
    end.id = id;
    end.partition = number;
    end.exitMode = exitMode;
    end.activity = activity;
    end.queuedAt = m_app->requestsQueued();
    if (receiver && slot)
        end.callers.append({receiver, QByteArray(slot)});
    m_endsOnTheirWay.append(end);
    const auto ended = m_endedAt.constFind(number);
    if (!exitMode && ended != m_endedAt.constEnd() && *ended == m_app->requestsQueued() && !openOn(number)) {
        qCDebug(lcSecpanel, "KivoPanel: nothing opened on partition %d since its cancel was taken: no cancel sent",
                number);
        QMetaObject::invokeMethod(
            this, [this, id] { endAnswered(id, kivo::Application::ResultOk); }, Qt::QueuedConnection);
        return true;
    }
    const bool sent = kivo::Callback::request(
        this, [this, id](int result) { endAnswered(id, result); },
        [&](QObject* callback, const char* callbackSlot) {
            return exitMode ? m_app->configurationSet->exitMode(number, callback, callbackSlot)
                            : m_app->moduleControlSet->userActivity(number, KivoActivity::EndActivity, callback,
                                                                    callbackSlot, QString());
        });
    const auto sentEnd = std::find_if(m_endsOnTheirWay.begin(), m_endsOnTheirWay.end(),
                                      [id](const EndOnItsWay& end) { return end.id == id; });
    if (sentEnd != m_endsOnTheirWay.end()) {
        if (sent) {
            sentEnd->queuedAt = m_app->requestsQueued();
            if (!exitMode)
                sentEnd->stepsOpen = takeSteps(number);
        } else {
            m_endsOnTheirWay.erase(sentEnd);
        }
    }
    return sent;
}

bool KivoPanel::openOn(int number) const
{
    const QList<QPointer<Activity>> open = openEntries();
    return std::any_of(open.cbegin(), open.cend(), [number](const QPointer<Activity>& activity) {
        return activity && activity->state != Activity::Idle && activity->partitionNumber() == number;
    });
}

bool KivoPanel::endsAllOf(const EndOnItsWay& end, int number) const
{
    if (!end.exitMode)
        return true;
    // A mode's exit ends the mode alone: every other entry open on the
    // partition has to be ending as well, an owed one still to go too.
    QList<QPointer<Activity>> open = openEntries();
    for (const QPointer<Activity>& owed : m_owedGoing) {
        if (!open.contains(owed))
            open.append(owed);
    }
    for (const QPointer<Activity>& activity : open) {
        const bool atThePanel = activity && (activity->state != Activity::Idle || m_owedGoing.contains(activity));
        if (!atThePanel || activity->partitionNumber() != number)
            continue;
        const bool ending = std::any_of(m_endsOnTheirWay.cbegin(), m_endsOnTheirWay.cend(),
                                        [&](const EndOnItsWay& other) { return other.activity == activity; });
        if (!ending)
            return false;
    }
    return true;
}

void KivoPanel::endAnswered(quint64 id, int result)
{
    const auto found = std::find_if(m_endsOnTheirWay.begin(), m_endsOnTheirWay.end(),
                                    [id](const EndOnItsWay& end) { return end.id == id; });
    if (found == m_endsOnTheirWay.end())
        return;
    const QList<QPair<QPointer<QObject>, QByteArray>> callers = found->callers;
    const int number = found->partition;
    const bool cancel = !found->exitMode;
    const quint64 queuedAt = found->queuedAt;
    const QList<int> stepsOpen = found->stepsOpen;
    const QPointer<Activity> exited = found->activity;
    m_endsOnTheirWay.erase(found);
    const bool taken = cancel && result == kivo::Application::ResultOk;
    // A cancel not taken ended no user's step.
    if (cancel && !taken)
        giveBackSteps(stepsOpen);
    // A cancel taken ended everything open on its partition, whoever sent
    // it (a view's end ends a request there whose own end was refused). One
    // that leaves nothing open there, with no request gone out behind it,
    // ends all a further cancel of the partition would: noted before its
    // callers and the entries hear of it, as the pages that follow them may
    // end more. So does a mode's exit taken that leaves nothing open there
    // (a page's cancel queued behind it finds nothing to end).
    const bool exitTaken = !cancel && result == kivo::Application::ResultOk;
    QList<QPointer<Activity>> ended;
    if (taken)
        ended = endedByCancel(number, &stepsOpen);
    else if (exitTaken)
        ended.append(exited);
    if ((taken || exitTaken) && number != 0 && number != m_disarmPrompt && queuedAt == m_app->requestsQueued()) {
        const QList<QPointer<Activity>> open = openEntries();
        const bool left = std::any_of(open.cbegin(), open.cend(), [&](const QPointer<Activity>& activity) {
            return activity && activity->state != Activity::Idle && activity->partitionNumber() == number
                   && !ended.contains(activity);
        });
        if (!left)
            m_endedAt.insert(number, queuedAt);
    }
    if (taken && (number == 0 || number == m_disarmPrompt))
        m_disarmPrompt = 0;
    for (const auto& caller : callers)
        answer(caller.first, caller.second, result);
    if (taken)
        endTakenCancel(number, &stepsOpen);
}

void KivoPanel::answer(QObject* receiver, const QByteArray& slot, int result)
{
    if (!receiver || slot.isEmpty())
        return;
    // The slot's name after the code character.
    const QByteArray name = slot.mid(1, slot.indexOf('(') - 1);
    QMetaObject::invokeMethod(receiver, name.constData(), Qt::DirectConnection, Q_ARG(int, result));
}

void KivoPanel::disarmAnswered(int number, int result)
{
    // A wrong code leaves the prompt as it was: open if the panel had asked.
    if (result == kivo::Application::ResultInvalidCode)
        return;
    if (KivoActivity::wantsCredentials(result))
        m_disarmPrompt = number;
    else if (number == m_disarmPrompt)
        m_disarmPrompt = 0;
}

void KivoPanel::makeDeferredMove()
{
    if (m_deferredMove < 0)
        return;
    const int index = m_deferredMove;
    m_deferredMove = -1;
    if (index != m_currentIndex && index < m_partitions.size())
        moveCurrentPartition(index);   // waits again while others are under way
}

void KivoPanel::endSessionEntries()
{
    const QList<QPointer<Activity>> open = openEntries();
    for (const QPointer<Activity>& activity : open) {
        // A request waiting for a code is ended by whoever asked for the
        // code, when its code page goes; it holds no move. One whose end the
        // panel refused has nobody to end it: it goes as a mode does.
        const auto* request = qobject_cast<const KivoActivity*>(activity.data());
        if (!activity || (activity->state != Activity::Entered && !(request && request->endRefused())))
            continue;
        if (!m_owedEnds.contains(activity))
            m_owedEnds.append(activity);
        activity->setState(Activity::Idle);
    }
    m_busyActivities.clear();
    m_requestsOnTheirWay.clear();
    m_endedAt.clear();
    // Those still waiting for a code stay open at the panel: a mode's exit
    // does not end them.
    m_waitingRequests.clear();
    for (const QPointer<Activity>& activity : open) {
        if (activity && activity->state != Activity::Idle)
            m_waitingRequests.append(activity);
    }
    makeDeferredMove();
}

void KivoPanel::sendOwedEnds()
{
    const QList<QPointer<Activity>> owed = m_owedEnds;
    m_owedEnds.clear();
    m_owedGoing = owed;
    for (const QPointer<Activity>& activity : owed) {
        if (!activity)
            continue;
        qCDebug(lcSecpanel, "KivoPanel: ending the activity of partition %d the lost session left open",
                activity->partitionNumber());
        // An end the panel never answered (this session lost too) is still
        // owed: the next session sends it. One the panel refused leaves the
        // entry open at the panel, as in its own session: it is open in the
        // record again (keep-alives name it), and a lost session owes its end
        // once more.
        const bool sent = kivo::Callback::request(
            this,
            [this, activity](int result) {
                if (!kivo::Application::answered(result)) {
                    oweEnd(activity);
                } else if (kivo::Application::refused(result) && activity && activity->state == Activity::Idle) {
                    qCDebug(lcSecpanel, "KivoPanel: the panel refused the end of partition %d's activity (%d)",
                            activity->partitionNumber(), result);
                    if (auto* request = qobject_cast<KivoActivity*>(activity.data()))
                        request->reopenRefused();
                    else
                        activity->setState(Activity::Entered);
                }
            },
            [&](QObject* receiver, const char* slot) { return activity->exit(receiver, slot); });
        if (!sent)
            oweEnd(activity);
    }
    m_owedGoing.clear();
}

Partition* KivoPanel::activityPartition() const
{
    // The latest entry still open; once a lost session took the record
    // along, a request still waiting for a code, which its cancel ends.
    const Activity* activity = nullptr;
    for (int k = m_busyActivities.size() - 1; k >= 0 && !activity; --k)
        activity = m_busyActivities.at(k);
    if (!activity && m_currentActivity && m_currentActivity->state != Activity::Idle)
        activity = m_currentActivity;
    // Else a disarm waiting for its code.
    if (!activity)
        return m_disarmPrompt >= 1 && m_disarmPrompt <= m_partitions.size() ? m_partitions.at(m_disarmPrompt - 1)
                                                                          : nullptr;
    const int number = activity->partitionNumber();
    if (number >= 1 && number <= m_partitions.size())
        return m_partitions.at(number - 1);
    return currentPartition();
}

void KivoPanel::currentActivityDestroyed()
{
    m_currentActivity = nullptr;
    emit currentActivity(nullptr);
}

void KivoPanel::keepAlive()
{
    // It names the current activity's partition; with none, an entry still
    // open (one whose end the panel refused, a disarm waiting for its code),
    // else the keypad's partition.
    const Partition* open = m_currentActivity ? nullptr : activityPartition();
    const int number = m_currentActivity ? m_currentActivity->partitionNumber()
                                         : (open ? open : currentPartition())->number();
    // It goes out behind the requests already queued: naming a partition
    // whose cancel is on its way, it would reach the panel after that cancel
    // ended what it names, so none goes; the cancel's answer settles what is
    // open, and the next keep-alive names that.
    const bool cancelOnItsWay = std::any_of(m_endsOnTheirWay.cbegin(), m_endsOnTheirWay.cend(),
                                            [number](const EndOnItsWay& end) {
                                                return !end.exitMode && (end.partition == number || end.partition == 0);
                                            });
    if (cancelOnItsWay) {
        qCDebug(lcSecpanel, "KivoPanel: a cancel of partition %d is on its way: no keep-alive now", number);
        return;
    }
    if (m_currentActivity) {
        m_currentActivity->keepAlive();
        return;
    }
    m_app->moduleControlSet->userActivity(number, KivoActivity::KeepAliveActivity, nullptr, nullptr, QString());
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
    if (m_zones.isEmpty()) {
        kivo::Application::Message::callBack(receiver, slot, 0);
        return true;
    }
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

bool KivoPanel::switchPartition(int partition, QObject* receiver, const char* slot, const QString& code)
{
    return m_app->moduleControlSet->switchPartition(partition, code, receiver, slot);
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
    // A keypad that stops being a global one goes where it stands (its own
    // partition, or the one a confirmed switch took it to); one that becomes
    // global goes to the first with the next status report.
    if (!global)
        moveToStand();
}

Activity* KivoPanel::installerActivity() const
{
    return m_installerFunctions;
}

} // namespace secpanel

#include "moc_KivoPanel.cpp"
