#pragma once

#include <QList>
#include <QMap>

namespace panelsim {

// How the panel files its troubles. A trouble code is the device type
// shifted left by 16 or-ed with the trouble number. The keypad asks for the
// whole trouble list first: the panel answers with the numbers of the groups
// that have troubles (and with the troubles that belong to no group), and
// each group's own troubles when the keypad opens it.
class TroubleGroups
{
public:
    static constexpr int GroupFlag = 0x20000000;
    // Trouble-list number that asks for the whole list.
    static constexpr int WholeList = 32;

    // The group the trouble belongs to (GroupFlag | group number), 0 for none.
    static int groupOf(int code);

    // The records of a trouble-list answer, device type -> trouble numbers
    // (ascending, each once): for WholeList the group numbers (as device
    // type 0) and the troubles of no group; for a group number the troubles
    // of that group; otherwise none.
    static QMap<int, QList<int>> listAnswer(const QList<int>& troubles, int number);
};

} // namespace panelsim
