#include "app/framework/FaceButton.h"

#include "app/framework/Style.h"

#include <QCoreApplication>
#include <QHash>
#include <qdrawutil.h>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// One decoded picture per file for the whole program, given back when the
// application ends (a pixmap must not outlive it).
QHash<const char*, QPixmap>& pictures()
{
    static QHash<const char*, QPixmap> loaded;
    return loaded;
}

void releasePictures()
{
    pictures().clear();
}

const QPixmap& picture(const char* file)
{
    QHash<const char*, QPixmap>& loaded = pictures();
    auto it = loaded.constFind(file);
    if (it == loaded.constEnd()) {
        if (loaded.isEmpty())
            qAddPostRoutine(releasePictures);
        it = loaded.insert(file, QPixmap(QLatin1String(file)));
    }
    return *it;
}

} // namespace

FaceButton::FaceButton(const Face& face, const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , m_face(&face)
{
}

void FaceButton::setFace(const Face& face)
{
    m_face = &face;
    update();
}

bool FaceButton::sheetGivesImage() const
{
    for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
        if (widget->styleSheet().contains(QLatin1String("border-image")))
            return true;
    }
    return false;
}

void FaceButton::drawFace(QPainter* painter, const QStyleOptionButton& option) const
{
    if (sheetGivesImage())
        return;

    // Which picture, as the class's rules chose it: pressed (or checked, for
    // a class whose checked key looks pressed), and disabled above both.
    const char* file = m_face->released;
    if (option.state & QStyle::State_Sunken || (m_face->checkedIsPressed && option.state & QStyle::State_On))
        file = m_face->pressed;
    if (!(option.state & QStyle::State_Enabled)) {
        if (m_face->information && property(Style::ShowsInformation).toBool())
            file = m_face->information;
        else if (m_face->disabled)
            file = m_face->disabled;
    }
    const QPixmap& face = picture(file);

    // Drawn as a border image is: the borders at the size of their slices,
    // edges and middle stretched, smoothly.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    qDrawBorderPixmap(painter, option.rect, m_face->slices, face, face.rect(), m_face->slices);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void FaceButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QStylePainter painter(this);
    drawFace(&painter, option);
    painter.drawControl(QStyle::CE_PushButton, option);
}
