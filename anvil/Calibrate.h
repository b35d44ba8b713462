#pragma once

#include "platform/PointerCalibrationPass.h"

#include <QDialog>
#include <QPoint>

#include <memory>

class QLabel;
class QTimer;

namespace anvilui {
namespace Ui {
class CalibrateClass;
}
}

// The factory tool's touchscreen calibration, driven by the test station
// (the keypad's own dialog is devices::Calibrate). It asks for five targets
// in turn; a touch held for the hold interval shows the next target with a
// short beep, and its release takes the averaged device point, reported
// through calibratePoint(). After the fifth point the diagonals are checked,
// finished() reports the outcome and the pass starts over at target 0, until
// the dialog is closed. While shown it grabs the pointer and switches the
// calibration off; hiding it hands the last valid calibration (else the one
// in force when it was shown) back to the window server, which applies and
// stores it.
class Calibrate : public QDialog
{
    Q_OBJECT

public:
    explicit Calibrate(QWidget* parent);
    ~Calibrate() override;

    // Asks for target i (0..4 in location order; 5 shows only the text).
    void startAt(int i);
    void setHoldInterval(int ms);

signals:
    // A point taken: the target's location and its device point.
    void calibratePoint(int loc, QPoint p);
    void finished(bool valid);
    void beep(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void showNextTarget();
    void beepOff();

private:
    void showTarget(int index);

    std::unique_ptr<anvilui::Ui::CalibrateClass> m_ui;
    PointerCalibrationPass m_pass;
    QTimer* m_holdTimer;
};
