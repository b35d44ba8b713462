// Writes the on-screen keyboard's layout table (screens/programming/
// KeyboardLayouts.cpp) and the report of where xkb-data and our own columns
// differ. Run through tools/keyboard_layouts/generate, which builds this
// against libxkbcommon and passes the versions; it is not part of the build.
//
// Our own data: the plain column of every layout and all four columns of
// "en" and "de". Everything else comes from xkb-data, levels 1-4 of each
// key, and where the two disagree our own data wins.
//
// Usage: generate_layouts XKB_DATA_VERSION XKBCOMMON_VERSION TABLE.cpp REPORT.txt

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int KeyCount = 50;
constexpr int Columns = 4;
constexpr char32_t Blank = U' ';

using Cell = std::array<char32_t, Columns>;
using Layout = std::array<Cell, KeyCount>;

// The xkb key of each key id.
const char* const XkbKeys[KeyCount] = {
    "TLDE", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10", "AE11", "AE12", "BKSL",
    "AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10", "AD11", "AD12", "BKSL",
    "AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08", "AC09", "AC10", "AC11", "BKSL",
    "LSGT", "AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10",
};
// The three keys that send the backslash key code; a layout labels one.
constexpr int BackslashKeys[3] = {13, 26, 38};
const int RowStart[4] = {0, 14, 27, 39};
const int RowEnd[4] = {14, 27, 39, 50};

// Rows in our notation: characters as they stand, and {blank}, {bar},
// {backtick}, {backslash}, {quote}, {U+XXXX} for those that would be hard to
// read. A null row comes from xkb-data.
struct Source
{
    const char* code;
    const char* xkbLayout;
    const char* xkbVariant;
    const char* plain[4];
};

const Source Sources[] = {
    {"en", "us", "", {"{backtick}1234567890-={backslash}", "qwertyuiop[]{blank}", "asdfghjkl;'{blank}", "<zxcvbnm,./"}},
    {"fr", "fr", "", {"²&é{quote}'(-è_çà)={blank}", "azertyuiop^$*", "qsdfghjklmù{blank}", "<wxcvbn,;:!"}},
    {"es", "es", "", {"º1234567890'¡{blank}", "qwertyuiop{backtick}+{blank}", "asdfghjklñ'ç", "<zxcvbnm,.-"}},
    {"pt", "pt", "", {"{backslash}1234567890'«{blank}", "qwertyuiop+'{blank}", "asdfghjklçº~", "<zxcvbnm,.-"}},
    {"sv", "se", "", {"§1234567890+´{blank}", "qwertyuiopå¨{blank}", "asdfghjklöä'", "<zxcvbnm,.-"}},
    {"no", "no", "", {"{bar}1234567890+{backslash}{blank}", "qwertyuiopå¨{blank}", "asdfghjkløæ'", "<zxcvbnm,.-"}},
    {"da", "dk", "", {"½1234567890+´{blank}", "qwertyuiopå¨{blank}", "asdfghjklæø'", "<zxcvbnm,.-"}},
    {"de", "de", "", {"^1234567890ß´{blank}", "qwertzuiopü+#", "asdfghjklöä{blank}", "<yxcvbnm,.-"}},
    {"fi", "fi", "", {"§1234567890+´{blank}", "qwertyuiopå¨'", "asdfghjklöä{blank}", "<zxcvbnm,.-"}},
    {"tr", "tr", "", {"{quote}1234567890*-{blank}", "qwertyuiopğü,", "asdfghjklşi{blank}", "<zxcvbnmöç."}},
    {"pl", "pl", "", {"{backtick}1234567890-={blank}", "qwertyuiop[]{blank}", "asdfghjkl;'{backslash}", "<zxcvbnm,./"}},
    {"it", "it", "", {"{backslash}1234567890'ì{blank}", "qwertyuiopè+ù", "asdfghjklòà{blank}", "<zxcvbnm,.-"}},
    {"cs", "cz", "", {";+ěščřžýáíé=´{blank}", "qwertzuiopú)¨", "asdfghjklů§{blank}", "{backslash}yxcvbnm,.-"}},
    {"nl", "nl", "", {"@1234567890/°{blank}", "qwertyuiop¨*<", "asdfghjkl+´{blank}", "]zxcvbnm,.-"}},
    {"lt", "lt", "", {"{backtick}ąčęėįšųū„“-ž{blank}", "qwertyuiop[]{backslash}", "asdfghjkl;'{blank}", "–zxcvbnm,./"}},
    {"lv", "lv", "", {"{backtick}1234567890-={blank}", "qwertyuiop[]{backslash}", "asdfghjkl;'{blank}", "<zxcvbnm,./"}},
    {"sk", "sk", "", {";+ľščťžýáíé=´{blank}", "qwertzuiopúäň", "asdfghjklô§{blank}", "{backslash}yxcvbnm,.-"}},
    {"et", "ee", "", {"ˇ1234567890+´{blank}", "qwertyuiopüõ'", "asdfghjklöä{blank}", "<zxcvbnm,.-"}},
    {"sl", "si", "", {"¸1234567890'+{blank}", "qwertzuiopšđž", "asdfghjklčć{blank}", "<yxcvbnm,.-"}},
    {"el", "gr", "", {"{backtick}1234567890-={blank}", ";Σερτυθιοπ[]{blank}", "ασδΦγηξκλ´'{backslash}", "{blank}ζχψωβνμ,./"}},
    {"ru", "ru", "", {"ё1234567890-={blank}", "йцукенгшщзхъ{backslash}", "фывапролджэ{blank}", "/ячсмитьбю."}},
    {"sr", "rs", "latin", {"{backtick}1234567890'+{blank}", "qwertzuiopšđž", "asdfghjklčć{blank}", "ѝyxcvbnm,.-"}},
    {"bg", "bg", "", {"(1234567890-.{blank}", ",уеишщксдзц;„", "ьяаожгтнвмч{blank}", "ѝюйъэфхпрлб"}},
    {"hr", "hr", "", {"{backtick}1234567890'+{blank}", "qwertzuiopšđž", "asdfghjklčć{blank}", "<yxcvbnm,.-"}},
    {"uk", "ua", "", {"’1234567890-={blank}", "йцукенгшщзхїґ", "фівапролджє{blank}", nullptr}},
    {"ro", "ro", "", {"{backtick}1234567890-={blank}", "qwertyuiop[]{backslash}", "asdfghjkl;'{blank}", "{backslash}zxcvbnm,.?"}},
    {"hu", "hu", "", {"0123456789öüó{blank}", "qwertzuiopőúű", "asdfghjkléá{blank}", "íyxcvbnm,.-"}},
};

