#pragma once

#include "secpanel/AccessCodes.h"
#include "secpanel/KivoModeActivity.h"

namespace secpanel {

class KivoPartition;

// Access-code programming of a partition bound to the kivo protocol: mode 1,
// each operation one configuration-set request. The operations do not check
// that the mode is entered; the panel refuses what it does not allow. A
// user's read or write opens a step at the panel, which a cancel of the
// partition ends instead of the mode.
class KivoAccessCodes : public KivoModeActivity<AccessCodes>
{
    Q_OBJECT

public:
    static constexpr int AccessCodesMode = 1;

    explicit KivoAccessCodes(KivoPartition* partition);

    bool getAccessCodes(int first, int count, QObject* receiver, const char* slot) override;
    bool setAccessCodes(int first, const QStringList& codes, QObject* receiver, const char* slot) override;
    bool getUserAttributes(int first, int count, QObject* receiver, const char* slot) override;
    bool setUserAttributes(int first, const QVector<QSet<int> >& attributes, QObject* receiver,
                           const char* slot) override;
    bool getUserPartitions(int first, int count, QObject* receiver, const char* slot) override;
    bool setUserPartitions(int first, const QVector<QSet<int> >& partitions, QObject* receiver,
                           const char* slot) override;
    bool setUserLabel(int user, const QString& label, QObject* receiver, const char* slot) override;
    bool getProxTags(int first, int count, QObject* receiver, const char* slot) override;
    bool enrollProxTag(int user, QObject* receiver, const char* slot) override;
    bool deleteProxTag(int user, QObject* receiver, const char* slot) override;

    KivoPartition* partition() const { return m_partition; }
    // A user's step may be open at the panel: a request that opens one went
    // out since the mode's entry or the last cancel sent. A cancel takes the
    // flag with it, and gives it back when the panel does not take it.
    bool stepOpen() const { return m_stepOpen; }
    void setStepOpen(bool open) { m_stepOpen = open; }

protected:
    bool sendEnter(const QString& code) override;
    bool sendExit() override;

private slots:
    void handleResult(int result) { foldEnterResult(result); }
    void handleExit(int result) { foldExitResult(result); }

private:
    bool opensStep(bool sent);

    KivoPartition* m_partition;
    bool m_stepOpen = false;
};

} // namespace secpanel
