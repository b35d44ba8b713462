#pragma once

#include "tools/panelsim/PanelModel.h"

#include <QByteArray>

namespace panelsim {

// The panel's system messages beyond the trouble list and the alarm memory:
// the banner, the zone trouble details, the fire and CO bells silenced, and
// the loss-of-clock trouble that a clock write clears. Bytes after the
// command word.
class SystemMessages
{
public:
    // The loss-of-clock trouble of the panel (device type 0).
    static constexpr int LossOfClock = 0x3F;
    // General activities that carry the fire and the CO bell's state.
    static constexpr int FireBellActivity = 22;
    static constexpr int CoBellActivity = 23;
    // Control bits of a banner message.
    static constexpr int BannerClearBit = 0x01;
    static constexpr int BannerLastLineBit = 0x04;
    static constexpr int UnicodeFormat = 3;

    // 0x0245: line (1-4) of the banner with its display time, text in
    // 16-bit characters, most significant byte first; last marks the line
    // that completes the banner.
    static QByteArray bannerLine(int line, const PanelModel::BannerLine& text, bool last);
    // 0x0245: the banner is gone.
    static QByteArray bannerClear();
    // 0x0247: the kinds of zone trouble present, flag bits 0-5 (gas, heat,
    // CO, freeze, probe disconnected, fire).
    static QByteArray zoneTroubleDetails(quint32 flags);
    // 0x0242: the fire or the CO bell silenced (or no longer).
    static QByteArray bellSilenced(bool fire, bool silenced);
    // 0x0823: one trouble of the panel itself has cleared.
    static QByteArray troubleCleared(int code);
    // A clock write clears the loss-of-clock trouble: whether there was one.
    static bool clearLossOfClock(PanelModel& model);
};

} // namespace panelsim
