#pragma once

#include "platform/PointerCalibrationPass.h"

#include <QDialog>
#include <QPoint>

class QLabel;
class QTimer;

namespace Ui {
class CalibrateClass;
}

namespace devices {

// The keypad's five-point touchscreen calibration (the factory tool has a
// class of its own of this name, hence the namespace). While shown it grabs
// the pointer and switches the calibration off, so raw device points arrive;
// each target takes the point of a touch held at least the hold interval
// (moves are averaged in). Five points whose diagonals agree become the new
// calibration and the dialog closes with result 1; any other five start
// over. Closing by any way hands the calibration in force (the new one, else
// the one read at show time) back to the window server, which applies and
// stores it. The dialog deletes itself after every close; instance() builds
// a fresh one.
class Calibrate : public QDialog
{
    Q_OBJECT

public:
    static Calibrate* instance(QWidget* parent);
    // The open dialog, null when there is none.
    static Calibrate* current();
    ~Calibrate() override;

    void setHoldInterval(int ms);
    void setIdleInterval(int ms);

public slots:
    int exec() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit Calibrate(QWidget* parent);

    void showTarget(int index);

    static Calibrate* s_instance;

    Ui::CalibrateClass* m_ui;
    QLabel* m_targets[PointerCalibrationData::LocationCount];
    QPoint m_screenPoints[PointerCalibrationData::LocationCount];
    PointerCalibrationPass m_pass;
    bool m_inExec = false;
    QTimer* m_holdTimer;
    QTimer* m_idleTimer;
};

} // namespace devices
