#pragma once

#include "secpanel/Panel.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QVector>

// A panel with no protocol behind it, for tests of the objects that follow
// the panel's signals and call its operations. Tests emit the panel's signals
// directly; the operations record what they were asked or answer from
// `options`. Requests are refused (false, no callback), but label writes,
// which are recorded and succeed (true, result 0 later) unless
// queueLabelWrites is false; currentPartition() is null.
class FakePanel : public secpanel::Panel
{
public:
    struct LabelWrite
    {
        int id;
        int index;
        QString text;
        int maxBytes;

        bool operator==(const LabelWrite& other) const
        {
            return id == other.id && index == other.index && text == other.text
                   && maxBytes == other.maxBytes;
        }
    };

    explicit FakePanel(QObject* parent = nullptr);

    QMap<int, QVariant> options;         // getOption() answers from here
    QVector<LabelWrite> labelWrites;     // writeLabel() (index -1) and writeIndexedLabel()
    bool queueLabelWrites = true;        // false: label writes refused, as outside installer programming
    MerlCodec* panelCodec = nullptr;     // what codec() gives (not owned)
    QStringList languages;               // setLanguage() calls
    QVector<int> keys;                   // keyPress() calls
    int keepAlives = 0;

    secpanel::Partition* currentPartition() const override { return nullptr; }
    bool isAvailable() const override { return true; }
    bool enroll(QObject*, const char*) override { return false; }
    bool requestZoneStatus(QObject*, const char*) override { return false; }
    secpanel::Interface* interface() const override { return nullptr; }
    void idle(int) override {}
    void setDefaultLabelSource(secpanel::LabelDefaults*) override {}
    int defaultLabels(QObject*, const char*) override { return 0; }
    QString fireLabel() const override { return QString(); }
    QString coLabel() const override { return QString(); }
    bool broadcastLabels(const QString&, QObject*, const char*) override { return false; }
    QVariant getOption(int option) const override { return options.value(option); }
    bool setOption(int option, const QVariant& value) override;
    bool send074F(QObject*, const char*) override { return false; }
    void setLanguage(const QString& language) override { languages << language; }
    void keyPress(int key) override { keys << key; }
    bool virtualKeypadEnable(bool, QObject*, const char*) override { return false; }
    void getGbPartStatus() override {}
    bool switchPartition(int, QObject*, const char*, const QString&) override { return false; }
    bool writeLabel(int id, const QString& text, QObject* receiver, const char* slot) override;
    bool writeIndexedLabel(int id, int index, const QString& text, int maxBytes, QObject* receiver,
                           const char* slot) override;
    MerlCodec* codec() const override { return panelCodec; }
    bool authorizeUpdate() override { return false; }
    // Recorded as (first, count); refused unless queueUserLabelRequests.
    bool requestUserLabel(int first, int count) override
    {
        userLabelRequests.append({first, count});
        return queueUserLabelRequests;
    }
    bool queueUserLabelRequests = false;
    QList<QPair<int, int>> userLabelRequests;
    bool isGlobalKeypad() const override { return false; }
    void keepAlive() override { ++keepAlives; }
};

Q_DECLARE_METATYPE(FakePanel::LabelWrite)

QDebug operator<<(QDebug debug, const FakePanel::LabelWrite& write);
namespace QTest {
char* toString(const FakePanel::LabelWrite& write);
}
