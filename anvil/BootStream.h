#pragma once

#include "anvil/MFProc.h"

// Writes the boot stream with "kobs-ng"; each erase line it prints is one
// step of the expected 54.
class BootStream : public MFProc
{
    Q_OBJECT

public:
    using MFProc::MFProc;

    // The firmware directory (a real path, already mapped).
    QString m_dir;

public slots:
    void start() override;

protected:
    void handleLine(const QByteArray& line) override;

private:
    const int m_expected = 54;
    int m_count = 0;
};
