#include "app/framework/LargeButton.h"

#include <QFontInfo>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Room the key's face takes from the text.
const int kTextMargin = 30;

const FaceButton::Face kLargeButtonFace{
    ":/images/StandardBtn.png", ":/images/StandardBtn-down.png", ":/images/StandardBtn-Disabled.png",
    QMargins(15, 12, 15, 23), true, ":/images/StandardBtn-InfoOnly.png"};

} // namespace

LargeButton::LargeButton(QWidget* parent)
    : FaceButton(kLargeButtonFace, QString(), parent)
{
}

LargeButton::LargeButton(const QString& text, QWidget* parent)
    : FaceButton(kLargeButtonFace, text, parent)
{
}

LargeButton::Caption LargeButton::caption() const
{
    QStyleOptionButton option;
    initStyleOption(&option);

    // Measured as the style draws it: "&&" is one shown '&' and is never
    // cut in two, which would leave a lone '&' marking the ellipsis.
    const int room = width() - kTextMargin;
    QStringList lines = option.text.split(QLatin1Char('\n'));
    const auto fits = [&lines, room](const QFontMetrics& metrics) {
        for (const QString& line : qAsConst(lines)) {
            if (metrics.elidedText(line, Qt::ElideRight, room, Qt::TextShowMnemonic) != line)
                return false;
        }
        return true;
    };

    // A caption too wide for the key shrinks, down to the least size,
    // before it is shortened.
    QFont font = this->font();
    if (!fits(QFontMetrics(font))) {
        for (int px = QFontInfo(font).pixelSize() - 1; px >= m_minCaptionPx; --px) {
            font.setPixelSize(px);
            if (fits(QFontMetrics(font)))
                break;
        }
    }
    const QFontMetrics metrics(font);
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, room, Qt::TextShowMnemonic);
    return {font, lines.join(QLatin1Char('\n'))};
}

void LargeButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const Caption shown = caption();
    QStylePainter painter(this);
    drawFace(&painter, option);
    if (shown.font == font() || !option.icon.isNull()) {
        option.text = shown.text;
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }

    // A style sheet that gives the key a font draws every caption in it:
    // a shrunk caption is drawn here, where the style would put it.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_On | QStyle::State_Sunken))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setFont(shown.font);
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextShowMnemonic, option.palette, isEnabled(),
                          shown.text, QPalette::ButtonText);
}
