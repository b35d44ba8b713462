/*
 * Builds the three emergency keys and runs each on a hold timer. A press starts that key's
 * single-shot timer and restarts the shared exit timer, a release stops the hold timer, and only a
 * hold timer that runs out raises its alarm. raise sends the request through the current partition
 * with kivo::Callback and leaves the page at once. Either a failed send or a refusing answer in
 * alarmResult then puts up the Alarm Not Sent alert. The installer's emergency options decide
 * which keys and captions show, and onExit stops every timer.
 */
#include "screens/status/EmergencyPage.h"

#include "app/framework/NavButton.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "kivo/Application.h"
#include "kivo/Callback.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "secpanel/CurPartition.h"
#include "ui_EmergencyPage.h"

#include <QTimer>

namespace {

// Builds a named single-shot timer owned by parent, with its interval set but not started.
QTimer* singleShot(QObject* parent, const char* name, int ms)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setSingleShot(true);
    timer->setInterval(ms);
    return timer;
}

// The emergency keys' own pictures, with the slices of the nav keys' faces.
const FaceButton::Face kFireFace{":/images/F-Key.png", ":/images/F-Key-down.png", nullptr,
                                 QMargins(16, 10, 16, 21), false};
const FaceButton::Face kAuxFace{":/images/A-Key.png", ":/images/A-Key-down.png", nullptr,
                                QMargins(16, 10, 16, 21), false};
const FaceButton::Face kPanicFace{":/images/P-Key.png", ":/images/P-Key-down.png", nullptr,
                                  QMargins(16, 10, 16, 21), false};

// Panel answers to an alarm request besides success and the
// communication failures.
constexpr int InvalidAlarmType = 1;

} // namespace

EmergencyPage::EmergencyPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, false)
    , m_ui(new Ui::EmergencyPageClass)
{
    m_ui->setupUi(this);
    // Drawn by the keys, decoded when first drawn, not by a sheet of their
    // own, which would decode all six pictures when the page is built.
    m_ui->m_btnF->setFace(kFireFace);
    m_ui->m_btnA->setFace(kAuxFace);
    m_ui->m_btnP->setFace(kPanicFace);
    connectBeeps();
    connect(m_ui->m_title, &TitleBar::back, this, &EmergencyPage::goBack);

    // All three holds share EmergencyHoldMs; the exit timer separately bounds how long the page
    // waits.
    m_fireTimer = singleShot(this, "m_fireTimer", EmergencyHoldMs);
    m_auxTimer = singleShot(this, "m_auxTimer", EmergencyHoldMs);
    m_panicTimer = singleShot(this, "m_panicTimer", EmergencyHoldMs);
    connect(m_fireTimer, &QTimer::timeout, this, &EmergencyPage::doFire);
    connect(m_auxTimer, &QTimer::timeout, this, &EmergencyPage::doAux);
    connect(m_panicTimer, &QTimer::timeout, this, &EmergencyPage::doPanic);
    m_exitTimer = singleShot(this, "m_exitTimer", EmergencyPageMs);
    connect(m_exitTimer, &QTimer::timeout, this, &EmergencyPage::goBack);

    const QList<QPair<QPushButton*, QTimer*>> keys = {
        {m_ui->m_btnF, m_fireTimer}, {m_ui->m_btnA, m_auxTimer}, {m_ui->m_btnP, m_panicTimer}};
    for (const auto& key : keys) {
        QTimer* hold = key.second;
        // A release before the interval stops the timer, so a tap sends nothing; every press also
        // restarts the exit timer, so the page's wait counts from the last press.
        connect(key.first, &QPushButton::pressed, hold, qOverload<>(&QTimer::start));
        connect(key.first, &QPushButton::released, hold, &QTimer::stop);
        connect(key.first, &QPushButton::pressed, m_exitTimer, qOverload<>(&QTimer::start));
    }

    // Visibility follows the emergency options now and on each later change; without a Settings
    // instance the keys keep the form's visibility.
    if (Settings* settings = Settings::instance()) {
        optionsChanged(settings->emergencyOptions());
        connect(settings, &Settings::emergencyOptionsChanged, this, &EmergencyPage::optionsChanged);
    }
}

EmergencyPage::~EmergencyPage() = default;

