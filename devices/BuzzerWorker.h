#pragma once

#include "devices/Buzzer.h"

#include <QObject>

class QThread;
class QTimer;

// Plays the keypad's tones: each tone type of the tone table once, or again
// every repeat interval for the repeating ones (a notification slot and a
// pre-alert slot, each held by the last repeating tone of its priority).
// The tones themselves play in the buzzer's own thread, which lives as long
// as the worker.
class BuzzerWorker : public QObject
{
    Q_OBJECT

public:
    explicit BuzzerWorker(QObject* parent = nullptr);
    ~BuzzerWorker() override;

    Buzzer* buzzer() const { return m_buzzer; }

public slots:
    void queueTone(Buzzer::ToneType tone);
    // Loudness in percent and pitch of the tones played from now on.
    void setVolume(int percent);
    void setFreqHz(int hz);

private slots:
    void setBuzzer(Buzzer::ToneType tone);
    void QueuePreAlertTone();
    void QueueNotificationTone();

private:
    void stopRepeats();

    QTimer* m_preAlertTimer;
    QTimer* m_notificationTimer;
    QThread* m_thread;
    int m_preAlertType = 0;
    int m_notificationType = 0;
    Buzzer* m_buzzer;
};
