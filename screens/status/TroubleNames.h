#pragma once

#include <QHash>
#include <QString>

#include <array>

// The name of every trouble the panel can report, by trouble code: bit 29
// marks a main trouble (an entry of a partition's trouble list), bits 16 to
// 23 give the device type (0 for the panel itself), bits 0 to 15 the
// trouble number. One table for the whole program, built once and never
// changed afterwards; the names are translated in the "TroublePage"
// context. A name has one or two lines, for the two-line trouble buttons.
class TroubleNames
{
public:
    static constexpr int MainTrouble = 0x20000000;
    // Device type of the zone troubles, whose devices are zone numbers.
    static constexpr int ZoneDevice = 0x01;
    // The loss-of-clock trouble of the panel.
    static constexpr int LossOfClock = 0x3F;
    // How many trouble kinds a zone trouble detail report can name.
    static constexpr int ZoneDetails = 6;

    // The table; the first call builds it (the program makes that call
    // before it builds the main page).
    static const TroubleNames& instance();

    // The translated name. For a code the table does not hold, with a
    // warning naming the code: the trouble number's meaning (or the number)
    // over its device type's name (or its number). A lookup never adds to
    // the table.
    QString text(int code) const;
    bool contains(int code) const { return m_names.contains(code); }
    int size() const { return m_names.size(); }

    static int deviceType(int code) { return (code >> 16) & 0xFF; }
    static int number(int code) { return code & 0xFFFF; }

    // The trouble codes a zone trouble detail report names, in the order of
    // its flag bits (gas, heat, CO, freeze, probe disconnected, fire); the
    // places after the last one hold 0.
    static std::array<int, ZoneDetails> zoneDetails(quint32 flags);

private:
    TroubleNames();

    QHash<int, const char*> m_names;
};
