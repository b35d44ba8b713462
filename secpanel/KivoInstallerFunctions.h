#pragma once

#include "secpanel/InstallerFunctions.h"
#include "secpanel/KivoModeActivity.h"

namespace secpanel {

class KivoPanel;

// Installer programming bound to the kivo protocol: mode 0 of partition 1,
// section reads and writes through the configuration set. It belongs to the
// panel; it follows the busy flag of the partition that is current when it
// is built (the panel's system partition), and once that partition is gone
// the mode ends only through exit. The tag results (ResultTagOrCodeRequired,
// ResultTagRequired) do not leave it pending: installer programming takes no
// proximity tag.
class KivoInstallerFunctions : public KivoModeActivity<InstallerFunctions>
{
    Q_OBJECT

public:
    static constexpr int InstallerPartition = 1;
    static constexpr int InstallerMode = 0;

    explicit KivoInstallerFunctions(KivoPanel* panel);

    bool readConfig(const QVector<int>& sections, QObject* receiver, const char* slot, int byteAfter = -1,
                    int count = 1, int byteBefore = -1) override;
    bool writeConfig(const QVector<int>& sections, const QVector<QByteArray>& values, QObject* receiver,
                     const char* slot, bool mark = false, int byteAfter = -1, int byteBefore = -1) override;
    bool defaultLabels(QObject* receiver, const char* slot) override;

protected:
    bool sendEnter(const QString& code) override;
    bool sendExit() override;

private slots:
    void handleResult(int result) { foldEnterResult(result); }
    void handleExit(int result) { foldExitResult(result); }
};

} // namespace secpanel
