#pragma once

#include "secpanel/KivoModeActivity.h"
#include "secpanel/UserFunctions.h"

#include <QSet>

#include <memory>

namespace kivo {
class ConfigurationSet;
}

namespace secpanel {

class KivoPartition;

// The user-functions mode of a partition (programming mode 2) bound to the
// kivo protocol: each operation is one request of the configuration,
// module-control or logging set for this partition, whose result goes to the
// caller. The operations do not check that the mode is entered; the panel
// decides.
class KivoUserFunctions : public KivoModeActivity<UserFunctions>
{
    Q_OBJECT

public:
    class KivoEventIterator;   // secpanel/KivoEventIterator.h

    static constexpr int Mode = 2;

    explicit KivoUserFunctions(KivoPartition* partition);
    ~KivoUserFunctions() override;

    KivoPartition* partition() const { return m_partition; }

    bool getDateTime(QObject* receiver, const char* slot) override;
    bool setDateTime(const QDateTime& time, QObject* receiver, const char* slot) override;
    bool flag18() const override;
    bool getLateToOpen(QObject* receiver, const char* slot) override;
    bool setLateToOpen(int action, QObject* receiver, const char* slot) override;
    bool toggleLateToOpen(QObject* receiver, const char* slot) override;
    bool getLateToOpenTimes(QObject* receiver, const char* slot) override;
    bool setLateToOpenTimes(const QVector<QTime>& times, QObject* receiver, const char* slot) override;
    bool getPhoneNumber(int index, QObject* receiver, const char* slot) override;
    bool setPhoneNumber(int index, const QString& number, QObject* receiver, const char* slot) override;
    bool flag26() const override;
    bool flag27() const override;
    bool setAutoArm(int action, QObject* receiver, const char* slot) override;
    bool toggleAutoArm(QObject* receiver, const char* slot) override;
    bool getAutoArmTimes(QObject* receiver, const char* slot) override;
    bool setAutoArmTimes(const QVector<QTime>& times, QObject* receiver, const char* slot) override;
    bool toggleCrane(QObject* receiver, const char* slot, const QString& code) override;
    bool userCallup(QObject* receiver, const char* slot, const QString& code) override;
    EventIterator* eventIterator() override;
    bool awaitsResult() const override;

signals:
    // One-shot: the answer to getLateToOpen, after which the callers it
    // answered are disconnected.
    void lateToOpenEnabled(int result, bool enabled);

protected:
    bool sendEnter(const QString& code) override;
    bool sendExit() override;

private slots:
    void handleResult(int result) { foldEnterResult(result); }
    void handleExit(int result) { foldExitResult(result); }
    void lateToOpenResult(int result, QSet<int> enabledParts);

private:
    kivo::ConfigurationSet* config() const;

    KivoPartition* m_partition;
    std::unique_ptr<KivoEventIterator> m_eventIterator;
    OneShotCallers m_lateToOpenCallers;
};

} // namespace secpanel
