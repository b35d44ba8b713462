#pragma once

#include "devices/BuzzerMachine.h"
#include "devices/ToneTable.h"

#include <QFile>
#include <QObject>
#include <QTimer>

// The piezo buzzer: a sysfs LED class device whose brightness file carries
// the loudness (0..255) and whose frequency file carries the pitch in Hz.
// The buzzer worker moves it to a thread of its own, where every file write
// and every wait of the tone player happens; a wait is a timer, so a stop or
// a volume change is handled between two steps of a tone.
class Buzzer : public QObject
{
    Q_OBJECT

public:
    enum ToneType : int {
        Stop = ToneTable::Stop,
        CommandFailure = ToneTable::CommandFailure,
        CommandSuccess = ToneTable::CommandSuccess,
        SystemTest = ToneTable::SystemTest,
        KeyTone = ToneTable::KeyTone,
    };
    Q_ENUM(ToneType)

    explicit Buzzer(QObject* parent = nullptr);
    // Leaves the buzzer silent.
    ~Buzzer() override;

    // Thread-safe: the tone joins the queue in the buzzer's thread, in the
    // order of the calls. Type 0 silences the buzzer and empties the queue.
    void enqueue(const Tone& tone, int type);

signals:
    // The queue is done.
    void buzzerFinished();

public slots:
    void setVolume(int percent);
    void setFreqHz(int hz);

private slots:
    void doBuzzerTone();

private:
    void writeOut();

    QFile m_levelFile;
    QFile m_frequencyFile;
    QTimer m_timer;
    BuzzerMachine m_machine;
};
