/*
 * Builds a centred plain-text title label, 688 by 60 pixels, at the page's top-left corner.
 */
#include "app/framework/PageTitle.h"

PageTitle::PageTitle(const QString& text, QWidget* page)
    : QLabel(page)
{
    setObjectName(QStringLiteral("m_lblTitle"));
    setGeometry(0, 0, 688, 60);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setText(text);
}
