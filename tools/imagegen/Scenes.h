#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

// The larger pictures: screen and popup backgrounds, the arm bar, the
// status badges, the home wheel, the calibration target and the logo.
class Scenes
{
public:
    // The colour of the popup panels where the busy animation sits; the
    // animation's edge pixels are blended onto it.
    static QColor popupFill();

    static QImage screen(QSize size);
    // A rounded panel over the screen, inset by `margin` on each side; with
    // `alarm` ringed in the alarm red.
    static QImage popup(QSize size, int margin, bool alarm = false);
    // A translucent band behind a page title, with an accent mark at its left.
    static QImage titleBackdrop(QSize size);
    // A horizontal band behind the date and time editors.
    static QImage band(QSize size);
    // A panel with a faint picture of a user, with or without a keypad.
    static QImage userPanel(QSize size, bool withKeypad);

    // The looks of the arm button: ready (green), armed (red), not ready
    // (amber, the button disabled).
    enum class ArmLook { Ready, Armed, NotReady };
    // The wide arm/disarm button of the classic home page: the touch area
    // is the left `touchWidth` pixels, a raised key in a sunk slot whose
    // flat end fills the rest. White text keeps 4.5:1 on its face.
    static QImage armBar(QSize size, int touchWidth, ArmLook look);
    // A round status badge: closed padlock on red, open padlock on green.
    static QImage statusBadge(QSize size, bool armed);

    // The button wheel: a centre disc and six sectors between fixed angles
    // around `wheelCentre()`.
    static QPointF wheelCentre();
    static QImage wheel(QSize size);
    // A full-size overlay lighting sector 1..6 as pressed.
    static QImage wheelSector(QSize size, int sector);
    // A full-size overlay of the centre disc.
    static QImage wheelCentreDisc(QSize size, bool armed, bool down);
    // The centre where it cannot be pressed and only informs: the flat
    // information plate over the arm disc and its shadow.
    static QImage wheelCentrePlate(QSize size);

    static QImage target(QSize size);
    static QImage logo(QSize size);
};
