#pragma once

#include "secpanel/KivoModeActivity.h"
#include "secpanel/UserBypass.h"

namespace secpanel {

class KivoPartition;

// The zone-bypass mode of a partition (programming mode 3) bound to the kivo
// protocol: bypass requests of the configuration set for this partition.
class KivoUserBypass : public KivoModeActivity<UserBypass>
{
    Q_OBJECT

public:
    static constexpr int Mode = 3;

    explicit KivoUserBypass(KivoPartition* partition);

    KivoPartition* partition() const { return m_partition; }

    bool bypassZone(Zone* zone, bool bypass, QObject* receiver, const char* slot) override;
    // Each zone is named once, however often it is listed.
    bool bypassZones(const QVector<Zone*>& zones, int value, QObject* receiver, const char* slot) override;
    bool bypassGroup(int action, int value, QObject* receiver, const char* slot) override;

protected:
    bool sendEnter(const QString& code) override;
    bool sendExit() override;

private slots:
    void handleResult(int result) { foldEnterResult(result); }
    void handleExit(int result) { foldExitResult(result); }

private:
    KivoPartition* m_partition;
};

} // namespace secpanel