// All four columns of "en" and "de": column by column, four rows each.
struct FullColumns
{
    const char* code;
    const char* columns[Columns][4];
};

const FullColumns Full[] = {
    {"en",
     {{"{backtick}1234567890-={backslash}", "qwertyuiop[]{blank}", "asdfghjkl;'{blank}", "<zxcvbnm,./"},
      {"~!@#$%^&*()_+{bar}", "QWERTYUIOP{}{blank}", "ASDFGHJKL:{quote}{blank}", ">ZXCVBNM<>?"},
      {"{backtick}1234567890-={backslash}", "qwertyuiop[]{blank}", "asdfghjkl;'{blank}", "{bar}zxcvbnm,./"},
      {"~!@#$%^&*()_+{bar}", "QWERTYUIOP{}{blank}", "ASDFGHJKL:{quote}{blank}", "¦ZXCVBNM<>?"}}},
    {"de",
     {{"^1234567890ß´{blank}", "qwertzuiopü+#", "asdfghjklöä{blank}", "<yxcvbnm,.-"},
      {"°!{quote}§$%&/()=?{backtick}{blank}", "QWERTZUIOPÜ*'", "ASDFGHJKLÖÄ{blank}", ">YXCVBNM;:_"},
      {"′¹²³¼½¬{[]}{backslash}¸{blank}", "@ł€¶ŧ←↓→øþ¨~’", "æſðđŋħ{U+0323}ĸł˝^{blank}", "<»«¢„“”µ,…–"},
      {"″¡⅛£¤⅜⅝⅞™±°¿˛{blank}", "ΩŁ€®Ŧ¥↑ıØÞ°¯˘", "ÆẞÐªŊĦ˙&Ł{U+0323}ˇ{blank}", ">›‹©‚‘’º;÷—"}}},
};

