// Keypad options kept in the panel's configuration.

#include "secpanel/KivoPanel.h"

#include "kivo/ConfigurationSet.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

namespace {

// Options whose value is a byte rather than a flag.
bool isByteOption(int option)
{
    return option == 15 || option == 26 || option == 28 || option == 84;
}

constexpr int OptionWriteMark = 1;

} // namespace

void KivoPanel::setUpOptions()
{
    struct Row
    {
        int option;
        quint8 value;
        int section;
        quint8 mask;
    };
    static const Row rows[] = {
        {1, 1, 21, 0x01},  {2, 1, 21, 0x02},  {3, 1, 21, 0x04},  {28, 0, 21, 0x08}, {25, 0, 33, 0x01},
        {26, 0, 33, 0x03}, {84, 1, 33, 0x01}, {10, 0, 33, 0x01}, {19, 0, 33, 0x01}, {15, 1, 22, 0x40},
    };
    for (const Row& row : rows) {
        OptionInfo info;
        info.value = row.value;
        info.section = row.section;
        info.mask = row.mask;
        m_options.insert(row.option, info);
    }
}

QVariant KivoPanel::getOption(int option) const
{
    const auto it = m_options.constFind(option);
    if (it == m_options.constEnd())
        return QVariant();
    return QVariant(int(it->value));
}

bool KivoPanel::setOption(int option, const QVariant& value)
{
    qCDebug(lcSecpanel, "Set option %d to %i", option, value.toInt());
    const auto it = m_options.find(option);
    if (it == m_options.end() || !value.canConvert<bool>()) {
        qCDebug(lcSecpanel, "No such option");
        return false;
    }
    const bool flag = value.toBool();
    const bool unchanged = isByteOption(option) ? int(it->value) == value.toInt() : it->value == quint8(flag);
    if (unchanged)
        return true;

    // The panel takes the option as 0 or 1 under its mask, byte options too.
    it->value = flag ? 1 : 0;
    QByteArray write;
    write.append(char(it->mask));
    write.append(char(it->value));
    if (!m_app->configurationSet->writeConfiguration(true, {0, it->section}, -1, -1, OptionWriteMark, {write},
                                                     nullptr, nullptr))
        qCWarning(lcSecpanel, "KivoPanel: Failed to write option");
    emit optionChanged(option, value);
    return true;
}

} // namespace secpanel
