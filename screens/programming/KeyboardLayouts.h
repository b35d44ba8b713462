#pragma once

// The on-screen keyboard's layout table: for each of the 27 language
// layouts, one UTF-8 string per key id (0-49) of four characters, one per
// column: plain, Shift, AltGr, Shift+AltGr. A blank means the key has no
// character in that column. The keyboard's captions and the characters its
// handler types both come from here, so they always agree.
//
// KeyboardLayouts.cpp is written by tools/keyboard_layouts/generate from
// xkb-data and our own columns; the report beside it lists where they differ.
class KeyboardLayouts
{
public:
    static constexpr int LayoutCount = 27;
    static constexpr int KeyCount = 50;
    static constexpr int Columns = 4;

    struct Layout
    {
        const char* code;             // the keypad's language code
        const char* keys[KeyCount];   // by key id
    };

    // In the order the keyboard registers them, "en" first.
    static const Layout table[LayoutCount];
};