// What a dead key types on its own: its spacing accent (the combining mark
// where Unicode has no spacing form).
const std::map<std::string, char32_t> DeadKeys = {
    {"dead_grave", U'`'},          {"dead_acute", U'\u00B4'},       {"dead_circumflex", U'^'},
    {"dead_tilde", U'~'},          {"dead_macron", U'\u00AF'},      {"dead_breve", U'\u02D8'},
    {"dead_abovedot", U'\u02D9'},  {"dead_diaeresis", U'\u00A8'},   {"dead_abovering", U'\u00B0'},
    {"dead_doubleacute", U'\u02DD'}, {"dead_caron", U'\u02C7'},     {"dead_cedilla", U'\u00B8'},
    {"dead_ogonek", U'\u02DB'},    {"dead_iota", U'\u037A'},        {"dead_belowdot", U'\u0323'},
    {"dead_hook", U'\u0309'},      {"dead_horn", U'\u031B'},        {"dead_stroke", U'\u0338'},
    {"dead_abovecomma", U'\u0313'}, {"dead_abovereversedcomma", U'\u0314'},
    {"dead_doublegrave", U'\u030F'}, {"dead_belowring", U'\u0325'}, {"dead_belowmacron", U'\u0331'},
    {"dead_belowcircumflex", U'\u032D'}, {"dead_belowtilde", U'\u0330'}, {"dead_belowbreve", U'\u032E'},
    {"dead_belowdiaeresis", U'\u0324'}, {"dead_invertedbreve", U'\u0311'}, {"dead_belowcomma", U'\u0326'},
    {"dead_currency", U'\u00A4'},  {"dead_greek", U'\u00B5'},
};

std::vector<char32_t> decodeUtf8(const std::string& text)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t value = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(value);
        i += extra + 1;
    }
    return out;
}

std::string encodeUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// One row in our notation.
std::vector<char32_t> parseRow(const char* row)
{
    static const std::map<std::string, char32_t> names = {
        {"blank", U' '}, {"bar", U'|'}, {"backtick", U'`'}, {"backslash", U'\\'}, {"quote", U'"'}};
    const std::vector<char32_t> chars = decodeUtf8(row);
    std::vector<char32_t> out;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'{') {
            size_t end = i + 1;
            std::string name;
            while (end < chars.size() && chars[end] != U'}' && chars[end] < 0x80)
                name += static_cast<char>(chars[end++]);
            if (end < chars.size() && chars[end] == U'}') {
                if (names.count(name)) {
                    out.push_back(names.at(name));
                    i = end;
                    continue;
                }
                if (name.size() == 6 && name.compare(0, 2, "U+") == 0) {
                    out.push_back(static_cast<char32_t>(std::stoul(name.substr(2), nullptr, 16)));
                    i = end;
                    continue;
                }
            }
        }
        out.push_back(chars[i]);
    }
    return out;
}

std::vector<char32_t> parseRows(const char* const rows[4], int firstRow = 0)
{
    std::vector<char32_t> keys;
    for (int r = firstRow; r < 4; ++r) {
        if (!rows[r])
            break;
        const std::vector<char32_t> row = parseRow(rows[r]);
        if (static_cast<int>(row.size()) != RowEnd[r] - RowStart[r]) {
            std::fprintf(stderr, "generate_layouts: row %d \"%s\" has %zu keys\n", r + 1, rows[r], row.size());
            std::exit(1);
        }
        keys.insert(keys.end(), row.begin(), row.end());
    }
    return keys;
}

bool isBackslashKey(int id)
{
    return id == 13 || id == 26 || id == 38;
}

std::string show(char32_t c)
{
    if (c == Blank)
        return "blank";
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || (c >= 0x300 && c < 0x370))
        return hex;
    return "\"" + encodeUtf8(c) + "\" " + hex;
}

const char* const ColumnNames[Columns] = {"plain", "Shift", "AltGr", "Shift+AltGr"};

