#pragma once

#include "tools/panelsim/PanelModel.h"

#include <QByteArray>
#include <QString>

namespace panelsim {

// The keypad's label writes: Write Configuration (0x0722) of the sections
// 0, the label id and, for zones and outputs, the index, with the label as
// UTF-16 laid out on the display's two lines. Other configuration writes
// (options, marked) are not label writes.
class LabelWrites
{
public:
    // Label ids: zones 1 (the zone as index), partition n 100 + n, the
    // outputs of partition p 200 + p (the output as index), the fire zone
    // 65, failed to arm 66, alarm while armed 67.
    static constexpr int ZoneLabel = 1;
    static constexpr int FirstPartitionLabel = 100;
    static constexpr int FirstOutputLabel = 200;
    static constexpr int FireZoneLabel = 65;
    static constexpr int FailedToArmLabel = 66;
    static constexpr int AlarmWhileArmedLabel = 67;

    struct Write
    {
        int id = 0;
        int index = -1;   // -1 without an index
        QString text;     // the blanks that fill the display lines removed at the end
    };

    // False when data (after the command word and sequence) is no label write.
    static bool parse(const QByteArray& data, Write* write);
    // The traffic line's fields: label, index and text; of another write its size.
    static QString describe(const QByteArray& data);
    // Keeps a label write in the model; false (logged, nothing kept) when it
    // is a label write of a label the panel does not have.
    static bool apply(PanelModel& model, const QByteArray& data);
};

} // namespace panelsim
