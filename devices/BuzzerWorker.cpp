/*
 * Owns the buzzer and the thread it plays in, and turns tone types into buzzer queue entries.
 * queueTone plays a non-repeating tone once. A repeating tone takes the notification or pre-alert
 * slot by its priority, and that slot's single-shot timer queues it again every repeat interval.
 * Stop also halts both timers and clears both slots.
 */
#include "devices/BuzzerWorker.h"

#include "devices/ToneTable.h"

#include <QThread>
#include <QTimer>

BuzzerWorker::BuzzerWorker(QObject* parent)
    : QObject(parent)
    , m_preAlertTimer(new QTimer(this))
    , m_notificationTimer(new QTimer(this))
    , m_thread(new QThread(this))
    , m_buzzer(new Buzzer)
{
    // The registered enum can travel through queued connections to queueTone.
    qRegisterMetaType<Buzzer::ToneType>("Buzzer::ToneType");
    m_preAlertTimer->setObjectName(QStringLiteral("preAlertTimer"));
    m_notificationTimer->setObjectName(QStringLiteral("notificationTimer"));
    m_preAlertTimer->setSingleShot(true);
    m_notificationTimer->setSingleShot(true);
    connect(m_preAlertTimer, &QTimer::timeout, this, &BuzzerWorker::QueuePreAlertTone);
    connect(m_notificationTimer, &QTimer::timeout, this, &BuzzerWorker::QueueNotificationTone);

    // The buzzer keeps its defaults (40 %, 0 Hz) until its owner sets them.
    m_buzzer->moveToThread(m_thread);
    // The buzzer is deleted in its own thread as the thread ends.
    connect(m_thread, &QThread::finished, m_buzzer, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("buzzer"));
    m_thread->start();
}

BuzzerWorker::~BuzzerWorker()
{
    // The worker waits until the buzzer thread has ended before the worker and the thread object
    // are destroyed.
    m_thread->quit();
    m_thread->wait();
}

void BuzzerWorker::setVolume(int percent)
{
    // In the buzzer's thread, after the tones queued before.
    QMetaObject::invokeMethod(m_buzzer, [buzzer = m_buzzer, percent] { buzzer->setVolume(percent); });
}

void BuzzerWorker::setFreqHz(int hz)
{
    QMetaObject::invokeMethod(m_buzzer, [buzzer = m_buzzer, hz] { buzzer->setFreqHz(hz); });
}

void BuzzerWorker::queueTone(Buzzer::ToneType tone)
{
    const Tone entry = ToneTable::tone(tone);
    // A repeat below 1 marks a one-shot tone; of these, only Stop also ends the repeats.
    if (entry.repeat < 1) {
        if (tone == Buzzer::Stop) {
            stopRepeats();
            m_preAlertType = 0;
            m_notificationType = 0;
        }
        setBuzzer(tone);
        return;
    }
    switch (entry.priority) {
    case ToneTable::NotificationPriority:
        m_notificationType = tone;
        QueueNotificationTone();
        break;
    case ToneTable::PreAlertPriority:
        m_preAlertType = tone;
        QueuePreAlertTone();
        break;
    // A repeating tone of any other priority only stops both repeats and is not played.
    default:
        stopRepeats();
        break;
    }
}

void BuzzerWorker::setBuzzer(Buzzer::ToneType tone)
{
    m_buzzer->enqueue(ToneTable::tone(tone), tone);
}

void BuzzerWorker::QueuePreAlertTone()
{
    setBuzzer(Buzzer::ToneType(m_preAlertType));
    // The timer restarts after each play: a repeat of 2000 queues the tone again every 2000 ms
    // until stopRepeats() runs.
    m_preAlertTimer->start(ToneTable::tone(m_preAlertType).repeat);
}

void BuzzerWorker::QueueNotificationTone()
{
    setBuzzer(Buzzer::ToneType(m_notificationType));
    m_notificationTimer->start(ToneTable::tone(m_notificationType).repeat);
}

void BuzzerWorker::stopRepeats()
{
    m_preAlertTimer->stop();
    m_notificationTimer->stop();
}
