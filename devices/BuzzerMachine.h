#pragma once

#include "devices/Tone.h"

#include <QList>
#include <QVector>

// The tone queue and player of the buzzer, without files or timers: queued
// tones become steps (switch the output, wait), carried out by run() until
// a step has to wait. The caller writes the recorded values to the buzzer's
// files, waits as told and calls run() again.
class BuzzerMachine
{
public:
    struct Write
    {
        enum File { Frequency, Level };
        File file;
        int value;
    };

    // Chimes need the frequency file; without it they play as plain tones.
    void setChimes(bool available) { m_chimes = available; }

    // The configured volume (percent) and pitch (Hz), used for every tone;
    // a chime plays its own notes and the configured ones return after it.
    void setVolume(int percent);
    void setFreqHz(int hz);

    // Queues a copy of the tone ahead of the first one of lower priority.
    // Type 0 instead silences the buzzer and empties the queue; the tone
    // being played finishes its own steps and then leaves the buzzer silent.
    void enqueue(const Tone& tone, int type);

    // Carries out steps until one has to wait and returns that wait in ms;
    // 0 when the queue is done.
    int run();
    QVector<Write> takeWrites();

    // The type being played, 0 when none.
    int currentType() const { return m_playing ? m_currentType : 0; }
    int queued() const { return m_queue.size(); }
    int level() const { return m_level; }
    int frequency() const { return m_frequency; }

    static int levelOf(int percent) { return percent * 255 / 100; }

private:
    struct Entry
    {
        Tone tone;
        int type;
    };
    struct Step
    {
        enum Kind { Output, Wait, Frequency, Volume, Restore };
        Kind kind;
        int value;
    };

    QVector<Step> steps(const Entry& entry) const;
    void setOutput(bool on);

    bool m_chimes = true;
    QList<Entry> m_queue;
    QVector<Step> m_steps;
    int m_next = 0;
    bool m_playing = false;
    // A stop came while a tone played: the end of its steps silences.
    bool m_silenceAtEnd = false;
    bool m_sounding = false;
    bool m_inChime = false;
    int m_currentType = 0;
    int m_volumePercent = 40;
    int m_configuredFrequency = 0;
    int m_level = levelOf(40);
    int m_frequency = 0;
    QVector<Write> m_writes;
};
