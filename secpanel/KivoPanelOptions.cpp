// Keypad options kept in the panel's configuration, and the configuration
// broadcasts: options, function keys, language and labels.

#include "secpanel/KivoPanel.h"

#include "kivo/ConfigurationSet.h"
#include "secpanel/SecpanelLog.h"

#include <climits>

namespace secpanel {

namespace {

// Options whose value is a byte rather than a flag.
bool isByteOption(int option)
{
    return option == 15 || option == 26 || option == 28 || option == 84;
}

constexpr int OptionWriteMark = 1;

// Configuration sections the panel broadcasts.
enum BroadcastSection {
    FunctionKeySection = 32,
    OptionSection = 33,
    LanguageSection = 35,
    LastConfigSection = 208,   // label sections follow
};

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

void KivoPanel::configBroadcast(int option, int offset, const QVector<QByteArray>& data)
{
    switch (option) {
    case FunctionKeySection: functionKeyBroadcast(offset, data); break;
    case OptionSection: optionBroadcast(offset, data); break;
    case LanguageSection: languageBroadcast(offset, data); break;
    default:
        if (option > LastConfigSection)
            labelSectionBroadcast(option, offset, data);
        break;
    }
}

void KivoPanel::optionBroadcast(int offset, const QVector<QByteArray>& data)
{
    // Item k is the value of option offset + k, whatever section the option
    // is written to.
    for (int k = 0; k < data.size(); ++k) {
        const qint64 id = qint64(offset) + k;
        if (id > INT_MAX)
            break;
        const auto it = m_options.find(int(id));
        if (it == m_options.end() || data.at(k).isEmpty())
            continue;
        const quint8 byte = quint8(data.at(k).at(0));
        const quint8 value = isByteOption(int(id)) ? byte : (byte != 0 ? 1 : 0);
        // The keypad goes to its partition when first told it and when it
        // changes; told the same again (a new session), it stays where it is.
        const bool ownPartitionNews =
            id == KeypadPartitionOption && (!m_keypadPartitionTold || value != it->value);
        if (id == KeypadPartitionOption)
            m_keypadPartitionTold = true;
        if (value != it->value) {
            it->value = value;
            emit optionChanged(int(id), QVariant(int(value)));
        }
        if (ownPartitionNews) {
            standOn(ownPartitionIndex());
            // The reads held back until now go out for where the keypad
            // stands, unless a move made them already.
            readHeldInformation();
        }
    }
}

void KivoPanel::functionKeyBroadcast(int offset, const QVector<QByteArray>& data)
{
    qint64 position = offset;
    for (const QByteArray& item : data) {
        if (item.size() != 1) {
            qCWarning(lcSecpanel, "Warning: Data size doesn't match data. Expected size: %d, Got size: %d!!", 1,
                      int(item.size()));
            continue;
        }
        const quint8 function = quint8(item.at(0));
        if (position < 0 || position > 0xFF) {
            qCWarning(lcSecpanel, "KivoPanel: function key %d at position %lld dropped", function, position);
        } else {
            m_functionKeys.insert(quint8(position), function);
            qCDebug(lcSecpanel, "Inserted function key %d at offset %d", function, int(position));
        }
        ++position;
    }
    emit functionKeyChanged(m_functionKeys);
}

void KivoPanel::languageBroadcast(int offset, const QVector<QByteArray>& data)
{
    qCDebug(lcSecpanel, "offset: 0x%X", unsigned(offset & 0xFF));
    quint8 language = 0;
    for (const QByteArray& item : data) {
        if (item.size() != 1) {
            qCWarning(lcSecpanel, "KivoPanel: language item of %d bytes skipped", int(item.size()));
            continue;
        }
        language = quint8(item.at(0));
        qCDebug(lcSecpanel, "Language ID from STM: 0x%X", unsigned(language));
    }
    if (language == m_languageId)
        return;
    m_languageId = language;
    qCDebug(lcSecpanel, "Language has changed to: 0x%X. Emitting Language changed!", unsigned(language));
    emit languageHasChanged(language);
}

} // namespace secpanel
