#pragma once

#include <QObject>

#include <memory>

struct Tone;

// The piezo buzzer: a sysfs LED class device whose brightness file carries
// the loudness (0..255) and whose frequency file carries the pitch in Hz.
// The buzzer worker moves it to a thread of its own, where every file write
// and every wait of the tone player happens; a wait is a timer, so a stop or
// a volume change is handled between two steps of a tone.
class Buzzer : public QObject
{
    Q_OBJECT

public:
    // The tone types the keypad plays itself (ToneTable's numbers).
    enum ToneType : int {
        Stop = 0,
        CommandFailure = 5,
        CommandSuccess = 11,
        SystemTest = 14,
        KeyTone = 37,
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

    // The files, the step timer and the tone player; kept out of this header,
    // which every page reaches for the tone types.
    struct Player;
    const std::unique_ptr<Player> m_player;
};
