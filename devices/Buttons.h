#pragma once

#include "platform/KeyboardFilter.h"

#include <QObject>

class Watchdog;

// The home key filter of the window server; it owns the hardware watchdog.
// The key's press-length handling comes with the full device layer.
class Buttons : public QObject, public KeyboardFilter
{
    Q_OBJECT

public:
    explicit Buttons(QObject* parent = nullptr);

    bool filter(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat) override;

private:
    Watchdog* m_watchdog;
};
