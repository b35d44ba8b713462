#pragma once

#include "secpanel/AccessCodes.h"
#include "secpanel/KivoModeActivity.h"

namespace secpanel {

class KivoPartition;

// Access-code programming of a partition bound to the kivo protocol: mode 1,
// each operation one configuration-set request. The operations do not check
// that the mode is entered; the panel refuses what it does not allow.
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
