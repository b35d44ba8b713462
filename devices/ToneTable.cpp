/*
 * Maps buzzer tone types to Tone entries by indexing one fixed table of 38. It also gives the note
 * list and the decay step for the chime types 26 to 28. Entries shared by several types are named
 * constants that are copied into the table.
 */
#include "devices/ToneTable.h"

#include <array>

namespace {

// Every field 0; returned for any type outside the table.
const Tone Silence;
const Tone Tone1(250, 50, 10000, 2, false, 0);
const Tone Tone5(1000, 0, 0, 1, false, 0);
const Tone Tone13(50, 50, 0, 6, false, 0);
const Tone Tone15(50, 50, 1000, 1, true, 1);
const Tone Tone16(50, 50, 1000, 3, true, 1);
const Tone Tone25(50, 50, 0, 6, false, 2);
const Tone Tone29(50, 50, 1000, 3, true, 0);
const Tone Tone34(50, 50, 3000, 1, true, 0);

// The index is the tone type. For example, Tone1 at type 1 gives two 250 ms beeps with 50 ms gaps
// at priority 0, played again after 10000 ms.
const std::array<Tone, 38> Tones = {{
    Tone(0, 0, 0, 0, false, 2),   // 0: stop
    Tone1,
    Tone(0, 0, 1000, 1, true, 0),   // 2: continuous
    Tone(50, 50, 0, 8, false, 0),
    Tone(50, 50, 10000, 5, false, 0),
    Tone5,   // 5: command failure
    Tone(2000, 0, 0, 1, false, 0),
    Tone(3000, 0, 0, 1, false, 0),
    Tone(4000, 0, 0, 1, false, 0),
    Tone(50, 50, 0, 1, false, 0),
    Tone(50, 50, 0, 2, false, 0),   // 10
    Tone(50, 50, 0, 3, false, 0),   // 11: command success
    Tone(50, 50, 0, 4, false, 0),
    Tone13,
    Tone(0, 0, 1000, 1, true, 1),   // 14: continuous, system test
    Tone15,
    Tone16,
    Tone16,
    Tone(50, 50, 1000, 1, false, 1),
    Tone(50, 50, 1000, 3, false, 1),
    Tone5,   // 20
    Tone15,
    Tone15,
    Tone15,
    Tone13,
    Tone25,
    Tone25,   // 26..28: chimes
    Tone25,
    Tone25,
    Tone29,
    Tone(50, 50, 10000, 2, true, 0),   // 30
    Tone(50, 50, 10000, 1, true, 0),
    Tone29,
    Tone(50, 50, 3000, 1, false, 0),
    Tone34,
    Tone34,
    Tone(1000, 1000, 2000, 1, false, 2),   // 36: stops the repetitions
    Tone(50, 50, 0, 1, false, 3),   // 37: key tone
}};

} // namespace

Tone ToneTable::tone(int type)
{
    // For example, types -1 and 38 both give Silence.
    if (type < 0 || type >= int(Tones.size()))
        return Silence;
    return Tones[type];
}

QVector<ToneTable::ChimeNote> ToneTable::chime(int type)
{
    switch (type) {
    case 26:
        return {{1000, 20}, {1000, 20}};
    case 27:
        return {{900, 19}, {700, 16}};
    case 28: {
        QVector<ChimeNote> notes;
        // Type 28 alternates two notes four times, eight notes in all.
        for (int i = 0; i < 4; ++i)
            notes << ChimeNote{2300, 35} << ChimeNote{1400, 21};
        return notes;
    }
    default:
        return {};
    }
}

int ToneTable::chimeStepMs(int type)
{
    // Matches chime: each chime type has its own step, and every other type gets 0.
    switch (type) {
    case 26: return 28;
    case 27: return 36;
    case 28: return 9;
    default: return 0;
    }
}
