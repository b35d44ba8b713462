#pragma once

#include <QString>

// The panel's language numbers and the keypad's language codes for them.
class PanelLanguage
{
public:
    static constexpr int Count = 30;
    // The id the keypad starts with (English).
    static constexpr int Default = 1;

    static bool isValid(int id) { return id >= 0 && id < Count; }
    // The language code of a panel language id; empty outside 0..29. Id 0
    // ("--") stands for no language.
    static QString code(int id);
};
