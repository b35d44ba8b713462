#include "app/commands/CommandTexts.h"

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <climits>
#include <memory>
#include <vector>

namespace {

// What a row gives: the status text, the failure text, or the message of
// a result code.
constexpr int Status = INT_MIN;
constexpr int Failure = INT_MIN + 1;

struct Row
{
    const char* name;
    int code;   // Status, Failure or a result code
    const char* text;
};

// Rows of one class stand together; an empty status text shows no status
// popup, an empty message marks a known result without a popup. The
// contexts are spelled out, so that lupdate finds every text.
const Row kRows[] = {
    {"AutoArmTimeGetCmd", Status, QT_TRANSLATE_NOOP("AutoArmTimeGetCmd", "Retrieving Auto Arm Times")},
    {"AutoArmTimeGetCmd", Failure, QT_TRANSLATE_NOOP("AutoArmTimeGetCmd", "Failed to Get Auto Arm Times")},

    {"AutoArmTimeSetCmd", Status, QT_TRANSLATE_NOOP("AutoArmTimeSetCmd", "Setting Auto Arm Times")},
    {"AutoArmTimeSetCmd", Failure, QT_TRANSLATE_NOOP("AutoArmTimeSetCmd", "Failed to Set Auto Arm Times")},

    {"BypassGroupCmd", Status, QT_TRANSLATE_NOOP("BypassGroupCmd", "Sending Bypass Group Command")},
    {"BypassGroupCmd", Failure, QT_TRANSLATE_NOOP("BypassGroupCmd", "Failed to Send Bypass Group Command")},
    {"BypassGroupCmd", 0, QT_TRANSLATE_NOOP("BypassGroupCmd", "Bypass Group Zones Bypassed")},
    {"BypassGroupCmd", 3, QT_TRANSLATE_NOOP("BypassGroupCmd", "Cannot Bypass Group")},

    {"BypassRecallCmd", Status, QT_TRANSLATE_NOOP("BypassRecallCmd", "Sending Bypass Recall Command")},
    {"BypassRecallCmd", Failure, QT_TRANSLATE_NOOP("BypassRecallCmd", "Failed to Send Bypass Recall Command")},
    {"BypassRecallCmd", 0, QT_TRANSLATE_NOOP("BypassRecallCmd", "Bypsass Recalled Zone Bypassed")},
    {"BypassRecallCmd", 3, QT_TRANSLATE_NOOP("BypassRecallCmd", "Cannot Bypass Recall")},

    {"LateToOpenTimeSetCmd", Status, QT_TRANSLATE_NOOP("LateToOpenTimeSetCmd", "Setting Late to Open times")},
    {"LateToOpenTimeSetCmd", Failure, QT_TRANSLATE_NOOP("LateToOpenTimeSetCmd", "Failed to Set Late to Open Times")},

    {"PhoneNumberSetCmd", Status, QT_TRANSLATE_NOOP("PhoneNumberSetCmd", "Setting Phone Number")},
    {"PhoneNumberSetCmd", Failure, QT_TRANSLATE_NOOP("PhoneNumberSetCmd", "Failed to Set Phone Number")},
    {"PhoneNumberSetCmd", 0, QT_TRANSLATE_NOOP("PhoneNumberSetCmd", "Phone Number Set")},

    {"ReadTimeCmd", Status, QT_TRANSLATE_NOOP("ReadTimeCmd", "Retrieving Time")},
    {"ReadTimeCmd", Failure, QT_TRANSLATE_NOOP("ReadTimeCmd", "Failed to Get Time")},

    {"TimeWriteTrbCmd", Status, QT_TRANSLATE_NOOP("TimeWriteTrbCmd", "Setting Time")},
    {"TimeWriteTrbCmd", Failure, QT_TRANSLATE_NOOP("TimeWriteTrbCmd", "Failed to Set Time")},
};

// A class's rows gathered into the descriptor GeneralCmd reads.
struct Built
{
    CommandDescriptor descriptor {"", "", nullptr};
    std::vector<ResultMessage> results;
};

const Built* build(const char* name)
{
    auto built = std::make_unique<Built>();
    bool found = false;
    for (const Row& row : kRows) {
        if (qstrcmp(row.name, name) != 0)
            continue;
        found = true;
        if (row.code == Status)
            built->descriptor.status = row.text;
        else if (row.code == Failure)
            built->descriptor.failure = row.text;
        else
            built->results.push_back({row.code, row.text});
    }
    if (!found)
        return nullptr;
    built->results.push_back({0, nullptr});
    built->descriptor.results = built->results.data();
    return built.release();
}

} // namespace

const CommandDescriptor* CommandTexts::descriptor(const char* name)
{
    // Built once per class and kept for the program's life, like the
    // static tables they replace.
    static QHash<QByteArray, const Built*> s_built;
    const QByteArray key(name);
    auto it = s_built.find(key);
    if (it == s_built.end())
        it = s_built.insert(key, build(name));
    return *it ? &(*it)->descriptor : nullptr;
}
