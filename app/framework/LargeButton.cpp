#include "app/framework/LargeButton.h"

#include "app/framework/TextFit.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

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
    // A long caption takes a few layouts to fit: kept for the key's next
    // paints (a press repaints it).
    if (m_fitted.text == option.text && m_fitted.font == font() && m_fitted.size == size()
        && m_fitted.leastPx == m_minCaptionPx)
        return m_fitted.caption;

    // Fitted as the style shows it: "&&" is one '&' (and a lone '&' marks
    // the next character); every '&' of the fitted text is doubled again,
    // so an ellipsis is never taken for a shortcut mark.
    QString shown;
    for (int i = 0; i < option.text.size(); ++i) {
        if (option.text.at(i) == QLatin1Char('&') && ++i == option.text.size())
            break;
        shown += option.text.at(i);
    }
    // The face's frame is no room for text.
    const QMargins& frame = kLargeButtonFace.slices;
    const QSize room = size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const TextFit::Fitted fitted = TextFit::fit(shown, font(), room, m_minCaptionPx, true);
    const Caption caption{fitted.font, fitted.text == shown
                                          ? option.text
                                          : QString(fitted.text).replace(QLatin1Char('&'), QLatin1String("&&"))};
    m_fitted = {option.text, font(), size(), m_minCaptionPx, caption};
    return caption;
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
