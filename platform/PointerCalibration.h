#pragma once

#include "platform/PointerCalibrationData.h"

#include <QPoint>
#include <QString>

// The calibrated pointer: a linear map from touch-device positions to screen
// positions, kept in the seven-integer calibration file
//     a b c d e f s      screen x = (a*x + b*y + c) / s, screen y = (d*x + e*y + f) / s
// named by POINTERCAL_FILE, else TSLIB_CALIBFILE, else "/etc/pointercal"
// (through RootPath). The window server remaps every pointer event with it.
class PointerCalibration
{
public:
    static constexpr char DefaultFile[] = "/etc/pointercal";

    // Starts with the calibration of the file, or none when it cannot be read.
    PointerCalibration();

    static QString calibrationFile();

    // The device points of data's screen points under the calibration in
    // force; calibrate() with the result puts the same calibration back.
    void getCalibration(PointerCalibrationData* data) const;
    // No calibration: device positions pass unchanged, so a calibration
    // dialog sees raw points. The file is not touched.
    void clearCalibration();
    // Fits the map to the five points (least squares), applies it and writes
    // the file. Points that define no map are refused: false, nothing changes.
    bool calibrate(const PointerCalibrationData* data);

    QPoint transform(const QPoint& position) const;
    bool isIdentity() const;

    // Reads the file again (it may be named anew, as after a file system is
    // mounted). A missing or malformed file, anything but a regular file
    // (never waited on), or a file whose map takes a 16-bit touch position
    // beyond the range of a screen coordinate, leaves the calibration as it
    // was.
    bool readCalibration();
    // Refused (logged) when anything but a regular file or a link to one
    // stands under the name, a link to a missing path included.
    bool writeCalibration() const;

private:
    // Fixed-point scale of a fitted calibration.
    static constexpr int FitScale = 65536;

    int m_a = 1, m_b = 0, m_c = 0;
    int m_d = 0, m_e = 1, m_f = 0;
    int m_s = 1;
};