void EmergencyPage::setHoldInterval(int ms)
{
    for (QTimer* timer : {m_fireTimer, m_auxTimer, m_panicTimer})
        timer->setInterval(ms);
}

void EmergencyPage::setExitInterval(int ms)
{
    m_exitTimer->setInterval(ms);
}

void EmergencyPage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->retranslateBackButton();
}

void EmergencyPage::onEnter()
{
    // Entering starts the exit timer, so an untouched page leaves by itself through goBack.
    m_exitTimer->start();
    m_manager->setEmergencyMode(true);
}

void EmergencyPage::onExit()
{
    // One hold sends at most one alarm: leaving stops the other keys' holds.
    for (QTimer* timer : {m_fireTimer, m_auxTimer, m_panicTimer, m_exitTimer})
        timer->stop();
    m_manager->setEmergencyMode(false);
}

template <typename Send>
void EmergencyPage::raise(const char* kind, Send&& send)
{
    secpanel::Partition* partition = m_manager->curPartition();
    qCDebug(lcScreens, "Emergency: %s alarm of partition %d", kind, partition->number());
    // The send lambda receives the receiver and slot that kivo::Callback::request supplies for
    // alarmResult; its return value, whether the request left, becomes sent.
    const bool sent = kivo::Callback::request(this, &EmergencyPage::alarmResult,
                                              [&](QObject* receiver, const char* slot) {
                                                  return send(partition, receiver, slot);
                                              });
    // The page leaves before any answer comes; a refusal arrives later and is told over whatever
    // page shows then.
    m_manager->back(this);
    if (!sent) {
        qCWarning(lcScreens, "Failed to activate alarm!");
        tellNotSent();
    }
}

void EmergencyPage::doFire()
{
    raise("fire", [](secpanel::Partition* partition, QObject* receiver, const char* slot) {
        return partition->activateFireAlarm(receiver, slot);
    });
}

void EmergencyPage::doAux()
{
    raise("auxiliary", [](secpanel::Partition* partition, QObject* receiver, const char* slot) {
        return partition->activateAuxAlarm(receiver, slot);
    });
}

void EmergencyPage::doPanic()
{
    raise("panic", [](secpanel::Partition* partition, QObject* receiver, const char* slot) {
        return partition->activatePanicAlarm(receiver, slot);
    });
}

void EmergencyPage::alarmResult(int result)
{
    // Only ResultOk counts as success; every other result ends in the alert, whichever log line it
    // gets, and any negative result is logged as a communication error.
    if (result == kivo::Application::ResultOk) {
        qCDebug(lcScreens, "Emergency alarm activated");
        return;
    }
    if (result == InvalidAlarmType)
        qCWarning(lcScreens, "Emergency alarm not activated: invalid alarm type (result %d)", result);
    else if (result == kivo::Application::ResultInvalidPartition)
        qCWarning(lcScreens, "Emergency alarm not activated: invalid partition (result %d)", result);
    else if (result < 0)
        qCWarning(lcScreens, "Emergency alarm not activated: communication error %d", result);
    else
        qCWarning(lcScreens, "Emergency alarm not activated: unexpected result %d", result);
    tellNotSent();
}

void EmergencyPage::tellNotSent()
{
    // Whoever held a key for two seconds must not take a refused alarm for
    // a raised one: the page has left either way, so it is said over
    // whatever shows now.
    m_manager->showAlert(tr("Alarm Not Sent"), 0, AlarmNotSentMs, false);
}

void EmergencyPage::optionsChanged(int options)
{
    const struct
    {
        QWidget* key;
        QWidget* caption;
        int bit;
    } keys[] = {{m_ui->m_btnF, m_ui->m_lblF, 0x01}, {m_ui->m_btnA, m_ui->m_lblA, 0x02},
                {m_ui->m_btnP, m_ui->m_lblP, 0x04}};
    // Example: options 0x05 sets bits 0 and 2, which shows Fire and Panic with their captions and
    // hides Medical.
    for (const auto& key : keys) {
        key.key->setVisible(options & key.bit);
        key.caption->setVisible(options & key.bit);
    }
}

// BACK on the title bar and the expiring exit timer both leave through here.
void EmergencyPage::goBack()
{
    m_manager->back(this);
}
