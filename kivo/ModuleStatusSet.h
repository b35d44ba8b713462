#pragma once

#include <QMap>
#include <QMetaType>
#include <QObject>

namespace kivo {

// Command group 0x08: status the panel reports about partitions, zones,
// troubles and alarms.
class ModuleStatusSet : public QObject
{
    Q_OBJECT

public:
    // One partition's status record. All zero until decoded, so a field
    // whose status byte is absent stays 0 or false. The panel model keeps an
    // exact copy of it per partition.
    struct PartitionStatus
    {
        int armState = 0;      // Partition::PartitionState 0-11
        int delayState = 0;    // 0 none, 1 exit delay, 2 entry delay, 3 quick exit, 4 arming in progress
        bool alarm = false;
        bool troubles = false;
        bool bypasses = false;
        bool busy = false;
        bool alarmMemory = false;
        bool chime = false;
        bool bell = false;
        bool buzzer = false;
        bool firePreAlert = false;
        int alarmType = 0;     // 3 fire, 5 CO, 256 neither; 0 without a third status byte
        bool fireAlarm = false;
        bool coAlarm = false;
        bool keypadBlanking = false;
        bool keypadPreBlanking = false;
        bool ready = false;
        bool byte3Bit4 = false;
    };

    using QObject::QObject;
};

} // namespace kivo

Q_DECLARE_METATYPE(kivo::ModuleStatusSet::PartitionStatus)
