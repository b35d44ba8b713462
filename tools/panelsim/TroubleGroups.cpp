/*
 * Sorts the panel's trouble codes into trouble groups and builds the keypad's trouble-list answers
 * from them. groupOf splits a code into its device type (bits 16 to 23) and trouble number (low 16
 * bits), then tries a fixed chain of type and number rules in which the first match wins.
 * listAnswer runs each trouble through groupOf and files its number under a device-type key, so
 * the answer for the whole list and the answer for one group come from the same mapping.
 */
#include "tools/panelsim/TroubleGroups.h"

#include <algorithm>
#include <initializer_list>

namespace panelsim {

namespace {

bool among(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Sorts after each new entry, so the list stays ascending and free of duplicates whatever order
// the troubles come in.
void addOnce(QList<int>& numbers, int number)
{
    if (!numbers.contains(number)) {
        numbers.append(number);
        std::sort(numbers.begin(), numbers.end());
    }
}

} // namespace

int TroubleGroups::groupOf(int code)
{
    // Example: code 0x0002000C gives type 2 and number 12, which no earlier rule takes; the rule
    // for number 12 gives group 0x0C and a result of 0x2000000C.
    const int type = (code >> 16) & 0xFF;
    const int number = code & 0xFFFF;
    int group = 0;
    if (type == 0) {
        if (among(number, {5, 59}))
            group = 0x22;
        else if (among(number, {48, 53, 58, 63, 140}))
            group = 0x21;
        else if (among(number, {55, 56, 144, 145, 146, 147}))
            group = 0x02;
        else if (number == 132)
            group = 0x84;
        else if (among(number, {134, 135, 136}))
            group = 0x86;
    }
    // Each later rule is guarded by group == 0, so the first match wins. Example: type 1, number 3
    // becomes group 3 here, while type 0, number 132 has already become 0x84 above.
    if (group == 0 && among(type, {1, 2, 3, 6})) {
        if (number >= 1 && number <= 4)
            group = number;
        else if (number == 9)
            group = 0x84;
    }
    if (group == 0 && among(type, {1, 2, 3, 4, 6}) && number == 12)
        group = 0x0C;
    if (group == 0 && type == 4 && number == 3)
        group = 0x03;
    if (group == 0 && type == 25 && number == 1)
        group = 0x01;
    if (group == 0 && among(type, {2, 16, 18, 19, 20, 21, 22, 23, 25})) {
        if (number == 128)
            group = 0x80;
        else if (number == 129)
            group = 0x81;
        else if (number == 138)
            group = 0x8A;
    }
    if (group == 0 && among(type, {20, 21})) {
        if (number == 132)
            group = 0x84;
        else if (among(number, {134, 135, 136}))
            group = 0x86;
    }
    if (group == 0 && type == 28) {
        if (among(number, {5, 6, 8, 80, 85, 96, 128}))
            group = 0x22;
        else if (number == 129)
            group = 0x81;
    }
    // Only the low bits hold the group, so callers mask with 0xFFFF to get the group number back.
    return group == 0 ? 0 : GroupFlag | group;
}

QMap<int, QList<int>> TroubleGroups::listAnswer(const QList<int>& troubles, int number)
{
    QMap<int, QList<int>> records;
    for (const int code : troubles) {
        const int type = (code >> 16) & 0xFF;
        const int group = groupOf(code);
        // For the whole list, grouped troubles collapse into one entry per group under key 0. For
        // example, two troubles that both map to 0x84 yield the single entry 0x84.
        if (number == WholeList) {
            if (group != 0)
                addOnce(records[0], group & 0xFFFF);
            else
                addOnce(records[type], code & 0xFFFF);
        } else if (group != 0 && (group & 0xFFFF) == number) {
            addOnce(records[type], code & 0xFFFF);
        }
    }
    return records;
}

} // namespace panelsim
