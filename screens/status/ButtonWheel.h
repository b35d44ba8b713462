#pragma once

#include "app/framework/NavItem.h"

#include <QVector>
#include <QWidget>

#include <memory>

class QImage;
class QLabel;

namespace Ui {
class ButtonWheelClass;
}

// The round touch control of the contemporary home page: a centre disc
// (zone 0) that arms or disarms, and six ring sectors (zones 1 to 6,
// clockwise from the top) that show the home navigation items. Pictures are
// stacked over the wheel's background: a sector's pressed picture while it
// is held, and the centre's looks. A zone is clicked when the touch that
// pressed it is released inside it.
class ButtonWheel : public QWidget
{
    Q_OBJECT

public:
    // The touch point in polar form around a centre: distance in pixels and
    // angle in radians (screen coordinates, y down; 0 to the right,
    // positive downwards).
    struct Polar
    {
        float distance = 0;
        float angle = 0;
    };

    // The wheel's centre in its own coordinates.
    static const QPoint Centre;
    static constexpr int CentreRadius = 70;
    static constexpr int OuterRadius = 205;

    explicit ButtonWheel(QWidget* parent = nullptr);
    ~ButtonWheel() override;

    static Polar toPolar(const QPoint& point, const QPoint& centre);
    // The zone of a point of the wheel: 0 the centre, 1 to 6 a sector, -1
    // outside the wheel.
    static int sectorAt(const QPoint& point);
    // The same rule on the polar form: a distance of exactly 70 or 205 is in
    // the ring, and each sector boundary angle belongs to the sector after
    // it in the comparisons below (2.2 to the bottom, 0.94 and 0 to the
    // lower right, -0.94 to the upper right, -2.2 to the top).
    static int sectorOf(double distance, double angle);
    // The smallest rectangle holding every pixel of image that is not
    // wholly transparent (empty when there is none).
    static QRect drawnArea(const QImage& image);

    // Sector n shows item n - 1; sectors beyond the items are empty and
    // take no touch.
    void setNavButtons(const QVector<NavItem>& items);
    void setActionText(const QString& text);
    // 0 the arm look, 1 the disarm look (2 the disabled look).
    void setCentrePage(int page);
    // A disabled centre shows the disabled look and takes no touch.
    void setCentreEnabled(bool enabled);

signals:
    void buttonClicked(int zone);
    void buttonPressed(int zone);
    void buttonReleased(int zone);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Shows or hides the pressed picture of the pressed zone.
    void setDown(bool down);
    // The wheel's pictures each cover the whole wheel and draw one part of
    // it: each label names its picture (the pressed ones "pressedPixmap",
    // the centre's looks "centrePixmap") and it is read when it first
    // shows, cut to what it draws.
    static void loadPictures(QWidget* picture, const char* property);

    std::unique_ptr<Ui::ButtonWheelClass> m_ui;
    int m_pressed = -1;
    bool m_centreLoaded = false;
    QVector<QWidget*> m_downPictures;   // by zone
    QVector<QLabel*> m_icons;           // by sector - 1
    QVector<QLabel*> m_captions;
};
