#pragma once

#include "secpanel/KivoActivity.h"
#include "secpanel/Output.h"

namespace secpanel {

class KivoPartition;

// An output bound to the kivo protocol: activation through the module-control
// set, label in the label store.
class KivoOutput : public Output
{
    Q_OBJECT

public:
    class KivoOutputActivate;

    KivoOutput(int number, KivoPartition* partition);

    Activity* activate() override;
    QString label() const override;
    // Stores the text, announces it and writes it to the panel.
    bool setLabel(const QString& text, QObject* receiver, const char* slot) override;

    // The panel's label id: 120 for output 1 of partition 1, the outputs of
    // each partition in a block of the partition's output count.
    int labelId() const;

private slots:
    void labelDefaulted();
    void updateLabel(QString label);

private:
    KivoOutputActivate* m_activate;
    KivoPartition* m_partition;
};

// Activation of one output: a one-shot activity of the output's partition.
class KivoOutput::KivoOutputActivate : public KivoActivity
{
public:
    KivoOutputActivate(int output, KivoPartition* partition);

    // Activation sends state 0 whatever the output's current state.
    bool enter(const QString& code, QObject* receiver, const char* slot) override;

private:
    int m_output;
};

} // namespace secpanel
