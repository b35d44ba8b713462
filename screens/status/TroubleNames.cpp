/*
 * Maps trouble codes to the names the trouble pages show. A static table of full codes is copied
 * once into a hash by the private constructor, which instance() calls on first use; text() looks a
 * code up there and, for a code it lacks, builds a name from two smaller tables keyed by trouble
 * number and device type. Texts are stored untranslated and translated at each lookup in the
 * "TroublePage" context, so the current language applies. zoneDetails() turns a zone trouble
 * detail report's flag bits into the panel trouble codes that name them.
 */
#include "screens/status/TroubleNames.h"

#include "screens/status/ScreensLog.h"

#include <QCoreApplication>

namespace {

// Sets the main-trouble bit over the trouble number; for example mainCode(0x84) is 0x20000084,
// which keeps it apart from the panel's own 0x84 in the same hash.
constexpr int mainCode(int number)
{
    return TroubleNames::MainTrouble | number;
}

constexpr int deviceCode(int type, int number)
{
    // Shift binds tighter than OR, so the type lands in bits 16 and up and the number stays in the
    // low bits: deviceCode(0x14, 0x86) is 0x140086.
    return type << 16 | number;
}

// One table entry; text points at a string literal for the program's lifetime and is never freed.
struct Name
{
    int code;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks the literal for extraction and yields it untranslated; the lookups
// translate it later with the same "TroublePage" context, so context and literal must match
// exactly.
#define T(text) QT_TRANSLATE_NOOP("TroublePage", text)

// Keys are full codes: main entries carry bit 29, panel entries have device type 0, and device
// entries a nonzero type, so the three groups cannot collide in the hash.
const Name kNames[] = {
    // Main troubles: the entries of a partition's trouble list.
    {mainCode(0x01), T("Device Tampers")},
    {mainCode(0x02), T("Device Faults")},
    {mainCode(0x03), T("Device Battery")},
    {mainCode(0x04), T("RF Delinquency")},
    {mainCode(0x0C), T("Not Networked")},
    {mainCode(0x21), T("Service Required")},
    {mainCode(0x22), T("Communications")},
    {mainCode(0x80), T("Module Supervisory")},
    {mainCode(0x81), T("Module Tampers")},
    {mainCode(0x84), T("AC Trouble")},
    {mainCode(0x86), T("Battery Trouble")},
    {mainCode(0x8A), T("Bus Voltage")},

    // Troubles of the panel itself; 0x37, 0x38 and 0x90 to 0x93 also name
    // the zone trouble details.
    {0x05, T("FTC Trouble\nReceiver *")},
    {0x30, T("Service Req.\nBell Circuit")},
    {0x35, T("Service Req.\nRF Jam")},
    {0x37, T("Fire Trouble")},
    {0x38, T("CO Trouble")},
    {0x3A, T("Service Req.\nOutput Fault")},
    {0x3B, T("TLM Trouble\nSystem")},
    {0x3F, T("Service Req.\nLoss of Clock *")},
    {0x84, T("AC Trouble\nSystem")},
    {0x86, T("Low Battery\nSystem")},
    {0x87, T("No Battery\nSystem")},
    {0x88, T("Batt. Charger\nSystem")},
    {0x8C, T("Service Req.\nAux. Supply")},
    {0x90, T("Gas Trouble")},
    {0x91, T("Heat Trouble")},
    {0x92, T("Freeze Trouble")},
    {0x93, T("Probe Disconnected")},

    // Zones.
    {deviceCode(0x01, 0x01), T("Device Tamper\nZone *")},
    {deviceCode(0x01, 0x02), T("Device Faults\nZone *")},
    {deviceCode(0x01, 0x03), T("Device Battery\nZone *")},
    {deviceCode(0x01, 0x04), T("RF Delinquency\nZone *")},
    {deviceCode(0x01, 0x09), T("AC Trouble\nZone *")},
    {deviceCode(0x01, 0x0C), T("Not Networked\nZone *")},
    // Keypads.
    {deviceCode(0x02, 0x01), T("Device Tamper\nKeypad *")},
    {deviceCode(0x02, 0x02), T("Device Faults\nKeypad *")},
    {deviceCode(0x02, 0x03), T("Device Battery\nKeypad *")},
    {deviceCode(0x02, 0x04), T("RF Delinquency\nKeypad *")},
    {deviceCode(0x02, 0x09), T("AC Trouble\nKeypad *")},
    {deviceCode(0x02, 0x0C), T("Not Networked\nKeypad *")},
    {deviceCode(0x02, 0x80), T("Module Superv.\nKeypad *")},
    {deviceCode(0x02, 0x81), T("Module Tamper\nKeypad *")},
    {deviceCode(0x02, 0x8A), T("Bus Voltage\nKeypad *")},
    // Sirens.
    {deviceCode(0x03, 0x01), T("Device Tamper\nSiren *")},
    {deviceCode(0x03, 0x02), T("Device Faults\nSiren *")},
    {deviceCode(0x03, 0x03), T("Device Battery\nSiren *")},
    {deviceCode(0x03, 0x04), T("RF Delinquency\nSiren *")},
    {deviceCode(0x03, 0x09), T("AC Trouble\nSiren *")},
    {deviceCode(0x03, 0x0C), T("Not Networked\nSiren *")},
    // Fobs.
    {deviceCode(0x04, 0x03), T("Device Battery\nFob *")},
    {deviceCode(0x04, 0x0C), T("Not Networked\nFob *")},
    // Repeaters.
    {deviceCode(0x06, 0x01), T("Device Tamper\nRepeater *")},
    {deviceCode(0x06, 0x02), T("Device Faults\nRepeater *")},
    {deviceCode(0x06, 0x03), T("Device Battery\nRepeater *")},
    {deviceCode(0x06, 0x04), T("RF Delinquency\nRepeater *")},
    {deviceCode(0x06, 0x09), T("AC Trouble\nRepeater *")},
    {deviceCode(0x06, 0x0C), T("Not Networked\nRepeater *")},
    // AML expanders.
    {deviceCode(0x10, 0x80), T("Module Superv.\nAML Exp *")},
    {deviceCode(0x10, 0x81), T("Module Tamper\nAML Exp *")},
    {deviceCode(0x10, 0x8A), T("Bus Voltage\nAML Exp")},
    // Zone expanders.
    {deviceCode(0x12, 0x80), T("Module Superv.\nZone Exp *")},
    {deviceCode(0x12, 0x81), T("Module Tamper\nZone Exp *")},
    {deviceCode(0x12, 0x8A), T("Bus Voltage\nZone Exp *")},
    // Bus modules.
    {deviceCode(0x13, 0x80), T("Module Superv.\nSANDERLY *")},
    {deviceCode(0x13, 0x81), T("Module Tamper\nSANDERLY *")},
    {deviceCode(0x13, 0x8A), T("Bus Voltage\nSANDERLY")},
    // Power supplies.
    {deviceCode(0x14, 0x80), T("Module Superv.\nPower Sup *")},
    {deviceCode(0x14, 0x81), T("Module Tamper\nPower Sup *")},
    {deviceCode(0x14, 0x84), T("AC Trouble\nPower Supply *")},
    {deviceCode(0x14, 0x86), T("Low Battery\nPower Supply *")},
    {deviceCode(0x14, 0x87), T("No Battery\nPower Supply *")},
    {deviceCode(0x14, 0x88), T("Batt. Charger\nPower Supply *")},
    {deviceCode(0x14, 0x8A), T("Bus Voltage\nPower Supply *")},
    // High-current output modules.
    {deviceCode(0x15, 0x80), T("Module Superv.\nHigh Cur O/P *")},
    {deviceCode(0x15, 0x81), T("Module Tamper\nHigh Cur O/P *")},
    {deviceCode(0x15, 0x84), T("AC Trouble\nHigh Cur O/P *")},
    {deviceCode(0x15, 0x86), T("Low Battery\nHigh Cur O/P *")},
    {deviceCode(0x15, 0x87), T("No Battery\nHigh Cur O/P *")},
    {deviceCode(0x15, 0x88), T("Batt. Charger\nHigh Cur O/P *")},
    {deviceCode(0x15, 0x8A), T("Bus Voltage\nHigh Cur O/P *")},
    // Output expanders.
    {deviceCode(0x16, 0x80), T("Module Superv.\nOutput Exp *")},
    {deviceCode(0x16, 0x81), T("Module Tamper\nOutput Exp *")},
    {deviceCode(0x16, 0x8A), T("Bus Voltage\nOutput Exp")},
    // Printers.
    {deviceCode(0x17, 0x80), T("Module Superv.\nPrinter")},
    {deviceCode(0x17, 0x81), T("Module Tamper\nPrinter")},
    {deviceCode(0x17, 0x8A), T("Bus Voltage\nPrinter")},
    // Audio expanders and audio stations.
    {deviceCode(0x19, 0x01), T("Device Tamper\nAudio Station *")},
    {deviceCode(0x19, 0x80), T("Module Superv.\nAudio Exp")},
    {deviceCode(0x19, 0x81), T("Module Tamper\nAudio Exp")},
    {deviceCode(0x19, 0x8A), T("Bus Voltage\nAudio Exp")},
    // Alternate communicators.
    {deviceCode(0x1C, 0x05), T("Alt.Comm FTC\nReceiver *")},
    {deviceCode(0x1C, 0x06), T("Receiver Trb\nReceiver *")},
    {deviceCode(0x1C, 0x08), T("Supervision Trb\nReceiver *")},
    {deviceCode(0x1C, 0x50), T("SIM Lock\nAlternate Comm.")},
    {deviceCode(0x1C, 0x55), T("Cell Trouble\nAlternate Comm.")},
    {deviceCode(0x1C, 0x60), T("Ethernet Trb\nAlternate Comm.")},
    {deviceCode(0x1C, 0x80), T("Fault\nAlternate Comm.")},
    {deviceCode(0x1C, 0x81), T("Module Tamper\nAlternate Comm.")},
};

// What a trouble number means, whatever the device type, and the names of
// the device types: a code the table above does not name is shown by them.
const Name kMeanings[] = {
    {0x01, T("Device Tamper")},   {0x02, T("Device Faults")},   {0x03, T("Device Battery")},
    {0x04, T("RF Delinquency")},  {0x05, T("FTC Trouble")},     {0x06, T("Receiver Trb")},
    {0x08, T("Supervision Trb")}, {0x09, T("AC Trouble")},      {0x0C, T("Not Networked")},
    {0x21, T("Service Required")}, {0x22, T("Communications")}, {0x30, T("Bell Circuit")},
    {0x35, T("RF Jam")},          {0x37, T("Fire Trouble")},    {0x38, T("CO Trouble")},
    {0x3A, T("Output Fault")},    {0x3B, T("TLM Trouble")},     {0x3F, T("Loss of Clock")},
    {0x50, T("SIM Lock")},        {0x55, T("Cell Trouble")},    {0x60, T("Ethernet Trb")},
    {0x80, T("Module Superv.")},  {0x81, T("Module Tamper")},   {0x84, T("AC Trouble")},
    {0x86, T("Low Battery")},     {0x87, T("No Battery")},      {0x88, T("Batt. Charger")},
    {0x8A, T("Bus Voltage")},     {0x8C, T("Aux. Supply")},     {0x90, T("Gas Trouble")},
    {0x91, T("Heat Trouble")},    {0x92, T("Freeze Trouble")},  {0x93, T("Probe Disconnected")},
};

// Device type 0x00 is the panel itself, so a panel code missing from kNames gets "System" as its
// second line.
const Name kDevices[] = {
    {0x00, T("System")},       {0x01, T("Zone")},         {0x02, T("Keypad")},
    {0x03, T("Siren")},        {0x04, T("Fob")},          {0x06, T("Repeater")},
    {0x10, T("AML Exp")},      {0x12, T("Zone Exp")},     {0x13, T("SANDERLY")},
    {0x14, T("Power Supply")}, {0x15, T("High Cur O/P")}, {0x16, T("Output Exp")},
    {0x17, T("Printer")},      {0x19, T("Audio Exp")},    {0x1C, T("Alternate Comm.")},
};

#undef T

// The translated text of code in table; empty when the table lacks it.
template<size_t N>
QString lookUp(const Name (&table)[N], int code)
{
    // Linear scan returning the first match; the tables are small and a lookup runs only for codes
    // kNames lacks.
    for (const Name& name : table) {
        if (name.code == code)
            return QCoreApplication::translate("TroublePage", name.text);
    }
    return QString();
}

// The zone trouble detail report's flag bits, lowest first.
constexpr int kZoneDetailCodes[TroubleNames::ZoneDetails] = {0x90, 0x91, 0x38, 0x92, 0x93, 0x37};

} // namespace

TroubleNames::TroubleNames()
{
    // QHash::insert replaces an existing key, so if a code appeared twice the later entry's text
    // would win.
    for (const Name& name : kNames)
        m_names.insert(name.code, name.text);
}

const TroubleNames& TroubleNames::instance()
{
    // A function-local static is built once, on the first call, and that initialization is
    // thread-safe under C++11.
    static const TroubleNames names;
    return names;
}

QString TroubleNames::text(int code) const
{
    // QHash::value returns a null pointer for a missing key, which sends the lookup to the
    // fallback below.
    if (const char* text = m_names.value(code))
        return QCoreApplication::translate("TroublePage", text);
    // Example: 0x140099 is not in kNames; 0x99 is not in kMeanings, so the first line is "Trouble
    // 153" (arg prints decimal), and type 0x14 gives "Power Supply" as the second line.
    qCWarning(lcScreens, "TroubleNames: no name for trouble code 0x%x", unsigned(code));
    // A number means the same for every device: its meaning, and on a
    // second line the device type it was reported for.
    QString meaning = lookUp(kMeanings, number(code));
    if (meaning.isEmpty())
        meaning = QCoreApplication::translate("TroublePage", "Trouble %1").arg(number(code));
    // A main trouble has a single line: 0x20000030 becomes "Bell Circuit" alone, since a main
    // entry names no device.
    if (code & MainTrouble)
        return meaning;
    QString device = lookUp(kDevices, deviceType(code));
    // A device type no table names is shown by its decimal number, so every code still gets two
    // lines.
    if (device.isEmpty())
        device = QCoreApplication::translate("TroublePage", "Device Type %1").arg(deviceType(code));
    return meaning + QLatin1Char('\n') + device;
}

// Compacts the set bits into the front of the array: flags 0x25 (bits 0, 2 and 5) gives 0x90,
// 0x38, 0x37 and then three zeros.
std::array<int, TroubleNames::ZoneDetails> TroubleNames::zoneDetails(quint32 flags)
{
    // Value-initialized, so the unused places hold 0, which callers read as the end of the list.
    std::array<int, ZoneDetails> codes {};
    int next = 0;
    // Only the low ZoneDetails bits are read; any higher bits in flags are ignored.
    for (int bit = 0; bit < ZoneDetails; ++bit) {
        if (flags & (1u << bit))
            codes[next++] = kZoneDetailCodes[bit];
    }
    return codes;
}
