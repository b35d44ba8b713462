/*
 * Decodes a picture file into the label's pixmap lazily. setPicture stores the path and clears
 * m_loaded; loading then runs at once if the label is visible, or otherwise on the first Show or
 * Paint event.
 */
#include "app/framework/PictureLabel.h"

#include <QEvent>
#include <QPixmap>

PictureLabel::PictureLabel(QWidget* parent)
    : QLabel(parent)
{
}

void PictureLabel::setPicture(const QString& file)
{
    m_picture = file;
    m_loaded = false;
    if (isVisible())
        load();
}

bool PictureLabel::event(QEvent* e)
{
    // Paint covers a label drawn without being shown (render(), grab()).
    if (!m_loaded && (e->type() == QEvent::Show || e->type() == QEvent::Paint))
        load();
    return QLabel::event(e);
}

void PictureLabel::load()
{
    m_loaded = true;
    // An empty path clears the pixmap.
    setPixmap(m_picture.isEmpty() ? QPixmap() : QPixmap(m_picture));
}
