#pragma once

#include "anvil/MFProc.h"

#include <QRegularExpression>

// Writes the root file-system image with "ubiformat". Its output runs
// through three phases (scanning, flashing, formatting); each reaching
// 100 % moves the flash to its next stage.
class RootFS : public MFProc
{
    Q_OBJECT

public:
    using MFProc::MFProc;

    // The firmware directory (a real path, already mapped).
    QString m_dir;

public slots:
    void start() override;

signals:
    void next();

protected:
    void handleLine(const QByteArray& line) override;

private:
    void setPattern();

    QRegularExpression m_re;
    int m_phase = 0;
};
