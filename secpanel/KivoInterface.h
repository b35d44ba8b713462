#pragma once

#include "secpanel/Interface.h"

#include <QSet>

namespace kivo {
class Application;
}

namespace secpanel {

class Panel;

// The keypad interface bound to the kivo protocol: the keypad's own troubles
// from the panel's grouped trouble status (type 64), proximity outcomes from
// the activity codes of type 3.
class KivoInterface : public Interface
{
    Q_OBJECT

public:
    // Trouble codes of the keypad (device type 0xF1).
    static constexpr int AcTrouble = 0xF10084;
    static constexpr int TamperTrouble = 0xF10081;
    static constexpr int RfJamTrouble = 0xF10035;
    static constexpr int LowBatteryTrouble = 0xF10086;
    static constexpr int KeypadTroubleType = 64;
    static constexpr int ProximityActivity = 3;

    explicit KivoInterface(Panel* panel);

    bool poll() override;
    int connectionState() const override;

    // Run when the connection to the panel comes up.
    void refresh();

private slots:
    void groupedTroubleStatus(const QSet<int>& troubles, const QSet<int>& types);
    void activity(int code);

private:
    kivo::Application* m_app = nullptr;
};

} // namespace secpanel
