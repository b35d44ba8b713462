#pragma once

#include "secpanel/SysTest.h"

namespace secpanel {

class KivoPanel;

// A panel test started and stopped through the module-control set's system
// test command.
class KivoSysTest : public SysTest
{
    Q_OBJECT

public:
    enum Type { SystemTestType = 1, WalkTestType = 2 };

    KivoSysTest(int type, KivoPanel* panel);

    bool start(const QString& code, QObject* receiver, const char* slot) override;
    bool stop(const QString& code, QObject* receiver, const char* slot) override;

    int type() const { return m_type; }

private:
    KivoPanel* m_panel;
    int m_type;
};

} // namespace secpanel
