#pragma once

#include "anvil/MFProc.h"

// Mounts the flashed root file system on "/mnt".
class Mount : public MFProc
{
    Q_OBJECT

public:
    using MFProc::MFProc;

public slots:
    void start() override;

protected:
    void handleLine(const QByteArray& line) override;
};
