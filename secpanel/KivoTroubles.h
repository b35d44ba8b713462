#pragma once

#include "secpanel/KivoModeActivity.h"
#include "secpanel/Troubles.h"

#include <QMap>
#include <QSet>
#include <QVector>

namespace secpanel {

class KivoPartition;
class KivoTrouble;

// The troubles of a partition bound to the kivo protocol. Entering asks the
// module-status set for the whole trouble list; every trouble answer or
// push of the panel rebuilds the top-level list: group troubles at the top,
// members of a group in the group's sub-troubles, anything else at the top
// with a log line. Trouble objects are kept per code and live as long as
// this object.
class KivoTroubles : public KivoModeActivity<Troubles>
{
    Q_OBJECT

public:
    static constexpr int GroupFlag = 0x20000000;
    static constexpr int WholeList = 32;
    // Most trouble objects kept; codes beyond them are dropped.
    static constexpr int MaxTroubles = 1024;
    // Highest device number a trouble detail may name.
    static constexpr int MaxDevice = 256;

    explicit KivoTroubles(KivoPartition* partition);

    KivoPartition* partition() const { return m_partition; }

    // Empties the list, then asks for the whole trouble list; receiver's
    // slot gets the result after the list was rebuilt.
    bool enter(const QString& code, QObject* receiver, const char* slot) override;

    bool refresh(QObject* receiver, const char* slot) override;
    void finish() override;

    // The object for code, made on first use; null for a code outside the
    // trouble code format or beyond MaxTroubles.
    KivoTrouble* trouble(int code);

    // Whether code is one of the group troubles.
    static bool isGroupCode(int code);
    // The group trouble code that code belongs to; 0 for none.
    static int groupOf(int code);
    // Device type bits 16 to 23, number in the low 16 bits, the group flag
    // only without a device type.
    static bool isValidCode(int code);

protected:
    bool sendEnter(const QString& code) override;
    bool sendExit() override;

private slots:
    void handleResult(int result) { foldEnterResult(result); }
    void handleExit(int result) { foldExitResult(result); }
    void systemTroublesStatus(const QSet<int>& troubles, const QSet<int>& types);
    void troubleDetail(int trouble, const QVector<int>& devices);

private:
    KivoPartition* m_partition;
    QMap<int, KivoTrouble*> m_cache;
};

} // namespace secpanel
