#pragma once

#include "anvil/MFProc.h"

// Attaches the flashed UBI device with "ubiattach".
class UBIAttach : public MFProc
{
    Q_OBJECT

public:
    using MFProc::MFProc;

public slots:
    void start() override;

protected:
    void handleLine(const QByteArray& line) override;
};
