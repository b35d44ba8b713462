#pragma once

#include "secpanel/DeviceTrouble.h"
#include "secpanel/LossOfTimeTrouble.h"
#include "secpanel/SubTrouble.h"
#include "secpanel/Trouble.h"

#include <QVector>

namespace kivo {
class Application;
}

namespace secpanel {

class KivoTroubles;

// One trouble bound to the kivo protocol. Which facets it offers follows
// from its code; the lists are filled by the troubles object from the
// panel's answers.
class KivoTrouble : public Trouble,
                    public virtual SubTrouble,
                    public virtual DeviceTrouble,
                    public virtual LossOfTimeTrouble
{
    Q_OBJECT

public:
    static constexpr int LossOfTimeCode = 63;

    KivoTrouble(int code, kivo::Application* application, KivoTroubles* parent);

    SubTrouble* subTrouble() override;
    DeviceTrouble* deviceTrouble() override;
    LossOfTimeTrouble* lossOfTimeTrouble() override;

    bool readSubTroubles(QObject* receiver, const char* slot) override;
    const QVector<Trouble*>& subTroubles() const override;
    bool readDevices(QObject* receiver, const char* slot) override;
    const QVector<int>& devices() const override;
    bool readTime(const QString& code, QObject* receiver, const char* slot) override;
    // The time is written without the code.
    bool setTime(const QDateTime& time, const QString& code, QObject* receiver, const char* slot) override;
    bool finish(QObject* receiver, const char* slot) override;

    // Filled by the troubles object.
    void clearSubTroubles() { m_subTroubles.clear(); }
    // A trouble already listed is not listed again.
    void addSubTrouble(Trouble* trouble);
    void setDevices(const QVector<int>& devices) { m_devices = devices; }

    int deviceType() const { return (code >> 16) & 0xFF; }
    int number() const { return code & 0xFFFF; }

private:
    kivo::Application* m_application;
    QVector<Trouble*> m_subTroubles;
    QVector<int> m_devices;
};

} // namespace secpanel
