#pragma once

#include "devices/Tone.h"

#include <QVector>

// The buzzer's tone types 0..37 and the three chimes. The panel sends tone
// types in its buzzer notifications; the keypad plays a few of its own.
class ToneTable
{
public:
    static constexpr int Stop = 0;
    static constexpr int CommandFailure = 5;
    static constexpr int CommandSuccess = 11;
    static constexpr int SystemTest = 14;
    static constexpr int KeyTone = 37;

    // Repeating tones of these priorities take the notification and the
    // pre-alert repeat slot; a repeating tone of any other priority only
    // stops both repetitions.
    static constexpr int NotificationPriority = 0;
    static constexpr int PreAlertPriority = 1;

    struct ChimeNote
    {
        int frequency;   // Hz
        int volume;      // percent, decays by one per step down to 4
    };

    // A type without an entry is a tone with every field 0: silent.
    static Tone tone(int type);
    static bool isChime(int type) { return type >= 26 && type <= 28; }
    // The notes of a chime type, empty for other types.
    static QVector<ChimeNote> chime(int type);
    // Duration of one decay step of a chime type, in ms.
    static int chimeStepMs(int type);
};
