#pragma once

#include "tools/panelsim/PanelModel.h"

#include <QString>
#include <QStringList>

namespace panelsim {

// Reads the description of the simulated panel from an INI file (the form is
// in default-panel.ini, which is also the built-in default). An entry that
// does not make sense is reported in warnings and left out; no warning ever
// holds an access code.
class PanelConfig
{
public:
    static constexpr int MaxPartitions = 8;   // one bitmap byte in the partition status block
    static constexpr int MaxZones = 128;
    static constexpr int MaxDevice = 255;      // devices of a trouble detail
    // A banner line's text goes out with a one-byte length, two bytes a
    // character.
    static constexpr int MaxBannerText = 127;
    // A panel file is a few KB; the settings library reads one whole.
    static constexpr qint64 MaxBytes = 256 * 1024;

    static const char* const BuiltInPath;

    // False when the file cannot be read (a FIFO, a device or a directory is
    // never opened, nor a file above MaxBytes read), with one warning naming
    // it; model keeps what it had then.
    static bool load(const QString& path, PanelModel* model, QStringList* warnings);
    static PanelModel builtIn();
};

} // namespace panelsim