class Xkb
{
public:
    Xkb()
        : m_context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES))
    {
        if (!m_context) {
            std::fprintf(stderr, "generate_layouts: no xkb context\n");
            std::exit(1);
        }
    }
    ~Xkb() { xkb_context_unref(m_context); }

    // Levels 1-4 of every key of an xkb layout; notes what it could not
    // turn into a character.
    Layout read(const Source& source, std::vector<std::string>& notes) const
    {
        xkb_rule_names names = {"evdev", "pc105", source.xkbLayout, source.xkbVariant, nullptr};
        xkb_keymap* keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap) {
            std::fprintf(stderr, "generate_layouts: xkb layout %s(%s) not found\n", source.xkbLayout,
                         source.xkbVariant);
            std::exit(1);
        }
        Layout layout;
        for (int id = 0; id < KeyCount; ++id) {
            const xkb_keycode_t key = xkb_keymap_key_by_name(keymap, XkbKeys[id]);
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, 0);
            for (int column = 0; column < Columns; ++column) {
                // A key of one or two levels gives the same characters with
                // AltGr as without.
                xkb_level_index_t level = static_cast<xkb_level_index_t>(column);
                if (levels <= 2 && level >= levels)
                    level = levels == 0 ? 0 : level % levels;
                layout[id][column] = level < levels ? character(keymap, key, level, source, id, column, notes) : Blank;
            }
        }
        xkb_keymap_unref(keymap);
        return layout;
    }

private:
    static char32_t character(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level,
                              const Source& source, int id, int column, std::vector<std::string>& notes)
    {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms);
        if (count < 1)
            return Blank;
        char name[64];
        xkb_keysym_get_name(syms[0], name, sizeof name);
        const std::string symbol(name);
        auto note = [&](const std::string& what) {
            std::ostringstream line;
            line << source.code << " key " << id << " (" << XkbKeys[id] << ") " << ColumnNames[column] << ": "
                 << what;
            notes.push_back(line.str());
        };
        if (count > 1)
            note("several keysyms, the first taken");
        if (symbol.compare(0, 5, "dead_") == 0) {
            const auto it = DeadKeys.find(symbol);
            if (it != DeadKeys.end())
                return it->second;
            note(symbol + " has no character here, left blank");
            return Blank;
        }
        const char32_t c = xkb_keysym_to_utf32(syms[0]);
        if (c == 0 || c < 0x20 || c == 0x7F)
            return Blank;   // a function keysym (a level shift, say): no character
        if (c > 0xFFFF) {
            note(symbol + " is outside the basic plane, left blank");
            return Blank;
        }
        return c;
    }

    xkb_context* m_context;
};

