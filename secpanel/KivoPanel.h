#pragma once

#include "kivo/NotificationSet.h"
#include "secpanel/Banner.h"
#include "secpanel/Panel.h"

#include <QMap>
#include <QPointer>
#include <QVector>

class QTimer;

namespace kivo {
class Application;
}

namespace secpanel {

class KivoInterface;
class KivoLabels;

// The panel model bound to the kivo protocol. It reaches the command sets
// through the application object's set pointers, builds its partitions and
// zones from the panel's capabilities and folds the sets' signals into the
// model.
//
// Implementation by area: KivoPanel.cpp (construction, capabilities, current
// partition and activity, the panel operations), KivoPanelLabels.cpp (label
// writes and label broadcasts), KivoPanelBanner.cpp (banner messages),
// KivoPanelOptions.cpp (keypad options).
class KivoPanel : public Panel
{
    Q_OBJECT

public:
    // A keypad option: its value, and where it lives in the panel's
    // configuration.
    struct OptionInfo
    {
        quint8 value = 0;
        int section = 0;
        quint8 mask = 0;
    };

    // Most the model builds from the panel's capabilities; larger counts are
    // capped (they are the limits of the panel's label broadcasts).
    static constexpr int MaxZones = 128;
    static constexpr int MaxPartitions = 8;
    static constexpr int MaxUsers = 1000;
    static constexpr int MaxOutputs = 32;

    KivoPanel(kivo::Application* app, QObject* parent);
    ~KivoPanel() override;

    kivo::Application* application() const { return m_app; }
    KivoLabels* labels() const { return m_labels; }

    // Called by the activities when they start (activity) or end (null).
    void setCurrentActivity(Activity* activity);
    Activity* currentActivityObject() const { return m_currentActivity; }

    virtual Zone* createZone(int number);
    virtual Partition* createPartition(int number, int outputs);

    // Panel
    Partition* currentPartition() const override;
    bool isAvailable() const override;
    bool enroll(QObject* receiver, const char* slot) override;
    bool requestZoneStatus(QObject* receiver, const char* slot) override;
    Interface* interface() const override;
    void idle(int) override;
    void setDefaultLabelSource(LabelDefaults* source) override;
    // Refused (0) unless installer programming is entered.
    int defaultLabels(QObject* receiver, const char* slot) override;
    QString fireLabel() const override;
    QString coLabel() const override;
    bool broadcastLabels(const QString& code, QObject* receiver, const char* slot) override;
    QVariant getOption(int option) const override;
    bool setOption(int option, const QVariant& value) override;
    bool send074F(QObject* receiver, const char* slot) override;
    void setLanguage(const QString& language) override;
    void keyPress(int key) override;
    bool virtualKeypadEnable(bool on, QObject* receiver, const char* slot) override;
    void getGbPartStatus() override;
    void switchPartition(int partition, QObject* receiver, const char* slot, const QString& code) override;
    // Only while installer programming is pending or entered; false otherwise.
    bool writeLabel(int id, const QString& text, QObject* receiver, const char* slot) override;
    bool writeIndexedLabel(int id, int index, const QString& text, int maxLength, QObject* receiver,
                           const char* slot) override;
    MerlCodec* codec() const override;
    bool authorizeUpdate() override;
    bool requestUserLabel(int first, int count) override;
    bool isGlobalKeypad() const override;

    void setPartitionSwitchGuard(int ms);
    int partitionSwitchGuard() const;

signals:
    void isGlobalKeypad(bool global);

public slots:
    void keepAlive() override;

protected:
    // The installer programming mode, or null while there is none.
    virtual Activity* installerActivity() const;

private slots:
    void panelCaps(quint32 zones, quint32 users, quint32 partitions, quint32 fobs, quint32 prox, quint32 outputs);
    void updateInformation();
    void partitionSwitchTimeOut();
    void globalKeypad(bool global);
    void configBroadcast(int option, int offset, const QVector<QByteArray>& data);
    void gotLabel(int result);
    void processIncomingBanner(const kivo::NotificationSet::BannerMessage& msg);

private:
    void connectSets();
    void setUpOptions();
    // Label broadcasts (configuration sections above 208).
    void labelBroadcast(int section, int offset, const QVector<QByteArray>& data);

    kivo::Application* m_app;
    KivoLabels* m_labels = nullptr;
    Partition* m_systemPartition = nullptr;
    QTimer* m_connectTimer = nullptr;
    QPointer<Activity> m_currentActivity;
    KivoInterface* m_interface = nullptr;
    MerlCodec* m_codec = nullptr;
    QMap<int, OptionInfo> m_options;
    FunctionKeyMap m_functionKeys;
    quint8 m_languageId = 0;
    bool m_switchPending = false;
    Banner m_banner;
    QTimer* m_switchTimer = nullptr;
    bool m_firstSwitchReply = true;
    int m_expectedPartitions = 0;
    bool m_globalKeypad = false;
};

} // namespace secpanel
