#include "app/framework/LargeButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Room the style sheet's border image takes from the text.
const int kTextMargin = 30;

} // namespace

void LargeButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);

    // Measured as the style draws it: "&&" is one shown '&' and is never
    // cut in two, which would leave a lone '&' marking the ellipsis.
    QStringList lines = option.text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = fontMetrics().elidedText(line, Qt::ElideRight, width() - kTextMargin, Qt::TextShowMnemonic);
    option.text = lines.join(QLatin1Char('\n'));

    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
}