// A C++ string literal of the UTF-8 text, with combining marks and spacing
// oddities escaped so the table stays readable.
std::string literal(const Cell& cell)
{
    std::string out = "\"";
    for (char32_t c : cell) {
        // "?" escaped too, so that no "??" reads as a trigraph.
        if (c == U'"' || c == U'\\' || c == U'?') {
            out += '\\';
            out += static_cast<char>(c);
        } else if ((c >= 0x300 && c < 0x370) || c == 0xA0 || c == 0xAD || (c >= 0x2000 && c < 0x2010)) {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += encodeUtf8(c);
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: generate_layouts XKB_DATA_VERSION XKBCOMMON_VERSION TABLE.cpp REPORT.txt\n");
        return 2;
    }
    const std::string dataVersion = argv[1];
    const std::string libraryVersion = argv[2];

    Xkb xkb;
    std::ostringstream table;
    std::vector<std::string> plainDifferences, fullDifferences, bound, notes;

    for (const Source& source : Sources) {
        const Layout fromXkb = xkb.read(source, notes);
        Layout layout = fromXkb;
        const std::vector<char32_t> plain = parseRows(source.plain);

        // Our plain column wins; where it differs the report says so.
        for (int id = 0; id < static_cast<int>(plain.size()); ++id) {
            if (plain[id] == Blank && !isBackslashKey(id) && !(std::strcmp(source.code, "el") == 0 && id == 39)) {
                std::fprintf(stderr, "generate_layouts: %s key %d is blank\n", source.code, id);
                return 1;
            }
            if (isBackslashKey(id))
                continue;
            if (plain[id] != fromXkb[id][0]) {
                plainDifferences.push_back(std::string(source.code) + " key " + std::to_string(id) + " ("
                                           + XkbKeys[id] + "): xkb " + show(fromXkb[id][0]) + ", ours "
                                           + show(plain[id]));
            }
            layout[id][0] = plain[id];
        }

        // The backslash key goes where our plain column labels it.
        int labelled = -1;
        for (int id : BackslashKeys) {
            if (plain[id] != Blank) {
                if (labelled >= 0) {
                    std::fprintf(stderr, "generate_layouts: %s labels two backslash keys\n", source.code);
                    return 1;
                }
                labelled = id;
            }
        }
        if (labelled < 0) {
            std::fprintf(stderr, "generate_layouts: %s labels no backslash key\n", source.code);
            return 1;
        }
        for (int id : BackslashKeys) {
            if (id != labelled) {
                layout[id].fill(Blank);
                continue;
            }
            if (plain[id] != fromXkb[id][0]) {
                plainDifferences.push_back(std::string(source.code) + " key " + std::to_string(id) + " ("
                                           + XkbKeys[id] + "): xkb " + show(fromXkb[id][0]) + ", ours "
                                           + show(plain[id]));
            }
            layout[id][0] = plain[id];
        }

        // All four columns of our own where we have them.
        for (const FullColumns& full : Full) {
            if (std::strcmp(full.code, source.code) != 0)
                continue;
            for (int column = 0; column < Columns; ++column) {
                const std::vector<char32_t> keys = parseRows(full.columns[column]);
                for (int id = 0; id < KeyCount; ++id) {
                    if (column > 0 && keys[id] != layout[id][column]) {
                        fullDifferences.push_back(std::string(source.code) + " key " + std::to_string(id) + " ("
                                                  + XkbKeys[id] + ") " + ColumnNames[column] + ": xkb "
                                                  + show(layout[id][column]) + ", ours " + show(keys[id]));
                    }
                    layout[id][column] = keys[id];
                }
            }
        }

        // Columns our own data keeps blank: "pl" has no AltGr characters,
        // "el" no key left of Z.
        auto bind = [&](int id, int column) {
            if (layout[id][column] != Blank) {
                bound.push_back(std::string(source.code) + " key " + std::to_string(id) + " (" + XkbKeys[id]
                                + ") " + ColumnNames[column] + ": xkb " + show(layout[id][column])
                                + ", ours blank");
            }
            layout[id][column] = Blank;
        };
        if (std::strcmp(source.code, "pl") == 0) {
            for (int id = 0; id < KeyCount; ++id) {
                bind(id, 2);
                bind(id, 3);
            }
        }
        if (std::strcmp(source.code, "el") == 0) {
            for (int column = 0; column < Columns; ++column)
                bind(39, column);
        }

        table << "    {\"" << source.code << "\",\n     {\n";
        for (int r = 0; r < 4; ++r) {
            table << "         ";
            for (int id = RowStart[r]; id < RowEnd[r]; ++id)
                table << literal(layout[id]) << ",";
            table << "\n";
        }
        table << "     }},\n";
    }

    std::ofstream out(argv[3], std::ios::binary);
    out << "// Generated by tools/keyboard_layouts/generate from xkb-data " << dataVersion
        << " (libxkbcommon " << libraryVersion << ");\n"
        << "// do not edit. Where xkb-data and our own columns differ:\n"
        << "// KeyboardLayouts-xkb.txt beside this file.\n\n"
        << "#include \"screens/programming/KeyboardLayouts.h\"\n\n"
        << "const KeyboardLayouts::Layout KeyboardLayouts::table[KeyboardLayouts::LayoutCount] = {\n"
        << table.str() << "};\n";
    if (!out) {
        std::fprintf(stderr, "generate_layouts: cannot write %s\n", argv[3]);
        return 1;
    }

    std::ofstream report(argv[4], std::ios::binary);
    report << "On-screen keyboard layouts: xkb-data " << dataVersion << ", libxkbcommon " << libraryVersion
           << ".\nWritten by tools/keyboard_layouts/generate with KeyboardLayouts.cpp.\n\n"
           << "xkb layout of each language code:";
    for (const Source& source : Sources) {
        report << " " << source.code << "=" << source.xkbLayout;
        if (*source.xkbVariant)
            report << "(" << source.xkbVariant << ")";
    }
    report << "\n\nCells of the plain column where xkb-data's level 1 differs from ours (ours is in the table):\n";
    for (const std::string& line : plainDifferences)
        report << "  " << line << "\n";
    report << "\nCells of the other columns of \"en\" and \"de\" where xkb-data differs from ours (ours is in the "
              "table):\n";
    for (const std::string& line : fullDifferences)
        report << "  " << line << "\n";
    report << "\nCells we keep blank where xkb-data has a character:\n";
    for (const std::string& line : bound)
        report << "  " << line << "\n";
    report << "\nNotes on xkb-data's keys:\n";
    for (const std::string& line : notes)
        report << "  " << line << "\n";
    if (notes.empty())
        report << "  none\n";
    if (!report) {
        std::fprintf(stderr, "generate_layouts: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
