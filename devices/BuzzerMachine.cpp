/*
 * Turns queued tones into step lists and runs them. run() works through the steps, takes the next
 * entry when a list is used up, and returns at the first Wait. setOutput records frequency and
 * level writes, which the caller collects with takeWrites(). The configured percent and frequency
 * are kept apart from m_level and m_frequency, so a chime can override those two and its Restore
 * step can put them back.
 */
#include "devices/BuzzerMachine.h"

#include "devices/ToneTable.h"

void BuzzerMachine::setVolume(int percent)
{
    // During a chime only the stored percent changes; the Restore step applies it afterwards.
    m_volumePercent = percent;
    if (!m_inChime)
        m_level = levelOf(percent);
}

void BuzzerMachine::setFreqHz(int hz)
{
    m_configuredFrequency = hz;
    if (!m_inChime)
        m_frequency = hz;
}

void BuzzerMachine::enqueue(const Tone& tone, int type)
{
    if (type == ToneTable::Stop) {
        setOutput(false);
        m_queue.clear();
        // The tone in hand finishes its own steps; a level tone would leave
        // the buzzer sounding after them, so its end silences it.
        m_silenceAtEnd = m_playing;
        return;
    }
    auto position = m_queue.begin();
    // Equal priorities are skipped, so a new tone follows earlier ones of its priority: queue
    // priorities 5,5,3 plus a 5 gives 5,5,5(new),3.
    while (position != m_queue.end() && position->tone.priority >= tone.priority)
        ++position;
    m_queue.insert(position, Entry{tone, type});
}

int BuzzerMachine::run()
{
    for (;;) {
        if (m_next >= m_steps.size()) {
            if (m_silenceAtEnd) {
                m_silenceAtEnd = false;
                if (m_sounding)
                    setOutput(false);
            }
            if (m_queue.isEmpty()) {
                m_steps.clear();
                m_next = 0;
                m_playing = false;
                return 0;
            }
            const Entry entry = m_queue.takeFirst();
            m_currentType = entry.type;
            // Only with the frequency file does a chime type take the chime path; otherwise it
            // plays as a plain tone.
            m_inChime = m_chimes && ToneTable::isChime(entry.type);
            m_steps = steps(entry);
            m_next = 0;
            m_playing = true;
            continue;
        }
        const Step step = m_steps.at(m_next++);
        switch (step.kind) {
        case Step::Output:
            setOutput(step.value != 0);
            break;
        case Step::Wait:
            return step.value;
        case Step::Frequency:
            m_frequency = step.value;
            break;
        case Step::Volume:
            m_level = levelOf(step.value);
            break;
        case Step::Restore:
            m_inChime = false;
            m_level = levelOf(m_volumePercent);
            m_frequency = m_configuredFrequency;
            break;
        }
    }
}

QVector<BuzzerMachine::Write> BuzzerMachine::takeWrites()
{
    QVector<Write> writes;
    writes.swap(m_writes);
    return writes;
}

QVector<BuzzerMachine::Step> BuzzerMachine::steps(const Entry& entry) const
{
    QVector<Step> steps;
    if (m_inChime) {
        // Each note decays one percent per step from its volume down to 4,
        // without silence between the notes.
        const int stepMs = ToneTable::chimeStepMs(entry.type);
        for (const ToneTable::ChimeNote& note : ToneTable::chime(entry.type)) {
            steps << Step{Step::Frequency, note.frequency} << Step{Step::Volume, note.volume};
            // A note of volume 6 sounds at 6, 5 and 4 for stepMs each; its last Volume step, 3, is
            // never sounded.
            for (int volume = note.volume; volume > 3; --volume) {
                steps << Step{Step::Output, 1} << Step{Step::Wait, stepMs}
                      << Step{Step::Volume, volume - 1};
            }
        }
        steps << Step{Step::Restore, 0} << Step{Step::Output, 0};
        return steps;
    }
    const Tone& tone = entry.tone;
    // The output starts at flag, and each cycle holds !flag for on ms and then flag for off ms:
    // flag 0, count 2, on 100, off 50 gives two 100 ms sounds, each followed by 50 ms of silence.
    steps << Step{Step::Output, tone.flag};
    for (int i = 0; i < tone.count; ++i) {
        steps << Step{Step::Output, !tone.flag};
        // A zero on or off adds no Wait, so both Output steps run within the same run() call.
        if (tone.on > 0)
            steps << Step{Step::Wait, tone.on};
        steps << Step{Step::Output, tone.flag};
        if (tone.off > 0)
            steps << Step{Step::Wait, tone.off};
    }
    return steps;
}

void BuzzerMachine::setOutput(bool on)
{
    // The pitch goes first: the driver sounds as soon as the level is set.
    const bool sound = on && m_level >= 0;
    m_sounding = sound;
    m_writes << Write{Write::Frequency, sound ? m_frequency : 0} << Write{Write::Level, sound ? m_level : 0};
}
