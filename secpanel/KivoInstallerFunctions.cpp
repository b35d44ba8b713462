/*
 * Runs installer programming as mode 0 of partition 1. Enter and exit go through the configuration
 * set and the panel's end request. Section reads and writes pass straight to the configuration
 * set, with the answer going to the caller's slot.
 */
#include "secpanel/KivoInstallerFunctions.h"

#include "kivo/ConfigurationSet.h"
#include "kivo/Message.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/SecpanelLog.h"


namespace secpanel {

KivoInstallerFunctions::KivoInstallerFunctions(KivoPanel* panel)
    : KivoModeActivity(panel, InstallerPartition, panel->currentPartition(), panel, TellsPanel)
{
}

bool KivoInstallerFunctions::sendEnter(const QString& code)
{
    return application()->configurationSet->enterMode(InstallerPartition, InstallerMode, code, 1, this,
                                                       SLOT(handleResult(int)));
}

bool KivoInstallerFunctions::sendExit()
{
    return kivoPanel()->sendEnd(this, InstallerPartition, true, this, SLOT(handleExit(int)));
}

// The configuration set takes the count before the byte offsets, so the arguments are reordered
// here.
bool KivoInstallerFunctions::readConfig(const QVector<int>& sections, QObject* receiver, const char* slot,
                                        int byteAfter, int count, int byteBefore)
{
    return application()->configurationSet->readConfiguration(false, sections, count, byteAfter, byteBefore,
                                                               receiver, slot);
}

bool KivoInstallerFunctions::writeConfig(const QVector<int>& sections, const QVector<QByteArray>& values,
                                         QObject* receiver, const char* slot, bool mark, int byteAfter,
                                         int byteBefore)
{
    return application()->configurationSet->writeConfiguration(false, sections, byteAfter, byteBefore,
                                                                mark ? 1 : 0, values, receiver, slot);
}

// Refused with false while the mode is idle. Otherwise labels are defaulted locally and on the
// panel without waiting for the panel's answers, and the receiver is told 0 through
// Message::callBack.
bool KivoInstallerFunctions::defaultLabels(QObject* receiver, const char* slot)
{
    if (state == Idle)
        return false;
    kivoPanel()->labels()->restoreDefaults(nullptr, nullptr);
    kivo::Application::Message::callBack(receiver, slot, 0);
    return true;
}

} // namespace secpanel

#include "moc_KivoInstallerFunctions.cpp"
