#include "secpanel/KivoInstallerFunctions.h"

#include "kivo/ConfigurationSet.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/SecpanelLog.h"

#include <QMetaMethod>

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
    return application()->configurationSet->exitMode(InstallerPartition, this, SLOT(handleExit(int)));
}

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

bool KivoInstallerFunctions::defaultLabels(QObject* receiver, const char* slot)
{
    if (state == Idle)
        return false;
    kivoPanel()->labels()->restoreDefaults(nullptr, nullptr);
    if (!receiver || !slot || !*slot)
        return true;

    // The slot is given as SLOT() spells it: a code character, then the
    // signature.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    const int index = receiver->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        qCWarning(lcSecpanel, "KivoInstallerFunctions: no method %s to report defaulted labels to",
                  signature.constData());
        return true;
    }
    receiver->metaObject()->method(index).invoke(receiver, Qt::QueuedConnection, Q_ARG(int, 0));
    return true;
}

} // namespace secpanel

#include "moc_KivoInstallerFunctions.cpp"
