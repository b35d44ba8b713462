/*
 * Starts and stops a panel test by sending the module-control set's system test command with this
 * test's type, a start or stop value and the code. The answer goes to receiver's slot.
 */
#include "secpanel/KivoSysTest.h"

#include "kivo/Application.h"
#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoPanel.h"

namespace secpanel {

KivoSysTest::KivoSysTest(int type, KivoPanel* panel)
    : SysTest(panel)
    , m_panel(panel)
    , m_type(type)
{
}

bool KivoSysTest::start(const QString& code, QObject* receiver, const char* slot)
{
    // Sends 1 here and 0 in stop. Type, code, receiver and slot go unchanged.
    return m_panel->application()->moduleControlSet->systemTest(m_type, 1, code, receiver, slot);
}

bool KivoSysTest::stop(const QString& code, QObject* receiver, const char* slot)
{
    return m_panel->application()->moduleControlSet->systemTest(m_type, 0, code, receiver, slot);
}

} // namespace secpanel

#include "moc_KivoSysTest.cpp"
