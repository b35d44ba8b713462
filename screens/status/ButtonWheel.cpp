#include "screens/status/ButtonWheel.h"

#include "app/framework/Style.h"
#include "screens/status/ScreensLog.h"

#include "ui_ButtonWheel.h"

#include <QHash>
#include <QImage>
#include <QMouseEvent>

#include <cmath>

const QPoint ButtonWheel::Centre(209, 205);

namespace {

// Sector boundaries, in radians from the right, downwards positive.
constexpr double LowerLeftFrom = 2.2;
constexpr double BottomFrom = 0.94;
constexpr double UpperLeftTo = -2.2;
constexpr double TopTo = -0.94;

} // namespace

ButtonWheel::ButtonWheel(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ButtonWheelClass)
{
    m_ui->setupUi(this);
    m_downPictures = {m_ui->m_stkBtnDn,  m_ui->m_lblBtnDn1, m_ui->m_lblBtnDn2, m_ui->m_lblBtnDn3,
                      m_ui->m_lblBtnDn4, m_ui->m_lblBtnDn5, m_ui->m_lblBtnDn6};
    m_icons = {m_ui->m_icon1, m_ui->m_icon2, m_ui->m_icon3, m_ui->m_icon4, m_ui->m_icon5, m_ui->m_icon6};
    m_captions = {m_ui->m_lbl1, m_ui->m_lbl2, m_ui->m_lbl3, m_ui->m_lbl4, m_ui->m_lbl5, m_ui->m_lbl6};
    for (QWidget* picture : qAsConst(m_downPictures))
        picture->hide();
    // The wheel itself decides which zone a touch is in, whatever picture
    // lies on top there.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCentrePage(0);
    // No item yet: no sector takes a touch.
    setNavButtons({});
}

ButtonWheel::~ButtonWheel() = default;

ButtonWheel::Polar ButtonWheel::toPolar(const QPoint& point, const QPoint& centre)
{
    const int dx = point.x() - centre.x();
    const int dy = point.y() - centre.y();
    Polar polar;
    polar.distance = std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
    polar.angle = dx == 0 && dy == 0 ? 0.0f : std::atan2(float(dy), float(dx));
    return polar;
}

int ButtonWheel::sectorAt(const QPoint& point)
{
    const Polar polar = toPolar(point, Centre);
    return sectorOf(polar.distance, polar.angle);
}

int ButtonWheel::sectorOf(double distance, double angle)
{
    if (distance < CentreRadius)
        return 0;
    if (distance > OuterRadius)
        return -1;
    if (angle > LowerLeftFrom)
        return 5;
    if (angle > BottomFrom)
        return 4;
    if (angle >= 0)
        return 3;
    if (angle < UpperLeftTo)
        return 6;
    if (angle < TopTo)
        return 1;
    return 2;
}

void ButtonWheel::setNavButtons(const QVector<NavItem>& items)
{
    for (int n = 0; n < m_icons.size(); ++n) {
        const bool shown = n < items.size();
        if (shown) {
            QLabel* icon = m_icons.at(n);
            icon->setPixmap(items.at(n).icon.pixmap(icon->size(), QIcon::Normal, QIcon::Off));
            m_captions.at(n)->setText(items.at(n).text);
        }
        m_icons.at(n)->setVisible(shown);
        m_captions.at(n)->setVisible(shown);
        // A sector without an item behaves like the outside of the wheel:
        // the main page's doNav(int) can only run an index it has an item
        // for, so such a touch shows no press, beeps and sends nothing.
        m_downPictures.at(n + 1)->setEnabled(shown);
    }
}

void ButtonWheel::setActionText(const QString& text)
{
    m_ui->m_lblAction->setText(text);
}

void ButtonWheel::setCentrePage(int page)
{
    m_ui->m_stkBtnDnLayout->setCurrentIndex(page);
    m_ui->m_stkBtnUpLayout->setCurrentIndex(page);
    m_ui->m_stkIconLayout->setCurrentIndex(page);
}

void ButtonWheel::setCentreEnabled(bool enabled)
{
    if (!enabled) {
        setCentrePage(2);
        m_ui->m_stkBtnDn->hide();
    }
    m_ui->m_stkBtnUp->setEnabled(enabled);
    m_ui->m_stkBtnDn->setEnabled(enabled);
}

void ButtonWheel::setDown(bool down)
{
    if (m_pressed < 0)
        return;
    QWidget* picture = m_downPictures.at(m_pressed);
    if (down && picture->isHidden()) {
        loadPictures(picture, "pressedPixmap");
        picture->show();
        emit buttonPressed(m_pressed);
    } else if (!down && !picture->isHidden()) {
        picture->hide();
        emit buttonReleased(m_pressed);
    }
}

QRect ButtonWheel::drawnArea(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.rect();
    return Style::inkBounds(image.convertToFormat(QImage::Format_ARGB32));
}

void ButtonWheel::loadPictures(QWidget* picture, const char* property)
{
    QList<QLabel*> labels = picture->findChildren<QLabel*>();
    if (auto* label = qobject_cast<QLabel*>(picture))
        labels.append(label);
    // Labels naming the same file share one copy of its part.
    struct Cut
    {
        QSize whole;
        QRect drawn;
        QPixmap part;
    };
    QHash<QString, Cut> read;
    for (QLabel* label : qAsConst(labels)) {
        const QString file = label->property(property).toString();
        if (file.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
            continue;
        // Each picture covers the whole wheel and draws one part of it:
        // only that part is kept, and the label shrinks around it so that
        // it stays where it was drawn. Read as an image, not through the
        // pixmap cache, so that the whole picture does not stay there.
        auto cut = read.find(file);
        if (cut == read.end()) {
            const QImage image(file);
            const QRect drawn = drawnArea(image);
            cut = read.insert(file, {image.size(), drawn, QPixmap::fromImage(image.copy(drawn))});
        }
        if (cut->whole != label->size() || cut->drawn.isEmpty()) {
            label->setPixmap(QPixmap::fromImage(QImage(file)));
            continue;
        }
        label->setGeometry(QRect(label->pos() + cut->drawn.topLeft(), cut->drawn.size()));
        label->setPixmap(cut->part);
    }
}

bool ButtonWheel::event(QEvent* e)
{
    // The centre's picture is read when the wheel first shows or paints
    // (render(), grab()).
    if (!m_centreLoaded && (e->type() == QEvent::Show || e->type() == QEvent::Paint)) {
        m_centreLoaded = true;
        loadPictures(m_ui->m_stkBtnUp, "centrePixmap");
    }
    return QWidget::event(e);
}

void ButtonWheel::mousePressEvent(QMouseEvent* event)
{
    const int zone = sectorAt(event->pos());
    if (zone < 0)
        return;
    if (!m_downPictures.at(zone)->isEnabled()) {
        qCDebug(lcScreens, "ButtonWheel: zone %d takes no touch now, ignored", zone);
        return;
    }
    m_pressed = zone;
    setDown(true);
}

void ButtonWheel::mouseMoveEvent(QMouseEvent* event)
{
    setDown(sectorAt(event->pos()) == m_pressed);
}

void ButtonWheel::mouseReleaseEvent(QMouseEvent* event)
{
    setDown(false);
    const int zone = m_pressed;
    m_pressed = -1;
    if (zone >= 0 && sectorAt(event->pos()) == zone && m_downPictures.at(zone)->isEnabled())
        emit buttonClicked(zone);
}
